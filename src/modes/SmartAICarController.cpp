/*
 * Connects the platform's driver to a vehicle controller and measures progress along the
 * waypoints. A car driven by the player skips the pedal output, the obstacle checks and the
 * direction update, but still goes through DoNavigation, so it can be ranked with the others.
 */
#include "modes/SmartAICarController.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

using namespace engine;

void SmartAICarController::Awake() {
    controller = GetComponent<VehicleController>();
}

void SmartAICarController::DoEngine() {
    VehicleController* vc = controller.get();
    if (!vc) return;
    if (controlledByUser) {
        // The player drives: only measure. Writing the pedals here would light the brake lamps
        // (and hold the throttle) for driving the player never did.
        speed = vc->speed();
        steerAngle = vc->steerAngle();
        return;
    }
    const float throttle = motorInput * accelerationMod;
    vc->throttleInput = reversing ? -throttle : throttle;
    vc->steerInput = steerInput;
    vc->brakeInput = brakeInput * brakeMod;
    speed = vc->speed();
    steerAngle = vc->steerAngle();
}

void SmartAICarController::DoNavigation() {
    const int before = waypointsPassed;
    AICarController::DoNavigation();
    const int n = static_cast<int>(waypoints.size());
    if (n == 0) return;
    // A changed counter means the base class has moved on to another waypoint. The finished
    // stretch must be added before `waypointDistance` takes the new length, or the wrong stretch
    // would be counted. Waypoint 0 follows the last one, since the track is a ring.
    if (waypointsPassed != before) {
        waypointDistancePassed += waypointDistance;
        const int prev = currentWaypoint == 0 ? n - 1 : currentWaypoint - 1;
        waypointDistance = glm::distance(waypoints[currentWaypoint], waypoints[prev]);
    }
    // On a 40 m stretch with 15 m left this gives 25. Before the first waypoint is passed the
    // length is 0, so 30 m away gives -30; this is why `maxDistancePassed` starts at minus
    // infinity.
    distanceToWaypoint = waypointDistance - glm::distance(transform().position(), waypoints[currentWaypoint]);
    totalDistancePassed = waypointDistancePassed + distanceToWaypoint;
    if (totalDistancePassed > maxDistancePassed) maxDistancePassed = totalDistancePassed;
}

void SmartAICarController::DoObstacleRaycasts() {
    if (!controlledByUser) AICarController::DoObstacleRaycasts();
}

void SmartAICarController::DoDirectionUpdate() {
    if (controlledByUser) return;
    AICarController::DoDirectionUpdate();
    if (maxDestinationDeviation > 0) {
        navAgent.destination.x += engine().RandomRange(0.f, maxDestinationDeviation);
        navAgent.destination.y += engine().RandomRange(0.f, maxDestinationDeviation);
    }
}

void SmartAICarController::Reflect(TypeBuilder<SmartAICarController>& t) {
    t.Field("controlledByUser", &SmartAICarController::controlledByUser)
        .Field("brakeMod", &SmartAICarController::brakeMod)
        .Field("accelerationMod", &SmartAICarController::accelerationMod)
        .Field("maxDestinationDeviation", &SmartAICarController::maxDestinationDeviation);
}
