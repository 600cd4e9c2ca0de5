/*
 * Binds the sound component to the name documents use.
 */
#include "vehicle/RegisterSound.h"

#include "platform/core/Reflection.h"
#include "vehicle/VehicleAudioExt.h"

void RegisterVehicleSoundTypes() {
    engine::RegisterType<VehicleAudioExt>("VehicleAudioExt");
}
