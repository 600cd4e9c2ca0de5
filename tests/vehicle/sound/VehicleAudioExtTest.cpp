// The car's sound model: gearbox, engine loops, turbo and blow-off, tyres, drags, wind, bumps,
// impacts, one-shots and the component's lifecycle, driven with snapshots of a car.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/Register.h"
#include "platform/core/Reflection.h"
#include "vehicle/RegisterSound.h"
#include "vehicle/sound/SoundRig.h"

using engine::Vector3;
using engine::audio::AudioSource;
using soundtest::SoundRig;

namespace {

struct Registered : ::testing::Environment {
    void SetUp() override {
        engine::audio::RegisterAudioTypes();
        RegisterVehicleSoundTypes();
    }
};
const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new Registered);

}  // namespace

// Wheel rpm -> simulated gear and target engine rpm, with the default settings. Each case runs one
// frame long enough for the smoothing to reach the (clamped) target.
TEST(VehicleAudioExtGearbox, GearAndTargetRpmFollowTheWheels) {
    struct Case {
        float wheelRpm;
        int gear;
        float target;
        float engineRpm;  // the target clamped to 10..engineMaxRpm
    };
    const Case cases[] = {
        {100, 1, 2200, 2200},      // first gear: wheel rpm x 16 + idle
        {400, 2, 4500, 4500},      // 2500 + (6400 - 4400)
        {1000, 5, 6600, 6000},     // top gear runs on past the limit, clamped
        {-50, -1, 1400, 1400},     // reverse
        {0.5f, 0, 608, 608},       // standing
        {275, 2, 2500, 2500},      // just left first gear: down to gearDownRpm
        {431.25f, 3, 2500, 2500},  // the start of third gear
        {600, 4, 2700, 2700},      // 5200 past first gear: two spans and 200 into fourth
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("wheel rpm " + std::to_string(c.wheelRpm));
        const auto g = VehicleAudioExt::SimulateGearbox(VehicleAudioExt::Engine{}, c.wheelRpm);
        EXPECT_EQ(g.gear, c.gear);
        EXPECT_NEAR(g.targetRpm, c.target, 0.01f);
        SoundRig rig;
        rig.audio->wheelsRpmChangeRateLimit = 1e9f;  // take the wheel rpm at once
        rig.SetWheelRpm(c.wheelRpm);
        rig.Run(1, 0.2f);  // 0.2 s x rate 5 (or 6) per second: the whole way
        EXPECT_EQ(rig.audio->simulatedGear(), c.gear);
        EXPECT_NEAR(rig.audio->m_wheelsRpm, c.wheelRpm, 0.01f);
        EXPECT_NEAR(rig.audio->EngineRpm(), c.engineRpm, 0.5f);
    }
}

TEST(VehicleAudioExtGearbox, WheelRpmIsRateLimitedAndEngineRpmSmoothed) {
    SoundRig rig;
    rig.SetWheelRpm(1000);
    rig.Run(1, 0.1f);
    EXPECT_NEAR(rig.audio->m_wheelsRpm, 40.f, 1e-3f) << "400 rpm/s for 0.1 s";
    rig.Run(1, 0.1f);
    EXPECT_NEAR(rig.audio->m_wheelsRpm, 80.f, 1e-3f);
    // Closer than the limit: the target is taken.
    rig.SetWheelRpm(81);
    rig.Run(1, 0.1f);
    EXPECT_NEAR(rig.audio->m_wheelsRpm, 81.f, 1e-3f);

    // The engine rpm approaches the target by rate x dt per frame (first gear, up rate 5/s).
    SoundRig smooth;
    smooth.audio->wheelsRpmChangeRateLimit = 1e9f;
    smooth.SetWheelRpm(100);  // target 2200
    smooth.Run(1, 0.02f);
    EXPECT_NEAR(smooth.audio->EngineRpm(), 2200 * 0.1f, 0.5f);
    // An upshift uses the up rate, a downshift the down rate (6/s).
    smooth.Run(300, 0.02f);
    smooth.SetWheelRpm(50);  // still first gear: no change of rate
    const float before = smooth.audio->EngineRpm();
    smooth.Run(1, 0.02f);
    EXPECT_NEAR(smooth.audio->EngineRpm(), before + (1400 - before) * 0.1f, 0.5f);
    smooth.SetWheelRpm(400);  // up to second
    smooth.Run(1, 0.02f);
    EXPECT_FLOAT_EQ(smooth.audio->m_engineRpmDamp, 5.f);
    smooth.SetWheelRpm(100);  // back to first
    smooth.Run(1, 0.02f);
    EXPECT_FLOAT_EQ(smooth.audio->m_engineRpmDamp, 6.f);
}

