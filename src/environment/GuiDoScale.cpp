/*
 * Start launches an endless back-and-forth scale tween on the rect transform, and a "Pause"
 * message or a direct call to Pause halts it.
 */
#include "environment/GuiDoScale.h"

#include "platform/core/Engine.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"

void GuiDoScale::Awake() {
    RegisterMessage("Pause", [this](const std::any&) { Pause(); });
}

void GuiDoScale::Start() {
    auto* image = GetComponent<engine::ui::Image>();
    // Prefers the image's rect transform and falls back to the one on this object when there is no
    // image.
    rectTransform = image ? image->rectTransform() : GetComponent<engine::ui::RectTransform>();
    engine::ui::RectTransform* rt = rectTransform.get();
    if (!rt) return;
    engine::TweenManager::Get(engine())
        .Scale(rt->transform(), scale, 1.f)
        .SetRelative()
        .SetLoops(-1, engine::LoopType::Yoyo);
}

// Finds the tween through its target transform, so it has no effect before Start has set
// rectTransform.
void GuiDoScale::Pause() {
    if (engine::ui::RectTransform* rt = rectTransform.get())
        engine::TweenManager::Get(engine()).Pause(rt->transform());
}
