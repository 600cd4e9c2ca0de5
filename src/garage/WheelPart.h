#pragma once
// A tuning option that is a set of wheels: one copy of `wheelPart` per mount point (the car's
// wheel transforms, so the copies turn and steer with them), made the first time the option is
// selected and then shown or hidden.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

class WheelPart : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> wheelPart;
    std::vector<engine::Ref<engine::Transform>> mountPoints;
    std::vector<engine::Vector3> rotation;  // Euler degrees per mount point
    float scale = 0.f;                      // 0 keeps the template's scale
    engine::Ref<engine::Transform> brakeDisc;

    std::vector<engine::Ref<engine::GameObject>> installedParts;

    void Awake() override;
    void OnBtnPart(bool selected);
    void ShowTuningPart();
    void HideTuningPart();

    static void Reflect(engine::TypeBuilder<WheelPart>& t);
};
