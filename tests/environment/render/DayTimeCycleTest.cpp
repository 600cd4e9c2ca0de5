// The day-time cycle's rules: factors from the sun height, what they drive, and the turn rate.

#include <gtest/gtest.h>

#include "environment/DayTimeCycle.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

using engine::Color;
using engine::Engine;
using engine::GameObject;
using engine::Vector3;
namespace render = engine::render;

namespace {

// A pitch that gives the sun height h (forward . down).
float PitchFor(float h) {
    // Pitching down by an angle makes forward · down its sine, so h = 0.5 gives 30 degrees. h must
    // lie within -1 to 1, or asin has no result.
    return std::asin(h) * engine::kRad2Deg;
}

// A complete scene with one sun in an engine of its own, so several can live side by side in one
// test. The constructor sets the sky, light, gradients and height; a test may then change the
// cycle's settings, and Start lets it run.
struct Sun {
    Engine engine;
    GameObject* go = nullptr;
    render::Light* light = nullptr;
    DayTimeCycle* cycle = nullptr;
    std::shared_ptr<render::Material> sky = std::make_shared<render::Material>("Skybox/Procedural");

    // Built inactive so settings are in place before Start.
    explicit Sun(float h) {
        render::RenderSettings::Of(engine).skybox = sky;
        go = engine.CreateGameObject("Sun");
        go->SetActive(false);
        light = go->AddComponent<render::Light>();
        light->type = render::LightType::Directional;
        cycle = go->AddComponent<DayTimeCycle>();
        cycle->nightDayColor =
            render::Gradient({{0.f, Color(0.1f, 0.1f, 0.3f, 1)}, {1.f, Color(1.f, 0.9f, 0.8f, 1)}});
        cycle->nightDayFogColor =
            render::Gradient({{0.f, Color(0, 0, 0, 1)}, {1.f, Color(0.6f, 0.7f, 0.8f, 1)}});
        // The density falls from 0.02 at night to 0.01 by day and is then multiplied by fogScale,
        // so at t = 0.5 it is 0.015 × 2 = 0.03.
        cycle->fogDensityCurve = render::AnimationCurve::Linear(0, 0.02f, 1, 0.01f);
        cycle->fogScale = 2.f;
        SetHeight(h);
    }
    void SetHeight(float h) { go->transform().SetEulerAngles({PitchFor(h), 0, 0}); }
    void Start() {
        go->SetActive(true);
        // A zero step applies the settings without turning the sun, so the height is still the one
        // asked for.
        engine.Step(0.0);  // Start and one Update with no time passing
    }
    render::RenderSettings& settings() { return render::RenderSettings::Of(engine); }
};

TEST(DayTimeCycle, SunHeightIsForwardDotDown) {
    Sun s(0.5f);
    s.Start();
    EXPECT_NEAR(s.cycle->SunHeight(), 0.5f, 1e-4f);
    // The cycle was given no light: it finds the one on its own object.
    EXPECT_EQ(s.cycle->mainLight(), s.light);
}

TEST(DayTimeCycle, IntensityAndDaylightFactorFollowTheSunHeight) {
    struct Case {
        float h, intensity, t;
    };
    // Defaults: intensity 0..3 from h = -0.2 to 1; daylight factor 0..1 over the same span.
    const Case cases[] = {
        {-1.f, 0.f, 0.f}, {-0.2f, 0.f, 0.f}, {0.f, 0.5f, 1.f / 6.f}, {0.4f, 1.5f, 0.5f}, {1.f, 3.f, 1.f}};
    for (const Case& c : cases) {
        Sun s(c.h);
        s.Start();
        EXPECT_NEAR(s.light->intensity, c.intensity, 1e-3f) << "h = " << c.h;
        EXPECT_NEAR(s.settings().ambientIntensity, c.t, 1e-3f) << "ambient (0..1 by t) at h = " << c.h;
        EXPECT_NEAR(s.settings().reflectionIntensity, c.t, 1e-3f) << "reflection at h = " << c.h;
        // Sky thickness from night 0.87 to day 0.4.
        EXPECT_NEAR(s.sky->GetFloat("_AtmosphereThickness"), 0.87f + (0.4f - 0.87f) * c.t, 1e-3f)
            << "h = " << c.h;
        // Colours from the gradients at t; the ambient colour is the light colour.
        const Color lc = s.cycle->nightDayColor.Evaluate(c.t);
        EXPECT_NEAR(glm::distance(s.light->color, lc), 0.f, 1e-4f);
        EXPECT_EQ(s.settings().ambientLight, s.light->color);
        EXPECT_NEAR(glm::distance(s.settings().fogColor, s.cycle->nightDayFogColor.Evaluate(c.t)), 0.f,
                    1e-4f);
        EXPECT_NEAR(s.settings().fogDensity, (0.02f - 0.01f * c.t) * 2.f, 1e-5f);
    }
}

// Intensity and daylight have separate start points. With h = 0 and minPoint moved to 0 the
// intensity is at its minimum, while t is still 1/6 and gives an ambient value of 0.2 + 0.1 = 0.3.
TEST(DayTimeCycle, IntensityUsesItsOwnStartPoint) {
    Sun s(0.f);
    s.cycle->minPoint = 0.f;
    s.cycle->minIntensity = 0.5f;
    s.cycle->maxIntensity = 2.5f;
    s.cycle->minAmbient = 0.2f;
    s.cycle->maxAmbient = 0.8f;
    s.Start();
    EXPECT_NEAR(s.light->intensity, 0.5f, 1e-4f) << "ti = 0 at h = minPoint";
    EXPECT_NEAR(s.settings().ambientIntensity, 0.2f + 0.6f / 6.f, 1e-4f)
        << "t still starts at minAmbientPoint";
}

TEST(DayTimeCycle, MaterialsWaterAndProjectorsFollowTheDaylight) {
    Sun s(0.4f);  // t = 0.5
    auto emit = std::make_shared<render::Material>();
    auto projector = std::make_shared<render::Material>("Unlit/Additive");
    auto waterMat = std::make_shared<render::Material>();
    GameObject* water = s.engine.CreateGameObject("Water");
    auto* wr = water->AddComponent<render::MeshRenderer>();
    wr->SetSharedMaterial(waterMat);
    s.cycle->waterRenderer = wr;
    // The null entry must be skipped without harm to the material beside it.
    s.cycle->emitMaterials = {emit, nullptr};
    s.cycle->projectorMaterials = {projector};
    s.Start();
    EXPECT_NEAR(glm::distance(emit->GetColor("_EmissionColor"), Color(0.5f, 0.5f, 0.5f, 1)), 0.f, 1e-4f);
    EXPECT_NEAR(glm::distance(projector->GetColor("_Color"), Color(0.5f, 0.5f, 0.5f, 1)), 0.f, 1e-4f);
    // The water takes the daylight in its blue channel only, and its property is "_color" with a
    // small c, unlike the projector's "_Color".
    EXPECT_NEAR(glm::distance(waterMat->GetColor("_color"), Color(0, 0, 0.5f, 1)), 0.f, 1e-4f);
    EXPECT_EQ(wr->sharedMaterial(), waterMat) << "the water's shared material is changed, not copied";
}

// Degrees the sun turned about its own x axis in one step of `dt` (negative: the turn direction).
float TurnedDegrees(Sun& s, float dt) {
    const engine::Quaternion before = s.go->transform().localRotation();
    s.engine.Step(dt);
    // Taking out the old rotation from the left leaves the turn in the sun's own axes.
    const engine::Quaternion delta = glm::inverse(before) * s.go->transform().localRotation();
    const Vector3 axis = glm::axis(delta);
    float angle = glm::angle(delta) * engine::kRad2Deg;
    // The same turn can come out as 0.75 degrees about -x or as 359.25 about +x. Bringing the
    // angle into -180 to 180 and then applying the sign of the axis gives -0.75 for both. A step
    // must therefore turn less than half a circle.
    if (angle > 180.f) angle -= 360.f;
    return axis.x >= 0 ? angle : -angle;
}

TEST(DayTimeCycle, TurnsThreeDegreesPerSecondByDayAndSixByNight) {
    Sun day(0.5f);
    day.Start();
    // A quarter of a second at 3 degrees per second is 0.75, and at 6 it is 1.5.
    EXPECT_NEAR(TurnedDegrees(day, 0.25f), -0.75f, 1e-3f);
    Sun night(-0.5f);
    night.Start();
    EXPECT_NEAR(TurnedDegrees(night, 0.25f), -1.5f, 1e-3f);
    Sun edge(-0.2f);  // t = 0 exactly: night
    edge.Start();
    EXPECT_NEAR(TurnedDegrees(edge, 0.25f), -1.5f, 1e-2f);
}

TEST(DayTimeCycle, QSlowsAndESpeedsTheTurn) {
    struct Case {
        bool q, e;
        float factor;
    };
    // Q multiplies the rate by 0.2 and E by 5, so both together cancel out: 0.2 × 5 = 1.
    const Case cases[] = {{false, false, 1.f}, {true, false, 0.2f}, {false, true, 5.f}, {true, true, 1.f}};
    for (const Case& c : cases) {
        Sun s(0.5f);
        s.cycle->skySpeed = 2.f;
        // Only this test registers an input system; in the others the cycle has to run without
        // one.
        auto input = std::make_shared<engine::input::InputSystem>(s.engine);
        engine::input::InputSystem* in = input.get();
        s.engine.RegisterSubsystem<engine::input::InputSystem>(input);
        s.Start();
        // The keys go in after Start, so the step being measured is the one that reads them. With
        // E alone it turns 3 × 2 × 5 × 0.25 = 7.5 degrees.
        if (c.q) in->Inject(engine::input::InputEvent::KeyDownEvent(engine::input::Key::Q));
        if (c.e) in->Inject(engine::input::InputEvent::KeyDownEvent(engine::input::Key::E));
        EXPECT_NEAR(TurnedDegrees(s, 0.25f), -3.f * 2.f * c.factor * 0.25f, 1e-3f)
            << "Q " << c.q << " E " << c.e;
    }
}

TEST(DayTimeCycle, AFullTurnTakesTheDayArcPlusTheNightArc) {
    Sun s(0.f);
    // Each duration is the time for 180 degrees: 6 s gives 30 degrees per second and 3 s gives 60.
    s.cycle->dayDuration = 6.f;
    s.cycle->nightDuration = 3.f;
    s.Start();
    double elapsed = 0, turned = 0;
    // The turn is negative, so a full circle is -360. The 30 s limit ends the loop if the sun
    // stands still.
    while (turned > -360.0 && elapsed < 30.0) {
        turned += TurnedDegrees(s, 0.01f);
        elapsed += 0.01;
    }
    // Day while h > -0.2: an arc of 180 + 2 asin(0.2) = 203.07 degrees at 30 deg/s, the rest at 60.
    const double dayArc = 180.0 + 2.0 * std::asin(0.2) * 180.0 / 3.14159265358979;
    // 203.07 / 30 + 156.93 / 60 is about 9.38 s. The tolerance of 0.05 s is five steps, which
    // covers the last step and the two changes of rate.
    EXPECT_NEAR(elapsed, dayArc / 30.0 + (360.0 - dayArc) / 60.0, 0.05);
}

TEST(DayTimeCycle, MissingLightIsReportedAndNothingRuns) {
    Engine e;
    engine::ScopedLogCapture log;
    GameObject* go = e.CreateGameObject("Sun");
    go->AddComponent<DayTimeCycle>();
    e.Step(0.1);
    e.Step(0.1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "DayTimeCycle on Sun: no light on the sun object"));
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1: the object has not turned at all.
    EXPECT_NEAR(std::fabs(glm::dot(go->transform().rotation(), engine::IdentityRotation())), 1.f, 1e-6f);
}

}  // namespace
