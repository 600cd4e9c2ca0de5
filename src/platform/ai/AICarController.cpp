/*
 * Each physics step turns the car's place on the waypoint chain into motor, brake and steering
 * inputs. Navigation runs first because the steering point and the speed plan both start from
 * currentWaypoint, and the rays run before the inputs that use their results. DoEngine comes after
 * the inputs, hands them to the vehicle and reads back its speed, which the next step uses for
 * look-ahead and braking distance. Being stuck is judged over many steps by timers that
 * ResetDriver clears.
 */
#include "platform/ai/AICarController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"

namespace engine {

namespace {

// Drops height, so passing waypoints and judging bends ignore how far the car sits above or below
// the chain.
Vector2 Flat(const Vector3& v) {
    return {v.x, v.z};
}

float FlatDistance(const Vector3& a, const Vector3& b) {
    return glm::length(Flat(a) - Flat(b));
}

}  // namespace

void AICarController::Start() {
    if (Transform* container = waypointContainer.get()) {
        // The container's children replace any waypoints set directly; positions are copied once,
        // so moving a child later has no effect.
        waypoints.clear();
        for (Transform* child : container->children()) waypoints.push_back(child->position());
    }
    if (waypoints.empty()) Log::Warning("AICarController on " + gameObject().name() + " has no waypoints");
    rb_ = GetComponent<Rigidbody>();
    vehicle_ = GetComponent<VehicleController>();
}

Vector3 AICarController::position() const {
    return transform().position();
}
Vector3 AICarController::forward() const {
    return transform().forward();
}

float AICarController::ChainLength() const {
    float total = 0;
    const size_t n = waypoints.size();
    // The modulo adds the closing leg from last to first. Four corners of a 10 m square give 40 m,
    // while a single point gives 0.
    for (size_t i = 0; i < n && n > 1; ++i) total += glm::distance(waypoints[i], waypoints[(i + 1) % n]);
    return total;
}

void AICarController::ResetDriver() {
    speed = 0;
    steerAngle = 0;
    steerInput = 0;
    motorInput = 0;
    brakeInput = 0;
    reversing = false;
    lapsCompleted = 0;
    waypointsPassed = 0;
    currentWaypoint = 0;
    stuckTimer_ = 0;
    reverseTimer_ = 0;
}

void AICarController::FixedUpdate() {
    // Looked up again while null, so a body or vehicle added after Start is still picked up.
    if (!rb_) rb_ = GetComponent<Rigidbody>();
    if (!vehicle_) vehicle_ = GetComponent<VehicleController>();
    // Without a chain the car holds full brake. Returning here also keeps PointAhead from indexing
    // an empty list.
    if (waypoints.empty()) {
        motorInput = steerInput = 0;
        brakeInput = 1;
        DoEngine();
        return;
    }
    const float dt =
        engine().time().deltaTime > 0 ? engine().time().deltaTime : engine().time().fixedDeltaTime;
    DoNavigation();
    DoDirectionUpdate();
    DoObstacleRaycasts();
    ComputeInputs(dt);
    DoEngine();
    DoAntiRollBars();
    DoGearShifting();
    DoWheelAlignment();
}

void AICarController::DoNavigation() {
    const int n = static_cast<int>(waypoints.size());
    if (n == 0) return;
    // The index is public and the chain can be replaced by a shorter one, so it is brought back
    // into range before use.
    if (currentWaypoint < 0 || currentWaypoint >= n) currentWaypoint = 0;
    const Vector3 p = position();
    const Vector3& target = waypoints[currentWaypoint];
    const Vector3& prev = waypoints[(currentWaypoint + n - 1) % n];
    const float d = FlatDistance(p, target);
    Vector2 seg = Flat(target) - Flat(prev);
    const float segLen = glm::length(seg);
    // Two waypoints on the same spot give no direction; the zero vector makes the beyond test
    // false and leaves the radius test.
    seg = segLen > 1e-4f ? seg / segLen : Vector2(0.f);
    // Passed: close to it, or beyond it (seen along the segment) and not too far aside.
    const bool beyond = glm::dot(Flat(p) - Flat(target), seg) > 0 && d < waypointRadius * 3.f;
    // The second test catches a wide miss: with a 6 m radius, a car going by 10 m to the side
    // still passes the waypoint once it is level and beyond, up to 18 m away. At most one waypoint
    // is passed per step.
    if (d < waypointRadius || beyond) {
        ++waypointsPassed;
        if (++currentWaypoint >= n) {
            currentWaypoint = 0;
            ++lapsCompleted;
        }
    }
}

// Walks along the chain from the car's projection and returns the point the given distance further
// on. Needs at least one waypoint.
Vector3 AICarController::PointAhead(float distance) const {
    const int n = static_cast<int>(waypoints.size());
    const Vector3 p = position();
    int k = currentWaypoint;
    Vector3 a = waypoints[(k + n - 1) % n];
    Vector3 b = waypoints[k];
    // Start from the car's projection on the segment it is driving.
    const Vector3 ab = b - a;
    const float len2 = glm::dot(Flat(ab), Flat(ab));
    // The clamp keeps the start on the segment even when the car is before or past its ends; a
    // segment without length starts at its end point.
    const float t = len2 > 1e-6f ? Clamp01(glm::dot(Flat(p - a), Flat(ab)) / len2) : 1.f;
    Vector3 from = a + ab * t;
    // The count limits the walk to about one lap, so a chain shorter than the distance, or one
    // with all points together, still ends. With 4 m left on this segment and 10 m asked for, the
    // result lies 6 m into the next.
    for (int i = 0; i <= n; ++i) {
        const float left = FlatDistance(from, b);
        if (distance <= left && left > 1e-4f) return from + (b - from) * (distance / left);
        distance -= left;
        from = b;
        k = (k + 1) % n;
        b = waypoints[k];
    }
    return from;
}

void AICarController::DoDirectionUpdate() {
    // At 20 m/s with the default settings the point lies 6 + 0.45 * 20 = 15 m ahead; fabs keeps it
    // ahead when the car rolls backwards.
    navAgent.destination = PointAhead(lookAheadMin + std::fabs(speed) * lookAheadPerSpeed);
}

// Returns the highest speed from which the car can still slow down for each bend within its
// horizon, capped at maxSpeed. Fewer than three waypoints are treated as having no bends.
float AICarController::PlannedSpeed() const {
    const int n = static_cast<int>(waypoints.size());
    float allowed = maxSpeed;
    if (n < 3) return allowed;
    const float decel = std::max(0.5f, brakingDeceleration);
    // Looks as far as the braking distance to a standstill plus 30 m: at 24 m/s and 6 m/s² that is
    // 48 + 30 = 78 m.
    const float horizon = speed * speed / (2.f * decel) + 30.f;
    // From the waypoint just passed (the car is in that bend now) onwards.
    int k = (currentWaypoint + n - 1) % n;
    float d = 0;
    for (int i = 0; i <= n && d < horizon; ++i) {
        const Vector2 a = Flat(waypoints[(k + n - 1) % n]);
        const Vector2 b = Flat(waypoints[k]);
        const Vector2 c = Flat(waypoints[(k + 1) % n]);
        const Vector2 in = b - a, out = c - b;
        const float li = glm::length(in), lo = glm::length(out);
        if (li > 1e-3f && lo > 1e-3f) {
            const float cosTheta = Clamp(glm::dot(in, out) / (li * lo), -1.f, 1.f);
            const float theta = std::acos(cosTheta);
            if (theta > 0.02f) {
                // Radius of an arc that touches both legs, starting half the shorter leg away from
                // the corner. Two 20 m legs at a right angle give 10 / tan(45°) = 10 m.
                const float radius = Clamp(0.5f * std::min(li, lo) / std::tan(theta * 0.5f), 3.f, 2000.f);
                const float vCorner = std::sqrt(cornerAcceleration * radius);
                // Adds the speed that can be braked off before the bend. For that 10 m radius the
                // corner speed is about 8.1 m/s, and from 30 m away sqrt(65 + 360), about 20.6
                // m/s, is still allowed.
                allowed = std::min(allowed, std::sqrt(vCorner * vCorner + 2.f * decel * d));
            }
        }
        // The first round handled the bend behind the car at distance 0, so the next distance is
        // measured from the car itself; after that whole legs are added.
        d = i == 0 ? FlatDistance(position(), waypoints[currentWaypoint]) : d + lo;
        k = (k + 1) % n;
    }
    return allowed;
}

void AICarController::DoObstacleRaycasts() {
    // Infinity stands for nothing ahead, and ComputeInputs tests for it.
    obstacleDistance = INFINITY;
    obstacleSteer_ = 0;
    PhysicsWorld* world = engine().GetSubsystem<PhysicsWorld>();
    if (!world) return;
    const Transform& t = transform();
    const Vector3 up = t.up();
    const Vector3 fwd = t.forward();
    const Vector3 origin = t.position() + up * obstacleRayHeight + fwd * frontOffset;
    for (int i = -1; i <= 1; ++i) {
        const Vector3 dir = i == 0 ? fwd : AngleAxis(obstacleRayAngle * static_cast<float>(i), up) * fwd;
        RaycastHit hit;
        if (!world->Raycast(origin, dir, hit, obstacleRayLength, obstacleLayers,
                            QueryTriggerInteraction::Ignore, rb_))
            continue;
        // A normal this upright belongs to a surface sloping less than about 45 degrees.
        if (hit.normal.y > 0.7f) continue;  // the ground, a ramp
        if (i == 0)
            obstacleDistance = std::min(obstacleDistance, hit.distance);
        else
            obstacleSteer_ -= static_cast<float>(i) * 0.35f * (1.f - hit.distance / obstacleRayLength);
    }
}

void AICarController::ComputeInputs(float dt) {
    const Vector3 local = transform().InverseTransformPoint(navAgent.destination);
    // Angle to the steering point in the car's own frame; 15 degrees with a 30 degree maximum
    // gives half steering.
    const float angle = std::atan2(local.x, local.z) * kRad2Deg;
    float steer = Clamp(angle / std::max(1.f, maxSteerAngle), -1.f, 1.f);
    steer = Clamp(steer + obstacleSteer_, -1.f, 1.f);

    targetSpeed = std::min(maxSpeed, PlannedSpeed());
    // Plans to stop 5 m short: an obstacle 11 m ahead allows sqrt(2 * 6 * 6), about 8.5 m/s.
    if (std::isfinite(obstacleDistance))
        targetSpeed = std::min(targetSpeed,
                               std::sqrt(2.f * brakingDeceleration * std::max(0.f, obstacleDistance - 5.f)));
    // Facing well away from where it should go: slow to a crawl and turn.
    if (std::fabs(angle) > 60.f) targetSpeed = std::min(targetSpeed, 5.f);

    // Reversing overrides the speed plan until its timer runs out. Steering is mirrored because a
    // car backing up swings its nose the other way, and motorInput stays positive since DoEngine
    // applies the sign.
    if (reversing) {
        reverseTimer_ -= dt;
        motorInput = 1;
        brakeInput = 0;
        steerInput = -steer;
        if (reverseTimer_ <= 0) {
            reversing = false;
            stuckTimer_ = 0;
        }
        return;
    }
    steerInput = steer;
    const float err = targetSpeed - speed;
    if (err > 0) {
        // The 0.2 base keeps some drive near the target speed; 1 m/s too slow gives 0.7, and 1.6
        // or more gives full motor.
        motorInput = Clamp01(err * 0.5f + 0.2f);
        brakeInput = 0;
    } else {
        motorInput = 0;
        // Up to 0.5 m/s too fast the car just coasts, which avoids flicking between motor and
        // brake. At 1.5 m/s over, the brake is 0.45.
        brakeInput = err < -0.5f ? Clamp01(-err * 0.3f) : 0.f;
    }
    // Stuck: wants to go, or has something right in front, and does not move.
    const bool blocked = obstacleDistance < 9.f;
    // Near an obstacle the target speed falls to 0 and the motor stays off, so without the blocked
    // test the car would wait there and never back out. The time must be unbroken: one step of
    // movement clears it.
    if ((motorInput > 0.5f || blocked) && std::fabs(speed) < 0.5f)
        stuckTimer_ += dt;
    else
        stuckTimer_ = 0;
    if (stuckTimer_ > stuckTime) {
        reversing = true;
        reverseTimer_ = reverseTime;
        stuckTimer_ = 0;
    }
}

void AICarController::DoEngine() {
    if (vehicle_) {
        vehicle_->throttleInput = reversing ? -motorInput : motorInput;
        vehicle_->steerInput = steerInput;
        vehicle_->brakeInput = brakeInput;
        speed = vehicle_->speed();
        steerAngle = vehicle_->steerAngle();
    } else if (rb_) {
        // Without a vehicle the inputs drive nothing here, but speed is still measured along the
        // heading, negative when moving backwards.
        speed = glm::dot(rb_->velocity(), forward());
    }
}

// Registers the settings; values computed each step are left out.
void AICarController::Reflect(TypeBuilder<AICarController>& t) {
    t.Field("waypoints", &AICarController::waypoints)
        .Field("waypointContainer", &AICarController::waypointContainer)
        .Field("waypointRadius", &AICarController::waypointRadius)
        .Field("maxSpeed", &AICarController::maxSpeed)
        .Field("cornerAcceleration", &AICarController::cornerAcceleration)
        .Field("brakingDeceleration", &AICarController::brakingDeceleration)
        .Field("lookAheadMin", &AICarController::lookAheadMin)
        .Field("lookAheadPerSpeed", &AICarController::lookAheadPerSpeed)
        .Field("maxSteerAngle", &AICarController::maxSteerAngle)
        .Field("obstacleRayLength", &AICarController::obstacleRayLength)
        .Field("obstacleRayAngle", &AICarController::obstacleRayAngle)
        .Field("obstacleRayHeight", &AICarController::obstacleRayHeight)
        .Field("frontOffset", &AICarController::frontOffset)
        .Field("obstacleLayers", &AICarController::obstacleLayers)
        .Field("stuckTime", &AICarController::stuckTime)
        .Field("reverseTime", &AICarController::reverseTime);
}

}  // namespace engine
