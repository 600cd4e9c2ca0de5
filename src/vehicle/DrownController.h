#pragma once
// A water volume. A car that drives in sees the picture lose its colour and time slow down to a
// standstill, then a restart prompt; leaving the volume restores everything.
//
// The water swamps what is in it: every physics step a body inside is slowed by `swampDrag` (its
// speed falls by that share per second, turning too) and held up by `buoyancy` (a share of its
// weight), so a car ploughs to a stop and sinks instead of driving on. While the restart prompt
// shows, `drivingControls` (gauges, pedals, steering) are hidden, and come back as they were.
//
// `colorCorrection` is the camera's colour-correction effect: any component that also implements
// SaturationEffect (the drowning drives its saturation). Without one only time and sound fade.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/vehicle/VehicleCameraController.h"

namespace engine {
class Collider;
}

// What the drowning needs of a colour-correction effect.
class SaturationEffect {
  public:
    virtual ~SaturationEffect() = default;
    virtual float saturation() const = 0;
    virtual void SetSaturation(float s) = 0;
};

class DrownController : public engine::Behaviour {
  public:
    engine::Ref<engine::VehicleCameraController> cameraController;
    int cameraModeIndex = 0;
    engine::Ref<engine::Component> colorCorrection;
    float time = 5;
    float timeTreshold = 0.05f;
    engine::LayerMask collisionMask{-1};
    engine::Ref<engine::GameObject> wastedGUI;
    engine::Ref<engine::GameObject> restartGui;
    float colorVelocity = 0;
    float defaultSaturation = 1;
    float currentSaturation = 1;
    float timeVelocity = 0;
    int cameraMode = 0;
    float swampDrag = 2.5f;  // 1/s
    float buoyancy = 0.35f;  // share of the weight
    std::vector<engine::Ref<engine::GameObject>> drivingControls;

    void OnEnable() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<DrownController>& t);

    // Colliders of the mask inside the water (a car may bring several).
    size_t collidersInside() const { return inside_.size(); }

  private:
    bool Accepts(const engine::Collider& other) const;
    void ShowDrivingControls(bool show);
    std::vector<bool> controlsWereActive_;
    bool controlsHidden_ = false;
    std::vector<engine::Ref<engine::Collider>> inside_;
    double lastStepTime_ = -1;
    SaturationEffect* effect() const;
    float saturation_ = 1;  // the value shown (the effect's, when there is one)
};
