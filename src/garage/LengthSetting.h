#pragma once
// A ride-height option (lowered suspension). In the garage (`isGarage`) the heights are absolute,
// so the stock option (offset 0) restores what was captured at wake-up: the wheels sit
// `wheelDeltaPosY` higher in the car and the car `wheelDeltaPosY` + |0.5 x wheelDeltaPosY| lower.
// On the road the physics keeps the wheels, and the body parts (`carParts`) move down by the offset.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

class LengthSetting : public engine::Behaviour {
  public:
    float wheelDeltaPosY = 0.f;
    std::vector<engine::Ref<engine::Transform>> wheels;
    bool isGarage = false;
    std::vector<engine::Ref<engine::Transform>> carParts;

    // Captured at wake-up.
    engine::Ref<engine::Transform> car;
    float carPosY = 0.f;
    float wheelPosY = 0.f;

    void Awake() override;
    void OnBtnPart(bool selected);
    static void Reflect(engine::TypeBuilder<LengthSetting>& t);
};
