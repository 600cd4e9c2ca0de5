/*
 * Keeps the input type in one integer preference and edits it from menu messages. Awake binds
 * message names to handlers, whose type-erased arguments are reduced to an int first; OnEnable
 * goes the other way and shows the stored value in the radio group. Choosing a side swaps the
 * stored type for its mirrored partner, so the side is part of the type and is not stored apart.
 */
#include "input/InputManager.h"

#include <any>

#include "input/InputType.h"
#include "input/RadioGroup.h"
#include "platform/core/Prefs.h"

namespace {

// Accepts an int, or a float truncated toward zero (2.9 gives 2). The pointer form of any_cast
// returns null on a mismatch instead of throwing, so other contents give false, out stays unset
// and the message is dropped.
bool IntArg(const std::any& a, int& out) {
    if (const int* i = std::any_cast<int>(&a)) {
        out = *i;
        return true;
    }
    if (const float* f = std::any_cast<float>(&a)) {
        out = static_cast<int>(*f);
        return true;
    }
    return false;
}

}  // namespace

int InputManager::CurrentInputType() {
    return engine::Prefs::GetInt(INPUT_TYPE_TAG, static_cast<int>(InputType::ACCELEROMETER));
}

void InputManager::SetCurrentInputType(int type) {
    engine::Prefs::SetInt(INPUT_TYPE_TAG, type);  // a refused write is logged by the store
}

void InputManager::Awake() {
    RegisterMessage("OnInputTypeChanged", [this](const std::any& a) {
        int v;
        if (IntArg(a, v)) OnInputTypeChanged(v);
    });
    RegisterMessage("OnInputOptionChanged", [this](const std::any& a) {
        int v;
        if (IntArg(a, v)) OnInputOptionChanged(v);
    });
    RegisterMessage("ShowControlTypeOptions", [this](const std::any&) { ShowControlTypeOptions(); });
}

void InputManager::OnEnable() {
    if (!controlTypeRadioGroup) return;
    int index = CurrentInputType();
    // The left-hand layouts have no button of their own: they select their right-hand type's.
    if (index >= controlTypeRadioGroup->Count()) {
        // With three buttons a stored 3 becomes 0 and a stored 4 becomes 1; with five buttons both
        // select their own.
        if (index == static_cast<int>(InputType::ARROWS_LEFT))
            index = static_cast<int>(InputType::ARROWS_RIGHT);
        else if (index == static_cast<int>(InputType::VISUAL_WHEEL_LEFT))
            index = static_cast<int>(InputType::VISUAL_WHEEL_RIGHT);
    }
    // An index still out of range is ignored; a valid one raises the group's selection event, so
    // its listeners run on enable too.
    controlTypeRadioGroup->SelectItem(index);
}

void InputManager::OnInputTypeChanged(int type) {
    SetCurrentInputType(type);
}

void InputManager::OnInputOptionChanged(int option) {
    const auto stored = static_cast<InputType>(CurrentInputType());
    // Option 0 turns a stored 0 into 3, and option 1 turns it back. Tilt, and a type already on
    // the asked side, match no branch and stay.
    if (option == static_cast<int>(InputTypeOption::LEFT)) {
        if (stored == InputType::ARROWS_RIGHT)
            SetCurrentInputType(static_cast<int>(InputType::ARROWS_LEFT));
        else if (stored == InputType::VISUAL_WHEEL_RIGHT)
            SetCurrentInputType(static_cast<int>(InputType::VISUAL_WHEEL_LEFT));
    } else if (option == static_cast<int>(InputTypeOption::RIGHT)) {
        if (stored == InputType::ARROWS_LEFT)
            SetCurrentInputType(static_cast<int>(InputType::ARROWS_RIGHT));
        else if (stored == InputType::VISUAL_WHEEL_LEFT)
            SetCurrentInputType(static_cast<int>(InputType::VISUAL_WHEEL_RIGHT));
    }
    if (inputOptionsGraphic) inputOptionsGraphic->SetActive(false);
}

void InputManager::ShowControlTypeOptions() {
    if (inputOptionsGraphic) inputOptionsGraphic->SetActive(true);
}

void InputManager::Reflect(engine::TypeBuilder<InputManager>& t) {
    t.Field("inputOptionsGraphic", &InputManager::inputOptionsGraphic)
        .Field("controlTypeRadioGroup", &InputManager::controlTypeRadioGroup);
}
