/*
 * Keeps a car's lamp, horn and siren state and applies it to scene objects. Requests arrive as
 * direct calls or as the messages registered in Awake, and the signal setters update the flags and
 * lamp objects together. Start must run before the siren can be toggled, unless a pick-up or
 * SetBlinker has supplied the Blinker. SetPoliceHorn starts a countdown that Update runs down, and
 * EndSiren then restores the regular horn. The horn sounds by enabling its audio source, so that
 * source stays disabled between presses.
 */
#include "vehicle/CarBehaviour.h"

#include <cmath>
#include <string>

#include "input/ToggleHands.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "vehicle/DrivingSceneController.h"

namespace {

// Scene-bound buttons may pass a bool (set) or nothing (toggle).
template <class Toggle, class Set>
engine::Component::MessageHandler ToggleOrSet(Toggle toggle, Set set) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing. A bool sets
    // directly, an int sets on when it is not 0, and anything else, including an empty argument,
    // toggles.
    return [toggle, set](const std::any& arg) {
        if (const bool* b = std::any_cast<bool>(&arg))
            set(*b);
        else if (const int* i = std::any_cast<int>(&arg))
            set(*i != 0);
        else
            toggle();
    };
}

}  // namespace

void CarBehaviour::SetObjectActive(const engine::Ref<engine::GameObject>& go, bool active) {
    // An object already in the wanted state is left alone, which lets Update call this every frame
    // without switching it again.
    if (go && go->activeSelf() != active) go->SetActive(active);
}

void CarBehaviour::Awake() {
    RegisterMessage("Emergency", ToggleOrSet([this] { Emergency(); }, [this](bool v) { Emergency(v); }));
    RegisterMessage("LeftLight", ToggleOrSet([this] { LeftLight(); }, [this](bool v) { LeftLight(v); }));
    RegisterMessage("RightLight", ToggleOrSet([this] { RightLight(); }, [this](bool v) { RightLight(v); }));
    RegisterMessage("FrontLight", ToggleOrSet([this] { FrontLight(); }, [this](bool v) { FrontLight(v); }));
    RegisterMessage("Horn", [this](const std::any&) { Horn(); });
    RegisterMessage("HornStop", [this](const std::any&) { HornStop(); });
    RegisterMessage("Siren", [this](const std::any&) { Siren(); });
}

void CarBehaviour::Start() {
    SetObjectActive(leftLight, emergencyOn);
    SetObjectActive(rightLight, emergencyOn);
    SetObjectActive(frontLights, frontLightOn);
    SetObjectActive(blinkerObj, false);
    SetRegularHorn();
    controller = gameObject().GetComponentInParent<engine::VehicleController>(true);
    blinker_ = blinkerObj ? blinkerObj->GetComponent<Blinker>() : nullptr;
    // The bar's Blinker starts disabled, so showing the bar later does not by itself start the
    // flashing and siren; Siren does that.
    if (blinker_) blinker_->SetEnabled(false);

    handsChanged_ = ToggleHands::OnHandsVisibilityChanged().Subscribe(
        [this](bool visible) { SetObjectActive(hands, visible); });
    // The subscription covers later changes only, so the present visibility is applied once here.
    if (hands) SetObjectActive(hands, ToggleHands::IsHandsVisible());
}

void CarBehaviour::OnDestroy() {
    // The handler captures `this`, so the subscription must not outlive the component.
    handsChanged_.Reset();
}

// Hazards use the same two lamp objects as the turn signals, so both signal flags are cleared
// whether the hazards go on or off.
void CarBehaviour::Emergency(bool value) {
    leftLightOn = false;
    rightLightOn = false;
    emergencyOn = value;
    SetObjectActive(leftLight, value);
    SetObjectActive(rightLight, value);
}

// With hazards on, the toggle finds leftLightOn false and passes true: the hazard flag clears, the
// right lamp goes dark and the left lamp simply stays active.
void CarBehaviour::LeftLight(bool value) {
    emergencyOn = false;
    rightLightOn = false;
    SetObjectActive(rightLight, false);
    leftLightOn = value;
    SetObjectActive(leftLight, value);
}

void CarBehaviour::RightLight(bool value) {
    emergencyOn = false;
    leftLightOn = false;
    SetObjectActive(leftLight, false);
    rightLightOn = value;
    SetObjectActive(rightLight, value);
}

void CarBehaviour::FrontLight(bool value) {
    // The flag changes even when there are no headlights, so the next toggle still flips it.
    frontLightOn = value;
    if (!frontLights) {
        engine::Log::Warning("CarBehaviour on '" + gameObject().name() + "': no headlights to switch");
        return;
    }
    SetObjectActive(frontLights, value);
}

void CarBehaviour::AdvancePoliceHornClip() {
    if (policeHornClip.empty()) {
        if (!warnedNoPoliceClips_) {
            engine::Log::Warning("CarBehaviour on '" + gameObject().name() + "': no police horn clips");
            warnedNoPoliceClips_ = true;
        }
        return;
    }
    // Steps before choosing: with three clips, index 0 leads to 1, 2 and then 0 again. The range
    // check also brings a negative or too large stored index back to 0.
    curPoliceHornClip += 1;
    if (curPoliceHornClip >= static_cast<int>(policeHornClip.size()) || curPoliceHornClip < 0)
        curPoliceHornClip = 0;
    if (hornSource_) hornSource_->clip = policeHornClip[static_cast<size_t>(curPoliceHornClip)];
}

