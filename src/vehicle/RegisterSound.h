#pragma once

// Registers the car's sound component (VehicleAudioExt) by its document name.
void RegisterVehicleSoundTypes();
