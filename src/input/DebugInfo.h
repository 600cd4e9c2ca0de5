/*
 * Declares a component that polls a steering wheel and prints its state. Both the wheel and the
 * text come from reflected fields; it changes nothing on the wheel.
 */
#pragma once
// A small on-screen text with the steering wheel's state.

#include "input/SteeringWheel.h"
#include "platform/ui/Text.h"

class DebugInfo : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Text> debugText;
    engine::Ref<SteeringWheel> steeringWheelController;

    static void Reflect(engine::TypeBuilder<DebugInfo>& t) {
        t.Field("debugText", &DebugInfo::debugText)
            .Field("steeringWheelController", &DebugInfo::steeringWheelController);
    }

    void Update() override;
};
