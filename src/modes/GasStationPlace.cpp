#include "modes/GasStationPlace.h"

#include "app/Constants.h"
#include "modes/Gasoline.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

// A car has several colliders: the volume counts the player's colliders inside and acts when the
// first comes in and when the last goes out.
namespace {
bool IsPlayer(const engine::Collider& c) { return c.gameObject().tag() == Constants::PLAYER_TAG; }
// Fuel is only the business of a car whose fuel is switched on.
Gasoline* FuelOf(engine::Collider& c) {
    Gasoline* g = c.gameObject().GetComponentInParent<Gasoline>(true);
    return g && g->enabled() ? g : nullptr;
}
}  // namespace

void GasStationPlace::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    if (playerColliders_++ == 0) {
        filling_ = FuelOf(other);
        if (Gasoline* g = filling_.get()) g->SetRefueling(true, this);
    }
}

void GasStationPlace::OnTriggerExit(engine::Collider& other) {
    if (!IsPlayer(other) || playerColliders_ == 0) return;
    if (--playerColliders_ == 0) StopFilling();
}

void GasStationPlace::OnDisable() {
    // A pump area that closes under the car reports no exit: the car has left it all the same.
    if (playerColliders_ > 0) StopFilling();
    playerColliders_ = 0;
}

void GasStationPlace::StopFilling() {
    if (Gasoline* g = filling_.get()) {
        g->SetRefueling(false);
        g->Refuel();
    }
    filling_ = nullptr;
}
