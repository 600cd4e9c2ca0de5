/*
 * Each frame, reads how steeply the sun light points down, turns that height into factors between
 * 0 and 1, and blends the night and day settings with them. Start has to run first, because it
 * finds the light and the sky material and computes the two turning rates. Update writes the
 * blended values to the light, the engine's render settings and several materials, then rotates
 * its own object. No separate clock is kept: the time of day lives in that rotation, and the next
 * frame reads its height from it.
 */
#include "environment/DayTimeCycle.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSettings.h"

namespace {

const std::string kAtmosphereThickness = "_AtmosphereThickness";
const std::string kEmissionColor = "_EmissionColor";
const std::string kColor = "_Color";

// Maps h linearly from the range from..1 to 0..1 and clamps outside it: with from at -0.2, a
// height of 0.4 gives 0.6 / 1.2 = 0.5. A from of 1 or more leaves no range to divide by, so the
// result becomes a step at from.
float Factor(float h, float from) {
    const float span = 1.f - from;
    if (span <= 0) return h >= from ? 1.f : 0.f;
    return engine::Clamp01((h - from) / span);
}

// Does not clamp t, so a value outside 0..1 would extrapolate; the callers here pass a clamped
// result of Factor.
engine::Color LerpColor(const engine::Color& a, const engine::Color& b, float t) {
    return a + (b - a) * t;
}

}  // namespace

// The dot product gives the sine of the light's downward tilt, so a light pointing 30 degrees
// below the horizontal yields 0.5. Without a light the result is 0, the same as a sun on the
// horizon.
float DayTimeCycle::SunHeight() const {
    if (!mainLight_) return 0.f;
    return glm::dot(mainLight_->transform().forward(), engine::Vector3(0, -1, 0));
}

// Uses the ambient threshold rather than minPoint, so it matches t in Update and not the factor
// behind the light's intensity.
float DayTimeCycle::DaylightFactor(float h) const {
    return Factor(h, minAmbientPoint);
}

void DayTimeCycle::Start() {
    mainLight_ = GetComponent<engine::render::Light>();
    skyMat = engine::render::RenderSettings::Of(engine()).skybox;
    // Each half turn of 180 degrees has its own duration: 60 seconds gives -3 degrees per second,
    // 30 seconds gives -6. The rates are computed once, so later changes to the durations do
    // nothing until Start runs again.
    dayRotateSpeed = engine::Vector3(-180.f / dayDuration, 0, 0);
    nightRotateSpeed = engine::Vector3(-180.f / nightDuration, 0, 0);
    if (!mainLight_)
        engine::Log::Error("DayTimeCycle on " + gameObject().name() + ": no light on the sun object");
    if (!skyMat)
        engine::Log::Error("DayTimeCycle on " + gameObject().name() + ": the scene has no sky material");
}

