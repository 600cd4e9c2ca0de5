#pragma once
// The loading screen's bar: while the preloader loads its target, `fill` grows from the left with
// the load's progress and `percentText` reads "{0:0}%". The screen stays up while the new scene is
// built (its root object, and `keepAlso`, are kept across the load) and goes once the load is done.
// `idleObjects` are shown only when nothing is loading (the preloader opened on its own: a way back).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

class LoadingProgress : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::RectTransform> fill;
    engine::Ref<engine::ui::Text> percentText;
    std::vector<engine::Ref<engine::GameObject>> keepAlso;
    std::vector<engine::Ref<engine::GameObject>> idleObjects;

    static void Reflect(engine::TypeBuilder<LoadingProgress>& t);

    void Start() override;
    void Update() override;

    // The fraction the bar shows (0..1).
    float shown() const { return shown_; }

  private:
    void Show(float progress);
    bool tracking_ = false;
    float shown_ = 0.f;
    float fullWidth_ = 0.f;
};
