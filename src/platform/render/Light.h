#pragma once
// A light source: directional (the sun), point or spot. Only a directional light casts shadows
// (a shadow map around the camera); point and spot lights light up to 8 objects' worth each frame.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/render/EnumField.h"

namespace engine::render {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Behaviour {
  public:
    LightType type = LightType::Point;
    Color color{1.f};
    float intensity = 1.f;
    float range = 10.f;      // point and spot
    float spotAngle = 30.f;  // full cone angle, degrees
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1.f;
    int cullingMask = -1;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<Light>& t);
};

const EnumNames<LightType, 3>& LightTypeNames();
const EnumNames<LightShadows, 3>& LightShadowsNames();

}  // namespace engine::render

BOULEVARD_ENUM_FIELD(engine::render::LightType, engine::render::LightTypeNames)
BOULEVARD_ENUM_FIELD(engine::render::LightShadows, engine::render::LightShadowsNames)