void CarBehaviour::SetHornEnabled(bool value) {
    if (!hornSource_) SetRegularHorn();
    engine::audio::AudioSource* source = hornSource_.get();
    if (!source) return;
    // A visible light bar selects the police horn, which plays once per press; the regular horn
    // loops for as long as it is held.
    if (blinkerObj && blinkerObj->activeInHierarchy()) {
        AdvancePoliceHornClip();
        source->loop = false;
    } else {
        source->loop = true;
    }
    // The source starts its clip from the beginning when it becomes enabled and stops when disabled.
    const bool wasEnabled = source->enabled();
    source->SetEnabled(value);
    // Covers a source without playOnAwake, which enabling alone would not start. A repeated press
    // finds it already enabled and does not restart the clip.
    if (value && !wasEnabled && !source->playOnAwake && source->isActiveAndEnabled()) source->Play();
}

void CarBehaviour::Siren() {
    if (blinker_) blinker_->SetEnabled(!blinker_->enabled());
}

void CarBehaviour::SetRegularHorn() {
    engine::audio::AudioSource* source = hornSource_.get();
    // A source that was put on the light bar for a pick-up would be silent once the bar is hidden.
    if (source && blinkerObj && source->transform().IsChildOf(blinkerObj->transform())) source = nullptr;
    if (!source) {
        source = gameObject().AddComponent<engine::audio::AudioSource>();
        // Disabled first, because enabling is what sounds the horn; playOnAwake then makes that
        // enabling start the clip.
        source->SetEnabled(false);
        source->playOnAwake = true;
        hornSource_ = source;
    }
    // Set on a reused source too, since a pick-up leaves a police clip on it.
    source->clip = regularHornClip;
}

void CarBehaviour::SetPoliceHorn(float time) {
    if (!blinkerObj) {
        engine::Log::Error("CarBehaviour on '" + gameObject().name() +
                           "': no police light bar for the siren pick-up");
        return;
    }
    SetObjectActive(blinkerObj, true);
    // The car's own source from Start is normally reused; one is added to the light bar only when
    // there is none.
    if (!hornSource_) {
        auto* source = blinkerObj->AddComponent<engine::audio::AudioSource>();
        source->SetEnabled(false);
        source->playOnAwake = true;
        hornSource_ = source;
    }
    if (!blinker_) blinker_ = blinkerObj->GetComponent<Blinker>();
    // The Blinker is held off after the bar appears, so the pick-up gives the police horn while
    // flashing waits for Siren.
    if (blinker_)
        blinker_->SetEnabled(false);
    else
        engine::Log::Warning("CarBehaviour on '" + gameObject().name() + "': the light bar has no Blinker");
    AdvancePoliceHornClip();
    sirenTaked_ = true;
    // Only exactly 0 selects the default: with sirenTime 20, a time of 0 gives 20 and a time of 5
    // gives 5. A negative time ends the pick-up at the next Update.
    sirenTimer = time == 0 ? sirenTime : time;
}

// Clearing sirenTaked_ stops the countdown in Update, so this runs once per pick-up. A missing
// level controller only costs a warning; the car's own state is already restored by then.
void CarBehaviour::EndSiren() {
    sirenTimer = 0;
    sirenTaked_ = false;
    SetRegularHorn();
    SetObjectActive(blinkerObj, false);
    if (DrivingSceneController* main = DrivingSceneController::Find(engine()))
        main->HideSirenButton();
    else
        engine::Log::Warning(
            "CarBehaviour: no level controller on the object tagged MAIN to hide the siren button");
}

void CarBehaviour::Update() {
    if (sirenTaked_) {
        sirenTimer -= engine().time().deltaTime;
        if (sirenTimer < 0) EndSiren();
    }
    if (stopLight) {
        const engine::VehicleController* c = controller.get();
        // The absolute speed makes reversing count as moving: at -3 the lamps show only while the
        // brake is pressed. A car standing still shows them without braking, and without a
        // controller they stay off.
        const bool braking = c && (c->brakeInput > 0 || std::fabs(c->speed()) < stopSpeedTreshold);
        SetObjectActive(stopLight, braking);
    }
}

// The horn source is private, so it is exposed through a getter and setter pair. The siren
// countdown and its flag are not listed, so a running pick-up is not part of the reflected data.
void CarBehaviour::Reflect(engine::TypeBuilder<CarBehaviour>& t) {
    t.Field("leftLight", &CarBehaviour::leftLight)
        .Field("rightLight", &CarBehaviour::rightLight)
        .Field("stopLight", &CarBehaviour::stopLight)
        .Field("frontLights", &CarBehaviour::frontLights)
        .Field("blinkerObj", &CarBehaviour::blinkerObj)
        .Field("sirenTime", &CarBehaviour::sirenTime)
        .Field("stopSpeedTreshold", &CarBehaviour::stopSpeedTreshold)
        .Field("regularHornClip", &CarBehaviour::regularHornClip)
        .Field("policeHornClip", &CarBehaviour::policeHornClip)
        .Field("hands", &CarBehaviour::hands)
        .Field("emergencyOn", &CarBehaviour::emergencyOn)
        .Field("leftLightOn", &CarBehaviour::leftLightOn)
        .Field("rightLightOn", &CarBehaviour::rightLightOn)
        .Field("frontLightOn", &CarBehaviour::frontLightOn)
        .Field("curPoliceHornClip", &CarBehaviour::curPoliceHornClip)
        .Property<engine::Ref<engine::audio::AudioSource>>(
            "hornSource", [](const CarBehaviour& c) { return c.hornSource_; },
            [](CarBehaviour& c, const engine::Ref<engine::audio::AudioSource>& s) { c.hornSource_ = s; });
}
