#pragma once
// A computer driver: follows a closed chain of waypoints, choosing steering from a point a little
// ahead on the chain and speed from the tightest corner it can still brake for. It counts waypoints
// passed and laps.
//
// It looks ahead along its path with three rays (from the middle and the corners of its front, as
// far as it needs to stop, every `scanInterval` physics steps): it keeps a following distance to a
// car ahead, stops short of anything standing in its way, and goes round a standing or crawling
// obstacle when there is room beside it (within `maxLaneOffset` of the waypoint line, checked with
// a few more rays before it pulls out). It reverses out only when it is stuck against something
// without a body of its own (a wall); behind a standing car it waits.
//
// With `stopLineLayers` set it also stops at the trigger volumes of those layers that stand across
// its way facing the way it drives (a junction's stop line while its signal is not green), unless
// one appears too close to stop at without braking hard (an amber light): then it drives on over
// that one.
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
class Collider;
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
    float obstacleRayLength = 18;      // m: the shortest look ahead (it grows with the stopping distance)
    float obstacleRayHeight = 0.6f;    // m above the car's origin
    float frontOffset = 2.2f;          // m from the origin to the front bumper (and to the rear one)
    float halfWidth = 0.95f;           // m, half the car's width
    int obstacleLayers = kAllLayers;
    int scanInterval = 2;              // physics steps between looks ahead
    float stopGap = 3.5f;              // m left to something standing ahead
    float followTime = 1.0f;           // s of following distance to a moving car ahead (on top of stopGap)
    float maxLaneOffset = 3.5f;        // m it may move off the waypoint line to go round something
    float passClearance = 0.7f;        // m of air it leaves beside what it goes round
    float passSpeedLimit = 4.f;        // m/s: slower obstacles are gone round, faster ones followed
    int stopLineLayers = 0;        // trigger volumes it stops at (none by default)
    float stopLineLookAhead = 30;  // m ahead of the front bumper it looks for them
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
    float obstacleDistance = INFINITY;  // m from the front bumper to what it brakes for
    float obstacleSpeed = 0;            // m/s of that obstacle along the driver's heading
    float laneOffset = 0;               // m right of the waypoint line it wants to be (going round)
    bool passing = false;               // going round an obstacle
    float stopLineDistance = INFINITY;  // m from the front bumper to the stop line it stops at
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
    Vector3 PointAhead(float distance, Vector3* direction = nullptr) const;
    // The waypoint line near a point: the nearest point on it and the line's level direction there.
    void LineFrameAt(const Vector3& p, Vector3& onLine, Vector3& direction) const;
    void Scan();
    void LookForStopLine();
    bool CastAhead(const Vector3& from, const Vector3& to, RaycastHit& hit) const;
    // Whether a path `offset` right of the line is clear from here to past `obstacle`'s far end.
    bool PassLaneClear(float offset, const Vector3& onLine, const Vector3& lineDir, float farAlong) const;

    // The obstacle being gone round: its bounds across (lo..hi, right of the line) and along.
    struct Extent {
        float lo = 0, hi = 0;       // across the line, m right of it
        float nearAlong = 0;        // along the heading from the front bumper to its near end
        float farAlong = 0;         // ... to its far end
        Vector3 onLine{0.f}, lineDir{0, 0, 1};
    };
    bool ExtentOf(Collider* c, Extent& out) const;

    Ref<Rigidbody> rb_;
    Ref<VehicleController> vehicle_;
    float stuckTimer_ = 0;
    float reverseTimer_ = 0;
    int stepsToScan_ = 0;
    int stepsToProbe_ = 0;
    float laneOffsetNow_ = 0;
    bool obstacleHasBody_ = false;
    Ref<Collider> obstacle_;  // what it brakes for (none: nothing ahead)
    Ref<Collider> passed_;    // what it goes round
    Ref<Collider> stopLine_;      // the stop line it is stopping at
    Ref<Collider> runStopLine_;   // the one it saw too late and drives over
    float passSide_ = 1;      // +1 it goes round on the right, -1 on the left
};

}  // namespace engine