TEST(VehicleAudioExtEngine, IdleFadesOutAndHighFadesInAsTheEngineRevs) {
    SoundRig rig;
    AudioSource* idle = rig.audio->engine.idleSource;
    AudioSource* high = rig.audio->engine.highSource;
    EXPECT_FLOAT_EQ(idle->volume, 0.f) << "sources start silent";
    // Standing, no throttle: level 8 / 5400.
    rig.audio->wheelsRpmChangeRateLimit = 1e9f;
    rig.SetWheelRpm(0.5f);
    rig.Run(120);
    const float lowLevel = 8.f / 5400.f;
    EXPECT_NEAR(idle->volume, 0.6f * (1 - lowLevel), 1e-3f);
    EXPECT_NEAR(high->volume, 0.6f * lowLevel, 1e-3f);
    EXPECT_NEAR(idle->pitch, 0.7f + 0.7f * lowLevel, 1e-4f);
    EXPECT_TRUE(idle->isPlaying());

    // Top gear past the limit, full throttle: level 1, the high loop at its end volume + boost.
    rig.input.throttleInput = 1.f;
    rig.SetWheelRpm(1000);
    rig.Run(600);
    EXPECT_NEAR(rig.audio->EngineRpm(), 6000.f, 1.f);
    EXPECT_NEAR(rig.audio->m_engineThrottleRpm, 500.f, 1.f);
    EXPECT_NEAR(idle->volume, 0.f, 1e-3f);
    EXPECT_NEAR(high->volume, 0.6f + 0.4f, 1e-3f);
    EXPECT_NEAR(high->pitch, 1.4f, 1e-4f);
    EXPECT_NEAR(idle->pitch, 1.4f, 1e-4f);

    // Volume rises at 48/s and falls at 16/s.
    rig.input.throttleInput = 0.f;
    const float v0 = high->volume;
    rig.Run(1, 0.01f);
    const float target = 0.6f;  // level still 1 (rpm 6000, throttle rpm fading)
    EXPECT_NEAR(high->volume, v0 + (target - v0) * 0.16f, 0.01f);
}

TEST(VehicleAudioExtEngine, NoDrivenWheelsSilenceTheIdleUntilTheyComeBack) {
    SoundRig rig;
    AudioSource* idle = rig.audio->engine.idleSource;
    rig.Run(10);
    ASSERT_TRUE(idle->isPlaying());
    for (auto& w : rig.wheelStates) w.driven = false;
    rig.Run(10);
    EXPECT_FALSE(idle->isPlaying());
    rig.input.wheels = {};
    rig.audio->Simulate(rig.input, 1.f / 60, rig.now);  // no wheel data at all (before the first step)
    EXPECT_FALSE(idle->isPlaying());
    rig.wheelStates = soundtest::Wheels(0, &rig.asphalt);
    rig.Run(1);
    EXPECT_TRUE(idle->isPlaying()) << "the engine is heard again once wheels drive";
}

