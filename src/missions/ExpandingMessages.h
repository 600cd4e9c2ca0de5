#pragma once
// An on-screen text that grows and fades for `lifeTime` seconds of game time, then removes its
// own object.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Text.h"

class ExpandingMessages : public engine::Behaviour {
  public:
    float speed = 100;
    float lifeTime = 2;
    engine::Color color{1.f, 0.85f, 0.2f, 1.f};
    float alpha = 1;

    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<ExpandingMessages>& t) {
        t.Field("speed", &ExpandingMessages::speed).Field("lifeTime", &ExpandingMessages::lifeTime).Field("color", &ExpandingMessages::color);
    }

  private:
    engine::Routine Live();
    engine::Ref<engine::ui::Text> text_;
};
