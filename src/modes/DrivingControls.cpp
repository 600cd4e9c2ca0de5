/*
 * Turns touch, keyboard and gamepad input into one control state and into the messages that the
 * screen's buttons send. Held buttons arrive as message pairs that set flags, and each frame those
 * flags are merged with the keys and written to InputManager3. Update picks one set of menu keys
 * according to what is on screen, then runs the driving part. The pause state is read once and
 * handed on, so both halves of a frame agree on it.
 */
#include "modes/DrivingControls.h"

#include <algorithm>
#include <cmath>

#include "app/GraphicQuality.h"
#include "input/ControlTypeEnum.h"
#include "input/InputManager3.h"
#include "input/ToggleHands.h"
#include "input/ToggleShadows.h"
#include "modes/GuiController3.h"
#include "modes/RaceInfoHolder.h"
#include "modes/ToggleCarDamage.h"
#include "modes/ToggleControls.h"
#include "modes/ToggleTransmission.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"

using engine::input::GamepadAxis;
using engine::input::GamepadButton;
using engine::input::Key;

namespace {
// A panel counts as shown only if its parents are active too; an unset reference counts as hidden.
bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }
void Flip(engine::ui::Toggle* t) {
    if (t) t->SetIsOn(!t->IsOn());
}
void SwitchOn(engine::ui::Toggle* t) {
    if (t) t->SetIsOn(true);
}
}  // namespace

void DrivingControls::Awake() {
    // Ties a press message and its release message to one flag through a member pointer. The flag
    // keeps its value between frames, and Drive combines it with the keys, so letting go of a key
    // does not release a pedal still held on screen.
    auto hold = [this](const char* down, const char* up, bool DrivingControls::*flag) {
        RegisterMessage(down, [this, flag](const std::any&) { this->*flag = true; });
        RegisterMessage(up, [this, flag](const std::any&) { this->*flag = false; });
    };
    hold("OnGasDown", "OnGasUp", &DrivingControls::gasHeld_);
    hold("OnBrakeDown", "OnBrakeUp", &DrivingControls::brakeHeld_);
    hold("OnLeftDown", "OnLeftUp", &DrivingControls::leftHeld_);
    hold("OnRightDown", "OnRightUp", &DrivingControls::rightHeld_);
    // The gear keys in Drive send these same messages, so a key and an on-screen button take one
    // path to the input manager.
    RegisterMessage("OnGearUp", [this](const std::any&) {
        if (auto* im = input_.get()) im->GearUp();
    });
    RegisterMessage("OnGearDown", [this](const std::any&) {
        if (auto* im = input_.get()) im->GearDown();
    });
    input_ = GetComponent<InputManager3>();
    gui_ = GetComponent<GuiController3>();
}

void DrivingControls::Send(const char* message) { gameObject().SendMessage(message); }

void DrivingControls::Update() {
    GuiController3* gui = gui_.get();
    // Decided once per frame, so that a key that closes the pause menu does not reopen it.
    const bool paused = gui && Shown(gui->pauseGui);
    if (gui) {
        if (paused) {
            // The options panel is asked first and claims the frame while it is open, so R, G or M
            // cannot trigger the pause menu beneath it.
            if (!OptionsKeys(*gui)) PauseMenuKeys(*gui);
        } else if (!DialogKeys(*gui) && gui->raceInfoHolder && gui->raceInfoHolder->gameObject().activeInHierarchy() &&
                   engine::input::InputSystem::Of(engine()).GetKeyDown(Key::Return)) {
            Send("OnRaceStartButtonClick");
        }
    }
    // Runs during a pause too, so a pedal or key released in the menu does not stay pressed in the
    // control state.
    Drive(paused);
    if (auto* text = gearText.get(); text && input_) {
        static const char* const kGears[] = {"D", "N", "R"};
        const int gear = input_->TransmissionInput();
        // A gear outside 0 to 2 shows an empty text instead of reading past the table.
        text->SetText(gear >= 0 && gear < 3 ? kGears[gear] : "");
    }
}

