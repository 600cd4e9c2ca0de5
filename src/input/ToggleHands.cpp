/*
 * Keeps the hands switch, the stored preference and the listeners in step: Start shows the stored
 * value, and a change is stored and then announced.
 */
#include "input/ToggleHands.h"

#include "app/Constants.h"
#include "profile/ExtendedPrefs.h"

engine::Event<bool>& ToggleHands::OnHandsVisibilityChanged() {
    // Created on first call and shared by every caller, with no ToggleHands instance needed.
    static engine::Event<bool> event;
    return event;
}

bool ToggleHands::IsHandsVisible() {
    return ExtendedPrefs::GetBool(Constants::HANDS_PREF, true);
}

void ToggleHands::Awake() {
    RegisterMessage("OnTggleStateChanged", [this](const std::any& a) {
        if (const bool* v = std::any_cast<bool>(&a)) OnTggleStateChanged(*v);
    });
}

void ToggleHands::Start() {
    if (engine::ui::Toggle* t = toggle.get()) t->SetIsOn(IsHandsVisible());
}

void ToggleHands::OnTggleStateChanged(bool value) {
    // Stored before the event fires, so a listener that calls IsHandsVisible already reads the new
    // value.
    ExtendedPrefs::SetBool(Constants::HANDS_PREF, value);
    auto& event = OnHandsVisibilityChanged();
    if (event.SubscriberCount() > 0) event.Invoke(value);
}
