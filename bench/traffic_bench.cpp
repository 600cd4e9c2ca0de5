// One 60 Hz frame of a city: physics plus game logic with the player's car, 40 path-following
// traffic cars and 6 computer-driven cars on a flat grid of blocks.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "input/InputManager3.h"
#include "input/VehicleStandardInput.h"
#include "modes/SmartAICarController.h"
#include "modes/TrafficCollision.h"
#include "modes/TrafficWheel.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/paths/SplineMove.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleBuilder.h"
#include "platform/vehicle/VehicleController.h"

using namespace engine;

namespace {

constexpr int kCarLayer = 9;
constexpr float kBlock = 60;  // block pitch: 40 m of buildings, 20 m of road
constexpr int kBlocks = 7;

struct City {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    int vehicles = 0;

    City() {
        Log::SetMinLevel(LogLevel::Warning);
        PhysicsWorld::Get(*engine);
        const float size = kBlock * kBlocks;
        Box("Ground", {size * 0.5f, -0.5f, size * 0.5f}, {size + 100, 1, size + 100});
        // Buildings in the middle of each block; roads run along x = k * kBlock and z = k * kBlock.
        for (int i = 0; i < kBlocks; ++i)
            for (int j = 0; j < kBlocks; ++j)
                Box("Block", {(i + 0.5f) * kBlock, 6, (j + 0.5f) * kBlock}, {38, 12, 38});

        // Traffic: 40 cars on ten loops around inner blocks (a checkerboard, so that no two loops
        // share a road), four per loop, in the right lane.
        int loops = 0;
        for (int bi = 1; bi < kBlocks - 1 && loops < 10; ++bi)
            for (int bj = 1; bj < kBlocks - 1 && loops < 10; ++bj) {
                if ((bi + bj) % 2) continue;
                const float x0 = bi * kBlock + 3.f, z0 = bj * kBlock + 3.f;
                const float x1 = (bi + 1) * kBlock - 3.f, z1 = (bj + 1) * kBlock - 3.f;
                // Points every few metres keep the spline on the road (few points would round it off).
                std::vector<Vector3> path;
                const Vector3 corners[] = {{x0, 0.7f, z0}, {x0, 0.7f, z1}, {x1, 0.7f, z1}, {x1, 0.7f, z0}};
                for (int c = 0; c < 4; ++c) {
                    const Vector3 a = corners[c], b = corners[(c + 1) % 4];
                    for (int k = 0; k < 9; ++k) path.push_back(a + (b - a) * (k / 9.f));
                }
                for (int k = 0; k < 4; ++k) Traffic(path, k * 50.f);
                ++loops;
            }
        // Six computer drivers on the ring road around the whole grid.
        const float lo = 0.f + 4, hi = size - 4;
        std::vector<Vector3> ring;
        for (int k = 0; k <= kBlocks; ++k) ring.push_back({lo, 0, lo + (hi - lo) * k / kBlocks});
        for (int k = 1; k <= kBlocks; ++k) ring.push_back({lo + (hi - lo) * k / kBlocks, 0, hi});
        for (int k = 1; k <= kBlocks; ++k) ring.push_back({hi, 0, hi - (hi - lo) * k / kBlocks});
        for (int k = 1; k < kBlocks; ++k) ring.push_back({hi - (hi - lo) * k / kBlocks, 0, lo});
        for (int k = 0; k < 6; ++k) {
            VehicleSpec spec;
            spec.layer = kCarLayer;
            GameObject* car = BuildVehicle(*engine, spec, "Opponent" + std::to_string(k),
                                           {lo + (k % 2) * 3.f - 1.5f, 0.05f, lo + 12.f * (k + 1)});
            auto* ai = car->AddComponent<SmartAICarController>();
            ai->waypoints = ring;
            ai->currentWaypoint = k / 2 + 1;
            ai->obstacleLayers = 1 << kCarLayer;
            ++vehicles;
        }
        // The player, driving with the pedal held down the middle of a road.
        GameObject* main = engine->CreateGameObject("Main");
        main->SetTag("MAIN");
        auto* im = main->AddComponent<InputManager3>();
        VehicleSpec spec;
        spec.layer = kCarLayer;
        spec.tag = "Player";
        player = BuildVehicle(*engine, spec, "Player", {lo + 1.5f, 0.05f, lo + 100.f});
        player->AddComponent<VehicleStandardInput>();
        // As in a race: the driver component only measures the player's progress.
        auto* measure = player->AddComponent<SmartAICarController>();
        measure->waypoints = ring;
        measure->currentWaypoint = 2;
        measure->controlledByUser = true;
        im->SetAccelerate(true);
        input = im;
        ++vehicles;
    }

