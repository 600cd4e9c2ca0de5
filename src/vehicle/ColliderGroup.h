#pragma once
// A set of CollisionDetectors (its object's and its active descendants', gathered when enabled)
// that counts as collided when every one of them is.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "vehicle/CollisionDetector.h"

class ColliderGroup : public engine::Behaviour {
  public:
    std::vector<engine::Ref<CollisionDetector>> detectors;

    bool IsCollided() const;
    void OnEnable() override;

    static void Reflect(engine::TypeBuilder<ColliderGroup>& t);
};
