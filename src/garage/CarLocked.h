#pragma once
// Per-car data for tuning: whether the car offers no tuning, and its index in the tuning keys.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class CarLocked : public engine::Behaviour {
  public:
    bool carLocked = false;
    int32_t carIndex = 0;

    static void Reflect(engine::TypeBuilder<CarLocked>& t);
};
