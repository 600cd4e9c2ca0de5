#pragma once
// The approach volume of a gas station: the pump area shows while the player's car is inside.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class GasStationTrigger : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> place;

    void OnDisable() override { playerColliders_ = 0; }
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<GasStationTrigger>& t) {
        t.Field("place", &GasStationTrigger::place);
    }

  private:
    int playerColliders_ = 0;  // a car has several colliders: act on the first in, the last out
};
