#include "platform/vehicle/Register.h"

#include "platform/vehicle/VehicleController.h"

namespace engine {

void RegisterVehiclePackageTypes() {
    RegisterType<VehicleController>("VehicleController");
}

}  // namespace engine
