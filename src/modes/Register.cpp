/*
 * Registers the component classes of the game modes with the engine, each under a string name.
 * RegisterModesTypes does all of it in one pass and keeps no state of its own.
 */
#include "modes/Register.h"

#include "modes/DrivingControls.h"
#include "modes/DrivingHud.h"
#include "modes/GameController3.h"
#include "modes/GasStationPlace.h"
#include "modes/GasStationTrigger.h"
#include "modes/Gasoline.h"
#include "modes/GuiController3.h"
#include "modes/Navigator.h"
#include "modes/RaceInfo.h"
#include "modes/RaceInfoHolder.h"
#include "modes/Checkpoint.h"
#include "modes/DrivingHud.h"
#include "modes/GameController.h"
#include "modes/Leaderboard.h"
#include "modes/MainRelay.h"
#include "modes/SmartAICarController.h"
#include "modes/SpawnPointController.h"
#include "modes/ToggleCarDamage.h"
#include "modes/ToggleControls.h"
#include "modes/ToggleTransmission.h"
#include "modes/TrafficCollision.h"
#include "modes/TrafficLightCycle.h"
#include "modes/TrafficSirenYield.h"
#include "modes/TrafficWheel.h"
#include "modes/TranslatingPanel.h"
#include "modes/svetofor.h"

// The string is separate from the class, so renaming a class in C++ leaves its registered name as
// it was until the string is changed too.
void RegisterModesTypes() {
    // The base class is declared through SmartAICarController.h. The next line names it as the
    // second template argument, so SmartAICarController's own Reflect lists only the fields it
    // adds.
    engine::RegisterType<engine::AICarController>("AICarController");  // the base, for the inherited fields
    engine::RegisterType<SmartAICarController, engine::AICarController>("SmartAICarController");
    engine::RegisterType<TrafficCollision>("TrafficCollision");
    engine::RegisterType<TrafficWheel>("TrafficWheel");
    engine::RegisterType<TrafficLightCycle>("TrafficLightCycle");
    engine::RegisterType<TrafficSirenYield>("TrafficSirenYield");
    engine::RegisterType<svetofor>("svetofor");
    engine::RegisterType<DrivingHud>("DrivingHud");
    // Free ride.
    engine::RegisterType<GameController3>("GameController3");
    engine::RegisterType<GuiController3>("GuiController3");
    engine::RegisterType<DrivingControls>("DrivingControls");
    engine::RegisterType<Gasoline>("Gasoline");
    engine::RegisterType<GasStationTrigger>("GasStationTrigger");
    engine::RegisterType<GasStationPlace>("GasStationPlace");
    engine::RegisterType<RaceInfo>("RaceInfo");
    engine::RegisterType<RaceInfoHolder>("RaceInfoHolder");
    engine::RegisterType<TranslatingPanel>("TranslatingPanel");
    engine::RegisterType<SpawnPointController>("SpawnPointController");
    engine::RegisterType<Navigator>("Navigator");
    engine::RegisterType<ToggleControls>("ToggleControls");
    engine::RegisterType<ToggleTransmission>("ToggleTransmission");
    engine::RegisterType<ToggleCarDamage>("ToggleCarDamage");
    engine::RegisterType<GameController>("GameController");
    engine::RegisterType<Leaderboard>("Leaderboard");
    // The class is nested in Leaderboard but registered under its short name. It declares no
    // Reflect, and Leaderboard adds it to the cars at run time.
    engine::RegisterType<Leaderboard::PositionHolder>("PositionHolder");
    engine::RegisterType<Checkpoint>("Checkpoint");
    engine::RegisterType<Checkpoints>("Checkpoints");
    engine::RegisterType<CpController>("CpController");
    engine::RegisterType<MainRelay>("MainRelay");
}
