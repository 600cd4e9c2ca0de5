/*
 * Feeds a car's controller with throttle, brake, steer and handbrake taken from InputManager3.
 * OnEnable registers this component as the controller's input provider, so ProvideInput normally
 * triggers Drive, with FixedUpdate as the fallback. Drive reads the pedals, applies the gear
 * selector or the automatic reverse logic, works out the steer and writes the results. Reset
 * requests wait in m_doReset until Drive carries them out.
 */
#include "input/VehicleStandardInput.h"

#include <algorithm>
#include <cmath>

#include "input/ControlTypeEnum.h"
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
    // Another provider may have taken over since; only our own registration is withdrawn.
    if (VehicleController* vc = target.get())
        if (vc->inputProvider() == this) vc->SetInputProvider(nullptr);
}

void VehicleStandardInput::Update() {
    // A key press is visible for one frame, which may contain no physics step, so it is latched
    // for the next Drive.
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
    // ProvideInput and FixedUpdate can both get here in one step; a second pass would advance the
    // steering ramp twice. The step number is rounded because the division of times may land just
    // beside a whole number.
    if (step == lastDrivenStep_) return;
    lastDrivenStep_ = step;

    InputManager3* im = inputMngr.get();
    // The missing manager is reported once, but Drive goes on: zero inputs are written and a
    // pending reset still runs.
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
        // Speed is signed, negative when rolling backwards. Above 0.1 the brake pedal brakes; at
        // or below it the same pedal means reverse throttle, and it wins when both pedals are
        // down.
        const float v = vc->speed();
        const bool brakePedal = brake > 0;
        const bool throttlePedal = throttle > 0;
        if (v > 0.1f) {
            // Pedals as they are.
        } else if (brakePedal) {
            throttle = -1;
            brake = 0;
        } else if (throttlePedal) {
            // Rolling backwards at -3, the throttle pedal brakes first; from -0.1 upwards it
            // drives forwards.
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
    float steer = im ? im->Steer() : 0.f;
    if (im && im->ControlType() == static_cast<int>(ControlTypeEnum::Arrows)) {
        // A deflected stick takes precedence over the arrow buttons.
        if (std::fabs(im->SteerAxis()) > 0.01f) {
            steer = Clamp(im->SteerAxis(), -1.f, 1.f);
            buttonSteer_ = steer;  // letting go of the stick hands over without a jump
        } else {
            buttonSteer_ =
                RampButtonSteer(buttonSteer_, im->ArrowLerper(), vc->speed(), engine().time().fixedDeltaTime);
            steer = buttonSteer_;
        }
    }
    vc->steerInput = steer;
    vc->handbrakeInput = im && im->Handbrake() ? 1.f : 0.f;
    // An empty tank removes drive in both directions, while brake, handbrake and steering keep
    // working.
    vc->throttleInput = fuelEnded_ ? 0.f : throttle;
    vc->brakeInput = brake;
    if (m_doReset) {
        vc->ResetVehicle();
        m_doReset = false;
    }
}

// With the default settings at speed 15, k is 0.5 and the rate 2.45 per second. For dt 0.02 a held
// button adds 0.049, while a released one returns 0.1225 towards the centre.
float VehicleStandardInput::RampButtonSteer(float current, float target, float speed, float dt) const {
    // The lower bound keeps a zero buttonSteerSpeed from dividing by zero.
    const float k = Clamp01(std::fabs(speed) / std::max(0.1f, buttonSteerSpeed));
    const float rate = buttonSteerRate + (buttonSteerRateAtSpeed - buttonSteerRate) * k;
    // Towards the centre (released, or turning the other way until it passes the centre) is faster.
    const bool centring = target == 0 || current * target < 0;
    const float step = rate * (centring ? buttonCentreFactor : 1.f) * dt;
    const float goal = centring ? 0.f : target;
    const float next = MoveTowards(current, goal, step);
    // When a reversal reaches the centre within this step, half a normal step is spent on the new
    // side. From 0.05 towards -1 at rate 2.45 and dt 0.02, the result is -0.0245 instead of a stop
    // at 0.
    return centring && target != 0 && next == 0 ? MoveTowards(0.f, target, rate * dt * 0.5f) : next;
}

void VehicleStandardInput::Reflect(TypeBuilder<VehicleStandardInput>& t) {
    t.Field("target", &VehicleStandardInput::target)
        .Field("continuousForwardAndReverse", &VehicleStandardInput::continuousForwardAndReverse)
        .Field("resetVehicleKey", &VehicleStandardInput::resetVehicleKey)
        .Field("inputMngr", &VehicleStandardInput::inputMngr)
        .Field("buttonSteerRate", &VehicleStandardInput::buttonSteerRate)
        .Field("buttonSteerRateAtSpeed", &VehicleStandardInput::buttonSteerRateAtSpeed)
        .Field("buttonSteerSpeed", &VehicleStandardInput::buttonSteerSpeed)
        .Field("buttonCentreFactor", &VehicleStandardInput::buttonCentreFactor);
}
