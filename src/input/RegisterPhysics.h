#pragma once
// Registers the driving-input components (InputManager3, VehicleStandardInput).
void RegisterInputPhysicsTypes();
