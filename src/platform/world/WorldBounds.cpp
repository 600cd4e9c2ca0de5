/*
 * Finds dynamic bodies outside the area or below the floor every few physics steps and moves them
 * to the closest centre line point that RoadNetwork reports. The physics world supplies the bodies
 * and the ground height. A body that can't be placed stays where it is and is tried again at the
 * next check.
 */
#include "platform/world/WorldBounds.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/world/RoadNetwork.h"

namespace engine {

WorldBounds& WorldBounds::Get(Engine& engine) {
    if (auto* b = engine.GetSubsystem<WorldBounds>()) return *b;
    auto b = std::make_shared<WorldBounds>();
    WorldBounds* raw = b.get();
    raw->engine_ = &engine;
    engine.RegisterSubsystem(std::move(b));
    return *raw;
}

// The corners may come in any order and a negative margin counts as 0. Corners (10, 0) and (0, 20)
// with margin 5 give -5 to 15 in x and -5 to 25 in z.
void WorldBounds::SetArea(const Vector2& min, const Vector2& max, float margin) {
    min_ = glm::min(min, max) - Vector2(std::max(0.f, margin));
    max_ = glm::max(min, max) + Vector2(std::max(0.f, margin));
    hasArea_ = true;
}

void WorldBounds::ClearArea() {
    hasArea_ = false;
}

bool WorldBounds::Contains(const Vector3& p) const {
    if (!(p.y >= floorY)) return false;  // NaN counts as out
    if (!hasArea_) return true;
    // The y of `min_` and `max_` is the world's z.
    return p.x >= min_.x && p.x <= max_.x && p.z >= min_.y && p.z <= max_.y;
}

bool WorldBounds::PutOnNearestRoad(Rigidbody& body) {
    if (!engine_) return false;
    const RoadNetwork* roads = engine_->GetSubsystem<RoadNetwork>();
    Transform& t = body.transform();
    Vector3 from = t.position();
    // A NaN or infinite position has no nearest road, so the search starts from the origin
    // instead.
    if (!std::isfinite(from.x) || !std::isfinite(from.z)) from = Vector3(0.f);
    RoadPoint rp;
    if (!roads || !roads->Nearest(from, rp)) return false;
    Vector3 heading = t.forward();
    if (!std::isfinite(heading.x)) heading = rp.direction;
    const Vector3 along = rp.DirectionNearest(heading);
    // The road's surface under the centre line point (a bridge, a ramp), else the line's own height.
    float ground = rp.position.y;
    if (PhysicsWorld* world = engine_->GetSubsystem<PhysicsWorld>()) {
        RaycastHit hit;
        // The ray starts 20 m above the line and is 40 m long, so it finds ground up to 20 m below
        // it. The body itself is left out, or it could be hit as its own ground.
        if (world->Raycast(rp.position + Vector3(0, 20, 0), Vector3(0, -1, 0), hit, 40.f, kAllLayers,
                           QueryTriggerInteraction::Ignore, &body))
            ground = hit.point.y;
    }
    body.Teleport(Vector3(rp.position.x, ground + lift, rp.position.z), LookRotation(along));
    // Without this the body would keep the speed of its fall after the move.
    body.SetVelocity(Vector3(0.f));
    body.SetAngularVelocity(Vector3(0.f));
    body.WakeUp();
    return true;
}

void WorldBounds::OnFixedStep(float) {
    // With an interval of 5 the first step checks at once, then every fifth one does.
    if (--stepsToCheck_ > 0) return;
    stepsToCheck_ = std::max(1, checkInterval);
    PhysicsWorld* world = engine_ ? engine_->GetSubsystem<PhysicsWorld>() : nullptr;
    if (!world) return;
    // Collected first: putting a body back must not disturb the loop over the world's bodies.
    std::vector<Ref<Rigidbody>> out;
    for (Rigidbody* rb : world->bodies())
        if (!rb->isKinematic && !Contains(rb->position())) out.emplace_back(rb);
    for (auto& ref : out) {
        Rigidbody* rb = ref.get();
        if (!rb) continue;
        // Read before the move, for the log line.
        const Vector3 was = rb->position();
        if (!PutOnNearestRoad(*rb)) continue;
        ++returned_;
        Log::Info(rb->gameObject().name() + " left the world at " + ToString(was) + "; put back on the road");
        onReturned.Invoke(*rb);
    }
}

void WorldBounds::OnSceneUnloading() {
    hasArea_ = false;
    // The next scene's first step checks right away; `returned_` keeps counting across scenes.
    stepsToCheck_ = 0;
}

}  // namespace engine
