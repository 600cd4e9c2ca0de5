#include "platform/ai/AICarController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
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

// `v` made level and unit; `fallback` when it has no level part.
Vector3 LevelDirection(const Vector3& v, const Vector3& fallback) {
    const Vector3 flat(v.x, 0.f, v.z);
    const float len = glm::length(flat);
    return len > 1e-5f ? flat / len : fallback;
}

// Right of a level direction, seen from above.
Vector3 RightOf(const Vector3& dir) {
    return {dir.z, 0.f, -dir.x};
}

}  // namespace

void AICarController::Start() {
    if (Transform* container = waypointContainer.get()) {
        waypoints.clear();
        for (Transform* child : container->children()) waypoints.push_back(child->position());
    }
    if (waypoints.empty()) Log::Warning("AICarController on " + gameObject().name() + " has no waypoints");
    rb_ = GetComponent<Rigidbody>();
    vehicle_ = GetComponent<VehicleController>();
    // Drivers look ahead in turns, so that a field of cars spreads its rays over the steps.
    stepsToScan_ = 1 + static_cast<int>(instanceId() % static_cast<uint64_t>(std::max(1, scanInterval)));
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
    laneOffset = laneOffsetNow_ = 0;
    passing = false;
    passed_ = nullptr;
    obstacle_ = nullptr;
    obstacleDistance = INFINITY;
    stopLine_ = runStopLine_ = nullptr;
    stopLineDistance = INFINITY;
}

