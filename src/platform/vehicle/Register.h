#pragma once

namespace engine {
// Registers the vehicle package's components (controller, damage, follow camera).
void RegisterVehiclePackageTypes();
}  // namespace engine
