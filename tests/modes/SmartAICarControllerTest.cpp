/*
 * Drives or places a car on a closed test track and checks how its controller measures progress
 * and when it writes to the vehicle. Progress is the length of the waypoint segments already
 * passed plus the distance into the current one, and the best value reached is kept separately.
 * One test lets the controller drive by itself, one has the player in control so that it only
 * measures, and one checks input scaling and what a reset clears. The engine is stepped by hand at
 * 0.02 s, so step counts translate directly into seconds.
 */
#include <gtest/gtest.h>

#include "modes/SmartAICarController.h"
#include "platform/ai/AiTestTrack.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

namespace {

TEST(SmartAICarController, DrivesThreeLapsOnTheRoadAndItsDistanceMatchesTheWaypoints) {
    Engine engine;
    AiTestTrack track(engine);
    GameObject* car = track.SpawnCar<SmartAICarController>("Opponent");
    auto* ai = car->GetComponent<SmartAICarController>();
    const float perimeter = track.Perimeter();
    const auto& wp = track.waypoints;
    const float closing = glm::distance(wp.back(), wp.front());
    float worstOffRoad = 0;
    float slowest = INFINITY;
    int lastLaps = 0;
    int steps = 0;
    float standingStill = 0, longestStill = 0;
    // The step limit, 10,000 steps or 200 s, only ends the loop for a car that fails to finish.
    // The pass mark is the stricter 120 s checked below.
    while (ai->lapsCompleted < 3 && steps < 200 * 50) {
        engine.Step(0.02f);
        ++steps;
        worstOffRoad = std::max(worstOffRoad, track.DistanceToCentreline(car->transform().position()));
        // Measures one unbroken stretch below 0.5 in either direction; a single faster step sets
        // it back to zero. The longest stretch is kept, so short slow moments do not add up.
        standingStill = std::fabs(ai->speed) < 0.5f ? standingStill + 0.02f : 0.f;
        longestStill = std::max(longestStill, standingStill);
        if (ai->lapsCompleted != lastLaps) {
            lastLaps = ai->lapsCompleted;
            // Each lap adds one perimeter; the closing segment is added when the first waypoint is
            // passed again.
            EXPECT_NEAR(ai->waypointDistancePassed, lastLaps * perimeter - closing, 0.01f * lastLaps);
            EXPECT_NEAR(ai->totalDistancePassed, lastLaps * perimeter - closing + ai->distanceToWaypoint,
                        1e-3f);
            EXPECT_NEAR(ai->distanceToWaypoint, 0.f, ai->waypointRadius * 3.f);
        }
        slowest = std::min(slowest, ai->speed);
    }
    EXPECT_EQ(ai->lapsCompleted, 3);
    EXPECT_LT(steps * 0.02f, 120.f);
    EXPECT_LT(worstOffRoad, AiTestTrack::kRoadHalfWidth);
    EXPECT_LT(longestStill, 1.5f);  // never stuck after the start
    EXPECT_GT(slowest, -0.5f);      // never had to reverse
    // The loop ends on the step that completes the third lap, so the count is three full rounds of
    // waypoints plus the index of the current one.
    EXPECT_EQ(ai->waypointsPassed, 3 * static_cast<int>(wp.size()) + ai->currentWaypoint);
    EXPECT_FLOAT_EQ(ai->maxDistancePassed, ai->totalDistancePassed);
}

TEST(SmartAICarController, ControlledByUserOnlyMeasures) {
    Engine engine;
    AiTestTrack track(engine);
    GameObject* car = track.SpawnCar<SmartAICarController>("Player");
    auto* ai = car->GetComponent<SmartAICarController>();
    auto* vc = car->GetComponent<VehicleController>();
    ai->controlledByUser = true;
    // A wall ahead would show in the obstacle rays if they ran.
    GameObject* wall = engine.CreateGameObject("Wall");
    wall->transform().SetPosition({0, 1, 12});
    wall->AddComponent<BoxCollider>()->size = Vector3(4, 2, 1);
    wall->GetComponent<BoxCollider>()->Rebuild();
    // An arbitrary destination serves as a marker: a direction update would overwrite it, so
    // finding it unchanged after a step shows that none ran.
    ai->navAgent.destination = Vector3(123, 0, 456);
    engine.Step(0.02f);
    EXPECT_EQ(ai->navAgent.destination, Vector3(123, 0, 456));  // no direction update
    EXPECT_FALSE(std::isfinite(ai->obstacleDistance));          // no rays
    EXPECT_FLOAT_EQ(vc->throttleInput, 0.f);  // and no pedals written: the player's input stands
    wall->SetActive(false);

    // The player carries the car along the track by hand: it is measured all the same, backwards too.
    auto* rb = car->GetComponent<Rigidbody>();
    // Sets the car down facing the next point and runs one step so that the controller measures it
    // there. The velocity is cleared so that the car stays where it was put.
    auto placeAt = [&](const Vector3& p, const Vector3& towards) {
        car->transform().SetPositionAndRotation(p + Vector3(0, 0.05f, 0), LookRotation(towards - p));
        rb->SetVelocity(Vector3(0.f));
        engine.Step(0.02f);
    };
    const auto& wp = track.waypoints;
    for (size_t i = 0; i < 4; ++i) placeAt(wp[i], wp[i + 1]);
    EXPECT_EQ(ai->waypointsPassed, 4);
    const float forward = ai->totalDistancePassed;
    EXPECT_GT(forward, 50.f);
    // Nine tenths of the way from waypoint 3 back to waypoint 2, so the total drops while the best
    // distance stays at its earlier value.
    placeAt(wp[3] + (wp[2] - wp[3]) * 0.9f, wp[2]);  // back the way it came
    EXPECT_LT(ai->totalDistancePassed, ai->maxDistancePassed);
    EXPECT_FLOAT_EQ(ai->maxDistancePassed, forward);
    // Nine tenths of the way from waypoint 3 to waypoint 4, beyond the old best, so both distances
    // rise together again.
    placeAt(wp[4] + (wp[3] - wp[4]) * 0.1f, wp[4]);
    EXPECT_GT(ai->totalDistancePassed, forward);
    EXPECT_FLOAT_EQ(ai->maxDistancePassed, ai->totalDistancePassed);
}

TEST(SmartAICarController, ModifiersScaleTheInputsAndResetKeepsTheProgress) {
    Engine engine;
    AiTestTrack track(engine);
    GameObject* car = track.SpawnCar<SmartAICarController>("Opponent");
    auto* ai = car->GetComponent<SmartAICarController>();
    auto* vc = car->GetComponent<VehicleController>();
    ai->accelerationMod = 0.5f;
    for (int i = 0; i < 100; ++i) engine.Step(0.02f);
    EXPECT_FLOAT_EQ(vc->throttleInput, ai->motorInput * 0.5f);
    EXPECT_EQ(ai->controller.get(), vc);
    const float progress = ai->totalDistancePassed;
    // A value the short drive would not leave by itself, so the zero after Reset can only come
    // from Reset.
    ai->waypointsPassed = 7;
    ai->Reset();
    EXPECT_EQ(ai->waypointsPassed, 0);
    EXPECT_EQ(ai->speed, 0.f);
    EXPECT_FLOAT_EQ(ai->totalDistancePassed, progress);
}

}  // namespace
