#pragma once
// Turns the sun and derives the level's look from the sun's height: light intensity and colour,
// ambient light, fog, reflections, the sky's atmosphere, the water tint, the glow of emissive
// materials and the colour of light projectors. The time of day is the sun object's orientation.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/render/AnimationCurve.h"
#include "platform/render/Gradient.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

class DayTimeCycle : public engine::Behaviour {
  public:
    engine::render::Gradient nightDayColor;
    float minPoint = -0.2f;
    float maxIntensity = 3.f;
    float minIntensity = 0.f;
    float maxAmbient = 1.f;
    float minAmbient = 0.f;
    float minAmbientPoint = -0.2f;
    float dayReflectionIntensity = 1.f;
    float nightReflectionIntensity = 0.f;
    engine::render::Gradient nightDayFogColor;
    engine::render::AnimationCurve fogDensityCurve;
    float fogScale = 1.f;
    float dayAtmosphereThickness = 0.4f;
    float nightAtmosphereThickness = 0.87f;
    float dayDuration = 60.f;
    float nightDuration = 30.f;
    engine::Ref<engine::render::MeshRenderer> waterRenderer;
    std::string colorName = "_color";
    engine::Color dayColor{0, 0, 1, 1};
    engine::Color nightColor{0, 0, 0, 1};
    std::vector<std::shared_ptr<engine::render::Material>> emitMaterials;
    engine::Color dayEmission{0, 0, 0, 1};
    engine::Color nightEmission{1, 1, 1, 1};
    std::vector<std::shared_ptr<engine::render::Material>> projectorMaterials;
    engine::Color dayProjectorColor{0, 0, 0, 1};
    engine::Color nightProjectorColor{1, 1, 1, 1};
    float skySpeed = 1.f;

    std::shared_ptr<engine::render::Material> skyMat;
    engine::Vector3 dayRotateSpeed{0.f};
    engine::Vector3 nightRotateSpeed{0.f};

    engine::render::Light* mainLight() const { return mainLight_.get(); }
    void SetMainLight(engine::render::Light* light) { mainLight_ = light; }

    // The sun height of the main light: 1 straight down (noon), 0 at the horizon, -1 midnight.
    float SunHeight() const;
    // The daylight factor t (0 full night .. 1 full day) for a sun height.
    float DaylightFactor(float h) const;

    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<DayTimeCycle>& t);

  private:
    engine::Ref<engine::render::Light> mainLight_;
    bool reportedMissing_ = false;
};
