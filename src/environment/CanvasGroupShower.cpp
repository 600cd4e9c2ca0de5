/*
 * Drives a group's alpha from currentValue, which a damped spring moves each frame.
 */
#include "environment/CanvasGroupShower.h"

#include "platform/core/Engine.h"

void CanvasGroupShower::Apply() {
    if (engine::ui::CanvasGroup* g = group.get()) g->alpha = currentValue;
}

void CanvasGroupShower::OnEnable() {
    group = GetComponent<engine::ui::CanvasGroup>();
    currentValue = startValue;
    Apply();
}

void CanvasGroupShower::Update() {
    // velocity carries the spring's motion from frame to frame; INFINITY leaves its speed
    // uncapped.
    currentValue = engine::SmoothDamp(currentValue, endValue, velocity, durationTime,
                                      engine().time().deltaTime, INFINITY);
    Apply();
}

void CanvasGroupShower::OnDisable() {
    currentValue = startValue;
    Apply();
}
