/*
 * Draws a separate colour for each changer whenever the object is enabled, so several changers on
 * one car can end up with different colours.
 */
#include "garage/CarColorRandomizer.h"

#include "garage/CarColorChanger.h"
#include "platform/core/Engine.h"

void CarColorRandomizer::OnEnable() {
    // An empty list offers no valid index to draw.
    if (randomColors.empty()) return;
    const int count = static_cast<int>(randomColors.size());
    for (CarColorChanger* changer : gameObject().GetComponentsInChildren<CarColorChanger>())
        changer->SetColor(randomColors[static_cast<size_t>(engine().RandomRange(0, count))]);
}

void CarColorRandomizer::Reflect(engine::TypeBuilder<CarColorRandomizer>& t) {
    t.Field("randomColors", &CarColorRandomizer::randomColors);
}
