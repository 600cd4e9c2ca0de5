/*
 * Takes the camera's projection once at start, applies the mirrored one every frame, and hands the
 * camera back unmirrored when disabled.
 */
#include "input/CameraInverter.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"

void CameraInverter::Start() {
    cam = GetComponent<engine::render::Camera>();
    if (engine::render::Camera* c = cam.get()) {
        // Reset first, so that the base is the camera's own projection and not an override set
        // earlier.
        c->ResetProjectionMatrix();
        baseMat = c->projectionMatrix();
    }
}

void CameraInverter::LateUpdate() {
    engine::render::Camera* c = cam.get();
    if (!c) return;
    c->ResetProjectionMatrix();
    // Multiplied from the unchanged base each time; scaling the current matrix again would flip
    // the picture back every second frame.
    c->SetProjectionMatrix(baseMat * glm::scale(engine::Matrix4(1.f), invertVector));
    // The camera's own flag: other cameras keep culling front faces.
    c->invertCulling = true;
}

void CameraInverter::OnDisable() {
    if (engine::render::Camera* c = cam.get()) {
        c->ResetProjectionMatrix();
        c->invertCulling = false;
    }
}
