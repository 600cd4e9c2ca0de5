/*
 * Update burns fuel, redraws the gauge and checks the level, then adds pump fuel, then counts down
 * a hidden pump area. Running dry goes through FuelEnded, which stops consumption and tells the
 * car's input. The ways back (full tank, leaving the pump, advert, purchase) settle the amount
 * first and then call Refuel, which stores it and undoes that lock. Awake has to bind the gauge
 * before StartUp or Update can colour it. The gauge and dialog references may be unset and are
 * checked before use.
 */
#include "modes/Gasoline.h"

#include <algorithm>

#include "app/Constants.h"
#include "input/VehicleStandardInput.h"
#include "modes/GasStationPlace.h"
#include "modes/GuiController3.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"

using engine::Vector3;

Gasoline::RewardedAdvert& Gasoline::ShowAdsReward() {
    static RewardedAdvert advert;
    return advert;
}

void Gasoline::Awake() {
    gasoline = engine::Prefs::GetFloat(GASOLINE_PREF, gasoline);
    if (engine::GameObject* main = engine().FindWithTag(Constants::MAIN_TAG)) {
        if (GuiController3* gui = main->GetComponent<GuiController3>()) {
            guiCtrl = gui;
            indicator = gui->gasIndicator;
            level = gui->gasLevel;
            refuelWithCansDialog = gui->refuelWithCansDialog;
            helpWhenFuelEnded = gui->helpWhenFuelEnded;
        }
    }
    // The resting scale is kept now, before a pulse can change it; PausePulse puts it back.
    if (auto* image = level.get()) levelScale_ = image->transform().localScale();
}

void Gasoline::Start() { StartRoutine(StartUp()); }

engine::Routine Gasoline::StartUp() {
    time = timeToSaveGasoline;
    co_await engine::NextFrame{};
    if (gasoline < threshold) {
        SetWarning(true);
        if (gasoline <= 0) FuelEnded();
    } else {
        // CheckLevel acts only when the flag changes, so a start above the threshold needs the
        // normal colour set here.
        SetWarning(false);
    }
}

void Gasoline::Update() {
    const float dt = engine().time().deltaTime;
    if (spend) {
        gasoline -= dt * speedOfUse;
        time -= dt;
        // With the default 0.05 units per second and 30 seconds, about 1.5 units burn between two
        // of these saves.
        if (time < 0) {
            time = timeToSaveGasoline;
            Save();
        }
        if (auto* bar = indicator.get()) {
            Vector3 s = bar->localScale();
            s.x = gasoline / kMax;
            bar->SetLocalScale(s);
        }
        CheckLevel();
    }
    if (refueling) {
        gasoline = std::clamp(gasoline + dt * kPumpRate, 0.f, kMax);
        // The exact comparison works because clamp returns kMax itself once the sum goes past it,
        // as with 99.99 + 0.1.
        if (gasoline == kMax) {
            refueling = false;
            Refuel();
            // Hide the pump area the car filled up at (the first active one when that is unknown).
            GasStationPlace* place = fillingAt_.get();
            if (!place || !place->gameObject().activeInHierarchy()) place = engine().FindObjectOfType<GasStationPlace>();
            if (place) {
                engine::Transform* parent = place->transform().parent();
                engine::GameObject& hide = parent ? parent->gameObject() : place->gameObject();
                // Kept for the timer below, and because GasStationTrigger compares it with its own
                // place and will not reopen that one while the timer runs.
                gasStationPlace = &hide;
                hide.SetActive(false);
                timeToEnableGasStationPlace = kPlaceHiddenSeconds;
            }
            fillingAt_ = nullptr;
        }
    }
    if (timeToEnableGasStationPlace > 0) {
        timeToEnableGasStationPlace -= dt;
        if (timeToEnableGasStationPlace <= 0 && gasStationPlace) gasStationPlace->SetActive(true);
    }
}

void Gasoline::CheckLevel() {
    if (gasoline < threshold) {
        // The warning first: an empty tank shows the warning colour without the pulse.
        if (!lowerThanThreshold) SetWarning(true);
        if (gasoline <= 0) FuelEnded();
    } else if (lowerThanThreshold) {
        SetWarning(false);
    }
}

