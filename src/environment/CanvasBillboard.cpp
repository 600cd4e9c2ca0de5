/*
 * Keeps a canvas turned to its target, using a measuring point chosen in Awake and positions read
 * each frame.
 */
#include "environment/CanvasBillboard.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

void CanvasBillboard::Awake() {
    // The rectangle rides on the object's own transform.
    selfTransform = &transform();
    mainTransform = useCustomTransform && customTransform ? customTransform.get() : &transform();
}

void CanvasBillboard::Update() {
    engine::Transform* self = selfTransform.get();
    engine::Transform* from = mainTransform.get();
    engine::Transform* to = lookTransform.get();
    if (!self || !from || !to) return;
    const engine::Vector3 d = to->position() - from->position();
    // Closer than 1e-6 there is no usable direction, so the last rotation stays.
    if (glm::dot(d, d) < 1e-12f) return;
    self->SetLocalRotation(engine::LookRotation(-d, engine::Up()));
}
