/*
 * Start subscribes to the field's changes, and each new text sets whether the button can be
 * pressed.
 */
#include "environment/InputFieldController.h"

#include "platform/ui/InputField.h"

void InputFieldController::Start() {
    auto* field = GetComponent<engine::ui::InputField>();
    if (!field) return;
    changed_ = field->onValueChanged.Subscribe([this](const std::string& text) { OnTextChanged(text); });
    // The event reports only later changes, so the initial text is applied by hand.
    OnTextChanged(field->text());
}

void InputFieldController::OnTextChanged(const std::string& text) {
    if (engine::ui::Button* b = button.get()) b->interactable = !text.empty();
}
