/*
 * Turns the object a limited angle towards a stored position in each physics step. SetTarget
 * copies the position, and FixedUpdate steers by that copy, using `target` only to tell whether
 * there is anything to point at.
 */
#include "modes/Navigator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

using engine::Vector3;

void Navigator::SetTarget(engine::GameObject* newTarget) {
    target = newTarget;
    if (newTarget) targetCalc = newTarget->transform().position();
}

Vector3 Navigator::RotateTowards(const Vector3& current, const Vector3& wanted, float maxRadians) {
    const float currentLength = glm::length(current);
    const float wantedLength = glm::length(wanted);
    if (currentLength < 1e-6f || wantedLength < 1e-6f) return current;
    const Vector3 a = current / currentLength;
    const Vector3 b = wanted / wantedLength;
    // Rounding can put the dot product just outside -1 to 1, where acos gives NaN.
    const float angle = std::acos(std::clamp(glm::dot(a, b), -1.f, 1.f));
    if (angle <= maxRadians) return b * currentLength;
    Vector3 axis = glm::cross(a, b);
    // The helper axis changes from Y to X when the current direction is nearly vertical, because a
    // cross product with a parallel axis would be zero too.
    if (glm::dot(axis, axis) < 1e-12f) {
        // Opposite directions: turn about any axis at right angles to the current one.
        axis = glm::cross(a, std::abs(a.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0));
    }
    axis = glm::normalize(axis);
    const Vector3 turned = glm::angleAxis(maxRadians, axis) * a;
    return glm::normalize(turned) * currentLength;
}

void Navigator::FixedUpdate() {
    if (!target) return;
    const Vector3 toTarget = targetCalc - transform().position();
    if (glm::dot(toTarget, toTarget) < 1e-12f) return;
    const Vector3 forward = transform().rotation() * engine::Forward();
    const Vector3 dir = RotateTowards(forward, toTarget, kTurnSpeed * engine().time().deltaTime);
    const engine::Quaternion look = engine::LookRotation(dir);
    // Without x and y the quaternion is no longer of unit length, so z and w are scaled up again.
    // If both are almost zero there is nothing to scale, and the rotation stays.
    engine::Quaternion flat = engine::QuaternionXYZW(0.f, 0.f, look.z, look.w);
    const float n = std::sqrt(flat.z * flat.z + flat.w * flat.w);
    if (n < 1e-6f) return;
    flat = engine::QuaternionXYZW(0.f, 0.f, flat.z / n, flat.w / n);
    transform().SetRotation(flat);
}

void Navigator::Reflect(engine::TypeBuilder<Navigator>& t) {
    t.Field("target", &Navigator::target).Field("targetCalc", &Navigator::targetCalc);
}
