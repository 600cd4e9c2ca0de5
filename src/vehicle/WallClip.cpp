/*
 * LateUpdate works outwards from the target: it measures the line to its own object, casts along
 * it and walks the sorted hits. The first one to pass the filters becomes both the new position
 * and nearestHit; with none, both stay as they were.
 */
#include "vehicle/WallClip.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

void WallClip::LateUpdate() {
    engine::Transform* t = target.get();
    if (!t) return;
    engine::PhysicsWorld* world = engine().GetSubsystem<engine::PhysicsWorld>();
    if (!world) return;
    engine::Transform& self = transform();
    const engine::Vector3 from = t->position();
    const engine::Vector3 to = self.position();
    const float dist = glm::distance(from, to);
    // With the two points together there is no direction to cast along.
    if (dist <= 1e-4f) return;
    // RaycastAll returns the hits sorted by distance.
    world->RaycastAll(from, to - from, hits_, dist);
    for (const engine::RaycastHit& hit : hits_) {
        if (!hit.collider || hit.collider->isTrigger) continue;
        engine::Rigidbody* rb = hit.rigidbody();
        // Only hits with a rigidbody are tested for the tag.
        if (rb && rb->gameObject().CompareTag(dontClipTag)) continue;
        nearestHit = hit;
        self.SetPosition(hit.point);
        return;
    }
}

void WallClip::Reflect(engine::TypeBuilder<WallClip>& t) {
    t.Field("target", &WallClip::target).Field("dontClipTag", &WallClip::dontClipTag);
}
