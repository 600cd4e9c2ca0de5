/*
 * Raises a group's alpha from 0 through a routine that OnEnable starts.
 */
#include "environment/CanvasGroupFader.h"

#include "platform/core/Engine.h"

void CanvasGroupFader::OnEnable() {
    if (engine::ui::CanvasGroup* g = group.get()) g->alpha = 0;
    StartRoutine(UpdateFade(true));
}

engine::Routine CanvasGroupFader::UpdateFade(bool isShowing) {
    while (true) {
        const float dt = engine().time().deltaTime;
        if (engine::ui::CanvasGroup* g = group.get()) {
            // With a duration of 2 s, a 0.02 s frame adds 0.01; zero duration finishes at once.
            const float step = fadeDuration > 0 ? dt / fadeDuration : 1.f;
            g->alpha = engine::Clamp01(g->alpha + (isShowing ? step : -step));
        }
        co_await engine::WaitForSeconds{dt};
    }
}
