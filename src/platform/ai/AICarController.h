#pragma once
// A computer driver: follows a closed chain of waypoints, choosing steering from a point a little
// ahead on the chain and speed from the tightest corner it can still brake for. It casts rays for
// obstacles ahead, reverses out when it has been stuck, and counts waypoints passed and laps.
//
// Every physics step runs, in this order, the overridable steps
//   DoNavigation, DoDirectionUpdate, DoObstacleRaycasts, (inputs are computed), DoEngine,
//   DoAntiRollBars, DoGearShifting, DoWheelAlignment.
// The base DoEngine drives a VehicleController on the same object, if there is one.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collision.h"

namespace engine {

class Transform;
class Rigidbody;
class VehicleController;

// The point the driver steers for.
struct NavigationAgent {
    Vector3 destination{0.f};
};

class AICarController : public Behaviour {
  public:
    // ---- settings ----
    std::vector<Vector3> waypoints;    // the chain, in order; closed (the last leads to the first)
    Ref<Transform> waypointContainer;  // when set, its children's positions become the chain at start
    float waypointRadius = 6;          // a waypoint counts as passed this close (m)
    float maxSpeed = 40;               // m/s
    float cornerAcceleration = 6.5f;   // sideways acceleration it takes corners at (m/s²)
    float brakingDeceleration = 6.0f;  // what it plans to brake with (m/s²)
    float lookAheadMin = 6;            // m
    float lookAheadPerSpeed = 0.45f;   // s: the steering point moves ahead with speed
    float maxSteerAngle = 30;          // degrees that give full steering input
    float obstacleRayLength = 18;      // m
    float obstacleRayAngle = 18;       // degrees either side of straight ahead
    float obstacleRayHeight = 0.6f;    // m above the car's origin
    float frontOffset = 2.2f;          // m from the origin to the front bumper
    int obstacleLayers = kAllLayers;
    float stuckTime = 2.0f;    // s with full motor and no movement before reversing
    float reverseTime = 1.5f;  // s of reversing

    // ---- computed each step ----
    float motorInput = 0;  // 0..1
    float steerInput = 0;  // -1..1
    float brakeInput = 0;  // 0..1
    bool reversing = false;
    float speed = 0;        // m/s, written back by the engine step
    float steerAngle = 0;   // degrees, written back by the engine step
    float targetSpeed = 0;  // m/s the driver aims for
    float obstacleDistance = INFINITY;
    int currentWaypoint = 0;  // index of the waypoint being driven to
    int waypointsPassed = 0;
    int lapsCompleted = 0;
    NavigationAgent navAgent;

    // Zero inputs and counters: speed, steering angle, inputs, reversing, laps, waypoints passed
    // and the current waypoint.
    void ResetDriver();
    // Length of the closed chain (m).
    float ChainLength() const;

    void Start() override;
    void FixedUpdate() override;

    static void Reflect(TypeBuilder<AICarController>& t);

  protected:
    virtual void DoNavigation();
    virtual void DoDirectionUpdate();
    virtual void DoObstacleRaycasts();
    virtual void DoEngine();
    virtual void DoAntiRollBars() {}
    virtual void DoGearShifting() {}
    virtual void DoWheelAlignment() {}

    // The driver's own position and heading (its object's).
    Vector3 position() const;
    Vector3 forward() const;

  private:
    void ComputeInputs(float dt);
    float PlannedSpeed() const;
    Vector3 PointAhead(float distance) const;

    Ref<Rigidbody> rb_;
    Ref<VehicleController> vehicle_;
    float stuckTimer_ = 0;
    float reverseTimer_ = 0;
    float obstacleSteer_ = 0;
};

}  // namespace engine
