/*
 * Turns the stored input type into a readable caption: Awake ties the "Refresh" message to
 * Refresh(), which asks InputManager for the current type, passes it through Describe and writes
 * the result into a Text.
 */
#include "input/InputTypeLabel.h"

#include <string>

#include "input/InputManager.h"
#include "input/InputType.h"
#include "platform/ui/Text.h"

void InputTypeLabel::Awake() {
    RegisterMessage("Refresh", [this](const std::any&) { Refresh(); });
}

std::string InputTypeLabel::Describe(int type) {
    switch (static_cast<InputType>(type)) {
        case InputType::ARROWS_RIGHT: return "ARROWS, RIGHT HAND";
        case InputType::VISUAL_WHEEL_RIGHT: return "STEERING WHEEL, RIGHT HAND";
        case InputType::ACCELEROMETER: return "TILT";
        case InputType::ARROWS_LEFT: return "ARROWS, LEFT HAND";
        case InputType::VISUAL_WHEEL_LEFT: return "STEERING WHEEL, LEFT HAND";
    }
    // Reached only for a number that has no enumerator; 7, for example, reads "TYPE 7".
    return "TYPE " + std::to_string(type);
}

void InputTypeLabel::Refresh() {
    if (auto* text = gameObject().GetComponentInChildren<engine::ui::Text>(true))
        text->SetText(Describe(InputManager::CurrentInputType()));
}
