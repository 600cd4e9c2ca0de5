/*
 * Holds one of three steering schemes as a number from 0 to 2 while the player chooses. The toggle
 * messages change only controlType_. The confirm message stores the number first and then hands it
 * to the level controller, if one is found.
 */
#include "modes/ToggleControls.h"

#include <algorithm>

#include "app/Constants.h"
#include "modes/GameController3.h"
#include "modes/OptionToggles.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"

using engine::Prefs;

using options::Show;
using options::Store;

namespace {
// The scheme toggles report on and off; only the one switched on names the choice.
void OnSchemeToggle(ToggleControls& self, const char* message, int scheme) {
    self.RegisterMessage(message, [&self, scheme](const std::any& arg) {
        const bool* on = std::any_cast<bool>(&arg);
        // Ignoring the off message keeps the result independent of message order: going from tilt
        // to wheel gives 2 even if tilt's off arrives last. A message without a bool counts as on.
        if (!on || *on) self.SetControlType(scheme);
    });
}
}  // namespace

void ToggleControls::Awake() {
    OnSchemeToggle(*this, "OnToggleTilt", 0);
    OnSchemeToggle(*this, "OnToggleArrows", 1);
    OnSchemeToggle(*this, "OnToggleWheel", 2);
    RegisterMessage("OnBtnOkSelectedControls", [this](const std::any&) { OnBtnOkSelectedControls(); });
    LoadControlType();
}

void ToggleControls::LoadControlType() {
    const int v = Prefs::GetInt(Constants::CONTROL_TYPE_PREF, 0);
    // A stored 5 becomes 2 and a stored -1 becomes 0, so one of the three toggles always matches.
    controlType_ = std::clamp(v, 0, 2);
    Show(toggleGSensor, controlType_ == 0);
    Show(toggleArrows, controlType_ == 1);
    Show(toggleWheel, controlType_ == 2);
    isInit = true;
}

void ToggleControls::OnBtnOkSelectedControls() {
    // Clamped again because SetControlType takes any int.
    controlType_ = std::clamp(controlType_, 0, 2);
    Store(Constants::CONTROL_TYPE_PREF, controlType_);
    if (GameController3* gc = GameController3::Find(engine())) gc->SetControlType(controlType_);
}

void ToggleControls::Reflect(engine::TypeBuilder<ToggleControls>& t) {
    t.Field("toggleGSensor", &ToggleControls::toggleGSensor)
        .Field("toggleArrows", &ToggleControls::toggleArrows)
        .Field("toggleWheel", &ToggleControls::toggleWheel);
}