void DrivingControls::Drive(bool paused) {
    GuiController3* gui = gui_.get();
    const auto& in = engine::input::InputSystem::Of(engine());
    const bool pad = in.gamepadConnected();
    const float padSteer = pad ? in.GetAxis(GamepadAxis::LeftX) : 0.f;
    // The stick works as a pair of keys here: -0.5 is a full left press, while -0.2 falls inside
    // the threshold and does nothing.
    const bool keyLeft = in.GetKey(Key::LeftArrow) || in.GetKey(Key::A) || padSteer < -0.3f;
    const bool keyRight = in.GetKey(Key::RightArrow) || in.GetKey(Key::D) || padSteer > 0.3f;
    InputManager3* im = input_.get();
    if (im) {
        im->SetAccelerate(gasHeld_ || in.GetKey(Key::UpArrow) || in.GetKey(Key::W) ||
                          (pad && in.GetAxis(GamepadAxis::RightTrigger) > 0.2f));
        im->SetBrake(brakeHeld_ || in.GetKey(Key::DownArrow) || in.GetKey(Key::S) ||
                     (pad && in.GetAxis(GamepadAxis::LeftTrigger) > 0.2f));
        im->SetLeftSteerBtn(leftHeld_ || keyLeft);
        im->SetRightSteerBtn(rightHeld_ || keyRight);
        im->SetHandbrake(in.GetKey(Key::Space) || (pad && in.GetButton(GamepadButton::South)));
        // With the on-screen wheel the keys turn the steering directly (the wheel itself only
        // follows a finger or the mouse); tilt is emulated from the same keys by the input system.
        if (im->ControlType() == static_cast<int>(ControlTypeEnum::SteeringWheel)) {
            // Left and right pressed together cancel out to 0.
            const float wanted = (keyLeft ? -1.f : 0.f) + (keyRight ? 1.f : 0.f);
            const float before = keySteer_;
            // Moves towards the target at a limited rate: with a speed of 3, a frame of 1/60 s
            // adds 0.05, so full lock takes a third of a second. Releasing the key brings it back
            // at the same rate.
            keySteer_ = engine::MoveTowards(keySteer_, wanted, keySteerSpeed * engine().time().unscaledDeltaTime);
            // The old value is tested so that the final step back to 0 is still written. After
            // that the keys write nothing, which leaves the steering to the on-screen wheel.
            if (wanted != 0 || before != 0) im->SetSteer(keySteer_);
        }
    }
    // The control state above is refreshed in every case; the one-shot actions below are for
    // driving only. P is also a pause menu key, so handling it here during a pause would send a
    // second message for one press.
    if (paused) return;

    if (in.GetKeyDown(Key::L) || (pad && in.GetButtonDown(GamepadButton::DPadUp))) Send("OnBtnFrontLight");
    if (in.GetKeyDown(Key::Q) || (pad && in.GetButtonDown(GamepadButton::LeftShoulder))) Send("OnBtnLeftLight");
    if (in.GetKeyDown(Key::E) || (pad && in.GetButtonDown(GamepadButton::RightShoulder))) Send("OnBtnRightLight");
    if (in.GetKeyDown(Key::Z) || (pad && in.GetButtonDown(GamepadButton::DPadDown))) Send("OnBtnEmergency");
    // The key follows the button: while the siren button is hidden, the key does nothing.
    if ((in.GetKeyDown(Key::X) || (pad && in.GetButtonDown(GamepadButton::Back))) && gui && Shown(gui->sirenBtn))
        Send("OnBtnSirene");
    if (in.GetKeyDown(Key::C) || (pad && in.GetButtonDown(GamepadButton::West))) Send("OnBtnChangeCam");
    if (in.GetKeyDown(Key::R) || (pad && in.GetButtonDown(GamepadButton::East))) Send("OnBtnResetCar");
    if (in.GetKeyDown(Key::G) || (pad && in.GetButtonDown(GamepadButton::DPadRight))) Send("OnGearUp");
    if (in.GetKeyDown(Key::F) || (pad && in.GetButtonDown(GamepadButton::DPadLeft))) Send("OnGearDown");
    if (in.GetKeyDown(Key::P) || (pad && in.GetButtonDown(GamepadButton::Start))) Send("SetPause");
    // The horn sends a message only when its state changes, once on press and once on release.
    // hornHeld_ is not updated during a pause, so a horn released there sends its release message
    // in the first frame after it.
    const bool horn = in.GetKey(Key::H) || (pad && in.GetButton(GamepadButton::North));
    if (horn && !hornHeld_) Send("OnBtnHorn");
    if (!horn && hornHeld_) Send("OnBtnHornUp");
    hornHeld_ = horn;
}

