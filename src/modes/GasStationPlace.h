#pragma once
// The pump area of a gas station (a trigger volume): the player's car fills up while it stands in
// it; leaving keeps what was taken and restarts consumption.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class Gasoline;

class GasStationPlace : public engine::Behaviour {
  public:
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<GasStationPlace>&) {}

  private:
    void StopFilling();
    int playerColliders_ = 0;  // a car has several colliders: act on the first in, the last out
    engine::Ref<Gasoline> filling_;
};
