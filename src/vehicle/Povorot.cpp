/*
 * Counts a timer down each frame and toggles the target object when it runs out; without a target
 * nothing happens.
 */
#include "vehicle/Povorot.h"

#include "platform/core/Engine.h"

void Povorot::SetLightsEnabled(bool enabled) {
    if (target) target->SetActive(enabled);
}

bool Povorot::isLightsEnabled() const {
    return target && target->activeSelf();
}

void Povorot::OnEnable() {
    timer = speed;
    SetLightsEnabled(true);
}

void Povorot::Start() {
    timer = speed;
}

void Povorot::Update() {
    if (!target) return;
    timer -= engine().time().deltaTime;
    if (timer <= 0) {
        // Overshoot is dropped: with speed 0.5 and frames of 0.2 s, the flip comes at 0.6 s and
        // the next count starts again from 0.5.
        timer = speed;
        target->SetActive(!target->activeSelf());
    }
}

void Povorot::Reflect(engine::TypeBuilder<Povorot>& t) {
    t.Field("speed", &Povorot::speed).Field("target", &Povorot::target).Field("timer", &Povorot::timer);
}