// Blow-off: the pedal let go fast, or an upshift, after the throttle was held; at most once per
// turboDumpMinInterval, above turboDumpMinRpm. The simulated engine is pinned at `rpm` while the
// throttle is held.
TEST(VehicleAudioExtTurbo, BlowOffCases) {
    struct Step {
        float seconds;    // how long this phase lasts
        float throttle;   // throttle during the phase (the last frame may change it)
        float wheelRpm;   // wheel rpm during the phase
        float pinnedRpm;  // engine rpm held there (0: not pinned)
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int blowOffs;
    };
    // 430 wheel rpm is the top of second gear, 432 the start of third, 600 fourth.
    const Case cases[] = {
        {"upshift after holding 1 s at 5500", {{1.f, 1.f, 430, 5500}, {0.1f, 1.f, 432, 0}}, 1},
        {"a second upshift within 2 s",
         {{1.f, 1.f, 430, 5500}, {0.1f, 1.f, 432, 0}, {0.5f, 1.f, 432, 5500}, {0.1f, 1.f, 600, 0}},
         1},
        {"a second upshift after 2 s",
         {{1.f, 1.f, 430, 5500}, {0.1f, 1.f, 432, 0}, {2.5f, 1.f, 432, 5500}, {0.1f, 1.f, 600, 0}},
         2},
        {"upshift after holding only 0.2 s",
         {{1.f, 0.f, 430, 5500}, {0.2f, 1.f, 430, 5500}, {0.1f, 1.f, 432, 0}},
         0},
        {"pedal released at once", {{1.f, 1.f, 430, 5500}, {0.1f, 0.f, 430, 0}}, 1},
        {"pedal eased off over a second", {{1.f, 1.f, 430, 5500}, {1.f, -1.f, 430, 5500}}, 0},
        {"upshift below 5000 rpm", {{1.f, 1.f, 430, 4800}, {0.1f, 1.f, 432, 0}}, 0},
        {"a short blip after coasting",
         {{10.f, 0.f, 300, 4000}, {0.1f, 1.f, 300, 5500}, {0.1f, 0.f, 300, 0}},
         0},
    };
    const float dt = 1.f / 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundRig rig;
        rig.audio->engineExtras.turboDumpClip = soundtest::Tone(300, 30, "blowoff");
        rig.audio->wheelsRpmChangeRateLimit = 1e9f;
        rig.now = 5;  // well after start-up
        for (const Step& s : c.steps) {
            const int frames = static_cast<int>(std::lround(s.seconds / dt));
            for (int i = 0; i < frames; ++i) {
                // A throttle of -1 here means easing off from 1 to 0 over the phase.
                rig.input.throttleInput =
                    s.throttle >= 0 ? s.throttle : 1.f - static_cast<float>(i + 1) / frames;
                rig.SetWheelRpm(s.wheelRpm);
                if (s.pinnedRpm > 0) rig.audio->m_engineRpm = s.pinnedRpm;
                rig.Run(1, dt);
            }
        }
        const auto shots = rig.OneShots();
        EXPECT_EQ(static_cast<int>(shots.size()), c.blowOffs);
        for (AudioSource* s : shots) {
            EXPECT_EQ(s->clip, rig.audio->engineExtras.turboDumpClip);
            EXPECT_FLOAT_EQ(s->volume, 0.5f);
            EXPECT_FLOAT_EQ(s->pitch, 1.f);
            EXPECT_NEAR(glm::distance(s->transform().position(), Vector3(0, 0.6f, 1.5f)), 0.f, 1e-4f)
                << "at the turbo";
        }
    }
}

TEST(VehicleAudioExtTurbo, WhistleNeedsRpmAndThrottleAndTheWhineFollowsTheWheels) {
    SoundRig rig;
    rig.audio->wheelsRpmChangeRateLimit = 1e9f;
    AudioSource* turbo = rig.audio->engineExtras.turboAudioSource;
    AudioSource* whine = rig.audio->engineExtras.transmissionAudioSource;
    rig.SetWheelRpm(400);  // 4500 rpm: half way from 3500 to 5500
    rig.input.throttleInput = 0.f;
    rig.Run(120);
    EXPECT_NEAR(turbo->volume, 0.f, 1e-4f) << "off throttle, no whistle";
    EXPECT_FALSE(turbo->isPlaying()) << "a silent loop is not kept playing";
    rig.input.throttleInput = 1.f;
    rig.Run(120);
    EXPECT_NEAR(turbo->volume, 0.5f, 0.01f);
    EXPECT_NEAR(turbo->pitch, 1.15f, 0.01f);
    EXPECT_TRUE(turbo->isPlaying());
    rig.audio->engineExtras.turboRequiresThrottle = false;
    rig.input.throttleInput = 0.f;
    rig.Run(120);
    EXPECT_NEAR(turbo->volume, 0.5f, 0.01f);
    // Whine: 6400 engine rpm over 6000 x 5 x 0.9.
    const float r = 6400.f / 27000.f;
    EXPECT_NEAR(whine->pitch, 0.2f + 0.9f * r, 1e-4f);
    EXPECT_NEAR(whine->volume, 0.1f + 0.1f * r, 1e-4f);
}

