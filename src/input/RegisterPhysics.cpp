/*
 * Ties InputManager3 and VehicleStandardInput to the type names they are registered under.
 */
#include "input/RegisterPhysics.h"

#include "input/InputManager3.h"
#include "input/VehicleStandardInput.h"

void RegisterInputPhysicsTypes() {
    engine::RegisterType<InputManager3>("InputManager3");
    engine::RegisterType<VehicleStandardInput>("VehicleStandardInput");
}
