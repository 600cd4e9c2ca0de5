#pragma once
// Spins a traffic car's wheel while its path follower moves; hidden wheels switch themselves off.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/paths/SplineMove.h"

class TrafficWheel : public engine::Behaviour {
  public:
    bool Stoped = false;
    engine::Vector3 wheelDirection{1.f, 0.f, 0.f};  // spin axis in the wheel's own coordinates
    float speed = 0;

    engine::SplineMove* follower() const { return follower_.get(); }

    void Start() override;
    void Update() override;
    void OnBecameVisible() override { SetEnabled(true); }
    void OnBecameInvisible() override { SetEnabled(false); }

    static void Reflect(engine::TypeBuilder<TrafficWheel>& t);

  private:
    engine::Ref<engine::SplineMove> follower_;
};
