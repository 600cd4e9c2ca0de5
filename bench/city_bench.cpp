// The city, Level_1, as the game runs it.
//   CityFrame/<cars>/<sound>: one 60 Hz frame (logic + physics + sound, null renderer) with the
//     player's car driving and <cars> traffic cars; sound 1 plays through OpenAL's loopback device.
//   CityRender: off-screen 1280x720 frames from the chase camera while the player drives; counters
//     fps, p95_ms (95th-percentile frame time) and draws.
//   CityLoad: the scene request to the first frame; counter peak_rss_mib (the process's peak).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>

#include "content/CityBuilder.h"
#include "content/GameSetup.h"
#include "input/InputManager3.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"

namespace {

int g_trafficCars = -1;  // overrides the layout's count when >= 0

struct City {
    engine::Engine e{{BOULEVARD_ASSETS_DIR}};
    engine::render::RenderSystem* renderer = nullptr;

    City(bool sound, bool offscreen) {
        engine::Log::SetMinLevel(engine::LogLevel::Error);
        engine::Prefs::SetCurrent(engine::PrefsStore::Open(":memory:"));
        game::RegisterGameTypes();
        engine::render::RendererOptions o;
        if (offscreen) {
            o.mode = engine::render::RendererOptions::Mode::Offscreen;
            o.width = 1280;
            o.height = 720;
        }
        renderer = engine::render::RenderSystem::Install(e, o);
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
        // The level's own layout, with the traffic count under test.
        e.scenes().RegisterBuilder("city", [](engine::Engine& en, const engine::Json& data) {
            game::CityLayout layout = game::LoadCityLayout(en, data.value("layout", "cities/Level_1.json"));
            if (g_trafficCars >= 0) layout.trafficCars = g_trafficCars;
            game::BuildCity(en, layout);
        });
    }
    bool Load() { return e.scenes().LoadSceneNow("Level_1"); }
    // The player drives off up the street from the spawn point.
    void Drive() {
        engine::input::InputEvent ev;
        ev.type = engine::input::InputEvent::Type::KeyDown;
        ev.key = engine::input::Key::W;
        input->Inject(ev);
    }
    std::shared_ptr<engine::input::InputSystem> input;
};

void BM_CityFrame(benchmark::State& state) {
    g_trafficCars = static_cast<int>(state.range(0));
    City c(state.range(1) != 0, false);
    if (!c.Load()) {
        state.SkipWithError("Level_1 did not load");
        return;
    }
    c.Drive();
    for (int i = 0; i < 120; ++i) c.e.Step(1.0 / 60);
    for (auto _ : state) c.e.Step(1.0 / 60);
    state.counters["cars"] = static_cast<double>(g_trafficCars);
}
BENCHMARK(BM_CityFrame)
    ->ArgsProduct({{40, 46, 100, 200}, {1, 0}})  // 46 traffic cars and the player: 47 vehicles
    ->ArgNames({"cars", "sound"})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

void BM_CityRender(benchmark::State& state) {
    g_trafficCars = -1;
    City c(false, true);
    if (!c.renderer->hasGpu()) {
        state.SkipWithError("off-screen OpenGL (EGL) is not available");
        return;
    }
    if (!c.Load()) {
        state.SkipWithError("Level_1 did not load");
        return;
    }
    c.Drive();
    for (int i = 0; i < 30; ++i) c.e.Step(1.0 / 60);
    c.renderer->Finish();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        c.e.Step(1.0 / 60);
        c.renderer->Finish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["p95_ms"] = ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["draws"] = c.renderer->stats().drawCalls;
}
BENCHMARK(BM_CityRender)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

void BM_CityLoad(benchmark::State& state) {
    g_trafficCars = -1;
    City c(true, false);
    for (auto _ : state) {
        if (!c.Load()) {
            state.SkipWithError("Level_1 did not load");
            return;
        }
        c.e.Step(1.0 / 60);  // the first drivable frame
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_rss_mib"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_CityLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