    // The player's thumb: steer towards the measuring component's next waypoint.
    void Drive() {
        auto* m = player->GetComponent<SmartAICarController>();
        const Vector3 local = player->transform().InverseTransformPoint(m->waypoints[m->currentWaypoint]);
        input->SetSteer(Clamp(std::atan2(local.x, local.z) * kRad2Deg / 30.f, -1.f, 1.f));
        input->SetAccelerate(m->speed < 15.f);
        input->SetBrake(m->speed > 18.f);
    }
    GameObject* player = nullptr;
    InputManager3* input = nullptr;

    void Box(const std::string& name, Vector3 pos, Vector3 size) {
        GameObject* go = engine->CreateGameObject(name);
        go->transform().SetPosition(pos);
        auto* b = go->AddComponent<BoxCollider>();
        b->size = size;
        b->material = PhysicMaterial::Asphalt();
        b->Rebuild();
    }

    void Traffic(const std::vector<Vector3>& path, float start) {
        GameObject* car = engine->CreateGameObject("Traffic");
        car->SetActive(false);
        car->SetLayer(kCarLayer);
        car->AddComponent<BoxCollider>()->size = Vector3(1.8f, 1.4f, 4.2f);
        car->AddComponent<Rigidbody>()->isKinematic = true;
        auto* mover = car->AddComponent<SplineMove>();
        mover->points = path;
        mover->speed = 9;
        mover->startDistance = start;
        GameObject* front = engine->CreateGameObject("Sensor", &car->transform());
        front->SetLayer(kCarLayer);
        front->transform().SetLocalPosition({0, 0, 4.f});
        auto* sensorBox = front->AddComponent<BoxCollider>();
        sensorBox->isTrigger = true;
        sensorBox->size = Vector3(1.6f, 1.0f, 3.0f);
        auto* sensor = front->AddComponent<TrafficCollision>();
        sensor->collisionMask = LayerMask::Of(kCarLayer);
        for (int w = 0; w < 4; ++w) {
            GameObject* wheel = engine->CreateGameObject("Wheel", &car->transform());
            wheel->transform().SetLocalPosition({w % 2 ? 0.8f : -0.8f, -0.4f, w < 2 ? 1.3f : -1.3f});
            sensor->trafficWheels.push_back(wheel->AddComponent<TrafficWheel>());
        }
        car->SetActive(true);
        ++vehicles;
    }
};

void BM_TrafficFrame(benchmark::State& state) {
    City city;
    Engine& e = *city.engine;
    for (int i = 0; i < 120; ++i) {  // everything started and rolling
        city.Drive();
        e.Step(1.0 / 60.0);
    }
    for (auto _ : state) {
        city.Drive();
        e.Step(1.0 / 60.0);
    }
    state.counters["vehicles"] = city.vehicles;
    state.counters["per_vehicle_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * city.vehicles,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bodies"] = static_cast<double>(PhysicsWorld::Get(e).bodyCount());
    // What the scene was doing: traffic waiting behind something, the drivers' mean speed.
    int waiting = 0;
    for (auto* m : e.FindObjectsOfType<SplineMove>()) waiting += m->paused() ? 1 : 0;
    float speed = 0;
    auto drivers = e.FindObjectsOfType<SmartAICarController>();
    for (auto* d : drivers) speed += d->speed / static_cast<float>(drivers.size());
    state.counters["traffic_waiting"] = waiting;
    state.counters["driver_speed_ms"] = speed;
    state.counters["player_speed_ms"] = city.player->GetComponent<VehicleController>()->speed();
    state.counters["player_laps"] = city.player->GetComponent<SmartAICarController>()->lapsCompleted;
}
BENCHMARK(BM_TrafficFrame)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// The same frame with physics only (no traffic logic, no drivers) for comparison.
void BM_TrafficFramePhysicsStep(benchmark::State& state) {
    City city;
    Engine& e = *city.engine;
    for (int i = 0; i < 120; ++i) e.Step(1.0 / 60.0);
    auto& world = PhysicsWorld::Get(e);
    for (auto _ : state) world.OnFixedStep(0.02f);
}
BENCHMARK(BM_TrafficFramePhysicsStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
