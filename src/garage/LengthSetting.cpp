/*
 * Applies a ride-height option when an "OnBtnPart" message selects it, either to the garage car or
 * to the body parts on the road. Deselecting moves nothing.
 */
#include "garage/LengthSetting.h"

#include <cmath>

#include "garage/CarPartCategories.h"
#include "platform/core/GameObject.h"

void LengthSetting::Reflect(engine::TypeBuilder<LengthSetting>& t) {
    t.Field("wheelDeltaPosY", &LengthSetting::wheelDeltaPosY)
        .Field("wheels", &LengthSetting::wheels)
        .Field("isGarage", &LengthSetting::isGarage)
        .Field("carParts", &LengthSetting::carParts);
}

void LengthSetting::Awake() {
    RegisterMessage("OnBtnPart", [this](const std::any& a) { OnBtnPart(tuning::SelectedArgument(a)); });
    // The car is expected three levels up: category, tuning root, car. If the chain is shorter,
    // `car` stays null and only the wheels move.
    engine::Transform* category = transform().parent();
    engine::Transform* tuningRoot = category ? category->parent() : nullptr;
    car = tuningRoot ? tuningRoot->parent() : nullptr;
    if (!wheels.empty() && wheels[0]) wheelPosY = wheels[0]->localPosition().y;
    if (car) carPosY = car->localPosition().y;
}

void LengthSetting::OnBtnPart(bool selected) {
    if (!selected) return;
    if (isGarage) {
        for (auto& w : wheels) {
            if (!w) continue;
            engine::Vector3 p = w->localPosition();
            // All wheels get the height captured from the first one.
            p.y = wheelPosY + wheelDeltaPosY;
            w->SetLocalPosition(p);
        }
        if (car) {
            engine::Vector3 p = car->localPosition();
            // With an offset of 0.1, a car at 1.0 goes to 1.0 - 0.1 - 0.05 = 0.85.
            p.y = carPosY - wheelDeltaPosY - std::fabs(0.5f * wheelDeltaPosY);
            car->SetLocalPosition(p);
        }
        return;
    }
    for (auto& part : carParts) {
        if (!part) continue;
        engine::Vector3 p = part->localPosition();
        // Relative to the current height, so each selection shifts the parts again.
        p.y -= wheelDeltaPosY;
        part->SetLocalPosition(p);
    }
}
