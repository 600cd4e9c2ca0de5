/*
 * Keeps a camera on a sphere around the target, with x as yaw, y as pitch and distance as radius.
 * Each Update changes these by the automatic turn or the touches, clamps the pitch and rebuilds
 * the whole pose, so outside changes to the transform are overwritten.
 */
#include "input/MouseOrbitImproved.h"

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

using namespace engine;

void MouseOrbitImproved::Reflect(TypeBuilder<MouseOrbitImproved>& t) {
    t.Field("useTouch", &MouseOrbitImproved::useTouch)
        .Field("target", &MouseOrbitImproved::target)
        .Field("distance", &MouseOrbitImproved::distance)
        .Field("cameraSpeed", &MouseOrbitImproved::cameraSpeed)
        .Field("xSpeed", &MouseOrbitImproved::xSpeed)
        .Field("ySpeed", &MouseOrbitImproved::ySpeed)
        .Field("pinchSpeed", &MouseOrbitImproved::pinchSpeed)
        .Field("yMinLimit", &MouseOrbitImproved::yMinLimit)
        .Field("yMaxLimit", &MouseOrbitImproved::yMaxLimit)
        .Field("minDistance", &MouseOrbitImproved::minDistance)
        .Field("maxDistance", &MouseOrbitImproved::maxDistance)
        .Field("delay", &MouseOrbitImproved::delay);
}

// Corrects by one turn at most before clamping: with limits 10 and 80, -370 becomes -10 and then
// 10.
float MouseOrbitImproved::ClampAngle(float angle, float min, float max) {
    if (angle < -360.f) angle += 360.f;
    if (angle > 360.f) angle -= 360.f;
    return Clamp(angle, min, max);
}

void MouseOrbitImproved::Start() {
    const Vector3 angles = transform().eulerAngles();
    // The rotation about the y axis is the yaw and that about x the pitch, hence the crossed
    // assignment.
    x = angles.y;
    y = angles.x;
    // Update sets the rotation itself, so physics must not turn the body as well.
    if (auto* body = GetComponent<Rigidbody>()) body->SetFreezeRotation(true);
}

// Update advances startTime, so the two times form a countdown: at level time 12 with a delay of
// 5, the pause ends once startTime passes 17. Another call restarts it.
void MouseOrbitImproved::ManualRotate() {
    isManualRotate = true;
    startTime = static_cast<float>(engine().time().timeSinceLevelLoad);
    endTime = startTime + delay;
}

void MouseOrbitImproved::Update() {
    Transform* t = target.get();
    if (!t || !GetComponent<render::Camera>()) return;
    const float dt = engine().time().deltaTime;
    if (isManualRotate) {
        startTime += dt;
        if (startTime > endTime) isManualRotate = false;
    } else {
        x += dt * static_cast<float>(cameraSpeed);
    }
    const input::Input& in = input::InputSystem::Of(engine());
    if (useTouch && in.touchCount() == 1 && in.GetTouch(0).phase == input::TouchPhase::Moved) {
        touch = in.GetTouch(0);
        // At xSpeed 175, a movement of 10 turns the camera by 10 * 175 * 0.02 = 35 degrees.
        x += touch.deltaPosition.x * xSpeed * 0.02f;
        y -= touch.deltaPosition.y * ySpeed * 0.02f;
        ManualRotate();
    } else if (useTouch && in.touchCount() > 1 &&
               (in.GetTouch(0).phase == input::TouchPhase::Moved ||
                in.GetTouch(1).phase == input::TouchPhase::Moved)) {
        const input::Touch& a = in.GetTouch(0);
        const input::Touch& b = in.GetTouch(1);
        curDist = glm::length(a.position - b.position);
        const float m = glm::length(a.deltaPosition - b.deltaPosition) * pinchSpeed / 10.f;
        // The length above carries no direction, so the sign comes from the gap between the
        // fingers: a gap wider than the last one adds to the distance, otherwise it is reduced.
        distance += curDist > lastDist ? m : -m;
        lastDist = curDist;
        ManualRotate();
    }
    y = ClampAngle(y, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
    const Quaternion rotation = Euler(y, x, 0.f);
    transform().SetRotation(rotation);
    // The offset lies behind the camera's own view direction, so the target stays in the centre of
    // the view.
    transform().SetPosition(t->position() + rotation * Vector3(0.f, 0.f, -distance));
}
