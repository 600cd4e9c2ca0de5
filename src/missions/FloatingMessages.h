#pragma once
// An on-screen text that rises and fades for `lifeTime` seconds of game time, then removes its own
// object.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Text.h"

class FloatingMessages : public engine::Behaviour {
  public:
    float speed = 100;
    float lifeTime = 2;
    float alpha = 1;

    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<FloatingMessages>& t) {
        t.Field("speed", &FloatingMessages::speed).Field("lifeTime", &FloatingMessages::lifeTime);
    }

  private:
    engine::Routine Live();
    engine::Ref<engine::ui::Text> text_;
};
