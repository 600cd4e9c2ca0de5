// Cost of the engine's frame loop: one frame with many behaviours that each have an Update.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"

namespace {

struct Spinner : engine::Behaviour {
    float angle = 0;
    void Update() override { angle += 90.f * engine().time().deltaTime; }
};

void BM_FrameLoop(benchmark::State& state) {
    engine::Engine e;
    const int count = static_cast<int>(state.range(0));
    std::vector<Spinner*> spinners;
    for (int i = 0; i < count; ++i) spinners.push_back(e.CreateGameObject("S")->AddComponent<Spinner>());
    e.Step(1.0 / 60);
    for (auto _ : state) e.Step(1.0 / 60);
    benchmark::DoNotOptimize(spinners.back()->angle);
    state.counters["ns_per_behaviour"] = benchmark::Counter(static_cast<double>(count),
                                                            benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same with a routine per behaviour waiting for the next frame.
void BM_FrameLoopWithRoutines(benchmark::State& state) {
    engine::Engine e;
    const int count = static_cast<int>(state.range(0));
    auto loop = []() -> engine::Routine {
        while (true) co_await engine::NextFrame{};
    };
    for (int i = 0; i < count; ++i) e.CreateGameObject("S")->AddComponent<Spinner>()->StartRoutine(loop());
    e.Step(1.0 / 60);
    for (auto _ : state) e.Step(1.0 / 60);
}
BENCHMARK(BM_FrameLoopWithRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Unloading a scene of many objects (each destroy used to close its gap in the object list).
void BM_SceneUnload(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        engine::Engine e;
        e.scenes().SetBuildList({{"Full", ""}, {"Empty", ""}});
        e.scenes().RegisterBuilder("Full", [count](engine::Engine& en, const engine::Json&) {
            for (int i = 0; i < count / 2; ++i)
                en.CreateGameObject("Child", &en.CreateGameObject("Root")->transform());
        });
        e.scenes().RegisterBuilder("Empty", [](engine::Engine&, const engine::Json&) {});
        e.scenes().LoadSceneNow("Full");
        state.ResumeTiming();
        e.scenes().LoadSceneNow("Empty");
    }
}
BENCHMARK(BM_SceneUnload)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
