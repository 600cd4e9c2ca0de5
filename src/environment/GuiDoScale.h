#pragma once
// Pulses an image's scale forever: + `scale` over one second and back, again and again.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/ui/RectTransform.h"

class GuiDoScale : public engine::Behaviour {
  public:
    engine::Vector3 scale{0.1f, 0.1f, 0.f};
    engine::Ref<engine::ui::RectTransform> rectTransform;

    static void Reflect(engine::TypeBuilder<GuiDoScale>& t) { t.Field("scale", &GuiDoScale::scale); }

    void Awake() override;
    void Start() override;
    void Pause();
};