void Gasoline::SetWarning(bool on) {
    lowerThanThreshold = on;
    if (auto* image = level.get()) image->color = on ? lowLevelColor : normalLevelColor;
    if (on) PlayPulse();
    else PausePulse();
}

void Gasoline::PlayPulse() {
    auto* image = level.get();
    if (!image) return;
    if (pulse_.IsActive()) {
        pulse_.Play();
        return;
    }
    // The tween is relative, so it must begin at the resting scale: from 1 it swings to 1.12 and
    // back without end.
    image->transform().SetLocalScale(levelScale_);
    pulse_ = engine::TweenManager::Get(engine())
                 .Scale(image->transform(), Vector3(0.12f, 0.12f, 0.f), 0.5f)
                 .SetRelative()
                 .SetLoops(-1, engine::LoopType::Yoyo);
}

void Gasoline::PausePulse() {
    if (!pulse_.IsActive()) return;
    pulse_.Kill();
    if (auto* image = level.get()) image->transform().SetLocalScale(levelScale_);
}

// Clearing spend makes Update skip both burning and CheckLevel, so this does not repeat each frame
// while the tank stays empty.
void Gasoline::FuelEnded() {
    spend = false;
    gasoline = 0;
    if (auto* input = GetComponent<VehicleStandardInput>()) input->SetFuelEnded(true);
    if (helpWhenFuelEnded) helpWhenFuelEnded->SetActive(true);
    PausePulse();
}

bool Gasoline::fuelEnded() const {
    const auto* input = GetComponent<VehicleStandardInput>();
    return input && input->FuelEnded();
}

void Gasoline::Refuel() {
    spend = true;
    Save();
    if (auto* input = GetComponent<VehicleStandardInput>()) input->SetFuelEnded(false);
    if (helpWhenFuelEnded) helpWhenFuelEnded->SetActive(false);
}

void Gasoline::Save() {
    if (!engine::Prefs::SetFloat(GASOLINE_PREF, gasoline))
        engine::Log::Warning("Gasoline: the fuel level could not be stored");
}

// Starting leaves consumption as it was: a car with fuel left gains 5 - 0.05 = 4.95 units per
// second at the default rate, while an empty one burns nothing until Refuel.
void Gasoline::SetRefueling(bool on, GasStationPlace* place) {
    refueling = on;
    fillingAt_ = on ? place : nullptr;
    if (!on) Refuel();
}

void Gasoline::OnBtnRefuel() {
    RewardedAdvert& advert = ShowAdsReward();
    if (!advert) {
        engine::Log::Info("Gasoline: no advert service; the refuel button does nothing");
        return;
    }
    // The advert may finish after this car is gone, so the callback holds a Ref and checks it
    // instead of using a raw pointer.
    engine::Ref<Gasoline> self(this);
    advert([self] {
        if (Gasoline* g = self.get()) g->FuelReward();
    });
}

void Gasoline::FuelReward() {
    // 90 + 20 is cut to 100.
    gasoline = std::clamp(gasoline + kRewardAmount, 0.f, kMax);
    Refuel();
}

void Gasoline::BuyGasoline() {
    gasoline = kMax;
    Refuel();
}

// Opens the dialog only under the low-level warning, in place of the help message; no fuel is
// added here.
void Gasoline::RefuelWithCans() {
    if (!lowerThanThreshold) return;
    if (refuelWithCansDialog) refuelWithCansDialog->SetActive(true);
    if (helpWhenFuelEnded) helpWhenFuelEnded->SetActive(false);
}

void Gasoline::Reflect(engine::TypeBuilder<Gasoline>& t) {
    t.Field("gasoline", &Gasoline::gasoline)
        .Field("threshold", &Gasoline::threshold)
        .Field("normalLevelColor", &Gasoline::normalLevelColor)
        .Field("lowLevelColor", &Gasoline::lowLevelColor)
        .Field("speedOfUse", &Gasoline::speedOfUse)
        .Field("timeToSaveGasoline", &Gasoline::timeToSaveGasoline)
        .Field("indicator", &Gasoline::indicator)
        .Field("level", &Gasoline::level)
        .Field("refuelWithCansDialog", &Gasoline::refuelWithCansDialog)
        .Field("helpWhenFuelEnded", &Gasoline::helpWhenFuelEnded);
}
