#pragma once
// Drives one car from an on-screen control template: pedals, a handbrake button, a P/R/N/D
// selector and one of three steering modes (tilt, on-screen wheel, arrow buttons). Once per frame
// (and at once when the selector moves) it writes throttle, brake, steer and handbrake into the
// car's vehicle controller. In P the car stands on full brake whatever the pedals say; in R the one
// throttle pedal drives backwards.
//
// Scene controls reach it by messages: "SetThrottleInput", "SetBrakeInput", "SetHandbrakeInput"
// (0..1, or true/false), "setCurrentTransmissionMode" (0..3) and "Reset".

#include "input/InputMode.h"
#include "input/InputType.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/vehicle/VehicleController.h"

class VehicleMobileInput : public engine::Behaviour {
  public:
    enum class Transmission { P = 0, R = 1, N = 2, D = 3 };

    InputType inputTupe = InputType::ACCELEROMETER;
    engine::Ref<engine::VehicleController> target;  // the first one in the scene when not set
    AcceleromenerInputMode accelerometerInput;
    WheelInputMode wheelInput;
    ArrowsInputMode arrowsInput;
    InputMode* currentInput = nullptr;  // chosen by `inputTupe` when enabled

    float ThrottleInput() const { return throttleInput_; }
    void SetThrottleInput(float v) { throttleInput_ = v; }
    float BrakeInput() const { return brakeInput_; }
    void SetBrakeInput(float v) { brakeInput_ = v; }
    float HandbrakeInput() const { return handbrakeInput_; }
    void SetHandbrakeInput(float v) { handbrakeInput_ = v; }
    int TransInput() const { return transInput_; }
    void SetTransInput(int v) { transInput_ = v; }

    // The selector buttons P, R, N, D: 0, 1, 2, 3. The car gets the change in the same frame.
    void setCurrentTransmissionMode(int mode);
    // Lets go of both pedals and the handbrake.
    void Reset();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<VehicleMobileInput>& t);

  private:
    void Drive();

    float throttleInput_ = 0;
    float brakeInput_ = 0;
    float handbrakeInput_ = 0;
    int transInput_ = static_cast<int>(Transmission::P);
};
