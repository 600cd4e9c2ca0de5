#pragma once
// Eases a UI group's alpha from `startValue` toward `endValue` while enabled (a critically damped
// spring with smoothing time `durationTime`); disabling puts it back at the start value.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/CanvasGroup.h"

class CanvasGroupShower : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::CanvasGroup> group;
    float durationTime = 1.f;
    float startValue = 0.f;
    float endValue = 1.f;
    float velocity = 0.f;
    float currentValue = 0.f;

    static void Reflect(engine::TypeBuilder<CanvasGroupShower>& t) {
        t.Field("durationTime", &CanvasGroupShower::durationTime)
            .Field("startValue", &CanvasGroupShower::startValue)
            .Field("endValue", &CanvasGroupShower::endValue);
    }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

  private:
    void Apply();
};
