/*
 * Runs an endless routine from Start that switches the direct children off, on and off for up to
 * 0.2 seconds each, then on for the long pause. This object itself is never switched, only its
 * children.
 */
#include "vehicle/BrokenLamp.h"

#include "platform/core/Engine.h"

void BrokenLamp::Start() {
    StartRoutine(Blinking());
}

void BrokenLamp::SetChildren(bool on) {
    for (engine::Transform* child : transform().children()) child->gameObject().SetActive(on);
}

engine::Routine BrokenLamp::Blinking() {
    while (true) {
        SetChildren(false);
        co_await engine::WaitForSeconds{engine().RandomRange(0.f, 0.2f)};
        SetChildren(true);
        co_await engine::WaitForSeconds{engine().RandomRange(0.f, 0.2f)};
        SetChildren(false);
        co_await engine::WaitForSeconds{engine().RandomRange(0.f, 0.2f)};
        SetChildren(true);
        co_await engine::WaitForSeconds{engine().RandomRange(1.f, 5.f)};
    }
}
