#pragma once

// Registers the car behaviour, junction signal, gauge and siren pick-up components (CarBehaviour,
// BlinkerEnabler, Speedometr, Tachometr, SirenSphere, SirenSpherePlace) by their document names.
void RegisterVehicleBehaviourTypes();
