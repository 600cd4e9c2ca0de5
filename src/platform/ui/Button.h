#pragma once
// A push button: a press and release on it (while interactable) raises onClick and sends the
// scene-bound messages of "onClick".

#include "platform/core/Event.h"
#include "platform/ui/PersistentCall.h"
#include "platform/ui/Selectable.h"

namespace engine::ui {

class Button : public Selectable, public IPointerClickHandler {
  public:
    Event<> onClick;
    PersistentCalls onClickCalls;

    static void Reflect(TypeBuilder<Button>& t) { t.Field("onClick", &Button::onClickCalls); }

    void OnPointerClick(PointerEventData& e) override;
    // Presses the button from code (as a click would, if interactable).
    void Press();
};

}  // namespace engine::ui
