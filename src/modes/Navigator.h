#pragma once
// A flat HUD needle that turns towards a target position: each physics step its forward direction
// turns towards the position the target had when it was set, by at most 7 radians per second, and
// only the turn about the z axis is kept. Later movement of the target is not followed.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

class Navigator : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> target;
    engine::Vector3 targetCalc{0.f};

    static constexpr float kTurnSpeed = 7;  // radians per second

    void SetTarget(engine::GameObject* newTarget);
    void FixedUpdate() override;

    // `current` turned towards `wanted` by at most `maxRadians`, keeping its length.
    static engine::Vector3 RotateTowards(const engine::Vector3& current, const engine::Vector3& wanted,
                                         float maxRadians);

    static void Reflect(engine::TypeBuilder<Navigator>& t);
};
