#pragma once
// Shows one plate text on every number plate of a car.

#include <string>
#include <vector>

#include "garage/CarNumber.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class CarNumberController : public engine::Behaviour {
  public:
    std::vector<engine::Ref<CarNumber>> carNumbers;

    void SetNumber(const std::string& number);

    static void Reflect(engine::TypeBuilder<CarNumberController>& t);
};
