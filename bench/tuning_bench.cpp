// Cost of the tuning: building the catalogue's five car templates (body, parts and the tuning
// hierarchy with its part meshes) in a fresh engine, drawing every part picture of one car (what
// the garage does the first time it shows the car's categories), and fitting a stored
// configuration to a spawned car (the spawn path's call).
// BOULEVARD_ASSETS_DIR may point at another assets folder, e.g. one without the tuning kit.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "content/GameSetup.h"
#include "garage/CommonPart.h"
#include "garage/PartIcon.h"
#include "garage/TuningController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"

namespace {

std::string Assets() {
    const char* dir = std::getenv("BOULEVARD_BENCH_ASSETS");
    return dir ? dir : BOULEVARD_ASSETS_DIR;
}

void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Log::SetMinLevel(engine::LogLevel::Error);
    engine::Prefs::SetCurrent(engine::PrefsStore::Open(":memory:"));
    game::RegisterGameTypes();
}

const char* const kCars[] = {"Hatchback", "Pickup", "PoliceSaloon", "Saloon", "SportsCoupe"};

void BM_CarTemplates(benchmark::State& state) {
    Setup();
    for (auto _ : state) {
        engine::Engine e{{Assets()}};
        game::ConfigureScenes(e);
        for (const char* car : kCars) benchmark::DoNotOptimize(e.resources().Load(std::string("Cars/") + car));
    }
    state.counters["per_car_ms"] =
        benchmark::Counter(5.0 * static_cast<double>(state.iterations()) / 1000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CarTemplates)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PartIconsOfOneCar(benchmark::State& state) {
    Setup();
    engine::Engine e{{Assets()}};
    game::ConfigureScenes(e);
    engine::GameObject* car = e.Instantiate(*e.resources().Load("Cars/Saloon"));
    const auto parts = car->GetComponentsInChildren<CommonPart>(true);
    for (auto _ : state)
        for (const CommonPart* p : parts) benchmark::DoNotOptimize(PartIcon::Render(*p));
    state.counters["pictures"] = static_cast<double>(parts.size());
}
BENCHMARK(BM_PartIconsOfOneCar)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FitStoredParts(benchmark::State& state) {
    Setup();
    engine::Engine e{{Assets()}};
    game::ConfigureScenes(e);
    engine::GameObject* tmpl = e.resources().Load("Cars/Saloon");
    engine::Prefs::SetString("InstalledParts3", "222322224");
    for (auto _ : state) {
        engine::GameObject* car = e.Instantiate(*tmpl);
        TuningController::FitStoredParts(*car);
        e.DestroyImmediate(car);
    }
}
BENCHMARK(BM_FitStoredParts)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
