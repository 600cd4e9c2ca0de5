/*
 * Places the camera once per frame in LateUpdate from the target's current pose. Each public
 * setter only changes state; Place then works out the pose for the mode, and in the chase and
 * orbit modes passes the wished position through KeepOut before writing the transform. placed_
 * links the two: while it is false the next LateUpdate jumps to the pose instead of easing towards
 * it. heading_, free_ and clearDistance_ carry the smoothing from one frame to the next.
 */
#include "platform/vehicle/VehicleCameraController.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

void VehicleCameraController::SetCameraMode(int m) {
    if (m < 0 || m >= ModeCount) {
        Log::Warning("VehicleCameraController: no camera mode " + std::to_string(m));
        return;
    }
    // Choosing the current mode again keeps the smoothing going; a real change forces a jump,
    // since heading_ and free_ are not updated in the driver and orbit modes and may be stale.
    if (m != mode) {
        mode = m;
        placed_ = false;
    }
}

void VehicleCameraController::NextCameraMode() {
    SetCameraMode((mode + 1) % ModeCount);
}

void VehicleCameraController::SetTarget(Transform* t) {
    target = t;
    placed_ = false;
    // The distance held for the old target says nothing about the new one.
    clearDistance_ = -1;
}

void VehicleCameraController::Snap() {
    // With no target Place returns before setting placed_, so a jump still pending stays pending.
    Place(0, true);
}

void VehicleCameraController::LateUpdate() {
    const float dt = engine().time().deltaTime;
    Place(dt, !placed_);
}

void VehicleCameraController::Place(float dt, bool snap) {
    Transform* tgt = target.get();
    if (!tgt) return;
    Transform& self = transform();
    const Vector3 tp = tgt->position();
    placed_ = true;
    if (mode == Driver) {
        // Looked up on every call, so an eye added or renamed later is picked up.
        Transform* eye = driverEyeName.empty() ? nullptr : tgt->Find(driverEyeName);
        if (eye)
            self.SetPositionAndRotation(eye->position(), eye->rotation());
        else
            self.SetPositionAndRotation(tgt->TransformPoint(driverOffset), tgt->rotation());
        return;
    }
    const Vector3 look = tp + Vector3(0, lookHeight, 0);
    if (mode == Orbit) {
        // Only the car's yaw is added, so the orbit turns with the car but ignores its pitch and
        // roll.
        const Quaternion q = Euler(orbitPitch, orbitYaw + tgt->eulerAngles().y, 0);
        const Vector3 pos = KeepOut(look, look - (q * Vector3(0, 0, 1)) * orbitDistance, dt, snap);
        self.SetPositionAndRotation(pos, LookRotation(look - pos));
        return;
    }
    // Chase: heading from the car's nose, or its motion when it drives forwards.
    Vector3 desired = tgt->forward();
    if (auto* rb = tgt->gameObject().GetComponent<Rigidbody>()) {
        const Vector3 v = rb->velocity();
        // Slow or backward motion keeps the nose direction, so reversing does not swing the camera
        // round to the front.
        if (glm::length(v) > 3.f && glm::dot(v, desired) > 0) desired = v;
    }
    desired.y = 0;
    // A car pointing straight up or down has no level heading; the last one, kept at unit length,
    // stands in.
    if (glm::length(desired) < 1e-3f) desired = heading_;
    desired = glm::normalize(desired);
    if (snap || dt <= 0)
        heading_ = desired;
    else {
        // Share of the gap closed this frame, independent of how time is cut into frames: 0.02 s
        // at 0.3 s smoothing gives about 0.065.
        const float k = 1.f - std::exp(-dt / std::max(1e-3f, headingSmoothTime));
        const Vector3 h = heading_ + (desired - heading_) * k;
        // Blending two opposite headings can cancel to almost nothing, which cannot be normalized.
        heading_ = glm::length(h) > 1e-4f ? glm::normalize(h) : desired;
    }
    const float dist = mode == FarChase ? farDistance : chaseDistance;
    const float height = mode == FarChase ? farHeight : chaseHeight;
    const Vector3 ideal = tp - heading_ * dist + Vector3(0, height, 0);
    Vector3 pos = ideal;
    if (!snap && dt > 0) {
        const float k = 1.f - std::exp(-dt / std::max(1e-3f, positionSmoothTime));
        pos = free_ + (ideal - free_) * k;
    }
    // Stored before the keep-out, so a wall that pushes the camera in does not disturb the chase
    // smoothing.
    free_ = pos;
    pos = KeepOut(look, pos, dt, snap);
    self.SetPositionAndRotation(pos, LookRotation(look - pos));
}

