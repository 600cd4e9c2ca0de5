#pragma once

// Registers the lamp and flasher components (Povorot, LightBlinker, Blinker, BrokenLamp,
// BlinkerSpawner, CarLights) by their document names.
void RegisterVehicleLightTypes();
