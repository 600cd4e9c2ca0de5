#include "modes/GasStationPlace.h"

#include "modes/FuelVolumes.h"

using fuel::FuelOf;
using fuel::IsPlayer;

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