Vector3 VehicleCameraController::KeepOut(const Vector3& look, const Vector3& wanted, float dt, bool snap) {
    PhysicsWorld* world = keepOut ? engine().GetSubsystem<PhysicsWorld>() : nullptr;
    const Vector3 way = wanted - look;
    const float full = glm::length(way);
    if (!world || full < 1e-3f) {
        clearDistance_ = -1;
        return wanted;
    }
    const Vector3 dir = way / full;
    const Rigidbody* own = target ? target->gameObject().GetComponent<Rigidbody>() : nullptr;
    // Four rays round the middle one stand in for the camera's own size.
    const Vector3 side = glm::length(glm::cross(dir, Vector3(0, 1, 0))) > 1e-3f
                             ? glm::normalize(glm::cross(dir, Vector3(0, 1, 0)))
                             : Vector3(1, 0, 0);
    const Vector3 up = glm::cross(side, dir);
    const float r = std::max(0.f, keepOutRadius);
    const Vector3 offsets[5] = {Vector3(0), side * r, -side * r, up * r, -up * r};
    float allowed = full;
    for (const Vector3& o : offsets) {
        RaycastHit hit;
        // The ray runs r past the wanted spot because r is taken off the hit: with full 6 and r
        // 0.35, a wall at 6.2 still brings the camera in to 5.85.
        if (world->Raycast(look + o, dir, hit, full + r, keepOutLayers, QueryTriggerInteraction::Ignore, own))
            allowed = std::min(allowed, std::max(0.f, hit.distance - r));
    }
    if (snap || dt <= 0 || clearDistance_ < 0 || allowed <= clearDistance_) {
        clearDistance_ = allowed;  // in at once
    } else {
        // Easing out from 2 m towards 6 m with 0.25 s and a 0.02 s frame adds about 0.31 m.
        const float k = 1.f - std::exp(-dt / std::max(1e-3f, keepOutReturnTime));
        clearDistance_ += (allowed - clearDistance_) * k;
    }
    return look + dir * std::min(clearDistance_, full);
}

void VehicleCameraController::Reflect(TypeBuilder<VehicleCameraController>& t) {
    t.Field("target", &VehicleCameraController::target)
        .Field("mode", &VehicleCameraController::mode)
        .Field("chaseDistance", &VehicleCameraController::chaseDistance)
        .Field("chaseHeight", &VehicleCameraController::chaseHeight)
        .Field("farDistance", &VehicleCameraController::farDistance)
        .Field("farHeight", &VehicleCameraController::farHeight)
        .Field("lookHeight", &VehicleCameraController::lookHeight)
        .Field("positionSmoothTime", &VehicleCameraController::positionSmoothTime)
        .Field("headingSmoothTime", &VehicleCameraController::headingSmoothTime)
        .Field("driverOffset", &VehicleCameraController::driverOffset)
        .Field("orbitDistance", &VehicleCameraController::orbitDistance)
        .Field("keepOut", &VehicleCameraController::keepOut)
        .Field("keepOutRadius", &VehicleCameraController::keepOutRadius)
        .Field("keepOutReturnTime", &VehicleCameraController::keepOutReturnTime)
        .Field("keepOutLayers", &VehicleCameraController::keepOutLayers)
        .Field("driverEyeName", &VehicleCameraController::driverEyeName);
}

}  // namespace engine
