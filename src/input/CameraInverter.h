#pragma once
// Mirrors its camera's picture left to right (a mirror view): the projection is the one taken at
// start times a scale by `invertVector`, and the camera draws back faces, since mirroring reverses
// the winding of every triangle.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/render/Camera.h"

class CameraInverter : public engine::Behaviour {
  public:
    engine::Vector3 invertVector{-1.f, 1.f, 1.f};
    engine::Matrix4 baseMat{1.f};
    engine::Ref<engine::render::Camera> cam;

    static void Reflect(engine::TypeBuilder<CameraInverter>& t) {
        t.Field("invertVector", &CameraInverter::invertVector);
    }

    void Start() override;
    // Runs after every Update, right before the frame is culled and drawn.
    void LateUpdate() override;
    void OnDisable() override;
};
