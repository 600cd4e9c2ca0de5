/*
 * Ties the steering, debug, gesture, camera and option components to the names they are registered
 * under, one call per type.
 */
#include "input/RegisterUi.h"

#include "input/CameraInverter.h"
#include "input/DebugInfo.h"
#include "input/GestureDetector.h"
#include "input/MouseOrbitImproved.h"
#include "input/SteeringWheel.h"
#include "input/ToggleHands.h"
#include "input/ToggleShadows.h"

void RegisterInputUiTypes() {
    engine::RegisterType<SteeringWheel>("SteeringWheel");
    engine::RegisterType<DebugInfo>("DebugInfo");
    // The registered name leaves out the Rk namespace, so it is "GestureDetector" and not
    // "Rk::GestureDetector".
    engine::RegisterType<Rk::GestureDetector>("GestureDetector");
    engine::RegisterType<MouseOrbitImproved>("MouseOrbitImproved");
    engine::RegisterType<CameraInverter>("CameraInverter");
    engine::RegisterType<ToggleHands>("ToggleHands");
    engine::RegisterType<ToggleShadows>("ToggleShadows");
}
