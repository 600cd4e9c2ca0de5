// One frame of the test track: the player's car, 30 computer-driven cars lapping the ring road, the
// driving screen and the cars' sound (OpenAL's loopback device), with the null renderer.
#include <benchmark/benchmark.h>

#include "content/GameSetup.h"
#include "modes/TestTrackController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"

namespace {

void BM_TestTrackFrame(benchmark::State& state) {
    engine::Log::SetMinLevel(engine::LogLevel::Error);
    engine::Prefs::SetCurrent(engine::PrefsStore::Open(":memory:"));
    game::RegisterGameTypes();
    engine::Engine e({BOULEVARD_ASSETS_DIR});
    engine::render::RenderSystem::Install(e, {});
    engine::input::InputOptions io;
    io.pollSdl = false;
    e.RegisterSubsystem(std::make_shared<engine::input::InputSystem>(e, io));
    e.RegisterSubsystem(std::make_shared<engine::ui::UiSystem>(e));
    engine::audio::AudioOptions ao;
    ao.mode = engine::audio::AudioDeviceMode::Loopback;
    e.RegisterSubsystem(std::make_shared<engine::audio::AudioSystem>(e, ao));
    game::ConfigureScenes(e);
    e.scenes().LoadSceneNow("TestTrack");
    auto* controller = e.FindObjectOfType<TestTrackController>(true);
    if (!controller) {
        state.SkipWithError("no test track controller");
        return;
    }
    controller->computerCars = static_cast<int>(state.range(0));
    // Let the cars start and spread out before measuring.
    for (int i = 0; i < 120; ++i) e.Step(1.0 / 60);
    for (auto _ : state) e.Step(1.0 / 60);
    state.counters["cars"] = static_cast<double>(controller->computerCarsSpawned().size() + 1);
}
BENCHMARK(BM_TestTrackFrame)->Arg(30)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
