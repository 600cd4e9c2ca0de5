// The garage: loading its scene (the showroom, one display car per catalogue car, the panels), and
// one frame of it while the player drags the orbit camera round the car and the colour panel's
// countdowns run (they refresh once a second), with the null renderer and, where a GL context can
// be made, drawn off-screen at 1280x720.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "content/GameSetup.h"
#include "garage/GarageController2.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"

namespace {

struct Game {
    std::unique_ptr<engine::Engine> e;
    std::shared_ptr<engine::input::InputSystem> input;
    engine::render::RenderSystem* renderer = nullptr;
};

Game MakeGame(bool draw) {
    Game g;
    g.e = std::make_unique<engine::Engine>(engine::EngineConfig{BOULEVARD_ASSETS_DIR});
    engine::render::RendererOptions ro;
    ro.mode = draw ? engine::render::RendererOptions::Mode::Offscreen : engine::render::RendererOptions::Mode::Null;
    ro.vsync = false;
    g.renderer = engine::render::RenderSystem::Install(*g.e, ro);
    engine::input::InputOptions io;
    io.pollSdl = false;
    g.input = std::make_shared<engine::input::InputSystem>(*g.e, io);
    g.input->SetScreenSize(1280, 720);
    g.e->RegisterSubsystem(g.input);
    engine::ui::UiOptions uo;
    uo.screenSize = engine::Vector2(1280, 720);
    g.e->RegisterSubsystem(std::make_shared<engine::ui::UiSystem>(*g.e, uo));
    engine::audio::AudioOptions ao;
    ao.mode = engine::audio::AudioDeviceMode::Loopback;
    g.e->RegisterSubsystem(std::make_shared<engine::audio::AudioSystem>(*g.e, ao));
    game::ConfigureScenes(*g.e);
    return g;
}

void Prepare() {
    engine::Log::SetMinLevel(engine::LogLevel::Error);
    engine::Prefs::SetCurrent(engine::PrefsStore::Open(":memory:"));
    game::RegisterGameTypes();
}

// A fresh engine each time: every car template file is read and built.
void BM_GarageFirstLoad(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        state.PauseTiming();
        Game g = MakeGame(false);
        state.ResumeTiming();
        if (!g.e->scenes().LoadSceneNow("Garage")) state.SkipWithError("no garage");
        state.PauseTiming();
        g.e.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GarageFirstLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Coming back to the garage from a level: templates are in memory.
void BM_GarageReload(benchmark::State& state) {
    Prepare();
    Game g = MakeGame(false);
    g.e->scenes().LoadSceneNow("Garage");
    for (auto _ : state)
        if (!g.e->scenes().LoadSceneNow("Garage")) state.SkipWithError("no garage");
}
BENCHMARK(BM_GarageReload)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One garage frame at 60 Hz with a mouse drag turning the camera (a circle of 200 px every two
// seconds, the button held) and the colour countdowns refreshed every 60th frame.
void GarageFrame(benchmark::State& state, bool draw) {
    Prepare();
    Game g = MakeGame(draw);
    if (draw && !(g.renderer && g.renderer->hasGpu())) {
        state.SkipWithError("no GL context for the off-screen renderer");
        return;
    }
    if (!g.e->scenes().LoadSceneNow("Garage") || !g.e->FindObjectOfType<GarageController2>()) {
        state.SkipWithError("no garage");
        return;
    }
    g.e->RunFrames(30, 1.0 / 60);
    using engine::input::InputEvent;
    g.input->Inject(InputEvent::Pointer(InputEvent::Type::PointerDown, engine::Vector2(640, 300)));
    long frame = 0;
    for (auto _ : state) {
        const float a = static_cast<float>(frame++) * 0.0524f;  // 2 pi in 120 frames
        g.input->Inject(InputEvent::Pointer(InputEvent::Type::PointerMove,
                                            engine::Vector2(640 + 200 * std::cos(a), 300 + 100 * std::sin(a))));
        g.e->Step(1.0 / 60);
    }
    g.input->Inject(InputEvent::Pointer(InputEvent::Type::PointerUp, engine::Vector2(640, 300)));
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_GarageFrame(benchmark::State& state) { GarageFrame(state, false); }
BENCHMARK(BM_GarageFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

void BM_GarageFrameDrawn(benchmark::State& state) { GarageFrame(state, true); }
// Real time: the CPU rasteriser draws on threads of its own.
BENCHMARK(BM_GarageFrameDrawn)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
