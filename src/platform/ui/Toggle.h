#pragma once
// An on/off switch: a click flips `isOn`, shows or hides its check graphic and raises
// onValueChanged(isOn) (and the scene-bound "onValueChanged" messages, which get the bool).
// Toggles in one ToggleGroup behave as radio buttons.

#include "platform/core/Event.h"
#include "platform/ui/PersistentCall.h"
#include "platform/ui/Selectable.h"

namespace engine::ui {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
  public:
    bool isOn = true;
    Ref<Graphic> graphic;  // the check mark
    Ref<ToggleGroup> group;
    Event<bool> onValueChanged;
    PersistentCalls onValueChangedCalls;

    static void Reflect(TypeBuilder<Toggle>& t);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& e) override;

    bool IsOn() const { return isOn; }
    // Sets the state; raises onValueChanged when it changes.
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

  private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void ShowGraphic();
};

class ToggleGroup : public Behaviour {
  public:
    bool allowSwitchOff = false;
    static void Reflect(TypeBuilder<ToggleGroup>& t) {
        t.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    }

    void Register(Toggle* t);
    void Unregister(Toggle* t);
    // Turns the other toggles off when `t` turned on.
    void NotifyToggleOn(Toggle* t, bool notify);
    bool AnyTogglesOn() const;
    const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

  private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine::ui
