// Loading the test track: its scene file, the builder, the car templates (read from their files on
// the first load of an engine) and the computer cars, with the null renderer and loopback sound.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/GameSetup.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"

namespace {

std::unique_ptr<engine::Engine> MakeEngine() {
    auto e = std::make_unique<engine::Engine>(engine::EngineConfig{BOULEVARD_ASSETS_DIR});
    engine::render::RenderSystem::Install(*e, {});
    engine::input::InputOptions io;
    io.pollSdl = false;
    e->RegisterSubsystem(std::make_shared<engine::input::InputSystem>(*e, io));
    e->RegisterSubsystem(std::make_shared<engine::ui::UiSystem>(*e));
    engine::audio::AudioOptions ao;
    ao.mode = engine::audio::AudioDeviceMode::Loopback;
    e->RegisterSubsystem(std::make_shared<engine::audio::AudioSystem>(*e, ao));
    game::ConfigureScenes(*e);
    return e;
}

void Prepare() {
    engine::Log::SetMinLevel(engine::LogLevel::Error);
    engine::Prefs::SetCurrent(engine::PrefsStore::Open(":memory:"));
    game::RegisterGameTypes();
}

// A fresh engine each time: every template file is read and built.
void BM_TestTrackFirstLoad(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        state.PauseTiming();
        auto e = MakeEngine();
        state.ResumeTiming();
        if (!e->scenes().LoadSceneNow("TestTrack")) state.SkipWithError("no test track");
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TestTrackFirstLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Loading it again in a running game: templates are already in memory.
void BM_TestTrackReload(benchmark::State& state) {
    Prepare();
    auto e = MakeEngine();
    e->scenes().LoadSceneNow("TestTrack");
    for (auto _ : state)
        if (!e->scenes().LoadSceneNow("TestTrack")) state.SkipWithError("no test track");
}
BENCHMARK(BM_TestTrackReload)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
