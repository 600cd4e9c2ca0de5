// Races: one 60 Hz frame of a race with six cars (logic, physics and sound; null renderer), the
// race drawn off-screen at 1280 x 720, and the results of whole races run to the end
// (`--benchmark_filter=BM_WholeRace` prints every car's time, the spread of the opponents' times,
// the fastest opponent lap, and a lap of the computer driver at the player's car's limits).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "content/GameSetup.h"
#include "modes/GameController.h"
#include "modes/SmartAICarController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"

namespace {

// Sets up a fresh engine with a race scene and advances it in fixed steps of 1/60 s, so that game
// time does not depend on how fast the machine runs. The three benchmarks share one path:
// construct a Race, check that its controller was found, call Start to get past the countdown,
// then step. Two of them time single frames, while the third runs a race until the cars finish and
// derives its figures from simulated time. Start dereferences the controller, so the null check
// has to come first.
struct Race {
    engine::Engine e{{BOULEVARD_ASSETS_DIR}};
    engine::render::RenderSystem* renderer = nullptr;
    GameController* gc = nullptr;
    Race(const char* scene, bool sound, bool offscreen) {
        engine::Log::SetMinLevel(engine::LogLevel::Error);
        // An in-memory store keeps the run apart from preferences saved on disk, and a new Race
        // does not inherit what an earlier one stored.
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
        e.RegisterSubsystem(std::make_shared<engine::input::InputSystem>(e, io));
        e.RegisterSubsystem(std::make_shared<engine::ui::UiSystem>(e));
        if (sound) {
            engine::audio::AudioOptions ao;
            ao.mode = engine::audio::AudioDeviceMode::Loopback;
            e.RegisterSubsystem(std::make_shared<engine::audio::AudioSystem>(e, ao));
        }
        engine::PhysicsWorld::Get(e);
        game::ConfigureScenes(e);
        // The subsystems are registered before the scene loads. If loading fails or the scene
        // holds no controller, gc stays null, which callers report as a skipped benchmark.
        if (e.scenes().LoadSceneNow(scene)) gc = e.FindObjectOfType<GameController>();
    }
    // Through the countdown, the computer at the wheel of the player's car.
    void Start() {
        // 60 * 6 = 360 steps, or six simulated seconds, pass before the computer takes over the
        // player's car.
        for (int i = 0; i < 60 * 6; ++i) e.Step(1.0 / 60);
        gc->SetComputerDrivesPlayer(true);
    }
};

void BM_RaceFrame(benchmark::State& state) {
    Race r("Level_2", state.range(0) != 0, false);
    if (!r.gc) return state.SkipWithError("Level_2 did not load");
    r.Start();
    for (auto _ : state) r.e.Step(1.0 / 60);
    state.counters["sound"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_RaceFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_RaceRender(benchmark::State& state) {
    Race r("Level_2", false, true);
    if (!r.gc || !r.renderer || !r.renderer->hasGpu()) return state.SkipWithError("no off-screen renderer");
    r.Start();
    std::vector<double> frames;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        r.e.Step(1.0 / 60);
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(frames.begin(), frames.end());
    // Sorted ascending, 200 frames give index 190. For a non-empty list the index stays below the
    // size, since 95/100 is less than one.
    if (!frames.empty()) state.counters["p95_ms"] = frames[frames.size() * 95 / 100];
}
BENCHMARK(BM_RaceRender)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

// A whole race of `laps` laps: every car's finishing time (the player's car driven by the
// computer at full throttle, the opponents at the race's own setting).
void BM_WholeRace(benchmark::State& state) {
    const char* scene = state.range(0) == 2 ? "Level_2" : "Level_3";
    // The race is built inside the timed loop, so the reported time covers engine setup, loading
    // and the countdown as well as the driving.
    for (auto _ : state) {
        Race r(scene, false, false);
        if (!r.gc) return state.SkipWithError("the race did not load");
        // This must agree with the 2 that lapsCompleted is compared with below, which decides when
        // a car counts as finished.
        r.gc->laps = 2;
        r.Start();
        const size_t n = r.gc->carsInLevel.size();
        // A finish of -1 means not finished yet, and 1e9 lets the first completed lap become the
        // best. The clock t starts at zero after the countdown steps.
        std::vector<double> finish(n, -1), lastLapAt(n, 0), bestLap(n, 1e9), standstill(n, 0), longestStand(n, 0);
        std::vector<int> laps(n, 0);
        double t = 0;
        const double limit = 600;
        while (t < limit) {
            r.e.Step(1.0 / 60);
            t += 1.0 / 60;
            bool all = true;
            for (size_t i = 0; i < n; ++i) {
                auto* ai = r.gc->carsInLevel[i]->GetComponent<SmartAICarController>();
                if (ai->lapsCompleted > laps[i]) {
                    // Laps completed at t = 70 and t = 135 last 70 s and 65 s, so the best becomes
                    // 65. The first lap is measured from t = 0.
                    bestLap[i] = std::min(bestLap[i], t - lastLapAt[i]);
                    lastLapAt[i] = t;
                    laps[i] = ai->lapsCompleted;
                }
                if (finish[i] < 0 && ai->lapsCompleted >= 2) finish[i] = t;
                // Counts unbroken time below 0.5: 90 such frames in a row make 1.5 s, and one
                // faster frame resets it. Finish is set just above, so a car that has finished no
                // longer adds time.
                standstill[i] = std::abs(ai->speed) < 0.5f && finish[i] < 0 ? standstill[i] + 1.0 / 60 : 0;
                longestStand[i] = std::max(longestStand[i], standstill[i]);
                all &= finish[i] >= 0;
            }
            // The player's car is waited for too; a car that never finishes holds the loop until
            // the 600 simulated seconds run out.
            if (all) break;
        }
        double fastest = 1e9, slowest = 0, bestOpponentLap = 1e9, stand = 0;
        int finished = 0;
        // The last car in the list is taken as the player's and left out of the opponents'
        // figures. Opponents without a finish are skipped, so their standstills are not reported
        // either.
        for (size_t i = 0; i + 1 < n; ++i) {
            if (finish[i] < 0) continue;
            ++finished;
            fastest = std::min(fastest, finish[i]);
            slowest = std::max(slowest, finish[i]);
            bestOpponentLap = std::min(bestOpponentLap, bestLap[i]);
            stand = std::max(stand, longestStand[i]);
        }
        std::printf("%s: opponents finished %d of %zu, times %.1f-%.1f s (spread %.1f %%), longest standstill %.1f s, "
                    "fastest opponent lap %.1f s; player's car at its limits: %.1f s, best lap %.1f s\n",
                    scene, finished, n - 1, fastest, slowest, fastest > 0 ? 100.0 * (slowest - fastest) / fastest : 0,
                    stand, bestOpponentLap, finish[n - 1], bestLap[n - 1]);
        // With finishes at 150 s and 156 s the spread is 100 * 6 / 150 = 4 %.
        state.counters["spread_pct"] = fastest > 0 ? 100.0 * (slowest - fastest) / fastest : 0;
        state.counters["finished"] = finished;
    }
}
BENCHMARK(BM_WholeRace)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
