/*
 * Feeds one car from InputManager3. OnEnable registers this object as the controller's input
 * provider, so ProvideInput normally leads to Drive, with FixedUpdate as the fallback route. Both
 * can fire in one physics step, so Drive remembers the step number and works once. Resets are only
 * flagged by Update or ResetCar and carried out in Drive.
 */
#include "input/VehicleStandardInput.h"

#include "input/InputManager3.h"
#include "input/TransmissionEnum.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"

using namespace engine;

void VehicleStandardInput::OnEnable() {
    if (!target) target = GetComponent<VehicleController>();
    if (!inputMngr) inputMngr = engine().FindObjectOfType<InputManager3>();
    if (VehicleController* vc = target.get()) vc->SetInputProvider(this);
}

void VehicleStandardInput::OnDisable() {
    if (VehicleController* vc = target.get())
        if (vc->inputProvider() == this) vc->SetInputProvider(nullptr);
}

void VehicleStandardInput::Update() {
    // A key press is seen per frame while Drive runs per physics step; the flag holds it until a
    // step comes.
    if (target && input::InputSystem::Of(engine()).GetKeyDown(resetVehicleKey)) m_doReset = true;
}

void VehicleStandardInput::FixedUpdate() {
    // Normally the controller asks for the input at the start of its step; without that (the
    // controller is off, or belongs to another object) drive from here.
    VehicleController* vc = target.get();
    if (!vc || vc->inputProvider() != this || !vc->isActiveAndEnabled()) Drive();
}

void VehicleStandardInput::ProvideInput(VehicleController& vehicle) {
    if (&vehicle == target.get()) Drive();
}

void VehicleStandardInput::Drive() {
    VehicleController* vc = target.get();
    if (!vc) return;
    // Once per physics step.
    const int64_t step =
        static_cast<int64_t>(std::llround(engine().time().fixedTime / engine().time().fixedDeltaTime));
    // Rounding absorbs floating-point error: at 0.02 s per step, a time of 1.0 gives step 50 even
    // if the quotient is 49.9999. The initial -1 lets step 0 through.
    if (step == lastDrivenStep_) return;
    lastDrivenStep_ = step;

    InputManager3* im = inputMngr.get();
    if (!im) {
        if (!warnedNoManager_) {
            Log::Warning("VehicleStandardInput on " + gameObject().name() +
                         ": no InputManager3 in the scene; the car gets no pedal or steering input");
            warnedNoManager_ = true;
        }
    }
    float throttle = im && im->Accelerate() ? 1.f : 0.f;
    float brake = im && im->Brake() ? 1.f : 0.f;
    if (!continuousForwardAndReverse) {
        // Without a manager the selector counts as 0, which is D.
        switch (static_cast<TransmissionEnum>(im ? im->TransmissionInput() : 0)) {
            case TransmissionEnum::D:
                break;
            case TransmissionEnum::N:
                throttle = 0;
                break;
            case TransmissionEnum::R:
                throttle = -throttle;
                break;
        }
    } else {
        // Automatic mode chooses by speed. At 5 both pedals act as pressed. At 0 the brake pedal
        // gives throttle -1, and it wins if both are down. At -3 the throttle pedal brakes until
        // the speed reaches -0.1, then drives forward.
        const float v = vc->speed();
        const bool brakePedal = brake > 0;
        const bool throttlePedal = throttle > 0;
        if (v > 0.1f) {
            // Pedals as they are.
        } else if (brakePedal) {
            throttle = -1;
            brake = 0;
        } else if (throttlePedal) {
            if (v < -0.1f) {
                throttle = 0;
                brake = 1;
            } else {
                throttle = 1;
                brake = 0;
            }
        } else {
            throttle = 0;
            brake = 0;
        }
    }
    vc->steerInput = im ? im->Steer() : 0.f;
    vc->handbrakeInput = im && im->Handbrake() ? 1.f : 0.f;
    // Empty fuel cuts reverse as well, since reverse is negative throttle; brake and steering
    // still work.
    vc->throttleInput = fuelEnded_ ? 0.f : throttle;
    vc->brakeInput = brake;
    // Several requests before a step merge into one reset, because the flag is cleared after it.
    if (m_doReset) {
        vc->ResetVehicle();
        m_doReset = false;
    }
}

void VehicleStandardInput::Reflect(TypeBuilder<VehicleStandardInput>& t) {
    t.Field("target", &VehicleStandardInput::target)
        .Field("continuousForwardAndReverse", &VehicleStandardInput::continuousForwardAndReverse)
        .Field("resetVehicleKey", &VehicleStandardInput::resetVehicleKey)
        .Field("inputMngr", &VehicleStandardInput::inputMngr);
}
