// Whole frames (game step + render, waited for with glFinish) of the test track from the chase
// camera, with its driving screen, and of the showcase street at dusk, at 1280x720 and 640x360 for
// every graphics quality level, on whatever OpenGL the machine has (Mesa's CPU rasteriser on the
// build machines). Counters: fps, p95_ms (95th-percentile frame), the level's render scale.
//
//   BM_RenderTestTrack/quality:3/height:720   the default level at 720p
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "content/GameSetup.h"
#include "content/Showcase.h"
#include "environment/RegisterRender.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/QualitySettings.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"
#include "vehicle/RegisterRender.h"

namespace {

namespace render = engine::render;

// Measures complete off-screen frames by stepping the engine and then waiting for the renderer to
// finish, so drawing time is counted along with game logic. Each benchmark sets the quality level,
// builds an engine with a renderer of the requested height, loads its scene and hands both to
// RunFrames, which warms up, times and fills the counters. The quality level is static state
// shared between benchmarks, so it is set before the engine is made and put back to the default
// after measuring.
render::RenderSystem* Offscreen(engine::Engine& e, int height) {
    render::RendererOptions o;
    o.mode = render::RendererOptions::Mode::Offscreen;
    // Keeps the picture at 16:9 in whole pixels: 720 gives 1280 and 360 gives 640.
    o.width = height * 16 / 9;
    o.height = height;
    return render::RenderSystem::Install(e, o);
}

// Expects the scene to be loaded already and r to be the renderer installed in e. Without a GPU
// context it marks the benchmark as skipped and leaves the timed loop unentered.
void RunFrames(benchmark::State& state, engine::Engine& e, render::RenderSystem* r) {
    if (!r->hasGpu()) {
        state.SkipWithError("off-screen OpenGL (EGL) is not available");
        return;
    }
    for (int i = 0; i < 5; ++i) e.Step(1.0 / 60.0);  // uploads and shader warm-up
    // Drains the work queued by the warm-up frames, which would otherwise be charged to the first
    // measured one.
    r->Finish();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        e.Step(1.0 / 60.0);
        // The wait belongs inside the timed span: without it, a frame could be recorded as done
        // while its drawing was still pending.
        r->Finish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    // kIsRate divides the frame count by the measured time, so 200 frames in 2 s show as 100. The
    // registrations use real time, which makes this a wall-clock rate.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // With 100 sorted frames this picks index 95; an empty list gives 0 instead of an out-of-range
    // read.
    state.counters["p95_ms"] = ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["scale"] = r->quality().renderScale;
    // Read once after the loop, so this is a snapshot of the renderer's statistics and not an
    // average over the run.
    state.counters["draws"] = r->stats().drawCalls;
}

void BM_RenderTestTrack(benchmark::State& state) {
    engine::Log::SetMinLevel(engine::LogLevel::Error);
    engine::QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    engine::Prefs::SetCurrent(engine::PrefsStore::Open(":memory:"));
    game::RegisterGameTypes();
    engine::Engine e({BOULEVARD_ASSETS_DIR});
    render::RenderSystem* r = Offscreen(e, static_cast<int>(state.range(1)));
    engine::input::InputOptions io;
    io.pollSdl = false;
    e.RegisterSubsystem(std::make_shared<engine::input::InputSystem>(e, io));
    engine::ui::UiOptions uo;
    // The UI is given the same size as the render target, by the same 16:9 sum, so its layout
    // matches the picture being drawn.
    uo.screenSize = engine::Vector2(static_cast<float>(state.range(1) * 16 / 9), static_cast<float>(state.range(1)));
    e.RegisterSubsystem(std::make_shared<engine::ui::UiSystem>(e, uo));
    game::ConfigureScenes(e);
    if (!e.scenes().LoadSceneNow("TestTrack")) {
        state.SkipWithError("the test track did not load");
        return;
    }
    // One simulated second, run ahead of the five warm-up frames in RunFrames and outside the
    // measurement.
    for (int i = 0; i < 60; ++i) e.Step(1.0 / 60.0);  // the cars start and spread out
    RunFrames(state, e, r);
    engine::QualitySettings::SetQualityLevel(static_cast<int>(engine::QualitySettings::kDefault));
}
// Six quality levels at two heights make twelve runs, each measured for at least two seconds of
// real time.
BENCHMARK(BM_RenderTestTrack)
    ->ArgNames({"quality", "height"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {720, 360}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

void BM_RenderShowcase(benchmark::State& state) {
    // Captures log output for as long as this function runs, where the test track benchmark raises
    // the minimum level instead.
    engine::ScopedLogCapture quiet;
    engine::QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    RegisterEnvironmentRenderTypes();
    RegisterVehicleLightTypes();
    game::RegisterGameTypes();
    engine::Engine e;
    render::RenderSystem* r = Offscreen(e, static_cast<int>(state.range(1)));
    game::RegisterShowcase(e);
    if (!e.scenes().LoadSceneNow("Showcase")) {
        state.SkipWithError("the showcase scene did not load");
        return;
    }
    // The angle is changed before the warm-up frames, so these already draw with the new light. If
    // no object is called Sun, the scene is measured as it was built.
    if (engine::GameObject* sun = e.Find("Sun")) sun->transform().SetLocalEulerAngles({172, 0, 0});  // dawn
    RunFrames(state, e, r);
    engine::QualitySettings::SetQualityLevel(static_cast<int>(engine::QualitySettings::kDefault));
}
BENCHMARK(BM_RenderShowcase)
    ->ArgNames({"quality", "height"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {720, 360}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace
