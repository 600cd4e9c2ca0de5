/*
 * Turns trigger events into turn signal calls on the car that owns the collider. Enter and exit
 * both go through CarOf, which gives null for a filtered layer or a collider without a car above
 * it.
 */
#include "vehicle/BlinkerEnabler.h"

#include "platform/physics/Collider.h"
#include "profile/Utilities.h"
#include "vehicle/CarBehaviour.h"

CarBehaviour* BlinkerEnabler::CarOf(engine::Collider& other) const {
    engine::GameObject& go = other.gameObject();
    if (!Utilities::IsMaskContainsLayer(collisionMask, go.layer())) return nullptr;
    return go.GetComponentInParent<CarBehaviour>();
}

void BlinkerEnabler::OnTriggerEnter(engine::Collider& other) {
    CarBehaviour* car = CarOf(other);
    if (!car) return;
    if (direction == BlinkerDirection::LEFT)
        car->LeftLight(true);
    else
        car->RightLight(true);
}

void BlinkerEnabler::OnTriggerExit(engine::Collider& other) {
    CarBehaviour* car = CarOf(other);
    if (!car) return;
    // Both sides are cleared whatever `direction` says; each setter also resets the car's hazard
    // flashers.
    car->LeftLight(false);
    car->RightLight(false);
}

void BlinkerEnabler::Reflect(engine::TypeBuilder<BlinkerEnabler>& t) {
    t.Field("collisionMask", &BlinkerEnabler::collisionMask).Field("direction", &BlinkerEnabler::direction);
}
