#pragma once
// The driving screen's rev needle: shows `CurrentRPM` from `minAnglePointer` at 0 to
// `maxAnglePointer` at `topRPM` and above. With `rpmFromCarSound` (the default) the value follows
// the simulated engine rpm of the player car's engine sound, when the car has one; otherwise it
// is whatever was written.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"

class DrivingSceneController;
class VehicleAudioExt;

class Tachometr : public engine::Behaviour {
  public:
    float topRPM = 8000;
    int minAnglePointer = -90;
    int maxAnglePointer = 180;
    engine::Ref<engine::ui::Image> image;
    engine::Ref<engine::Transform> car;
    bool rpmFromCarSound = true;

    float CurrentRPM() const { return currentRPM_; }
    void SetCurrentRPM(float rpm) { currentRPM_ = rpm; }

    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<Tachometr>& t);

  private:
    float currentRPM_ = 0;
    engine::Ref<DrivingSceneController> main_;
    engine::Ref<VehicleAudioExt> sound_;
    engine::Ref<engine::Transform> soundOf_;  // the car `sound_` was looked up on
};
