/*
 * Enters the mission component classes in the engine's type registry, each under a fixed string
 * name, through one function that has to be called once from outside.
 */
#include "missions/Register.h"

#include "missions/CoroutineHost.h"
#include "missions/ExpandingMessages.h"
#include "missions/FloatingMessages.h"
#include "missions/FreightMissionController.h"
#include "missions/IntruderMissionController.h"
#include "missions/Mission.h"
#include "missions/MissionPointer.h"
#include "missions/MissionScreen.h"
#include "missions/MissionButtonKey.h"
#include "missions/MissionTrigger.h"
#include "missions/StopIntruderMission.h"
#include "missions/TriggeredObject.h"
#include "missions/TupleMissionController.h"

// The class and its registered name are given separately on each line, and the compiler doesn't
// check that they agree: renaming a class leaves the old string in place. A new component needs
// both its include above and its own line here.
void RegisterMissionsTypes() {
    engine::RegisterType<Mission>("Mission");
    engine::RegisterType<CoroutineHost>("CoroutineHost");
    engine::RegisterType<TriggeredObject>("TriggeredObject");
    engine::RegisterType<ExpandingMessages>("ExpandingMessages");
    engine::RegisterType<FloatingMessages>("FloatingMessages");
    engine::RegisterType<FreightMissionController>("FreightMissionController");
    engine::RegisterType<MissionTrigger>("MissionTrigger");
    engine::RegisterType<MissionPointer>("MissionPointer");
    engine::RegisterType<MissionScreen>("MissionScreen");
    engine::RegisterType<StopIntruderMission>("StopIntruderMission");
    engine::RegisterType<IntruderMissionController>("IntruderMissionController");
    engine::RegisterType<MissionButtonKey>("MissionButtonKey");
    engine::RegisterType<TupleMissionController>("TupleMissionController");
}
