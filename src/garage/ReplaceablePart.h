#pragma once
// A tuning option that adds a body part to the car: made once from `tuningPart` at `mountPoint`
// and kept under `chassis`, shown while selected and hidden otherwise (never destroyed while the
// car lives). Its meshes join the car's deformation. A `painted` part takes the car's paint and
// keeps it when the car is repainted.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

class ReplaceablePart : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> tuningPart;
    engine::Ref<engine::Transform> mountPoint;
    engine::Ref<engine::Transform> chassis;
    bool painted = false;

    // State.
    engine::Ref<engine::GameObject> installedPart;
    engine::Ref<engine::Transform> car;

    void Awake() override;
    void OnEnable() override;
    void OnBtnPart(bool selected);
    void ShowTuningPart();
    void HideTuningPart();
    void SetDeformation(engine::Transform& part);

    static void Reflect(engine::TypeBuilder<ReplaceablePart>& t);
};
