/*
 * Collects pedal, handbrake and selector values from messages into private fields, and copies them
 * to the car in Drive. OnEnable picks the car and the steering source; Drive then runs from Update
 * and from each selector change.
 */
#include "input/VehicleMobileInput.h"

#include <any>

#include "platform/core/Engine.h"

namespace {

// Accepts the argument types a control may send: 0.4f stays 0.4, int 1 becomes 1, true becomes 1.
// An argument of another type counts as a released pedal. Values are not clamped.
float PedalValue(const std::any& arg) {
    if (const float* f = std::any_cast<float>(&arg)) return *f;
    if (const int* i = std::any_cast<int>(&arg)) return static_cast<float>(*i);
    if (const bool* b = std::any_cast<bool>(&arg)) return *b ? 1.f : 0.f;
    return 0.f;
}

}  // namespace

void VehicleMobileInput::Awake() {
    accelerometerInput.engine = &engine();
    RegisterMessage("SetThrottleInput", [this](const std::any& a) { SetThrottleInput(PedalValue(a)); });
    RegisterMessage("SetBrakeInput", [this](const std::any& a) { SetBrakeInput(PedalValue(a)); });
    RegisterMessage("SetHandbrakeInput", [this](const std::any& a) { SetHandbrakeInput(PedalValue(a)); });
    // A float position is truncated, so 2.0 selects 2. Unlike the pedals, an argument of another
    // type is ignored and the selector stays put.
    RegisterMessage("setCurrentTransmissionMode", [this](const std::any& a) {
        if (const int* i = std::any_cast<int>(&a))
            setCurrentTransmissionMode(*i);
        else if (const float* f = std::any_cast<float>(&a))
            setCurrentTransmissionMode(static_cast<int>(*f));
    });
    RegisterMessage("Reset", [this](const std::any&) { Reset(); });
}

void VehicleMobileInput::OnEnable() {
    if (!target) target = engine().FindObjectOfType<engine::VehicleController>();
    // The choice is made only here, so a later change of inputTupe takes effect at the next
    // enable. The pointer refers to a member of this object.
    switch (inputTupe) {
        case InputType::ARROWS_RIGHT:
        case InputType::ARROWS_LEFT:
            currentInput = &arrowsInput;
            break;
        case InputType::VISUAL_WHEEL_RIGHT:
        case InputType::VISUAL_WHEEL_LEFT:
            currentInput = &wheelInput;
            break;
        default:
            currentInput = &accelerometerInput;
            break;
    }
}

void VehicleMobileInput::Start() {
    // A position selected before Start is replaced by P.
    transInput_ = static_cast<int>(Transmission::P);
}

void VehicleMobileInput::Update() {
    Drive();
}

void VehicleMobileInput::setCurrentTransmissionMode(int mode) {
    transInput_ = mode;
    Drive();
}

// Clears the stored values only; the selector keeps its position, and the car sees the zeros at
// the next Drive.
void VehicleMobileInput::Reset() {
    throttleInput_ = 0;
    brakeInput_ = 0;
    handbrakeInput_ = 0;
}

void VehicleMobileInput::Drive() {
    engine::VehicleController* car = target.get();
    if (!car) return;
    switch (static_cast<Transmission>(transInput_)) {
        case Transmission::P:
            car->throttleInput = 0;
            car->brakeInput = 1;
            break;
        case Transmission::R:
            // The pedal value stays positive and only the sign sent to the car changes: 0.6
            // becomes -0.6.
            car->throttleInput = -throttleInput_;
            car->brakeInput = brakeInput_;
            break;
        case Transmission::N:
            car->throttleInput = 0;
            car->brakeInput = brakeInput_;
            break;
        case Transmission::D:
            car->throttleInput = throttleInput_;
            car->brakeInput = brakeInput_;
            break;
        default:
            break;  // an unknown position leaves throttle and brake as they were
    }
    // Steering and handbrake are written in every selector position, P and unknown ones included.
    car->steerInput = currentInput ? currentInput->GetSteerInput() : 0.f;
    car->handbrakeInput = handbrakeInput_;
}

void VehicleMobileInput::Reflect(engine::TypeBuilder<VehicleMobileInput>& t) {
    t.Field("inputTupe", &VehicleMobileInput::inputTupe)
        .Field("target", &VehicleMobileInput::target)
        .Field("accelerometerInput", &VehicleMobileInput::accelerometerInput)
        .Field("wheelInput", &VehicleMobileInput::wheelInput)
        .Field("arrowsInput", &VehicleMobileInput::arrowsInput);
}
