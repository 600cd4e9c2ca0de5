#pragma once
// Removes every collider from its object and its active descendants when it starts (decorative
// copies of cars and props that must not collide).

#include "platform/core/Component.h"

class ColliderDeletor : public engine::Behaviour {
  public:
    void Start() override;
};
