#pragma once
// The desktop side of the driving screen, on the object tagged "MAIN" after InputManager3: it
// merges the held on-screen pedals and arrows with the keyboard and the gamepad into the control
// state, and turns keys into the same messages the screen's buttons send, so that every control
// of the screen, its pause menu, options panel, fuel dialogs and race panel has a key.
//
// Driving: W/Up gas, S/Down brake (reverses a stopped car), A/D or Left/Right steer, Space
// handbrake, H horn, L headlights, Q/E turn signals, Z hazard lights, X siren (once picked up),
// C camera, R reset, G/F gear up/down (manual gears), P or Escape pause.
// Pause menu: Enter continue, R restart, G garage, M menu, O options.
// Options: 1/2/3 tilt/arrows/wheel, T manual gears, K damage, N hands, B shadows, Enter confirm,
// Escape close. Fuel: 1 watch an advert, 2 use a can, Enter fill the tank from the can dialog.
// Race entry: Enter starts the race.
// Gamepad: right/left trigger gas/brake, left stick steer, A handbrake, Y horn, X camera, B reset,
// shoulders turn signals, D-pad up headlights, down hazard, right/left gears, Back siren, Start pause.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Text.h"

class InputManager3;
class GuiController3;

class DrivingControls : public engine::Behaviour {
  public:
    float keySteerSpeed = 3.f;  // steer units per second while a key turns the on-screen wheel
    engine::Ref<engine::ui::Text> gearText;  // optional: the manual gear selector's D, N or R

    void Awake() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<DrivingControls>& t) {
        t.Field("keySteerSpeed", &DrivingControls::keySteerSpeed).Field("gearText", &DrivingControls::gearText);
    }

  private:
    void Drive(bool paused);
    bool PauseMenuKeys(GuiController3& gui);
    bool OptionsKeys(GuiController3& gui);
    bool DialogKeys(GuiController3& gui);
    void Send(const char* message);

    engine::Ref<InputManager3> input_;
    engine::Ref<GuiController3> gui_;
    bool gasHeld_ = false, brakeHeld_ = false, leftHeld_ = false, rightHeld_ = false;
    bool hornHeld_ = false;
    float keySteer_ = 0;
};
