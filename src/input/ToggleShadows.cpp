/*
 * Applies the shadows preference to the scene's lights, once at Start from the stored value and
 * again whenever the switch message arrives.
 */
#include "input/ToggleShadows.h"

#include "app/Constants.h"
#include "platform/core/Engine.h"
#include "platform/render/Light.h"
#include "profile/ExtendedPrefs.h"

void ToggleShadows::Awake() {
    RegisterMessage("OnTggleStateChanged", [this](const std::any& a) {
        // A message whose argument is not a bool yields null here and is ignored.
        if (const bool* v = std::any_cast<bool>(&a)) OnTggleStateChanged(*v);
    });
}

void ToggleShadows::ApplyToLights(bool on) {
    for (engine::render::Light* l : engine().FindObjectsOfType<engine::render::Light>())
        l->shadows = on ? engine::render::LightShadows::Soft : engine::render::LightShadows::None;
}

void ToggleShadows::Start() {
    const bool v = ExtendedPrefs::GetBool(Constants::SHADOWS_PREF, true);
    if (engine::ui::Toggle* t = toggle.get()) t->SetIsOn(v);
    // Applied directly, so the stored choice reaches the lights even when no toggle is assigned.
    ApplyToLights(v);
}

void ToggleShadows::OnTggleStateChanged(bool value) {
    ApplyToLights(value);
    ExtendedPrefs::SetBool(Constants::SHADOWS_PREF, value);
}
