/*
 * Tracks whether a control can be used and tints its graphic to match. Pointer handlers only set
 * flags; ApplyTint later reads them together with the interactable state and picks one colour.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace engine::ui {

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
    t.Field("interactable", &Selectable::interactable)
        .Field("transition", &Selectable::transition)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("colors", &Selectable::colors);
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

void Selectable::OnDisable() {
    // Cleared so that a control disabled while pressed or hovered does not come back in that
    // state.
    pointerInside_ = pointerDown_ = false;
    if (Graphic* g = targetGraphic.get(); g && transition == Transition::ColorTint)
        g->CrossFadeColor(Color(1.f));
}

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::Effective(gameObject()).interactable;
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    pointerDown_ = true;
}

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic.get();
    if (!g || transition != Transition::ColorTint) return;
    // The strongest state wins: disabled, then pressed, then highlighted. A pressed control under
    // the pointer therefore shows pressedColor.
    Color c = colors.normalColor;
    if (!IsInteractable())
        c = colors.disabledColor;
    else if (pointerDown_)
        c = colors.pressedColor;
    else if (pointerInside_)
        c = colors.highlightedColor;
    g->CrossFadeColor(c * colors.colorMultiplier);
}

}  // namespace engine::ui
