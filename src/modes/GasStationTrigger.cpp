#include "modes/GasStationTrigger.h"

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

void GasStationTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    if (playerColliders_++ != 0 || !place) return;
    // A pump area closed by a full refill stays closed until its timer opens it again.
    if (Gasoline* g = FuelOf(other); g && g->timeToEnableGasStationPlace > 0 && g->gasStationPlace.get() == place.get())
        return;
    place->SetActive(true);
}

void GasStationTrigger::OnTriggerExit(engine::Collider& other) {
    if (!IsPlayer(other) || playerColliders_ == 0) return;
    if (--playerColliders_ == 0 && place) place->SetActive(false);
}
