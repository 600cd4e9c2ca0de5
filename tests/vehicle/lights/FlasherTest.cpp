// Lamp flashers with stepped time: turn-signal lamps, flashing lights, the faulty street lamp and
// the random placement of light bars.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Light.h"
#include "vehicle/BlinkerSpawner.h"
#include "vehicle/BrokenLamp.h"
#include "vehicle/LightBlinker.h"
#include "vehicle/Povorot.h"

using engine::Engine;
using engine::GameObject;

namespace {

// Steps that are exact in binary, so the half-periods land on frame boundaries.
constexpr double kDt = 0.125;

TEST(Povorot, FlashesWithHalfPeriodStartingOn) {
    Engine e;
    GameObject* car = e.CreateGameObject("Signal");
    // Enabling is what lights the lamp, so the signal stays inactive until its target is set. The
    // lamp starts off to show that the enabling switched it on.
    car->SetActive(false);
    GameObject* lamp = e.CreateGameObject("Lamp");
    lamp->SetActive(false);
    auto* p = car->AddComponent<Povorot>();
    p->target = lamp;
    car->SetActive(true);
    EXPECT_TRUE(lamp->activeSelf()) << "enabling switches the lamp on";

    // Lamp state after each frame of 0.125 s: on until 0.5 s, off until 1.0 s, on again.
    const bool expected[] = {true, true, true, false, false, false, false, true, true, true, true, false};
    // Entry i is the state after (i + 1) * 0.125 s. A flip already shows in the frame that reaches
    // the half-second, so there are three lit entries before the first dark one at 0.5 s, and four
    // in each full phase after that.
    for (size_t i = 0; i < std::size(expected); ++i) {
        e.Step(kDt);
        EXPECT_EQ(lamp->activeSelf(), expected[i]) << "after " << (i + 1) * kDt << " s";
    }
}

TEST(Povorot, ReenablingRestartsOnAndStopsWhileDisabled) {
    Engine e;
    GameObject* lamp = e.CreateGameObject("Lamp");
    auto* p = e.CreateGameObject("Signal")->AddComponent<Povorot>();
    // The signal was enabled before it had a target. The lamp is on because new objects are
    // active, and the running cycle picks it up in time for the flip at 0.5 s.
    p->target = lamp;
    e.RunFrames(5, kDt);  // 0.625 s: off phase
    ASSERT_FALSE(lamp->activeSelf());
    p->SetEnabled(false);
    e.RunFrames(8, kDt);
    EXPECT_FALSE(lamp->activeSelf()) << "a disabled signal does not flash";
    p->SetEnabled(true);
    EXPECT_TRUE(lamp->activeSelf());
    // The signal was stopped at 0.625 s, with 0.375 s left of its phase. A timer that merely
    // resumed would flip on the third of these frames, while a fresh one flips on the fourth, at
    // 0.5 s.
    e.RunFrames(3, kDt);
    EXPECT_TRUE(lamp->activeSelf()) << "a fresh half-period after re-enabling";
    e.Step(kDt);
    EXPECT_FALSE(lamp->activeSelf());
}

// Without a target the state reads as off, even after being set on. Once a lamp is assigned the
// setter works. It is tried with false first because the new lamp starts active, so reading false
// proves that the call reached it.
TEST(Povorot, WithoutTargetDoesNothing) {
    Engine e;
    auto* p = e.CreateGameObject("Signal")->AddComponent<Povorot>();
    e.RunFrames(10, kDt);
    EXPECT_FALSE(p->isLightsEnabled());
    p->SetLightsEnabled(true);
    EXPECT_FALSE(p->isLightsEnabled());
    GameObject* lamp = e.CreateGameObject("Lamp");
    p->target = lamp;
    p->SetLightsEnabled(false);
    EXPECT_FALSE(p->isLightsEnabled());
    p->SetLightsEnabled(true);
    EXPECT_TRUE(p->isLightsEnabled());
}

TEST(LightBlinker, StartsOffThenFlashesWithOneSecondPeriod) {
    Engine e;
    GameObject* go = e.CreateGameObject("Blinker");
    auto* light = go->AddComponent<engine::render::Light>();
    auto* b = go->AddComponent<LightBlinker>();
    EXPECT_FALSE(light->enabled()) << "switched off when enabled";
    std::vector<bool> seen;
    for (int i = 0; i < 16; ++i) {
        e.Step(kDt);
        seen.push_back(light->enabled());
    }
    // Off for 0.5 s, then flipping every 0.5 s.
    const std::vector<bool> expected = {false, false, false, true, true, true, true, false,
                                        false, false, false, true, true, true, true, false};
    EXPECT_EQ(seen, expected);

    b->SetEnabled(false);
    EXPECT_FALSE(light->enabled());
    e.RunFrames(16, kDt);
    EXPECT_FALSE(light->enabled()) << "no flashing once disabled";
}

TEST(LightBlinker, ObjectWithoutLightIsLeftAlone) {
    Engine e;
    GameObject* go = e.CreateGameObject("NoLight");
    auto* b = go->AddComponent<LightBlinker>();
    e.RunFrames(10, kDt);
    // With no Light on the object, no flashing routine may be started at all. The check is
    // repeated after re-enabling, since a routine could also start there.
    EXPECT_EQ(e.routineCount(), 0u) << "nothing flashes";
    EXPECT_FALSE(b->target);
    EXPECT_EQ(go->GetComponent<engine::render::Light>(), nullptr) << "and no light is made for it";
    EXPECT_EQ(go->components().size(), 1u);
    b->SetEnabled(false);
    b->SetEnabled(true);
    e.RunFrames(10, kDt);
    EXPECT_EQ(e.routineCount(), 0u);
}

TEST(BrokenLamp, FlickersThreeTimesThenHoldsOneToFiveSeconds) {
    Engine e;
    GameObject* lamp = e.CreateGameObject("StreetLamp");
    GameObject* a = e.CreateGameObject("Bulb", &lamp->transform());
    GameObject* b = e.CreateGameObject("Glow", &lamp->transform());
    GameObject* grandchild = e.CreateGameObject("Deep", &a->transform());
    lamp->AddComponent<BrokenLamp>();

    // Record the children's state every 10 ms for 60 s and cut it into runs.
    const double dt = 0.01;
    // Each entry is a lamp state and how long it lasted in seconds. A change of state opens a new
    // entry, and each frame adds its 10 ms to the last one.
    std::vector<std::pair<bool, double>> runs;
    for (int i = 0; i < 6000; ++i) {
        e.Step(dt);
        ASSERT_EQ(a->activeSelf(), b->activeSelf()) << "all direct children switch together";
        const bool on = a->activeSelf();
        if (runs.empty() || runs.back().first != on) runs.emplace_back(on, 0.0);
        runs.back().second += dt;
    }
    EXPECT_TRUE(grandchild->activeSelf()) << "only direct children are switched";
    ASSERT_GT(runs.size(), 20u);
    ASSERT_FALSE(runs.front().first) << "the cycle starts with the lamps off";
    // Pattern: off, on, off (each up to 0.2 s), then on for 1..5 s; repeated. Skip the last, cut run.
    int longOn = 0;
    for (size_t i = 0; i + 1 < runs.size(); ++i) {
        const auto& [on, len] = runs[i];
        // Flicker phases may last 0.22 s with the tolerance, and steady ones at least 0.98 s, so
        // 0.25 s separates the two. The 0.02 s allowed on the limits is two frames.
        if (on && len > 0.25) {
            EXPECT_GE(len, 1.0 - 0.02);
            // When the dark flicker between them has no length, a lit flicker of up to 0.2 s joins
            // the steady phase, giving 5.2 s plus the tolerance.
            EXPECT_LE(len, 5.0 + 0.22) << "a steady phase is 1..5 s (plus a flicker that may be 0 long)";
            ++longOn;
        } else {
            EXPECT_LE(len, 0.2 + 0.02) << "flicker phases last at most 0.2 s (run " << i << ")";
        }
    }
    // The longest cycle is three flickers of 0.2 s and a steady 5 s, 5.6 s in all, so 60 s hold at
    // least ten complete cycles.
    EXPECT_GE(longOn, 10);
}

TEST(BlinkerSpawner, MovesToOneOfItsPlacesAtRandom) {
    Engine e;
    std::vector<GameObject*> places;
    for (int i = 0; i < 3; ++i) {
        GameObject* p = e.CreateGameObject("Place");
        // Each place has its own x (0, 10, 20) and its own heading (0, 30, 60 degrees), so the
        // chosen one can be told from x, and the rotation can then be checked against it.
        p->transform().SetPosition({10.f * i, 1, 2});
        p->transform().SetEulerAngles({0, 30.f * i, 0});
        places.push_back(p);
    }
    GameObject* bar = e.CreateGameObject("LightBar");
    // The bar stays inactive until its list is filled, because it chooses a place on being
    // activated. Switching it off and on again in the loop makes it choose anew each round.
    bar->SetActive(false);
    auto* s = bar->AddComponent<BlinkerSpawner>();
    for (GameObject* p : places) s->positions.emplace_back(&p->transform());

    std::set<int> picked;
    for (int round = 0; round < 40; ++round) {
        bar->SetActive(true);
        const engine::Vector3 pos = bar->transform().position();
        const int index = static_cast<int>(std::lround(pos.x / 10.f));
        // These two checks must stop the test, because the index is used on `places` right after
        // them.
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 3);
        EXPECT_NEAR(glm::distance(pos, places[index]->transform().position()), 0.f, 1e-4f);
        EXPECT_NEAR(std::fabs(glm::dot(bar->transform().rotation(), places[index]->transform().rotation())),
                    1.f, 1e-4f);
        picked.insert(index);
        bar->SetActive(false);
    }
    // If the three places are equally likely, the chance that 40 rounds miss one of them is below
    // one in a million.
    EXPECT_EQ(picked.size(), 3u) << "every place gets picked sooner or later";
}

TEST(BlinkerSpawner, NoPlacesIsReportedAndLeavesTheObject) {
    Engine e;
    engine::ScopedLogCapture log;
    GameObject* bar = e.CreateGameObject("LightBar");
    bar->transform().SetPosition({1, 2, 3});
    // The bar is active, so the spawner runs as soon as it is added, with its list still empty. No
    // step is needed before the checks.
    bar->AddComponent<BlinkerSpawner>();
    EXPECT_EQ(bar->transform().position(), engine::Vector3(1, 2, 3));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "BlinkerSpawner on LightBar: no positions to choose from"));
}

}  // namespace
