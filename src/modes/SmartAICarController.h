#pragma once
// The game's computer driver: the platform driver's inputs go to the car's vehicle controller, and
// it measures the distance covered along the waypoints (race positions, wrong-way detection). With
// `controlledByUser` the player drives and it only measures.

#include <cmath>

#include "platform/ai/AICarController.h"
#include "platform/core/Object.h"
#include "platform/vehicle/VehicleController.h"

class SmartAICarController : public engine::AICarController {
  public:
    engine::Ref<engine::VehicleController> controller;
    bool controlledByUser = false;
    float brakeMod = 1;
    float accelerationMod = 1;
    float maxDestinationDeviation = 0;
    float maxDistancePassed = -INFINITY;
    float totalDistancePassed = 0;
    float waypointDistancePassed = 0;
    float distanceToWaypoint = 0;
    float waypointDistance = 0;

    // Zeroes the driver (speed, steering, inputs, reversing, laps, waypoints); progress stays.
    void Reset() { ResetDriver(); }

    void Awake() override;

    static void Reflect(engine::TypeBuilder<SmartAICarController>& t);

  protected:
    void DoEngine() override;
    void DoNavigation() override;
    void DoObstacleRaycasts() override;
    void DoDirectionUpdate() override;
    void DoAntiRollBars() override {}
    void DoGearShifting() override {}
    void DoWheelAlignment() override {}
};
