/*
 * Rewrites the text every frame with the wheel's input, angle and pressed state, and does nothing
 * unless both references are set.
 */
#include "input/DebugInfo.h"

#include "platform/core/TextFormat.h"

void DebugInfo::Update() {
    engine::ui::Text* text = debugText.get();
    const SteeringWheel* wheel = steeringWheelController.get();
    if (!text || !wheel) return;
    text->SetText(engine::Format("Input value: {0} Angle value: {1} Pressed: {2}",
                                 {wheel->GetInput(), wheel->GetAngle(), wheel->isPressed()}));
}