TEST(VehicleAudioExtTyres, SkidOnHardGroundRollingNoiseOnSoftGround) {
    SoundRig rig;
    AudioSource* skid = rig.audio->wheels.skidAudioSource;
    AudioSource* offroad = rig.audio->wheels.offroadAudioSource;
    // One wheel slides at 4.5 m/s on asphalt: half way from 2 to 7.
    rig.wheelStates[0].combinedTireSlip = 4.5f;
    rig.Run(60);
    EXPECT_NEAR(rig.audio->m_skidRatio, 0.5f, 1e-3f);
    EXPECT_NEAR(skid->pitch, 0.85f, 1e-3f);
    EXPECT_NEAR(skid->volume, 0.375f, 1e-3f);
    EXPECT_FALSE(offroad->isPlaying());
    // All four sliding hard: the sum passes 1, the sound stays at its maximum.
    for (auto& w : rig.wheelStates) w.combinedTireSlip = 10.f;
    rig.Run(60);
    EXPECT_GT(rig.audio->m_skidRatio, 1.f);
    EXPECT_NEAR(skid->volume, 0.75f, 1e-4f);
    // An airborne wheel with no ground still counts for the skid.
    for (auto& w : rig.wheelStates) {
        w.combinedTireSlip = 0;
        w.grounded = false;
        w.groundMaterial = nullptr;
    }
    rig.wheelStates[1].combinedTireSlip = 7.f;
    rig.Run(60);
    EXPECT_NEAR(rig.audio->m_skidRatio, 1.f, 1e-3f);

    // On grass: the mean of |velocity| + |longitudinal slip| over the grounded wheels.
    for (auto& w : rig.wheelStates) {
        w.grounded = true;
        w.groundMaterial = &rig.grass;
        w.combinedTireSlip = 6.f;  // no skid on soft ground
        w.velocity = engine::Vector2(3.f, 4.f);
        w.tireSlip = engine::Vector2(0.5f, -5.5f);
    }
    rig.Run(60);
    EXPECT_NEAR(rig.audio->m_skidRatio, 0.f, 1e-3f);
    EXPECT_NEAR(rig.audio->m_offroadSpeed, 10.5f, 1e-2f);
    EXPECT_TRUE(offroad->isPlaying());
    const float r = (10.5f - 1.f) / 19.f;
    EXPECT_NEAR(offroad->pitch, 0.3f + 2.2f * r, 1e-2f);
    EXPECT_NEAR(offroad->volume, 0.3f + 0.3f * r, 1e-2f);
    // One wheel on grass: its sum is taken as it is.
    for (size_t i = 1; i < 4; ++i) rig.wheelStates[i].grounded = false;
    rig.wheelStates[0].velocity = engine::Vector2(0.f, 0.5f);
    rig.wheelStates[0].tireSlip = engine::Vector2(0.f);
    rig.Run(120);
    EXPECT_NEAR(rig.audio->m_offroadSpeed, 0.5f, 1e-2f);
    EXPECT_NEAR(offroad->pitch, 0.15f, 0.01f) << "below the minimum speed: from the cut-out pitch 0";
    EXPECT_NEAR(offroad->volume, 0.3f * (0.48f / 0.98f), 0.01f);
    // Standing still: the loop stops.
    rig.wheelStates[0].velocity = engine::Vector2(0.f);
    rig.Run(120);
    EXPECT_FALSE(offroad->isPlaying());
}

