#pragma once
// The player car's input component: once per physics step it turns the driving screen's state
// (InputManager3) into throttle, brake, handbrake and steer of the car's vehicle controller,
// automatic (the brake pedal reverses a stopped car) or manual (the D/N/R selector), with no
// throttle while the fuel is empty, and carries out requested resets.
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

  private:
    void Drive();
    bool fuelEnded_ = false;
    bool warnedNoManager_ = false;
    int64_t lastDrivenStep_ = -1;
};
