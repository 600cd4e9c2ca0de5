/*
 * Gathers the detectors below its object when enabled and combines their flags on request, so
 * nothing is cached between calls.
 */
#include "vehicle/ColliderGroup.h"

#include "platform/core/GameObject.h"

bool ColliderGroup::IsCollided() const {
    // Detectors that no longer exist are skipped, so an empty group counts as collided.
    for (const auto& d : detectors)
        if (d && !d->IsCollided()) return false;
    return true;
}

void ColliderGroup::OnEnable() {
    detectors.clear();
    for (CollisionDetector* d : gameObject().GetComponentsInChildren<CollisionDetector>())
        detectors.emplace_back(d);
}

void ColliderGroup::Reflect(engine::TypeBuilder<ColliderGroup>& t) {
    t.Field("detectors", &ColliderGroup::detectors);
}
