/*
 * Enters the three vehicle components in the type registry, each under a string equal to its class
 * name.
 */
#include "platform/vehicle/Register.h"

#include "platform/vehicle/VehicleCameraController.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleDamage.h"

namespace engine {

void RegisterVehiclePackageTypes() {
    RegisterType<VehicleController>("VehicleController");
    RegisterType<VehicleDamage>("VehicleDamage");
    RegisterType<VehicleCameraController>("VehicleCameraController");
}

}  // namespace engine
