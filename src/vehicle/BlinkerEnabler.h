#pragma once
// A junction's trigger volume: a car that drives in gets its left or right turn signal, and both
// signals go off when it drives out. Only colliders on the layers of `collisionMask` count.

#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Reflection.h"
#include "vehicle/BlinkerDirection.h"

class CarBehaviour;

class BlinkerEnabler : public engine::Behaviour {
  public:
    engine::LayerMask collisionMask;
    BlinkerDirection direction = BlinkerDirection::RIGHT;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    static void Reflect(engine::TypeBuilder<BlinkerEnabler>& t);

  private:
    CarBehaviour* CarOf(engine::Collider& other) const;
};
