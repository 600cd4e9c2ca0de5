/*
 * Keeps a pending yes or no in carDamage_, which the toggle's message changes in memory only. The
 * OK message writes it to the preferences and passes it to the level controller, so until then the
 * stored value stands.
 */
#include "modes/ToggleCarDamage.h"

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

void ToggleCarDamage::Awake() {
    RegisterMessage("OnToggleCarDamage", [this](const std::any& a) { carDamage_ = BoolArg(a, !carDamage_); });
    RegisterMessage("OnBtnOk", [this](const std::any&) { OnBtnOk(); });
    LoadSetting();
}

void ToggleCarDamage::LoadSetting() {
    // Damage is off when nothing is stored; a stored 2 also reads as off, though carDamageInt
    // keeps the 2 until the next save.
    carDamageInt = Prefs::GetInt(Constants::CAR_DAMAGE_PREF, 0);
    carDamage_ = carDamageInt == 1;
    Show(toggleCarDamage, carDamage_);
}

void ToggleCarDamage::SaveSetting() {
    carDamageInt = carDamage_ ? 1 : 0;
    Store(Constants::CAR_DAMAGE_PREF, carDamageInt);
}

void ToggleCarDamage::OnBtnOk() {
    SaveSetting();
    if (GameController3* gc = GameController3::Find(engine())) gc->SetCarDamage(carDamage_);
}

void ToggleCarDamage::Reflect(engine::TypeBuilder<ToggleCarDamage>& t) {
    t.Field("toggleCarDamage", &ToggleCarDamage::toggleCarDamage);
}
