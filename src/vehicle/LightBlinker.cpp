/*
 * Drives the light from a routine that lives from enable to disable; both ends switch the light
 * off, so it is never left lit.
 */
#include "vehicle/LightBlinker.h"

#include "platform/core/GameObject.h"

void LightBlinker::Awake() {
    target = GetComponent<engine::render::Light>();
}

void LightBlinker::OnEnable() {
    // Awake has to find the light first; without one no routine is started.
    if (!target) return;
    target->SetEnabled(false);
    routine_ = StartRoutine(Blink());
}

void LightBlinker::OnDisable() {
    if (!target) return;
    target->SetEnabled(false);
    StopRoutine(routine_);
    routine_ = {};
}

engine::Routine LightBlinker::Blink() {
    while (true) {
        // Waiting comes before flipping, so with 0.5 the light comes on at 0.5 s and goes off at 1
        // s.
        co_await engine::WaitForSeconds{duration};
        if (target) target->SetEnabled(!target->enabled());
    }
}

void LightBlinker::Reflect(engine::TypeBuilder<LightBlinker>& t) {
    t.Field("duration", &LightBlinker::duration);
}
