/*
 * Binds the lamp components to their document names in one call; a new lamp component needs its
 * header included above and a line added below.
 */
#include "vehicle/RegisterRender.h"

#include "platform/core/Reflection.h"
#include "vehicle/Blinker.h"
#include "vehicle/BlinkerSpawner.h"
#include "vehicle/BrokenLamp.h"
#include "vehicle/CarLights.h"
#include "vehicle/LightBlinker.h"
#include "vehicle/Povorot.h"

void RegisterVehicleLightTypes() {
    engine::RegisterType<Povorot>("Povorot");
    engine::RegisterType<LightBlinker>("LightBlinker");
    engine::RegisterType<Blinker>("Blinker");
    engine::RegisterType<BrokenLamp>("BrokenLamp");
    engine::RegisterType<BlinkerSpawner>("BlinkerSpawner");
    engine::RegisterType<CarLights>("CarLights");
}
