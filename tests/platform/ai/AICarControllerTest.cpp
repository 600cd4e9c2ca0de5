/*
 * Drives computer-controlled cars round the AiTestTrack loop in fixed 0.02 s steps and checks the
 * controller's step order, its response to a wall and its lap counting. Each test builds its own
 * Engine and track, spawns a car that receives the track's waypoints, then advances time by
 * calling Step and reads the controller's public state. TracingDriver stands in for the plain
 * controller where the order of the overridable steps matters.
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
    // These three overrides record the call without forwarding to the base class, unlike the four
    // above, so the base versions do not run in the tracing test.
    void DoAntiRollBars() override { calls.push_back("antiroll"); }
    void DoGearShifting() override { calls.push_back("gears"); }
    void DoWheelAlignment() override { calls.push_back("wheels"); }
};

void RunFor(Engine& e, float seconds) {
    // Rounding guards against 0.02f being inexact: 90 s gives 4500 steps, where plain truncation
    // could lose one.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02f)); ++i) e.Step(0.02f);
}

TEST(AICarController, CallsEveryStepInOrderOncePerPhysicsStep) {
    Engine engine;
    AiTestTrack track(engine);
    auto* ai = track.SpawnCar<TracingDriver>("Driver")->GetComponent<TracingDriver>();
    engine.Step(0.02f);
    EXPECT_EQ(ai->calls, (std::vector<std::string>{"navigation", "direction", "obstacles", "engine",
                                                   "antiroll", "gears", "wheels"}));
    engine.Step(0.04f);
    // The log is not cleared between the steps: 7 calls from the first, then 0.04 s holds two
    // physics steps and adds 14.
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
    wall->AddComponent<BoxCollider>()->size = Vector3(30, 2, 1);
    wall->GetComponent<BoxCollider>()->Rebuild();
    float closest = INFINITY;
    bool reversed = false, sawWall = false;
    for (int i = 0; i < 1500; ++i) {
        engine.Step(0.02f);
        // The wall is 1 deep and centred on z = 40, so its near face is at 39.5. A negative gap
        // means the car's front has gone past that face.
        closest = std::min(closest, 39.5f - (car->transform().position().z + 2.1f));
        sawWall = sawWall || std::isfinite(ai->obstacleDistance);
        // Reversing drives it backwards (negative throttle).
        if (ai->reversing && car->GetComponent<VehicleController>()->throttleInput < 0) reversed = true;
    }
    EXPECT_TRUE(sawWall);
    EXPECT_GT(closest, -0.3f);  // stopped at the wall rather than driving through it
    EXPECT_TRUE(reversed);
}

TEST(AICarController, CountsWaypointsAndLapsAndResetClearsThem) {
    Engine engine;
    AiTestTrack track(engine);
    auto* ai = track.SpawnCar("Driver")->GetComponent<AICarController>();
    const int n = static_cast<int>(track.waypoints.size());
    RunFor(engine, 90);
    EXPECT_GE(ai->lapsCompleted, 2);
    // Ties the three counters together: with this track's 40 waypoints, 2 laps and current
    // waypoint 3 must give 83 passed.
    EXPECT_EQ(ai->waypointsPassed, ai->lapsCompleted * n + ai->currentWaypoint);
    ai->ResetDriver();
    EXPECT_EQ(ai->lapsCompleted, 0);
    EXPECT_EQ(ai->waypointsPassed, 0);
    EXPECT_EQ(ai->currentWaypoint, 0);
    EXPECT_EQ(ai->motorInput, 0.f);
    EXPECT_FALSE(ai->reversing);
}

}  // namespace
