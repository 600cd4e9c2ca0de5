#include "modes/Register.h"

#include "modes/DrivingHud.h"
#include "modes/SmartAICarController.h"
#include "modes/TrafficCollision.h"
#include "modes/TrafficLightCycle.h"
#include "modes/TrafficSirenYield.h"
#include "modes/TrafficWheel.h"
#include "modes/svetofor.h"

void RegisterModesTypes() {
    engine::RegisterType<engine::AICarController>("AICarController");  // the base, for the inherited fields
    engine::RegisterType<SmartAICarController, engine::AICarController>("SmartAICarController");
    engine::RegisterType<TrafficCollision>("TrafficCollision");
    engine::RegisterType<TrafficWheel>("TrafficWheel");
    engine::RegisterType<TrafficLightCycle>("TrafficLightCycle");
    engine::RegisterType<TrafficSirenYield>("TrafficSirenYield");
    engine::RegisterType<svetofor>("svetofor");
    engine::RegisterType<DrivingHud>("DrivingHud");
}
