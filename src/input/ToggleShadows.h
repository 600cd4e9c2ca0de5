#pragma once
// The options panel's shadows switch: every active light of the scene gets soft shadows or none at
// once, and the choice is stored ("Shadows"). Lights that appear later keep their own setting.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Toggle.h"

class ToggleShadows : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Toggle> toggle;

    static void Reflect(engine::TypeBuilder<ToggleShadows>& t) { t.Field("toggle", &ToggleShadows::toggle); }

    void Awake() override;
    void Start() override;
    void OnTggleStateChanged(bool value);

  private:
    void ApplyToLights(bool on);
};
