#pragma once
// Fades a UI group in each time it is enabled: full alpha `fadeDuration` seconds later.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/CanvasGroup.h"

class CanvasGroupFader : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::CanvasGroup> group;
    float fadeDuration = 1.f;

    static void Reflect(engine::TypeBuilder<CanvasGroupFader>& t) {
        t.Field("fadeDuration", &CanvasGroupFader::fadeDuration);
    }

    void Awake() override { group = GetComponent<engine::ui::CanvasGroup>(); }
    void OnEnable() override;
    // Steps the alpha up (or down) by frame time / fadeDuration each frame while the object is active.
    engine::Routine UpdateFade(bool isShowing);
};