void DayTimeCycle::Update() {
    engine::render::Light* light = mainLight_.get();
    if (!light) {
        // The flag limits the error to one message instead of one per frame; Update does not clear
        // it when a light returns.
        if (!reportedMissing_)
            engine::Log::Error("DayTimeCycle on " + gameObject().name() + ": the sun light is gone");
        reportedMissing_ = true;
        return;
    }
    engine::render::RenderSettings& rs = engine::render::RenderSettings::Of(engine());

    const float h = SunHeight();
    // Intensity has its own threshold, so the light can fade out at a different height than the
    // ambient light and the colours, which follow t.
    const float ti = Factor(h, minPoint);
    light->intensity = minIntensity + (maxIntensity - minIntensity) * ti;

    const float t = Factor(h, minAmbientPoint);
    rs.ambientIntensity = minAmbient + (maxAmbient - minAmbient) * t;

    const engine::Color lightColor = nightDayColor.Evaluate(t);
    light->color = lightColor;
    rs.ambientLight = lightColor;

    rs.fogColor = nightDayFogColor.Evaluate(t);
    rs.fogDensity = fogDensityCurve.Evaluate(t) * fogScale;

    rs.reflectionIntensity =
        nightReflectionIntensity + (dayReflectionIntensity - nightReflectionIntensity) * t;

    // This changes the shared material, so the tint shows on whatever else uses it.
    if (engine::render::MeshRenderer* water = waterRenderer.get())
        if (auto m = water->sharedMaterial()) m->SetColor(colorName, LerpColor(nightColor, dayColor, t));

    if (skyMat)
        skyMat->SetFloat(kAtmosphereThickness,
                         nightAtmosphereThickness + (dayAtmosphereThickness - nightAtmosphereThickness) * t);

    float s = skySpeed;
    const engine::input::Input& keys = engine::input::InputSystem::Of(engine());
    // Q slows the turning to a fifth and E makes it five times faster; held together they cancel
    // out, since 0.2 * 5 = 1.
    if (keys.GetKey(engine::input::Key::Q)) s *= 0.2f;
    if (keys.GetKey(engine::input::Key::E)) s *= 5.f;

    // The day rate applies as long as t is above 0, so with the default minAmbientPoint of -0.2 it
    // still holds while the sun is slightly below the horizon.
    const engine::Vector3& rate = t > 0 ? dayRotateSpeed : nightRotateSpeed;
    // The turn comes last, so everything set above belongs to the orientation before it.
    // Multiplying by deltaTime keeps the speed independent of the frame rate.
    transform().Rotate(rate * s * engine().time().deltaTime);

    const engine::Color emission = LerpColor(nightEmission, dayEmission, t);
    for (auto& m : emitMaterials)
        if (m) m->SetColor(kEmissionColor, emission);
    const engine::Color projector = LerpColor(nightProjectorColor, dayProjectorColor, t);
    for (auto& m : projectorMaterials)
        if (m) m->SetColor(kColor, projector);
}

void DayTimeCycle::Reflect(engine::TypeBuilder<DayTimeCycle>& t) {
    t.Field("nightDayColor", &DayTimeCycle::nightDayColor)
        .Field("minPoint", &DayTimeCycle::minPoint)
        .Field("maxIntensity", &DayTimeCycle::maxIntensity)
        .Field("minIntensity", &DayTimeCycle::minIntensity)
        .Field("maxAmbient", &DayTimeCycle::maxAmbient)
        .Field("minAmbient", &DayTimeCycle::minAmbient)
        .Field("minAmbientPoint", &DayTimeCycle::minAmbientPoint)
        .Field("dayReflectionIntensity", &DayTimeCycle::dayReflectionIntensity)
        .Field("nightReflectionIntensity", &DayTimeCycle::nightReflectionIntensity)
        .Field("nightDayFogColor", &DayTimeCycle::nightDayFogColor)
        .Field("fogDensityCurve", &DayTimeCycle::fogDensityCurve)
        .Field("fogScale", &DayTimeCycle::fogScale)
        .Field("dayAtmosphereThickness", &DayTimeCycle::dayAtmosphereThickness)
        .Field("nightAtmosphereThickness", &DayTimeCycle::nightAtmosphereThickness)
        .Field("dayDuration", &DayTimeCycle::dayDuration)
        .Field("nightDuration", &DayTimeCycle::nightDuration)
        .Field("waterRenderer", &DayTimeCycle::waterRenderer)
        .Field("colorName", &DayTimeCycle::colorName)
        .Field("dayColor", &DayTimeCycle::dayColor)
        .Field("nightColor", &DayTimeCycle::nightColor)
        .Field("emitMaterials", &DayTimeCycle::emitMaterials)
        .Field("dayEmission", &DayTimeCycle::dayEmission)
        .Field("nightEmission", &DayTimeCycle::nightEmission)
        .Field("projectorMaterials", &DayTimeCycle::projectorMaterials)
        .Field("dayProjectorColor", &DayTimeCycle::dayProjectorColor)
        .Field("nightProjectorColor", &DayTimeCycle::nightProjectorColor)
        .Field("skySpeed", &DayTimeCycle::skySpeed);
}
