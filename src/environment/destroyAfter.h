#pragma once
// Removes its object `destroyTime` seconds (game time) after it was created.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class destroyAfter : public engine::Behaviour {
  public:
    float destroyTime = 5.f;
    float timer = 0.f;

    static void Reflect(engine::TypeBuilder<destroyAfter>& t) {
        t.Field("destroyTime", &destroyAfter::destroyTime);
    }

    void Update() override;
};
