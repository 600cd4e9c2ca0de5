#include "vehicle/RegisterRender.h"

#include "platform/core/Reflection.h"
#include "vehicle/BlinkerSpawner.h"
#include "vehicle/BrokenLamp.h"
#include "vehicle/LightBlinker.h"
#include "vehicle/Povorot.h"

void RegisterVehicleLightTypes() {
    engine::RegisterType<Povorot>("Povorot");
    engine::RegisterType<LightBlinker>("LightBlinker");
    engine::RegisterType<BrokenLamp>("BrokenLamp");
    engine::RegisterType<BlinkerSpawner>("BlinkerSpawner");
}
