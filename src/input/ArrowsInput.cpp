/*
 * Turns arrow button messages into a smoothed steer value. Awake binds two message names to the
 * setters, which only store the button values; Update then blends `input` towards their
 * difference.
 */
#include "input/ArrowsInput.h"

#include <any>

#include "platform/core/Math.h"

namespace {

// Button bindings pass 1/0 (or true/false) for press and release.
float ButtonValue(const std::any& arg) {
    // any_cast matches the exact type only, so each accepted type is tried in turn; anything else,
    // a double included, counts as released.
    if (const float* f = std::any_cast<float>(&arg)) return *f;
    if (const int* i = std::any_cast<int>(&arg)) return static_cast<float>(*i);
    if (const bool* b = std::any_cast<bool>(&arg)) return *b ? 1.f : 0.f;
    return 0.f;
}

}  // namespace

void ArrowsInput::Awake() {
    RegisterMessage("SetRightSteering", [this](const std::any& a) { SetRightSteering(ButtonValue(a)); });
    RegisterMessage("SetLeftSteering", [this](const std::any& a) { SetLeftSteering(ButtonValue(a)); });
}

void ArrowsInput::Update() {
    // With speed 0.25 and only right held, `input` goes 0, 0.25, 0.4375. The clamp prevents
    // overshoot, and both arrows held cancel out to 0.
    input += ((rightSteering_ - leftSteering_) - input) * engine::Clamp(steeringSpeed, 0.f, 1.f);
}

void ArrowsInput::Reflect(engine::TypeBuilder<ArrowsInput>& t) {
    t.Field("steeringSpeed", &ArrowsInput::steeringSpeed).Field("input", &ArrowsInput::input);
}
