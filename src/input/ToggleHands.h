#pragma once
// The options panel's switch for the driver's hands model. The choice is stored at once
// ("HandsVisible") and announced to every car through a static event; a listener's subscription
// leaves the event when the listener drops it (for a car: when it is destroyed).

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Toggle.h"

class ToggleHands : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Toggle> toggle;

    static void Reflect(engine::TypeBuilder<ToggleHands>& t) { t.Field("toggle", &ToggleHands::toggle); }

    static engine::Event<bool>& OnHandsVisibilityChanged();
    static bool IsHandsVisible();

    void Awake() override;
    void Start() override;
    void OnTggleStateChanged(bool value);
};
