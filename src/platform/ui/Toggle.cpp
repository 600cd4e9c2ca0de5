/*
 * Keeps a toggle's state, its check graphic and its group in step. Clicks and both setters pass
 * through Set, which stores the value, updates the graphic, lets the group switch the others off
 * and then tells listeners. A toggle is a group member between OnEnable and OnDisable.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

namespace engine::ui {

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
    t.Field("isOn", &Toggle::isOn)
        .Field("graphic", &Toggle::graphic)
        .Field("group", &Toggle::group)
        .Field("onValueChanged", &Toggle::onValueChangedCalls);
}

void Toggle::Awake() {
    Selectable::Awake();
    ShowGraphic();
}

void Toggle::OnEnable() {
    if (ToggleGroup* g = group.get()) {
        g->Register(this);
        // Enabling a lit toggle switches the others off without events, so the last one enabled
        // wins.
        if (isOn) g->NotifyToggleOn(this, false);
    }
    ShowGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = group.get()) g->Unregister(this);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (!IsInteractable()) return;
    e.Use();
    if (isOn && group && !group->allowSwitchOff) return;  // a radio button stays on when clicked again
    SetIsOn(!isOn);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->CrossFadeAlpha(isOn ? 1.f : 0.f);
}

void Toggle::Set(bool value, bool notify) {
    if (isOn == value) return;
    isOn = value;
    ShowGraphic();
    // Others go off before this toggle's listeners run. Set(false) does not call the group, so
    // this cannot recurse.
    if (isOn)
        if (ToggleGroup* g = group.get()) g->NotifyToggleOn(this, notify);
    if (!notify) return;
    // A listener may destroy this toggle, so the member calls below need it still alive.
    Ref<Toggle> self(this);
    onValueChanged.Invoke(value);
    if (self) InvokeAll(onValueChangedCalls, value);
}

void ToggleGroup::Register(Toggle* t) {
    if (std::none_of(toggles_.begin(), toggles_.end(), [t](const Ref<Toggle>& r) { return r.get() == t; }))
        toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                  [t](const Ref<Toggle>& r) { return !r || r.get() == t; }),
                   toggles_.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
    // Listeners run by Set may register or unregister toggles, which would invalidate iterators
    // into toggles_.
    const auto copy = toggles_;
    for (const auto& r : copy)
        if (Toggle* t = r.get(); t && t != on) t->Set(false, notify);
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& r) { return r && r->isOn; });
}

}  // namespace engine::ui
