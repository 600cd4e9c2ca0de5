#include "modes/GasStationTrigger.h"

#include "modes/FuelVolumes.h"

using fuel::FuelOf;
using fuel::IsPlayer;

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
