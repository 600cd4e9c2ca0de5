#pragma once
// The scene's global look: ambient light, fog, reflections, the sky material and the sun.
// One per engine (reset when a scene unloads); reached through RenderSettings::Of(engine).

#include <memory>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {
class Engine;
}

namespace engine::render {

class Light;
class Material;

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

struct RenderSettings {
    Color ambientLight{0.42f, 0.45f, 0.5f, 1.f};
    float ambientIntensity = 1.f;
    bool fog = false;
    FogMode fogMode = FogMode::Exponential;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.f};
    float fogDensity = 0.01f;
    float fogStartDistance = 0.f, fogEndDistance = 300.f;  // linear fog
    float reflectionIntensity = 1.f;
    std::shared_ptr<Material> skybox;  // "Skybox/Procedural"; none: the default sky
    Ref<Light> sun;                    // none: the brightest directional light

    static RenderSettings& Of(Engine& engine);
    static RenderSettings& Current();  // of Engine::Current()
};

}  // namespace engine::render
