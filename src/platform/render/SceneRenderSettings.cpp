/*
 * Copies a component's reflected values into the engine's shared RenderSettings once, on waking.
 * Later edits to the fields have no effect on rendering by themselves, and if several of these
 * components wake, the last one wins.
 */
#include "platform/render/SceneRenderSettings.h"

#include "platform/core/Engine.h"

namespace engine::render {

void SceneRenderSettings::Awake() {
    RenderSettings& s = RenderSettings::Of(engine());
    s.ambientLight = ambientLight;
    s.ambientIntensity = ambientIntensity;
    s.fog = fog;
    // Fog mode is fixed here, since the component has no field for it.
    s.fogMode = FogMode::Exponential;
    s.fogColor = fogColor;
    s.fogDensity = fogDensity;
    s.reflectionIntensity = reflectionIntensity;
    // Without a skybox, a new procedural sky material is made for the settings; the component's
    // own field stays null.
    s.skybox = skybox ? skybox : std::make_shared<Material>("Skybox/Procedural", "Default Sky");
    s.sun = sun;
}

void SceneRenderSettings::Reflect(TypeBuilder<SceneRenderSettings>& t) {
    t.Field("ambientLight", &SceneRenderSettings::ambientLight)
        .Field("ambientIntensity", &SceneRenderSettings::ambientIntensity)
        .Field("fog", &SceneRenderSettings::fog)
        .Field("fogColor", &SceneRenderSettings::fogColor)
        .Field("fogDensity", &SceneRenderSettings::fogDensity)
        .Field("reflectionIntensity", &SceneRenderSettings::reflectionIntensity)
        .Field("skybox", &SceneRenderSettings::skybox)
        .Field("sun", &SceneRenderSettings::sun);
}

}  // namespace engine::render
