/*
 * Decides whether a colour's day timer applies and keeps its deadline in Prefs. Awake turns the
 * timer off for an open colour or a locked car, Start runs Check if it is still on, and Check
 * loads or creates the moment that GetRemainingTime counts down to.
 */
#include "profile/DailyBonus.h"

#include "platform/core/Log.h"
#include "platform/core/Prefs.h"

using engine::LocalClock;
using engine::Prefs;

void DailyBonus::Reflect(engine::TypeBuilder<DailyBonus>& t) {
    t.Field("carNum", &DailyBonus::carNum)
        .Field("colorNum", &DailyBonus::colorNum)
        .Field("timer", &DailyBonus::timer)
        .Field("timer2", &DailyBonus::timer2)
        .Field("isWorked", &DailyBonus::isWorked);
}

std::string DailyBonus::LastPlayTimeKey() const {
    return LAST_PLAY_TIME_PREFIX + std::to_string(carNum) + "_" + std::to_string(colorNum);
}

void DailyBonus::Awake() {
    const std::string stateKey = "ColorState_" + std::to_string(carNum) + "_" + std::to_string(colorNum);
    // The colour is open already.
    if (Prefs::HasKey(stateKey) && Prefs::GetInt(stateKey) == 0) isWorked = false;
    // Car 0 is always unlocked; other cars only once they carry their "Open" entry.
    if (carNum != 0 && !Prefs::HasKey("Car" + std::to_string(carNum) + "Open")) isWorked = false;
}

void DailyBonus::Start() {
    // With the timer off no deadline is loaded, so dateLate keeps its initial 0 and the remaining
    // time is negative.
    if (isWorked) Check();
}

void DailyBonus::PlayerBuyedCar() {
    isWorked = true;
    Check();
}

void DailyBonus::Check() {
    dateNow = LocalClock::NowTicks();
    dateLate = dateNow;
    const std::string key = LastPlayTimeKey();
    if (Prefs::HasKey(key)) {
        const std::string text = Prefs::GetString(key);
        // A stored deadline is kept even when it has passed; only unreadable text falls through
        // and is overwritten.
        if (LocalClock::ParseText(text, dateLate)) return;
        engine::Log::Error("Unreadable day timer " + key + " (\"" + text + "\"); starting a new day");
    }
    dateLate = dateNow + engine::TimeSpan::FromDays(1).ticks;
    Prefs::SetString(key, LocalClock::ToText(dateLate));
}

engine::TimeSpan DailyBonus::GetRemainingTime() const {
    return {dateLate - LocalClock::NowTicks()};
}
