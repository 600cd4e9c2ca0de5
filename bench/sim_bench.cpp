// The headless game at scale, on the test track (null renderer, driving screen, computer drivers):
//   BM_HeadlessFrame/N/sound  one 60 Hz frame with N computer-driven cars plus the player's car
//                             (46: the 47 vehicles of the aim),
//                             with the cars' sound (OpenAL's loopback device, mixed as a headless
//                             game mixes it) or with no audio system at all (--no-audio);
//   BM_TestTrackLoad/N        loading the test track with N computer cars (scene load and the first
//                             frame, which creates the cars): time and heap growth;
//   BM_CarInstantiate         one more car made from its template in a running track.
// Counters: realtime_x (simulated seconds per wall second), per_car_us, load_ms, heap_mb, per-car
// figures. Heap figures are glibc's in-use bytes (mallinfo2), so they count what the game keeps,
// not pages the allocator has not handed back.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <memory>

#include "content/GameSetup.h"
#include "modes/TestTrackController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"
#include "app/RkResources.h"

namespace {

double HeapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

struct Track {
    std::unique_ptr<engine::Engine> e;
    TestTrackController* controller = nullptr;

    // Loads the track; its cars appear in the first frame (`Step`).
    explicit Track(int computerCars, bool sound) {
        engine::Log::SetMinLevel(engine::LogLevel::Error);
        engine::Prefs::SetCurrent(engine::PrefsStore::Open(":memory:"));
        game::RegisterGameTypes();
        e = std::make_unique<engine::Engine>(engine::EngineConfig{BOULEVARD_ASSETS_DIR});
        engine::render::RenderSystem::Install(*e, {});
        engine::input::InputOptions io;
        io.pollSdl = false;
        e->RegisterSubsystem(std::make_shared<engine::input::InputSystem>(*e, io));
        e->RegisterSubsystem(std::make_shared<engine::ui::UiSystem>(*e));
        if (sound) {
            engine::audio::AudioOptions ao;
            ao.mode = engine::audio::AudioDeviceMode::Loopback;
            e->RegisterSubsystem(std::make_shared<engine::audio::AudioSystem>(*e, ao));
        }
        game::ConfigureScenes(*e);
        e->scenes().LoadSceneNow("TestTrack");
        controller = e->FindObjectOfType<TestTrackController>(true);
        if (controller) controller->computerCars = computerCars;
    }
    int cars() const { return controller ? static_cast<int>(controller->computerCarsSpawned().size()) + 1 : 0; }
};

void BM_HeadlessFrame(benchmark::State& state) {
    Track t(static_cast<int>(state.range(0)), state.range(1) != 0);
    if (!t.controller) {
        state.SkipWithError("no test track controller");
        return;
    }
    // Let the cars start and spread out before measuring.
    for (int i = 0; i < 120; ++i) t.e->Step(1.0 / 60);
    for (auto _ : state) t.e->Step(1.0 / 60);
    const double cars = t.cars();
    state.counters["cars"] = cars;
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
    state.counters["per_car_us"] = benchmark::Counter(static_cast<double>(state.iterations()) * cars,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HeadlessFrame)
    ->ArgNames({"cars", "sound"})
    ->ArgsProduct({{10, 40, 46, 100, 200}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.5);

void BM_TestTrackLoad(benchmark::State& state) {
    double ms = 0, heap = 0;
    int cars = 0;
    for (auto _ : state) {
        const double before = HeapBytes();
        const auto t0 = std::chrono::steady_clock::now();
        auto t = std::make_unique<Track>(static_cast<int>(state.range(0)), true);
        t->e->Step(1.0 / 60);
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        heap += HeapBytes() - before;
        cars = t->cars();
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["cars"] = cars;
    state.counters["load_ms"] = ms / n;
    state.counters["heap_mb"] = heap / n / 1048576.0;
    state.counters["ms_per_car"] = ms / n / std::max(cars, 1);
    state.counters["mb_per_car"] = heap / n / 1048576.0 / std::max(cars, 1);
}
BENCHMARK(BM_TestTrackLoad)->Arg(30)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(3);

// One car from its template in a running track (its Awake; the heap figure includes its first
// frame): the cost each car adds, without the track's own share.
void BM_CarInstantiate(benchmark::State& state) {
    Track t(0, true);
    if (!t.controller) {
        state.SkipWithError("no test track controller");
        return;
    }
    t.e->Step(1.0 / 60);
    const auto templates = Rk::RkResources::Cars::GetAll();
    if (templates.empty()) {
        state.SkipWithError("no car templates");
        return;
    }
    double heap = 0;
    int n = 0;
    for (auto _ : state) {
        const double before = HeapBytes();
        t.e->Instantiate(*templates[static_cast<size_t>(n) % templates.size()],
                         engine::Vector3(4.f * static_cast<float>(n % 20), 0.5f, 6.f * static_cast<float>(n / 20)),
                         engine::IdentityRotation());
        state.PauseTiming();
        t.e->Step(1.0 / 60);
        heap += HeapBytes() - before;
        state.ResumeTiming();
        ++n;
    }
    state.counters["mb_per_car"] = heap / std::max(n, 1) / 1048576.0;
}
BENCHMARK(BM_CarInstantiate)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
