#pragma once
// Registers the damage, collision and hazard components.
void RegisterVehiclePhysicsTypes();
