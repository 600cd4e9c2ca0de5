#pragma once
// The floating siren pick-up of free ride. At start it moves to one of the marked places; a car on
// one of the layers of `collisionMask` that drives into it takes it: the pick-up hides and the level
// controller gives the player's car the light bar, the police horn and the siren button.

#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Reflection.h"

class SirenSphere : public engine::Behaviour {
  public:
    engine::LayerMask collisionMask;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    static void Reflect(engine::TypeBuilder<SirenSphere>& t);
};
