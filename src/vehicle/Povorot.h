#pragma once
// A turn-signal lamp: while enabled, flips its lamp object on and off every `speed` seconds,
// starting on.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

class Povorot : public engine::Behaviour {
  public:
    float speed = 0.5f;  // half-period, seconds
    engine::Ref<engine::GameObject> target;
    float timer = 0;

    void SetLightsEnabled(bool enabled);
    bool isLightsEnabled() const;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<Povorot>& t);
};
