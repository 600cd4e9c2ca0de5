/*
 * Filters trigger events by layer, then turns entries into onCollide calls and stays into a flag
 * that others poll.
 */
#include "vehicle/CollisionDetector.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "profile/Utilities.h"

bool CollisionDetector::Accepts(const engine::Collider& other) const {
    return Utilities::IsMaskContainsLayer(collisionMask, other.gameObject().layer());
}

void CollisionDetector::OnTriggerEnter(engine::Collider& other) {
    if (Accepts(other)) onCollide.Invoke(other);
}

void CollisionDetector::OnTriggerStay(engine::Collider& other) {
    if (Accepts(other)) isCollided_ = true;
}

void CollisionDetector::OnTriggerExit(engine::Collider& other) {
    // If two accepted colliders are inside and one leaves, the flag drops until the other's next
    // stay event raises it again.
    if (Accepts(other)) isCollided_ = false;
}

void CollisionDetector::Reflect(engine::TypeBuilder<CollisionDetector>& t) {
    t.Field("collisionMask", &CollisionDetector::collisionMask);
}