TEST(VehicleAudioExtBody, DragScratchAndWind) {
    SoundRig rig;
    AudioSource* hard = rig.audio->drags.hardDragAudioSource;
    AudioSource* soft = rig.audio->drags.softDragAudioSource;
    AudioSource* windSource = rig.audio->wind.windAudioSource;
    rig.audio->drags.scratchAudioClip = soundtest::Tone(900, 90, "scratch");

    // Scraping a wall at 11 m/s for 10 s.
    rig.input.dragVelocity = Vector3(0, 0, 11);
    rig.input.dragPoint = Vector3(0.9f, 0.5f, 1.f);
    rig.input.hardDrag = true;
    rig.car->transform().SetPosition({10, 0, 0});
    rig.Run(600);
    EXPECT_TRUE(hard->isPlaying());
    EXPECT_NEAR(hard->pitch, 0.7f, 1e-4f);
    EXPECT_NEAR(hard->volume, 0.9f, 1e-4f);
    EXPECT_FALSE(soft->isPlaying());
    // Scratches: random, about 2% of frames, never closer than 0.2 s.
    const auto scratches = rig.OneShots();
    EXPECT_GE(scratches.size(), 3u);
    EXPECT_LE(scratches.size(), 25u);
    for (AudioSource* s : scratches) {
        EXPECT_GE(s->volume, 0.9f);
        EXPECT_LE(s->volume, 1.f);
        EXPECT_GE(s->pitch, 0.7f);
        EXPECT_LE(s->pitch, 1.1f);
        EXPECT_NEAR(glm::distance(s->transform().position(), Vector3(10.9f, 0.5f, 1.f)), 0.f, 1e-4f);
        EXPECT_FLOAT_EQ(s->spatialBlend, 1.f);
        EXPECT_FLOAT_EQ(s->dopplerLevel, 0.f);
    }
    // Soft drag, slow: below the drag range the volume fades from the cut-out.
    rig.input.hardDrag = false;
    rig.input.dragVelocity = Vector3(1.f, 0, 0);
    const size_t before = rig.OneShots().size();
    rig.Run(300);
    EXPECT_EQ(rig.OneShots().size(), before) << "no scratches on soft ground";
    EXPECT_FALSE(hard->isPlaying());
    EXPECT_TRUE(soft->isPlaying());
    const float r = (1.f - 0.01f) / (2.f - 0.01f);
    EXPECT_NEAR(soft->volume, r * 0.8f, 1e-4f);
    EXPECT_NEAR(soft->pitch, r * 0.6f, 1e-4f);
    rig.input.dragVelocity = Vector3(0.f);
    rig.Run(1);
    EXPECT_FALSE(soft->isPlaying());

    // Wind from 3 to 30 m/s.
    rig.input.velocity = Vector3(0, 0, 16.5f);
    rig.Run(1);
    EXPECT_NEAR(windSource->pitch, 0.75f, 1e-4f);
    EXPECT_NEAR(windSource->volume, 0.25f, 1e-4f);
    EXPECT_TRUE(windSource->isPlaying());
    rig.input.velocity = Vector3(0, 0, 1.f);
    rig.Run(1);
    EXPECT_NEAR(windSource->volume, 0.f, 1e-4f);
    EXPECT_FALSE(windSource->isPlaying());
}

