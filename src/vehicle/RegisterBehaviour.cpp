/*
 * Registers the vehicle behaviours under fixed strings that currently equal their class names;
 * renaming a class does not change the string it is registered by.
 */
#include "vehicle/RegisterBehaviour.h"

#include "platform/core/Reflection.h"
#include "vehicle/BlinkerEnabler.h"
#include "vehicle/CarBehaviour.h"
#include "vehicle/DrivingSceneController.h"
#include "vehicle/SirenSphere.h"
#include "vehicle/SirenSpherePlace.h"
#include "vehicle/GaugeNumbers.h"
#include "vehicle/Speedometr.h"
#include "vehicle/Tachometr.h"

void RegisterVehicleBehaviourTypes() {
    // This type has pure virtual functions, so objects can only be made of classes derived from
    // it.
    engine::RegisterType<DrivingSceneController>("DrivingSceneController");
    engine::RegisterType<CarBehaviour>("CarBehaviour");
    engine::RegisterType<BlinkerEnabler>("BlinkerEnabler");
    engine::RegisterType<Speedometr>("Speedometr");
    engine::RegisterType<GaugeNumbers>("GaugeNumbers");
    engine::RegisterType<Tachometr>("Tachometr");
    engine::RegisterType<SirenSphere>("SirenSphere");
    engine::RegisterType<SirenSpherePlace>("SirenSpherePlace");
}
