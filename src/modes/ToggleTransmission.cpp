/*
 * Carries the gearbox choice from the preferences to the toggle and, on OK, back to the
 * preferences and on to the level controller. The toggle's message touches only transmission_, so
 * a change that is not confirmed reaches neither of them.
 */
#include "modes/ToggleTransmission.h"

#include "app/Constants.h"
#include "modes/GameController3.h"
#include "modes/OptionToggles.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"

using engine::Prefs;

using options::BoolArg;
using options::Show;
using options::Store;

void ToggleTransmission::Awake() {
    RegisterMessage("OnToggleTransmission", [this](const std::any& a) { transmission_ = BoolArg(a, !transmission_); });
    RegisterMessage("OnBtnOk", [this](const std::any&) { OnBtnOk(); });
    LoadSetting();
}

void ToggleTransmission::LoadSetting() {
    transmissionInt = Prefs::GetInt(Constants::TRANSMISSION_PREF, 0);
    transmission_ = transmissionInt == 1;
    Show(toggleTransmission, transmission_);
}

void ToggleTransmission::SaveSetting() {
    // The int is derived from the bool here, so between saves transmissionInt may lag behind
    // transmission_.
    transmissionInt = transmission_ ? 1 : 0;
    Store(Constants::TRANSMISSION_PREF, transmissionInt);
}

void ToggleTransmission::OnBtnOk() {
    SaveSetting();
    // The choice is already stored at this point, so it persists even where no level controller is
    // found.
    if (GameController3* gc = GameController3::Find(engine())) gc->SetManualTransmission(transmission_);
}

void ToggleTransmission::Reflect(engine::TypeBuilder<ToggleTransmission>& t) {
    t.Field("toggleTransmission", &ToggleTransmission::toggleTransmission);
}
