#include "modes/ToggleTransmission.h"

#include "app/Constants.h"
#include "modes/GameController3.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"

using engine::Prefs;

namespace {
void Show(const engine::Ref<engine::ui::Toggle>& toggle, bool on) {
    if (auto* t = toggle.get()) t->SetIsOnWithoutNotify(on);
}
void Store(const std::string& key, int value) {
    if (!Prefs::SetInt(key, value)) engine::Log::Warning("Options: \"" + key + "\" could not be stored");
}
// A switch toggle passes its new state.
bool BoolArg(const std::any& arg, bool fallback) {
    if (const bool* b = std::any_cast<bool>(&arg)) return *b;
    return fallback;
}
}  // namespace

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
    transmissionInt = transmission_ ? 1 : 0;
    Store(Constants::TRANSMISSION_PREF, transmissionInt);
}

void ToggleTransmission::OnBtnOk() {
    SaveSetting();
    if (GameController3* gc = GameController3::Find(engine())) gc->SetManualTransmission(transmission_);
}

void ToggleTransmission::Reflect(engine::TypeBuilder<ToggleTransmission>& t) {
    t.Field("toggleTransmission", &ToggleTransmission::toggleTransmission);
}
