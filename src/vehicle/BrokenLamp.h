#pragma once
// Makes the lamps under it (its direct children) flicker like a faulty street lamp: three quick
// flickers, then steady light for one to five seconds, forever.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class BrokenLamp : public engine::Behaviour {
  public:
    void Start() override;
    static void Reflect(engine::TypeBuilder<BrokenLamp>&) {}

  private:
    engine::Routine Blinking();
    void SetChildren(bool on);
};
