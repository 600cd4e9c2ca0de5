#pragma once
// Marks a scene's back button: Escape (the Back key) or the gamepad's East button presses it, on
// any screen that keeps menu navigation on (see UiSystem). One per screen; when several are
// showing, the one on the top-most canvas is pressed.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace engine::ui {

class BackButton : public Behaviour {
  public:
    static void Reflect(TypeBuilder<BackButton>&) {}
};

}  // namespace engine::ui
