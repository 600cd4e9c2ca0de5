#pragma once
// Follow camera for a car: moves its own object (where the camera is) to keep the target in view.
// Modes: 0 chase, 1 far chase, 2 driver's view, 3 orbit. Chase modes follow the car's heading (its
// direction of travel when moving forwards) with smoothed position and heading, so bumps and
// steering corrections do not shake the picture.
//
// Keep-out: in the chase and orbit modes the camera never ends up inside a car or a wall. Rays from
// the point it looks at to where it wants to be (one down the middle, four round it at
// `keepOutRadius`) find anything solid in between that is not the target itself, and the camera
// stands `keepOutRadius` in front of the nearest hit. It moves in at once and back out smoothly.
// The driver's view sits at the target's "DriverEye" child when it has one (the car's body puts it
// at the driver's eye), at `driverOffset` otherwise.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

namespace engine {

class Rigidbody;

class VehicleCameraController : public Behaviour {
  public:
    enum Mode { Chase = 0, FarChase = 1, Driver = 2, Orbit = 3, ModeCount = 4 };

    Ref<Transform> target;
    int mode = Chase;
    float chaseDistance = 6.0f, chaseHeight = 2.0f;
    float farDistance = 10.0f, farHeight = 3.5f;
    float lookHeight = 1.0f;  // m above the target's origin the camera looks at
    float positionSmoothTime = 0.08f;
    float headingSmoothTime = 0.3f;
    Vector3 driverOffset{-0.35f, 1.15f, 0.1f};  // target coordinates
    float orbitDistance = 7.0f;
    float orbitYaw = 0, orbitPitch = 15;  // degrees, written by orbit input
    bool keepOut = true;
    float keepOutRadius = 0.35f;       // m kept between the camera and anything solid
    float keepOutReturnTime = 0.25f;   // s to move back out once the way is clear
    int keepOutLayers = -1;            // layers that block the camera (all)
    std::string driverEyeName = "DriverEye";

    int cameraMode() const { return mode; }
    void SetCameraMode(int m);
    void NextCameraMode();
    void SetTarget(Transform* t);
    // Jump to the ideal pose at once (after a teleport or a target change).
    void Snap();

    void LateUpdate() override;

    static void Reflect(TypeBuilder<VehicleCameraController>& t);

  private:
    void Place(float dt, bool snap);
    // The camera position on the way from `look` to `wanted` that keeps out of solid things.
    Vector3 KeepOut(const Vector3& look, const Vector3& wanted, float dt, bool snap);
    Vector3 heading_{0, 0, 1};
    Vector3 free_{0.f};         // smoothed chase position before the keep-out
    float clearDistance_ = -1;  // current allowed distance from the look point (-1: unlimited)
    bool placed_ = false;
};

}  // namespace engine
