// The city, Level_1, with its missions, against the same city without them.
//   CityFrame/missions:0: one 60 Hz frame (logic + physics, sound optional, null renderer) of the
//     level with every mission taken out (their objects, the cortege and the intruder destroyed).
//   CityFrame/missions:1: the level as free ride starts it: the missions wait at their start
//     points; the intruder, far from the player, is out of the city until he comes near.
//   CityFrame/missions:2: every mission running: the delivery's clock and pointer, the escort (the
//     cortege driving its route, its zone and countdown), the police chase (the intruder
//     driving, the capture rule, the HUD's clock and pointer).
//   CityFrame/missions:3: the missions' four cars alone: the cortege and the intruder driving their
//     routes with every mission object gone, what missions:2 costs as cars. missions:2 less this
//     is the missions' own share.
//   CityFrame/missions:4: waiting as in 1 with the player near the intruder (it drives its route).
//   The player's car drives off up the street in each; the traffic is the layout's.
#include <benchmark/benchmark.h>

#include "content/GameSetup.h"
#include "missions/FreightMissionController.h"
#include "missions/IntruderMissionController.h"
#include "missions/StopIntruderMission.h"
#include "missions/TupleMissionController.h"
#include "vehicle/CarBehaviour.h"
#include "modes/SmartAICarController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"

namespace {

struct City {
    engine::Engine e{{BOULEVARD_ASSETS_DIR}};

    explicit City(bool sound) {
        engine::Log::SetMinLevel(engine::LogLevel::Error);
        engine::Prefs::SetCurrent(engine::PrefsStore::Open(":memory:"));
        game::RegisterGameTypes();
        engine::render::RenderSystem::Install(e, {});
        engine::input::InputOptions io;
        io.pollSdl = false;
        input = std::make_shared<engine::input::InputSystem>(e, io);
        e.RegisterSubsystem(input);
        e.RegisterSubsystem(std::make_shared<engine::ui::UiSystem>(e));
        if (sound) {
            engine::audio::AudioOptions ao;
            ao.mode = engine::audio::AudioDeviceMode::Loopback;
            e.RegisterSubsystem(std::make_shared<engine::audio::AudioSystem>(e, ao));
        }
        game::ConfigureScenes(e);
    }
    void Drive() {
        engine::input::InputEvent ev;
        ev.type = engine::input::InputEvent::Type::KeyDown;
        ev.key = engine::input::Key::W;
        input->Inject(ev);
    }
    std::shared_ptr<engine::input::InputSystem> input;
};

void BM_CityFrame(benchmark::State& state) {
    const int missions = static_cast<int>(state.range(0));
    City c(state.range(1) != 0);
    if (!c.e.scenes().LoadSceneNow("Level_1")) {
        state.SkipWithError("Level_1 did not load");
        return;
    }
    c.e.Step(1.0 / 60);  // the missions make their cars in their first frame
    if (missions == 2) {
        for (auto* m : c.e.FindObjectsOfType<FreightMissionController>()) {
            m->missionTime = 1e9f;
            m->OnMissionStart();
        }
        for (auto* m : c.e.FindObjectsOfType<TupleMissionController>()) {
            m->outOfCortageMaxTime = 1e9f;  // the player drives elsewhere
            m->OnMissionStart();
        }
        for (auto* m : c.e.FindObjectsOfType<IntruderMissionController>()) {
            // The chase runs on for the whole measurement: the player drives elsewhere.
            if (auto* chase = m->mission.get()) {
                chase->availableMinutes = 1e6f;
                chase->escapeDistance = 0;
            }
            m->OnMissionStart();
        }
    } else if (missions == 3) {
        // The cars set off as their missions would send them, then lose their missions.
        for (auto* m : c.e.FindObjectsOfType<TupleMissionController>()) m->OnMissionStart();
        c.e.Step(1.0 / 60);  // the drivers read their routes as they start
        for (auto* m : c.e.FindObjectsOfType<TupleMissionController>())
            for (auto& car : m->cars)
                if (car) {
                    car->transform().SetParent(nullptr);
                    if (auto* ai = car->GetComponent<SmartAICarController>()) ai->waypointContainer = nullptr;
                }
        for (auto* m : c.e.FindObjectsOfType<IntruderMissionController>())
            if (auto* chase = m->mission.get(); chase && chase->intruder) chase->intruder->gameObject().SetActive(true);
        if (engine::GameObject* all = c.e.Find("Missions")) c.e.Destroy(all);
    } else if (missions == 4) {
        for (auto* m : c.e.FindObjectsOfType<IntruderMissionController>()) m->idleDistance = 0;
    } else if (missions == 0) {
        for (auto* m : c.e.FindObjectsOfType<TupleMissionController>())
            for (auto& car : m->cars)
                if (car) c.e.Destroy(&car->gameObject());
        for (auto* m : c.e.FindObjectsOfType<IntruderMissionController>())
            if (auto* chase = m->mission.get(); chase && chase->intruder)
                c.e.Destroy(&chase->intruder->gameObject());
        if (engine::GameObject* all = c.e.Find("Missions")) c.e.Destroy(all);
    }
    c.Drive();
    for (int i = 0; i < 120; ++i) c.e.Step(1.0 / 60);
    for (auto _ : state) c.e.Step(1.0 / 60);
    int running = 0;
    for (auto* m : c.e.FindObjectsOfType<StopIntruderMission>()) running += m->IsActive() && !m->finished();
    for (auto* m : c.e.FindObjectsOfType<FreightMissionController>()) running += m->isStarted;
    for (auto* m : c.e.FindObjectsOfType<TupleMissionController>()) running += m->isStarted;
    int cars = 0;
    for (auto* ai : c.e.FindObjectsOfType<SmartAICarController>()) cars += !ai->controlledByUser;
    state.counters["running"] = running;
    state.counters["computer_cars"] = cars;
}
BENCHMARK(BM_CityFrame)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1, 0}})
    ->ArgNames({"missions", "sound"})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3.0);

}  // namespace