bool DrivingControls::PauseMenuKeys(GuiController3&) {
    const auto& in = engine::input::InputSystem::Of(engine());
    const bool pad = in.gamepadConnected();
    // Once the arrows have walked to a button, Return and the South button press that one.
    const auto* ui = engine().GetSubsystem<engine::ui::UiSystem>();
    const bool walking = ui && ui->navigationFocusVisible();
    // Tested as one else-if chain, so two keys pressed in the same frame lead to a single action.
    if ((!walking && (in.GetKeyDown(Key::Return) || (pad && in.GetButtonDown(GamepadButton::South)))) ||
        in.GetKeyDown(Key::P) || (pad && in.GetButtonDown(GamepadButton::Start)))
        Send("OnBtnContinue");
    else if (in.GetKeyDown(Key::R)) Send("OnBtnRestart");
    else if (in.GetKeyDown(Key::G)) Send("OnBtnGarage");
    else if (in.GetKeyDown(Key::M)) Send("OnBtnMenu");
    else if (in.GetKeyDown(Key::O) || (pad && in.GetButtonDown(GamepadButton::North))) Send("OnBtnOptions");
    else return false;
    return true;
}

bool DrivingControls::OptionsKeys(GuiController3& gui) {
    // True means the panel is open, not that a key was pressed; the caller uses it to hold back
    // the pause menu's keys.
    if (!Shown(gui.optionsPanel)) return false;
    const auto& in = engine::input::InputSystem::Of(engine());
    engine::GameObject& panel = *gui.optionsPanel;
    auto* controls = panel.GetComponentInChildren<ToggleControls>(true);
    if (controls) {
        // These three are switched on rather than flipped, so pressing the number of the current
        // choice again does not turn it off. The independent options below are flipped.
        if (in.GetKeyDown(Key::Alpha1)) SwitchOn(controls->toggleGSensor.get());
        if (in.GetKeyDown(Key::Alpha2)) SwitchOn(controls->toggleArrows.get());
        if (in.GetKeyDown(Key::Alpha3)) SwitchOn(controls->toggleWheel.get());
    }
    if (auto* t = panel.GetComponentInChildren<ToggleTransmission>(true); t && in.GetKeyDown(Key::T))
        Flip(t->toggleTransmission.get());
    if (auto* t = panel.GetComponentInChildren<ToggleCarDamage>(true); t && in.GetKeyDown(Key::K))
        Flip(t->toggleCarDamage.get());
    if (auto* t = panel.GetComponentInChildren<ToggleHands>(true); t && in.GetKeyDown(Key::N)) Flip(t->toggle.get());
    if (auto* t = panel.GetComponentInChildren<ToggleShadows>(true); t && in.GetKeyDown(Key::B)) Flip(t->toggle.get());
    if (auto* q = panel.GetComponentInChildren<QualityOption>(true); q && in.GetKeyDown(Key::Q)) q->Step(1);
    const bool pad = in.gamepadConnected();
    const auto* ui = engine().GetSubsystem<engine::ui::UiSystem>();
    const bool walking = ui && ui->navigationFocusVisible();
    if (!walking && (in.GetKeyDown(Key::Return) || (pad && in.GetButtonDown(GamepadButton::South)))) {
        // The choices are confirmed before the close message goes out, in the same order each
        // time. A part that the panel does not have is skipped.
        if (controls) controls->OnBtnOkSelectedControls();
        if (auto* t = panel.GetComponentInChildren<ToggleTransmission>(true)) t->OnBtnOk();
        if (auto* t = panel.GetComponentInChildren<ToggleCarDamage>(true)) t->OnBtnOk();
        Send("OnBtnCloseOptions");
    }
    return true;
}

bool DrivingControls::DialogKeys(GuiController3& gui) {
    const auto& in = engine::input::InputSystem::Of(engine());
    if (Shown(gui.refuelWithCansDialog)) {
        if (in.GetKeyDown(Key::Return)) Send("BuyGasoline");
        else if (in.GetKeyDown(Key::Backspace)) Send("OnBtnCloseFuelDialog");
        // Returned even when no key was pressed, since an open dialog blocks the race start key.
        // The can dialog is tested first, so its keys win if both dialogs are shown.
        return true;
    }
    if (Shown(gui.helpWhenFuelEnded)) {
        if (in.GetKeyDown(Key::Alpha1)) Send("OnBtnRefuel");
        else if (in.GetKeyDown(Key::Alpha2)) Send("RefuelWithCans");
        return true;
    }
    return false;
}
