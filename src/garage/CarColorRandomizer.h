#pragma once
// Gives every colour changer of a car (on the car and its active children) a colour drawn at
// random from `randomColors`, each time the car is enabled.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

class CarColorRandomizer : public engine::Behaviour {
  public:
    std::vector<engine::Color> randomColors;

    void OnEnable() override;

    static void Reflect(engine::TypeBuilder<CarColorRandomizer>& t);
};