TEST(VehicleAudioExtBumps, ASharpRiseInDownforcePlaysABump) {
    SoundRig rig;
    rig.audio->wheels.bumpAudioClip = soundtest::Tone(80, 8, "bump");
    std::vector<engine::WheelData> w = soundtest::Wheels(0, &rig.asphalt);
    double t = 1.0;
    auto step = [&](std::initializer_list<float> downforce, double dt = 0.02) {
        size_t i = 0;
        for (float f : downforce) w[i++].downforce = f;
        t += dt;
        rig.audio->SimulateBumps(w, t);
    };
    step({3000, 3000, 3000, 3000});  // settling onto the wheels: a bump of its own on each
    EXPECT_EQ(rig.OneShots().size(), 4u);
    for (auto* s : rig.OneShots()) rig.e.DestroyImmediate(&s->gameObject());

    struct Case {
        const char* name;
        float rise;
        size_t bumps;
        float volume;
    };
    const Case cases[] = {{"1000 N", 1000, 0, 0},
                          {"2000 N (not above the minimum)", 2000, 0, 0},
                          {"10000 N", 10000, 1, 0.4f},
                          {"30000 N", 30000, 1, 0.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        step({3000 + c.rise, 3000, 3000, 3000});
        const auto shots = rig.OneShots();
        ASSERT_EQ(shots.size(), c.bumps);
        if (c.bumps) {
            EXPECT_NEAR(shots[0]->volume, c.volume, 1e-4f);
            EXPECT_FLOAT_EQ(shots[0]->pitch, 1.f);
            EXPECT_NEAR(glm::distance(shots[0]->transform().position(), w[0].worldPosition), 0.f, 1e-4f);
            rig.e.DestroyImmediate(&shots[0]->gameObject());
        }
        step({3000, 3000, 3000, 3000});
    }
    // Two bumps on one wheel 0.01 s apart: one sound; on two wheels at once: two.
    step({13000, 3000, 3000, 3000}, 0.5);
    step({3000, 3000, 3000, 3000}, 0.005);
    step({13000, 3000, 3000, 3000}, 0.005);
    EXPECT_EQ(rig.OneShots().size(), 1u);
    step({3000, 3000, 3000, 3000}, 0.5);
    step({13000, 13000, 3000, 3000});
    EXPECT_EQ(rig.OneShots().size(), 3u);
    // A different number of wheels starts the bump state afresh.
    w.resize(2);
    step({3000, 3000});
    EXPECT_EQ(rig.audio->m_audioData.size(), 2u);
}

TEST(VehicleAudioExtImpacts, VolumeAndPitchByImpactSpeedWithRandomSpread) {
    SoundRig rig;
    auto hardClip = soundtest::Tone(100, 10, "hard");
    auto softClip = soundtest::Tone(150, 15, "soft");
    rig.audio->impacts.hardImpactAudioClip = hardClip;
    rig.car->transform().SetPosition({0, 0, 20});
    rig.car->transform().SetEulerAngles({0, 90, 0});  // local +z is world +x

    rig.audio->DoImpact(Vector3(0, 0, 0.1f), Vector3(0), true);
    EXPECT_TRUE(rig.OneShots().empty()) << "0.1 m/s is not above the minimum speed";

    float minV = 9, maxV = -9, minP = 9, maxP = -9;
    for (int i = 0; i < 200; ++i) {
        rig.audio->DoImpact(Vector3(0, 0, i % 2 ? 10.f : 25.f), Vector3(0, 0.5f, 2.f), true);
    }
    const auto shots = rig.OneShots();
    ASSERT_EQ(shots.size(), 200u);
    for (AudioSource* s : shots) {
        EXPECT_EQ(s->clip, hardClip);
        minV = std::min(minV, s->volume);
        maxV = std::max(maxV, s->volume);
        minP = std::min(minP, s->pitch);
        maxP = std::max(maxP, s->pitch);
    }
    EXPECT_GE(minV, 0.8f);
    EXPECT_LE(maxV, 1.2f);
    EXPECT_GE(minP, 0.4f);
    EXPECT_LE(maxP, 0.8f);
    EXPECT_GT(maxV - minV, 0.3f) << "the random spread is used";
    EXPECT_GT(maxP - minP, 0.3f);
    EXPECT_NEAR(glm::distance(shots[0]->transform().position(), Vector3(2.f, 0.5f, 20.f)), 0.f, 1e-4f);

    // Mid speed: lerp of the ranges, no spread.
    rig.audio->impacts.randomPitch = 0;
    rig.audio->impacts.randomVolume = 0;
    for (auto* s : shots) rig.e.DestroyImmediate(&s->gameObject());
    rig.audio->DoImpact(Vector3(5.05f, 0, 0), Vector3(0), false);  // soft, but there is no soft clip
    ASSERT_EQ(rig.OneShots().size(), 1u);
    EXPECT_EQ(rig.OneShots()[0]->clip, hardClip);
    EXPECT_NEAR(rig.OneShots()[0]->volume, 0.85f, 1e-4f);
    EXPECT_NEAR(rig.OneShots()[0]->pitch, 0.45f, 1e-4f);

    // With a soft clip, hard and soft impacts pick their own; only a soft clip: hard ones are silent.
    rig.audio->impacts.softImpactAudioClip = softClip;
    rig.audio->DoImpact(Vector3(5, 0, 0), Vector3(0), false);
    rig.audio->DoImpact(Vector3(5, 0, 0), Vector3(0), true);
    ASSERT_EQ(rig.OneShots().size(), 3u);
    EXPECT_EQ(rig.OneShots()[1]->clip, softClip);
    EXPECT_EQ(rig.OneShots()[2]->clip, hardClip);
    rig.audio->impacts.hardImpactAudioClip = nullptr;
    rig.audio->DoImpact(Vector3(5, 0, 0), Vector3(0), true);
    EXPECT_EQ(rig.OneShots().size(), 3u);
}

TEST(VehicleAudioExtOneShots, QuietOnesAreSkippedAndEachEndsWithItsClip) {
    SoundRig rig;
    auto clip = soundtest::Tone(100, 10, "hit");  // 0.1 s
    rig.audio->impacts.hardImpactAudioClip = clip;
    rig.audio->impacts.minVolume = 0;
    rig.audio->impacts.maxVolume = 0;
    rig.audio->impacts.randomVolume = 0.02f;
    for (int i = 0; i < 100; ++i) rig.audio->DoImpact(Vector3(5, 0, 0), Vector3(0), true);
    const auto shots = rig.OneShots();
    EXPECT_GT(shots.size(), 10u);
    EXPECT_LT(shots.size(), 60u) << "about a quarter of the draws are loud enough";
    for (AudioSource* s : shots) EXPECT_GE(s->volume, 0.01f);

    // Without a template: "One shot audio" under the car, gone after length / pitch.
    rig.audio->PlayOneShot(clip, Vector3(1, 2, 3), 1.f, 0.5f);  // plays 0.2 s
    auto* slow = rig.OneShots().back();
    const engine::Ref<engine::GameObject> slowObject(&slow->gameObject());
    EXPECT_TRUE(slow->isPlaying());
    EXPECT_EQ(rig.audio->PlayOneShot(clip, Vector3(0), 0.005f, 1.f), nullptr);
    EXPECT_EQ(rig.audio->PlayOneShot(clip, Vector3(0), 1.f, 0.f), nullptr);
    EXPECT_EQ(rig.audio->PlayOneShot(nullptr, Vector3(0), 1.f, 1.f), nullptr);
    for (int i = 0; i < 6; ++i) rig.e.Step(1.0 / 60);  // 0.1 s
    EXPECT_TRUE(slowObject);
    for (int i = 0; i < 24; ++i) rig.e.Step(1.0 / 60);  // 0.5 s: every one-shot so far has ended
    EXPECT_FALSE(slowObject);
    EXPECT_TRUE(rig.OneShots().empty());

    // With a template: a copy at the position under the template's parent, with its settings.
    engine::GameObject* pool = rig.e.CreateGameObject("OneShots");
    engine::GameObject* tplObject = rig.e.CreateGameObject("OneShot", &pool->transform());
    auto* tpl = tplObject->AddComponent<AudioSource>();
    tpl->playOnAwake = false;
    tpl->minDistance = 7.f;
    tpl->spatialBlend = 0.5f;
    tplObject->SetActive(false);
    rig.audio->audioClipTemplate = tpl;
    AudioSource* copy = rig.audio->PlayOneShot(clip, Vector3(4, 5, 6), 0.7f, 1.2f);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, tpl);
    EXPECT_EQ(copy->transform().parent(), &pool->transform());
    EXPECT_TRUE(copy->gameObject().activeInHierarchy());
    EXPECT_NEAR(glm::distance(copy->transform().position(), Vector3(4, 5, 6)), 0.f, 1e-4f);
    EXPECT_FLOAT_EQ(copy->minDistance, 7.f);
    EXPECT_FLOAT_EQ(copy->spatialBlend, 0.5f) << "the template's own source is used as it is";
    EXPECT_FLOAT_EQ(copy->volume, 0.7f);
    EXPECT_FLOAT_EQ(copy->pitch, 1.2f);
    EXPECT_EQ(copy->clip, clip);
    EXPECT_TRUE(copy->isPlaying());
}
