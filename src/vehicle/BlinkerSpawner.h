#pragma once
// Puts its object at a random one of several places (position and rotation) when enabled.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

class BlinkerSpawner : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::Transform>> positions;

    void OnEnable() override;
    static void Reflect(engine::TypeBuilder<BlinkerSpawner>& t);
};
