#pragma once
// Marks a screen's default button: Return or the gamepad's South button presses it while no other
// control shows the navigation focus (a prompt with one answer, such as "RESTART").

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace engine::ui {

class DefaultButton : public Behaviour {
  public:
    static void Reflect(TypeBuilder<DefaultButton>&) {}
};

}  // namespace engine::ui
