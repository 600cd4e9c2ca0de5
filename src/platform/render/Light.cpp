/*
 * Enters a light in its engine's RenderWorld while it is enabled, and supplies the names of its
 * enum values and fields.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderWorld.h"

namespace engine::render {

const EnumNames<LightType, 3>& LightTypeNames() {
    static const EnumNames<LightType, 3> n{
        {{{LightType::Spot, "Spot"}, {LightType::Directional, "Directional"}, {LightType::Point, "Point"}}}};
    return n;
}

const EnumNames<LightShadows, 3>& LightShadowsNames() {
    static const EnumNames<LightShadows, 3> n{
        {{{LightShadows::None, "None"}, {LightShadows::Hard, "Hard"}, {LightShadows::Soft, "Soft"}}}};
    return n;
}

void Light::OnEnable() {
    // The world receives the bare this pointer, so OnDisable must take the same pointer out again.
    RenderWorld::Of(engine()).Add(this);
}
void Light::OnDisable() {
    RenderWorld::Of(engine()).Remove(this);
}

void Light::Reflect(TypeBuilder<Light>& t) {
    // The strings are independent of the member names, so a member can be renamed without changing
    // its reflected name.
    t.Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("cullingMask", &Light::cullingMask);
}

}  // namespace engine::render
