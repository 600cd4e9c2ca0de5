/*
 * Turns an object toward a target from positions read anew each physics step; a missing transform
 * leaves the rotation alone.
 */
#include "environment/BillboardObject.h"

void BillboardObject::Awake() {
    selfTransform = &transform();
    // Chosen once: switching useCustomTransform later has no effect.
    mainTransform = useCustomTransform && customTransform ? customTransform.get() : &transform();
}

void BillboardObject::FixedUpdate() {
    engine::Transform* self = selfTransform.get();
    engine::Transform* from = mainTransform.get();
    engine::Transform* to = lookTransform.get();
    if (!self || !from || !to) return;
    const engine::Vector3 d = to->position() - from->position();
    if (glm::dot(d, d) < 1e-12f) return;  // no direction to face
    self->SetRotation(engine::LookRotation(d, engine::Up()));
}
