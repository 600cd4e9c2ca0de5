#pragma once
// Flashes the light source of its object while enabled: off at first, then flipped every
// `duration` seconds.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/render/Light.h"

class LightBlinker : public engine::Behaviour {
  public:
    float duration = 0.5f;  // half-period, seconds
    engine::Ref<engine::render::Light> target;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<LightBlinker>& t);

  private:
    engine::Routine Blink();
    engine::RoutineId routine_;
};
