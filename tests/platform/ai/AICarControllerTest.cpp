/*
 * Puts computer-driven cars on a flat closed loop and checks how they brake, pass, follow, wait at
 * stop lines and count laps. Each test builds its own engine and track, spawns its drivers with
 * the track's waypoints and then advances the simulation by hand, mostly at 0.02 s a step. Values
 * that pass quickly, such as the closest approach or the top speed, are gathered while stepping
 * and checked afterwards. The first straight runs from the start towards +z at x = 0, so a car's z
 * serves there as its distance along the road.
 */
#include <gtest/gtest.h>

#include "platform/ai/AICarController.h"
#include "platform/ai/AiTestTrack.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/vehicle/VehicleController.h"

using namespace engine;

namespace {

// Records the order of the overridable steps.
class TracingDriver : public AICarController {
  public:
    std::vector<std::string> calls;

  protected:
    void DoNavigation() override {
        calls.push_back("navigation");
        AICarController::DoNavigation();
    }
    void DoDirectionUpdate() override {
        calls.push_back("direction");
        AICarController::DoDirectionUpdate();
    }
    void DoObstacleRaycasts() override {
        calls.push_back("obstacles");
        AICarController::DoObstacleRaycasts();
    }
    void DoEngine() override {
        calls.push_back("engine");
        AICarController::DoEngine();
    }
    // These three only record the call, so the base class's own work for them does not run; the
    // four above record and then pass on to it.
    void DoAntiRollBars() override { calls.push_back("antiroll"); }
    void DoGearShifting() override { calls.push_back("gears"); }
    void DoWheelAlignment() override { calls.push_back("wheels"); }
};

// Counts the bodies that touch its car (the ground and other static things do not count).
class ContactRecorder : public Behaviour {
  public:
    int touches = 0;
    void OnCollisionEnter(const Collision& c) override {
        if (c.rigidbody) ++touches;
    }
};

// The position is the box's centre, so a 1.2 m high barrier placed at y = 0.6 stands on the ground
// at y = 0. The size is changed after the component exists, so Rebuild has to follow it.
GameObject* StaticBox(Engine& engine, const char* name, Vector3 pos, Vector3 size) {
    GameObject* go = engine.CreateGameObject(name);
    go->transform().SetPosition(pos);
    go->AddComponent<BoxCollider>()->size = size;
    go->GetComponent<BoxCollider>()->Rebuild();
    return go;
}

void RunFor(Engine& e, float seconds) {
    // Rounded, not cut off: 0.02 is not exact in binary, and a quotient just under a whole number
    // would lose a step.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02f)); ++i) e.Step(0.02f);
}

TEST(AICarController, CallsEveryStepInOrderOncePerPhysicsStep) {
    Engine engine;
    AiTestTrack track(engine);
    auto* ai = track.SpawnCar<TracingDriver>("Driver")->GetComponent<TracingDriver>();
    engine.Step(0.02f);
    EXPECT_EQ(ai->calls, (std::vector<std::string>{"navigation", "direction", "obstacles", "engine",
                                                   "antiroll", "gears", "wheels"}));
    // 0.04 s holds two physics steps, so the seven calls come twice more: 7 + 14 = 21.
    engine.Step(0.04f);
    EXPECT_EQ(ai->calls.size(), 21u);
}

TEST(AICarController, BrakesForAWallAheadAndReversesOutWhenStuck) {
    Engine engine;
    AiTestTrack track(engine);
    GameObject* car = track.SpawnCar("Driver");
    auto* ai = car->GetComponent<AICarController>();
    // A wall across the first straight.
    GameObject* wall = engine.CreateGameObject("Wall");
    wall->transform().SetPosition({0, 1, 40});
    // 30 m wide against a road of 14 m, so there is no way past it on the road.
    wall->AddComponent<BoxCollider>()->size = Vector3(30, 2, 1);
    wall->GetComponent<BoxCollider>()->Rebuild();
    float closest = INFINITY;
    bool reversed = false, sawWall = false;
    for (int i = 0; i < 1500; ++i) {
        engine.Step(0.02f);
        // The wall is 1 m thick around z = 40, so its near face is at 39.5; 2.1 m is half the
        // car's 4.2 m length.
        closest = std::min(closest, 39.5f - (car->transform().position().z + 2.1f));
        sawWall = sawWall || std::isfinite(ai->obstacleDistance);
        // Reversing drives it backwards (negative throttle).
        if (ai->reversing && car->GetComponent<VehicleController>()->throttleInput < 0) reversed = true;
    }
    EXPECT_TRUE(sawWall);
    EXPECT_GT(closest, -0.3f);  // stopped at the wall rather than driving through it
    EXPECT_TRUE(reversed);
}

TEST(AICarController, ComingUpBehindAStandingCarAt60ItStopsShortOrGoesRound) {
    const float standZ = 110;
    const struct {
        const char* what;
        float standX;        // where the standing car stands across the road
        float barrierGap;    // > 0: barriers either side of it, this far from its sides
        float maxLaneOffset;
        bool goesRound;
        float passSide;  // -1 left, +1 right, 0 either
    } cases[] = {
        {"on the line, open road", 0.f, 0.f, 3.5f, true, 0.f},
        {"half across the line from the right", 1.2f, 0.f, 3.5f, true, -1.f},
        {"half across the line from the left", -1.2f, 0.f, 3.5f, true, 1.f},
        {"beside the line", 2.2f, 0.f, 3.5f, true, 0.f},
        {"between barriers", 0.f, 0.7f, 3.5f, false, 0.f},
        {"on a narrow road", 0.f, 0.f, 1.5f, false, 0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        AiTestTrack track(engine);
        GameObject* car = track.SpawnCar("Driver");
        auto* ai = car->GetComponent<AICarController>();
        ai->maxSpeed = 60.f / 3.6f;
        ai->maxLaneOffset = c.maxLaneOffset;
        GameObject* standing = BuildVehicle(engine, VehicleSpec{}, "Standing", Vector3(c.standX, 0.05f, standZ));
        standing->GetComponent<VehicleController>()->handbrakeInput = 1;
        auto* touches = standing->AddComponent<ContactRecorder>();
        if (c.barrierGap > 0) {
            // Half the car's width, the gap, and half the barrier's 0.4 m thickness, so the gap is
            // measured to the barrier's near side.
            const float x = VehicleSpec{}.bodySize.x * 0.5f + c.barrierGap + 0.2f;
            StaticBox(engine, "BarrierLeft", {c.standX - x, 0.6f, standZ}, {0.4f, 1.2f, 10.f});
            StaticBox(engine, "BarrierRight", {c.standX + x, 0.6f, standZ}, {0.4f, 1.2f, 10.f});
        }
        float fastest = 0, passX = NAN, offRoad = 0;
        const float rearOfStanding = standZ - VehicleSpec{}.bodySize.z * 0.5f;
        for (int i = 0; i < 25 * 50; ++i) {
            engine.Step(0.02f);
            const Vector3 p = car->transform().position();
            if (p.z < standZ - 40) fastest = std::max(fastest, ai->speed);
            // Keeps the first x seen within 1 m of the standing car's z; NaN means the driver
            // never drew level. The loop comes back past the same z on the far straight at x = 40,
            // which p.x < 20 shuts out.
            if (std::isnan(passX) && std::fabs(p.z - standZ) < 1.f && p.x < 20) passX = p.x;
            offRoad = std::max(offRoad, track.DistanceToCentreline(p));
        }
        EXPECT_GT(fastest, 15.5f) << "came up at 60 km/h";
        EXPECT_EQ(touches->touches, 0) << "never touched the standing car";
        EXPECT_LT(glm::distance(standing->transform().position(), Vector3(c.standX, 0.05f, standZ)), 0.3f);
        if (c.goesRound) {
            ASSERT_FALSE(std::isnan(passX)) << "went past it";
            if (c.passSide != 0) {
                // Offset from the standing car, signed so that the wanted side is positive: with
                // standX 1.2 and passSide -1, passX must be below -0.6.
                EXPECT_GT((passX - c.standX) * c.passSide, 1.8f) << passX;
            }
            EXPECT_LT(offRoad, AiTestTrack::kRoadHalfWidth);
            // The first straight has 6 waypoints and the hairpin 12, so a count of 12 puts the car
            // halfway round the hairpin.
            EXPECT_GE(ai->waypointsPassed, 12) << "and drove on";
        } else {
            const float front = car->transform().position().z + ai->frontOffset;
            EXPECT_TRUE(std::isnan(passX));
            EXPECT_LT(front, rearOfStanding - 0.5f) << "stopped short";
            EXPECT_GT(front, rearOfStanding - 8.f) << "close behind, not far back";
            EXPECT_LT(std::fabs(ai->speed), 0.3f);
            EXPECT_FALSE(ai->reversing) << "waits behind a car rather than backing up";
        }
    }
}

TEST(AICarController, KeepsAFollowingDistanceBehindASlowerCar) {
    Engine engine;
    AiTestTrack track(engine);
    GameObject* lead = track.SpawnCar("Lead");
    // Both cars spawn at the same place, so the lead is moved ahead before the follower is built.
    // That puts 30 m between their centres, the figure the upper limit below uses to show that the
    // follower closed up.
    lead->transform().SetPosition(Vector3(0, 0.05f, 25));
    lead->GetComponent<AICarController>()->maxSpeed = 8;
    GameObject* car = track.SpawnCar("Follower");
    auto* ai = car->GetComponent<AICarController>();
    ai->maxSpeed = 20;
    auto* touches = lead->AddComponent<ContactRecorder>();
    float closest = INFINITY;
    for (int i = 0; i < 20 * 50; ++i) {
        engine.Step(0.02f);
        if (i > 8 * 50) closest = std::min(closest, glm::distance(car->transform().position(), lead->transform().position()));
    }
    EXPECT_EQ(touches->touches, 0);
    // 4.2 m of car, the standing gap and about a second at 8 m/s.
    EXPECT_GT(closest, 4.2f + ai->stopGap + 4.f);
    EXPECT_LT(closest, 30.f) << "caught up with it";
    EXPECT_NEAR(ai->speed, 8.f, 1.5f) << "at its pace";
}

TEST(AICarController, CountsWaypointsAndLapsAndResetClearsThem) {
    Engine engine;
    AiTestTrack track(engine);
    auto* ai = track.SpawnCar("Driver")->GetComponent<AICarController>();
    const int n = static_cast<int>(track.waypoints.size());
    RunFor(engine, 90);
    EXPECT_GE(ai->lapsCompleted, 2);
    // With the track's 40 waypoints, two laps and a current waypoint of 5 give 2 * 40 + 5 = 85.
    EXPECT_EQ(ai->waypointsPassed, ai->lapsCompleted * n + ai->currentWaypoint);
    ai->ResetDriver();
    EXPECT_EQ(ai->lapsCompleted, 0);
    EXPECT_EQ(ai->waypointsPassed, 0);
    EXPECT_EQ(ai->currentWaypoint, 0);
    EXPECT_EQ(ai->motorInput, 0.f);
    EXPECT_FALSE(ai->reversing);
}

TEST(AICarController, StopsAtAStopLineFacingItsWayUnlessItComesUpTooLate) {
    // A junction's stop line across the first straight: a trigger volume of its own layer.
    constexpr int kLineLayer = 11;
    const struct {
        const char* what;
        float yaw;        // the line's facing (0: the car's way, north)
        float appearGap;  // m from the front bumper when the line comes up (INFINITY: up from the start)
        bool stops;
    } cases[] = {
        {"a red light ahead", 0, INFINITY, true},
        {"the other way's line", 180, INFINITY, false},
        {"amber too close to stop", 0, 4.f, false},
        {"amber with room to stop", 0, 40.f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        AiTestTrack track(engine);
        GameObject* car = track.SpawnCar("Driver");
        auto* ai = car->GetComponent<AICarController>();
        ai->maxSpeed = 14;
        ai->stopLineLayers = 1 << kLineLayer;
        GameObject* line = engine.CreateGameObject("StopLine");
        line->SetLayer(kLineLayer);
        line->transform().SetPosition({0, 0, 90});
        line->transform().SetEulerAngles({0, c.yaw, 0});
        auto* box = line->AddComponent<BoxCollider>();
        box->size = Vector3(6, 2, 1);
        // Half the 2 m height, so the volume rises from the ground. Its near face is at z = 90 -
        // 0.5 = 89.5, the figure used below.
        box->center = Vector3(0, 1, 0);
        box->isTrigger = true;
        box->Rebuild();
        auto front = [&] { return car->transform().position().z + ai->frontOffset; };
        if (std::isfinite(c.appearGap)) {
            line->SetActive(false);
            // Drives up with the line switched off until the bumper is appearGap from its near
            // face. At the 10 m/s required below, stopping within 4 m would take 100 / 8 = 12.5
            // m/s², over 1 g, while 40 m needs only 1.25 m/s².
            for (int i = 0; i < 1500 && front() < 89.5f - c.appearGap; ++i) engine.Step(0.02f);
            ASSERT_GT(ai->speed, 10.f) << "up to speed when the light changes";
            line->SetActive(true);
        }
        // 14 s lets the car reach the line and come to rest. The cases that should not stop go
        // straight to the loop below, which must take them over the line within 20 s.
        if (c.stops) RunFor(engine, 14.f);
        if (c.stops) {
            EXPECT_LT(std::fabs(ai->speed), 0.3f);
            EXPECT_GT(front(), 84.f) << "stopped at the line, not far short of it";
            EXPECT_LT(front(), 89.5f) << "stopped before it";
            line->SetActive(false);  // green
        }
        // On over the line along the first straight (it runs to z = 150).
        for (int i = 0; i < 1000 && front() < 100.f; ++i) engine.Step(0.02f);
        EXPECT_GT(front(), 100.f) << "drove on over the line";
        EXPECT_LT(car->transform().position().x, 5.f);
    }
}

}  // namespace
