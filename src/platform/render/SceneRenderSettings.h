#pragma once
// Scene-file form of the render settings: applies its values to RenderSettings when it wakes.

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"

namespace engine::render {

class SceneRenderSettings : public Component {
  public:
    Color ambientLight{0.42f, 0.45f, 0.5f, 1.f};
    float ambientIntensity = 1.f;
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.f};
    float fogDensity = 0.01f;
    float reflectionIntensity = 1.f;
    std::shared_ptr<Material> skybox;
    Ref<Light> sun;

    void Awake() override;
    static void Reflect(TypeBuilder<SceneRenderSettings>& t);
};

}  // namespace engine::render