void AICarController::FixedUpdate() {
    if (!rb_) rb_ = GetComponent<Rigidbody>();
    if (!vehicle_) vehicle_ = GetComponent<VehicleController>();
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
    LookForStopLine();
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

Vector3 AICarController::PointAhead(float distance, Vector3* direction) const {
    const int n = static_cast<int>(waypoints.size());
    const Vector3 p = position();
    int k = currentWaypoint;
    Vector3 a = waypoints[(k + n - 1) % n];
    Vector3 b = waypoints[k];
    // Start from the car's projection on the segment it is driving.
    const Vector3 ab = b - a;
    const float len2 = glm::dot(Flat(ab), Flat(ab));
    const float t = len2 > 1e-6f ? Clamp01(glm::dot(Flat(p - a), Flat(ab)) / len2) : 1.f;
    Vector3 from = a + ab * t;
    for (int i = 0; i <= n; ++i) {
        const float left = FlatDistance(from, b);
        if (distance <= left && left > 1e-4f) {
            if (direction) *direction = LevelDirection(b - from, forward());
            return from + (b - from) * (distance / left);
        }
        if (direction && left > 1e-4f) *direction = LevelDirection(b - from, forward());
        distance -= left;
        from = b;
        k = (k + 1) % n;
        b = waypoints[k];
    }
    return from;
}

void AICarController::LineFrameAt(const Vector3& p, Vector3& onLine, Vector3& direction) const {
    const int n = static_cast<int>(waypoints.size());
    onLine = p;
    direction = LevelDirection(forward(), Vector3(0, 0, 1));
    if (n < 2) return;
    // The segments round the one being driven: from two behind to as far ahead as it looks.
    float best = INFINITY, ahead = 0;
    for (int k = -2; k < n - 2 && ahead < 140.f; ++k) {
        const int i = ((currentWaypoint + k) % n + n) % n;
        const Vector3& a = waypoints[(i + n - 1) % n];
        const Vector3& b = waypoints[i];
        const Vector2 ab = Flat(b) - Flat(a);
        const float len2 = glm::dot(ab, ab);
        if (k > 0) ahead += std::sqrt(len2);
        if (len2 < 1e-6f) continue;
        const float t = Clamp01(glm::dot(Flat(p) - Flat(a), ab) / len2);
        const Vector3 c = a + (b - a) * t;
        const float d2 = glm::dot(Flat(p) - Flat(c), Flat(p) - Flat(c));
        if (d2 < best) {
            best = d2;
            onLine = c;
            direction = LevelDirection(b - a, direction);
        }
    }
}

void AICarController::DoDirectionUpdate() {
    Vector3 dir;
    const Vector3 p = PointAhead(lookAheadMin + std::fabs(speed) * lookAheadPerSpeed, &dir);
    navAgent.destination = p + RightOf(dir) * laneOffsetNow_;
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

bool AICarController::CastAhead(const Vector3& from, const Vector3& to, RaycastHit& hit) const {
    const PhysicsWorld* world = engine().GetSubsystem<PhysicsWorld>();
    const Vector3 d = to - from;
    const float len = glm::length(d);
    if (!world || len < 1e-3f) return false;
    if (!world->Raycast(from, d, hit, len, obstacleLayers, QueryTriggerInteraction::Ignore, rb_)) return false;
    return hit.normal.y <= 0.7f;  // the ground, a ramp: not in the way
}

void AICarController::LookForStopLine() {
    stopLineDistance = INFINITY;
    const PhysicsWorld* world = stopLineLayers ? engine().GetSubsystem<PhysicsWorld>() : nullptr;
    if (!world) return;
    const Vector3 ahead = LevelDirection(forward(), Vector3(0, 0, 1));
    const Vector3 from = position() + ahead * frontOffset + Vector3(0, obstacleRayHeight, 0);
    RaycastHit hit;
    const bool seen = world->Raycast(from, ahead, hit, stopLineLookAhead, stopLineLayers, QueryTriggerInteraction::Collide, rb_);
    // Another approach's line (across, or for the other way) is not this car's to stop at.
    if (!seen || !hit.collider || glm::dot(LevelDirection(hit.collider->transform().forward(), -ahead), ahead) < 0.7f) {
        stopLine_ = runStopLine_ = nullptr;
        return;
    }
    Collider* line = hit.collider;
    if (line == runStopLine_.get()) return;
    if (line != stopLine_.get()) {
        // Newly up: stop if that takes no more than a firm brake, else carry on over it.
        const float need = speed * speed / (2.f * std::max(0.1f, hit.distance - 1.f));
        if (need > 1.25f * std::max(0.5f, brakingDeceleration)) {
            runStopLine_ = line;
            stopLine_ = nullptr;
            return;
        }
        stopLine_ = line;
    }
    stopLineDistance = hit.distance;
}

bool AICarController::ExtentOf(Collider* c, Extent& out) const {
    if (!c || !c->inWorld()) return false;
    Vector3 lo, hi;
    c->GetBounds(lo, hi);
    if (Rigidbody* body = c->attachedRigidbody())
        for (Collider* part : body->colliders()) {
            Vector3 a, b;
            part->GetBounds(a, b);
            lo = glm::min(lo, a);
            hi = glm::max(hi, b);
        }
    LineFrameAt((lo + hi) * 0.5f, out.onLine, out.lineDir);
    const Vector3 right = RightOf(out.lineDir);
    const Vector3 fwd = LevelDirection(forward(), out.lineDir);
    const Vector3 front = position() + fwd * frontOffset;
    out.lo = out.nearAlong = INFINITY;
    out.hi = out.farAlong = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        const Vector3 corner((i & 1) ? hi.x : lo.x, 0.f, (i & 2) ? hi.z : lo.z);
        const float across = glm::dot(Flat(corner) - Flat(out.onLine), Flat(right));
        const float along = glm::dot(Flat(corner) - Flat(front), Flat(fwd));
        out.lo = std::min(out.lo, across);
        out.hi = std::max(out.hi, across);
        out.nearAlong = std::min(out.nearAlong, along);
        out.farAlong = std::max(out.farAlong, along);
    }
    return true;
}

bool AICarController::PassLaneClear(float offset, const Vector3& onLine, const Vector3& lineDir,
                                    float farAlong) const {
    const Transform& t = transform();
    const Vector3 lift = Vector3(0, obstacleRayHeight, 0);
    const Vector3 front = t.position() + t.up() * obstacleRayHeight + t.forward() * frontOffset;
    const Vector3 right = RightOf(lineDir);
    const Vector3 beside = onLine + right * offset + lift + Vector3(0, t.position().y - onLine.y, 0);
    RaycastHit hit;
    // The way out to beside the obstacle, then both sides of the lane along it and past it.
    if (CastAhead(front, beside, hit)) return false;
    const float ahead = std::max(4.f, farAlong - glm::dot(Flat(beside) - Flat(front), Flat(lineDir))) + 8.f;
    for (float side : {-1.f, 1.f}) {
        const Vector3 from = beside + right * (side * halfWidth * 0.85f) - lineDir * 6.f;
        if (CastAhead(from, from + lineDir * (ahead + 6.f), hit)) return false;
    }
    return true;
}

void AICarController::DoObstacleRaycasts() {
    if (--stepsToScan_ > 0) {
        // Between looks: the gap closes at the speed difference.
        if (std::isfinite(obstacleDistance))
            obstacleDistance -= (speed - obstacleSpeed) * engine().time().fixedDeltaTime;
        return;
    }
    stepsToScan_ = std::max(1, scanInterval);
    Scan();
}

void AICarController::Scan() {
    obstacleDistance = INFINITY;
    obstacleSpeed = 0;
    obstacleHasBody_ = false;
    obstacle_ = nullptr;
    const Transform& t = transform();
    const Vector3 pos = t.position();
    const Vector3 fwd = t.forward();
    auto speedAlong = [&](Collider* c) {
        Rigidbody* body = c ? c->attachedRigidbody() : nullptr;
        return body ? glm::dot(body->velocity(), fwd) : 0.f;
    };
    Vector3 hereOnLine, hereDir;
    LineFrameAt(pos, hereOnLine, hereDir);
    const float v0 = std::max(0.f, speed);
    const float lateral = glm::dot(Flat(pos) - Flat(hereOnLine), Flat(RightOf(hereDir)));

    // Going round something: done once it is behind (or got going, or went away).
    Extent passedExtent;
    bool passedOverlaps = false;
    if (passed_) {
        const bool known = ExtentOf(passed_.get(), passedExtent);
        if (!known || passedExtent.farAlong < -(2.f * frontOffset + 3.f) ||
            speedAlong(passed_.get()) > passSpeedLimit + 2.f) {
            passed_ = nullptr;
        } else {
            const float reach = halfWidth + 0.2f;
            passedOverlaps = lateral - reach < passedExtent.hi && lateral + reach > passedExtent.lo;
        }
    }

    // Past it: back to the line when the way along it is clear (a queue may stand beside it).
    if (passing && !passed_) {
        const float back = Clamp(v0 * 2.f + 15.f, 15.f, 60.f);
        bool clear = true;
        for (float s : {-1.f, 1.f}) {
            RaycastHit hit;
            const Vector3 from = hereOnLine + RightOf(hereDir) * (s * halfWidth) + Vector3(0, obstacleRayHeight, 0) +
                                 hereDir * frontOffset;
            if (CastAhead(from, from + hereDir * back, hit)) clear = false;
        }
        if (clear) {
            passing = false;
            laneOffset = 0;
        }
    }

    // Rays along the path as far as it takes to stop: from the middle and corners of the front to a
    // point half way, and on from there (so that they follow a bend), on the side it is making for.
    const float v = std::max(0.f, speed);
    const float decel = std::max(0.5f, brakingDeceleration);
    const float reach = Clamp(v * v / (2.f * decel) + stopGap + followTime * v + 6.f, obstacleRayLength, 120.f);
    const Vector3 origin = pos + t.up() * obstacleRayHeight + fwd * frontOffset;
    auto pathPoint = [&](float along) {
        Vector3 dir;
        Vector3 p = PointAhead(along, &dir) + RightOf(dir) * laneOffset;
        p.y += origin.y - hereOnLine.y;
        return p;
    };
    const Vector3 mid = pathPoint(reach * 0.5f), end = pathPoint(reach);
    const Vector3 side = t.right() * (halfWidth * 0.85f);
    const float wayHalfWidth = maxLaneOffset + halfWidth + 1.5f;
    const struct {
        Vector3 from, to;
        float before;  // path length before the ray's start
    } rays[] = {
        {origin, mid, 0.f},
        {origin - side, mid - side, 0.f},
        {origin + side, mid + side, 0.f},
        {mid, end, glm::distance(origin, mid)},
    };
    for (const auto& r : rays) {
        RaycastHit hit;
        if (!CastAhead(r.from, r.to, hit)) continue;
        const float distance = r.before + hit.distance;
        if (distance >= obstacleDistance) continue;
        // Off the way it drives (a building on a corner, a fence outside a bend).
        Vector3 onLine, dir;
        LineFrameAt(hit.point, onLine, dir);
        if (std::fabs(glm::dot(Flat(hit.point) - Flat(onLine), Flat(RightOf(dir)))) > wayHalfWidth) continue;
        // What it is going round stops it only while it is still in the way.
        if (passed_ && (hit.collider == passed_.get() ||
                        (hit.collider->attachedRigidbody() &&
                         hit.collider->attachedRigidbody() == passed_->attachedRigidbody())) &&
            !passedOverlaps)
            continue;
        obstacleDistance = distance;
        obstacle_ = hit.collider;
    }
    if (passed_ && passedOverlaps && passedExtent.nearAlong < obstacleDistance &&
        passedExtent.farAlong > 0.f) {
        obstacleDistance = std::max(0.f, passedExtent.nearAlong);
        obstacle_ = passed_;
    }
    if (Collider* c = obstacle_.get()) {
        obstacleSpeed = speedAlong(c);
        obstacleHasBody_ = c->attachedRigidbody() != nullptr;
    }

    // Something standing or crawling in the way: go round it if there is room.
    stepsToProbe_ = std::max(0, stepsToProbe_ - 1);
    if (stepsToProbe_ > 0 || !obstacle_ || passed_ == obstacle_) return;
    if (obstacleSpeed > passSpeedLimit) return;
    Extent e;
    if (!ExtentOf(obstacle_.get(), e) || e.hi - e.lo > 2.f * maxLaneOffset) return;
    const float need = halfWidth + passClearance;
    float candidates[2] = {e.lo - need, e.hi + need};
    // The side nearer to where it is now.
    if (std::fabs(candidates[1] - lateral) < std::fabs(candidates[0] - lateral))
        std::swap(candidates[0], candidates[1]);
    for (float c : candidates) {
        if (std::fabs(c) > maxLaneOffset) continue;
        if (!PassLaneClear(c, e.onLine, e.lineDir, e.farAlong)) continue;
        passed_ = obstacle_;
        passing = true;
        laneOffset = c;
        passSide_ = c > lateral ? 1.f : -1.f;
        return;
    }
    // No room: it stops short, and looks again in a while.
    stepsToProbe_ = 10;
}

void AICarController::ComputeInputs(float dt) {
    // Moving across to the offset it wants at a pace that grows with speed.
    const float lateralRate = 1.5f + 0.12f * std::fabs(speed);
    laneOffsetNow_ = MoveTowards(laneOffsetNow_, laneOffset, lateralRate * dt);

    const Vector3 local = transform().InverseTransformPoint(navAgent.destination);
    const float angle = std::atan2(local.x, local.z) * kRad2Deg;
    const float steer = Clamp(angle / std::max(1.f, maxSteerAngle), -1.f, 1.f);

    targetSpeed = std::min(maxSpeed, PlannedSpeed());
    bool tooClose = false;
    if (std::isfinite(obstacleDistance)) {
        // Room to stop behind it, plus a following distance when it moves. What it is steering
        // round only has to be missed: it may come closer, and creeps on while it turns out.
        const bool goingRound = passed_ && obstacle_ == passed_;
        const float u = std::max(0.f, obstacleSpeed);
        const float gap = goingRound ? 0.5f : stopGap + followTime * u;
        const float decel = std::max(0.5f, brakingDeceleration);
        float allowed = u + std::sqrt(2.f * decel * std::max(0.f, obstacleDistance - gap));
        if (goingRound) allowed = std::max(allowed, Clamp((obstacleDistance - gap) * 1.5f, 0.f, 2.5f));
        targetSpeed = std::min(targetSpeed, allowed);
        tooClose = obstacleDistance < gap * 0.7f && speed > u;
    }
    if (std::isfinite(stopLineDistance)) {
        const float decel = std::max(0.5f, brakingDeceleration);
        targetSpeed = std::min(targetSpeed, std::sqrt(2.f * decel * std::max(0.f, stopLineDistance - 1.f)));
    }
    // Facing well away from where it should go: slow to a crawl and turn.
    if (std::fabs(angle) > 60.f) targetSpeed = std::min(targetSpeed, 5.f);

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
    // Close behind what it goes round and still in line with it: full lock out to the side.
    const bool closeRound = passed_ && obstacle_ == passed_ && obstacleDistance < 6.f;
    if (closeRound) steerInput = passSide_;
    const float err = targetSpeed - speed;
    if (err > 0) {
        motorInput = Clamp01(err * 0.5f + 0.2f);
        brakeInput = 0;
    } else {
        motorInput = 0;
        brakeInput = err < -0.5f ? Clamp01(-err * 0.3f) : 0.f;
    }
    if (tooClose) {
        motorInput = 0;
        brakeInput = 1;
    } else if (targetSpeed < 0.3f && std::fabs(speed) < 1.f) {
        brakeInput = std::max(brakeInput, 0.5f);  // hold it where it stopped
    }
    // Stuck: wants to go, or has a wall right in front, and does not move. Behind a car that
    // stands it waits instead (backing up blind would hit the next car behind).
    // Nose to tail with what it goes round, it backs up for room to turn out.
    const bool blocked = (obstacleDistance < stopGap + 5.f && !obstacleHasBody_) ||
                         (closeRound && obstacleDistance < 1.2f);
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
        .Field("obstacleRayHeight", &AICarController::obstacleRayHeight)
        .Field("frontOffset", &AICarController::frontOffset)
        .Field("halfWidth", &AICarController::halfWidth)
        .Field("obstacleLayers", &AICarController::obstacleLayers)
        .Field("scanInterval", &AICarController::scanInterval)
        .Field("stopGap", &AICarController::stopGap)
        .Field("followTime", &AICarController::followTime)
        .Field("maxLaneOffset", &AICarController::maxLaneOffset)
        .Field("passClearance", &AICarController::passClearance)
        .Field("passSpeedLimit", &AICarController::passSpeedLimit)
        .Field("stopLineLayers", &AICarController::stopLineLayers)
        .Field("stopLineLookAhead", &AICarController::stopLineLookAhead)
        .Field("stuckTime", &AICarController::stuckTime)
        .Field("reverseTime", &AICarController::reverseTime);
}

}  // namespace engine
