#pragma once
// The player car's input component: once per physics step it turns the driving screen's state
// (InputManager3) into throttle, brake, handbrake and steer of the car's vehicle controller,
// automatic (the brake pedal reverses a stopped car) or manual (the D/N/R selector), with no
// throttle while the fuel is empty, and carries out requested resets.
//
// Steering buttons (the arrow scheme: keys or touch arrows) are digital, so the steer they give
// ramps towards full lock at a rate that falls with speed and returns to centre faster than it
// went out: a tap is a small correction at any speed. A proportional device (the stick) steers
// directly.
//
// The step runs at the start of the controller's own step, so that the player's controls are what
// the car drives with, whatever else wrote the inputs before.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/input/KeyCode.h"
#include "platform/vehicle/VehicleController.h"

class InputManager3;

class VehicleStandardInput : public engine::Behaviour, public engine::VehicleInputProvider {
  public:
    engine::Ref<engine::VehicleController> target;
    bool continuousForwardAndReverse = true;
    engine::input::Key resetVehicleKey = engine::input::Key::Return;
    engine::Ref<InputManager3> inputMngr;
    float buttonSteerRate = 4.0f;         // steer input per second a held button adds, at rest
    float buttonSteerRateAtSpeed = 0.9f;  // ... at buttonSteerSpeed and above
    float buttonSteerSpeed = 30;          // m/s
    float buttonCentreFactor = 2.5f;      // how much faster the steer returns to centre
    bool m_doReset = false;

    bool FuelEnded() const { return fuelEnded_; }
    void SetFuelEnded(bool ended) { fuelEnded_ = ended; }
    void ResetCar() { m_doReset = true; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    void ProvideInput(engine::VehicleController& vehicle) override;

    static void Reflect(engine::TypeBuilder<VehicleStandardInput>& t);

    // Steer input after one step of `dt` with the buttons asking for `target` (-1, 0, 1) at
    // forward speed `speed`, from `current`.
    float RampButtonSteer(float current, float target, float speed, float dt) const;

  private:
    void Drive();
    float buttonSteer_ = 0;
    bool fuelEnded_ = false;
    bool warnedNoManager_ = false;
    int64_t lastDrivenStep_ = -1;
};
