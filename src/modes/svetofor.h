#pragma once
// A traffic light that falls over when the player's car hits it: the first hit gives it a physics
// body, so it tips and can be pushed about.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class svetofor : public engine::Behaviour {
  public:
    bool triggered = false;
    float fallenMass = 80;  // kg of the body it gets

    void OnCollisionEnter(const engine::Collision& collision) override;

    static void Reflect(engine::TypeBuilder<svetofor>& t);
};
