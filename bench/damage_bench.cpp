// Cost of denting a car: the first dent refines the body shell's meshes (once per car), later dents
// only move vertices. Counters: the shell's vertices before and after, and its bytes after.
#include <benchmark/benchmark.h>

#include "content/GameSetup.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/vehicle/VehicleDamage.h"

namespace {

// Holds an engine of its own with one car in it, so each Car starts with an undented shell.
// `damage` points into that engine's objects and must not outlive it.
struct Car {
    engine::Engine e{{BOULEVARD_ASSETS_DIR}};
    engine::VehicleDamage* damage = nullptr;
    Car() {
        game::ConfigureScenes(e);
        engine::GameObject* tmpl = e.resources().Load("Cars/Saloon");
        engine::GameObject* car = e.Instantiate(*tmpl);
        damage = car->GetComponent<engine::VehicleDamage>();
        e.Step(0.02);
    }
    // Looks the meshes up afresh on each call, so the same function gives the count before and
    // after a dent.
    size_t Vertices() const {
        size_t n = 0;
        for (auto* f : damage->deformedMeshes()) n += f->sharedMesh->positions.size();
        return n;
    }
    size_t Bytes() const {
        size_t n = 0;
        for (auto* f : damage->deformedMeshes()) {
            const auto& m = *f->sharedMesh;
            // Normals and the two kept originals are counted through positions.size(), as four
            // vectors per vertex. An array added per vertex would need its own term here.
            n += m.positions.size() * (sizeof(engine::Vector3) * 4) + m.uvs.size() * sizeof(engine::Vector2) +
                 m.colors.size() * sizeof(engine::Color) + m.indices.size() * sizeof(uint32_t);
        }
        return n;  // positions, normals and the two kept originals, uvs, colours, indices
    }
};

// Both benchmarks call this before building a Car; the static flag makes the second call do
// nothing.
void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Log::SetMinLevel(engine::LogLevel::Error);
    engine::Prefs::SetCurrent(engine::PrefsStore::Open(":memory:"));
    game::RegisterGameTypes();
}

// Only a car's first dent refines its meshes, so every iteration needs a new car. Building it and
// counting its vertices happen while the timer is paused.
void BM_FirstDent(benchmark::State& state) {
    Setup();
    size_t before = 0, after = 0, bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Car car;
        before = car.Vertices();
        state.ResumeTiming();
        car.damage->Deform({-0.4f, 0.5f, 2.2f}, {0, 0, -14});
        state.PauseTiming();
        after = car.Vertices();
        bytes = car.Bytes();
        state.ResumeTiming();
    }
    // The counters hold the figures of the last iteration.
    state.counters["shell_vertices_before"] = static_cast<double>(before);
    state.counters["shell_vertices_after"] = static_cast<double>(after);
    state.counters["shell_bytes_after"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FirstDent)->Unit(benchmark::kMillisecond);

// The dent before the loop does the refining, so the timed dents all work on meshes that are
// already refined.
void BM_LaterDent(benchmark::State& state) {
    Setup();
    Car car;
    car.damage->Deform({-0.4f, 0.5f, 2.2f}, {0, 0, -14});
    for (auto _ : state) car.damage->Deform({0.4f, 0.5f, 2.2f}, {0, 0, -3});
}
BENCHMARK(BM_LaterDent)->Unit(benchmark::kMicrosecond);

}  // namespace
