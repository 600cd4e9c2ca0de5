/*
 * Raises the code listeners and then the scene-bound calls, which are skipped if a listener
 * destroyed the button.
 */
#include "platform/ui/Button.h"

namespace engine::ui {

void Button::OnPointerClick(PointerEventData& e) {
    if (!IsInteractable()) return;
    e.Use();
    Press();
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    Ref<Button> self(this);
    onClick.Invoke();
    if (self) InvokeAll(onClickCalls);
}

}  // namespace engine::ui
