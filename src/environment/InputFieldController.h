#pragma once
// Enables a button only while the text field on the same object is not empty.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Button.h"

class InputFieldController : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Button> button;

    static void Reflect(engine::TypeBuilder<InputFieldController>& t) {
        t.Field("button", &InputFieldController::button);
    }

    void Start() override;
    void OnTextChanged(const std::string& text);

  private:
    engine::Subscription changed_;
};
