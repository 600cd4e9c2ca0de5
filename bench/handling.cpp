// Handling figures of the reference car (1,400 kg, 100 kW, rear-wheel drive) on flat asphalt.
// Prints one "name: value" line per figure.

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "platform/ai/AICarController.h"
#include "platform/ai/AiTestTrack.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleBuilder.h"
#include "platform/vehicle/VehicleController.h"

using namespace engine;

namespace {

// Used both as the physics step and as the frame step, so the two have the same length: 50 steps
// for each simulated second.
constexpr float kDt = 0.02f;

// A fresh world for one measurement, so no speed or damage carries over between figures. The
// engine is owned here; car and vc are plain pointers into it and must not outlive the Scene.
struct Scene {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    GameObject* car = nullptr;
    VehicleController* vc = nullptr;

    // The ground box is 1 m thick and centred at y = -0.5, so its top lies at y = 0. It spans z
    // from -10000 to 10000, and the default start at -9000 leaves 19 km for the long runs.
    explicit Scene(const Quaternion& rotation = Quaternion(1, 0, 0, 0), Vector3 start = {0, 0.05f, -9000}) {
        engine->time().fixedDeltaTime = kDt;
        PhysicsWorld::Get(*engine);
        GameObject* ground = engine->CreateGameObject("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        auto* box = ground->AddComponent<BoxCollider>();
        box->size = Vector3(400, 1, 20000);
        box->material = PhysicMaterial::Asphalt();
        box->Rebuild();
        car = BuildVehicle(*engine, VehicleSpec{}, "Car", start, rotation);
        vc = car->GetComponent<VehicleController>();
    }
    // Time is simulated, not real. Rounding keeps 1 s at 50 steps even if the float division lands
    // just under it. The stop test runs after each step, so at least one step is made, and the
    // caller is not told whether it was stop or the time limit that ended the run.
    void Run(float seconds, const std::function<bool()>& stop = nullptr) {
        const int steps = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < steps; ++i) {
            engine->Step(kDt);
            if (stop && stop()) return;
        }
    }
    float Speed() const { return vc->speed(); }
};

// The first second lets the car settle and is not timed. The callback then adds one step per call
// until 100 km/h (27.8 m/s), so the result is a multiple of 0.02 s. Speed is tested again at the
// end to tell success from running out of 30 s, which gives -1.
float ZeroToHundred() {
    Scene s;
    s.Run(1.0f);
    s.vc->throttleInput = 1;
    float t = 0;
    s.Run(30.f, [&] {
        t += kDt;
        return s.Speed() >= 100.f / 3.6f;
    });
    return s.Speed() >= 100.f / 3.6f ? t : -1.f;
}

// The distance is the straight line from where the pedals are swapped to where speed falls below
// 0.05 m/s, which counts as stopped.
float BrakeHundredToZero() {
    Scene s;
    s.Run(1.0f);
    s.vc->throttleInput = 1;
    s.Run(40.f, [&] { return s.Speed() >= 100.f / 3.6f; });
    s.vc->throttleInput = 0;
    s.vc->brakeInput = 1;
    const Vector3 from = s.car->transform().position();
    s.Run(20.f, [&] { return s.Speed() < 0.05f; });
    return glm::length(s.car->transform().position() - from);
}

// The callback never stops the run, so the full 150 s is used, and the peak is kept in case speed
// drops again later.
float TopSpeedKmh() {
    Scene s;
    s.Run(1.0f);
    s.vc->throttleInput = 1;
    float best = 0;
    s.Run(150.f, [&] {
        best = std::max(best, s.Speed());
        return false;
    });
    return best * 3.6f;
}

// Tries coasting, part and full throttle, each in a new scene after reaching 60 km/h. The y of the
// up vector is the cosine of the lean, so 0.3 means tipped by about 73 degrees. One rollover in
// the three runs decides the answer.
bool RollsOverFullLock() {
    bool rolled = false;
    for (float throttle : {0.f, 0.4f, 1.f}) {
        Scene s;
        s.Run(1.0f);
        s.vc->throttleInput = 1;
        s.Run(20.f, [&] { return s.Speed() >= 60.f / 3.6f; });
        s.vc->throttleInput = throttle;
        s.vc->steerInput = 1;
        s.Run(8.f, [&] {
            if (s.car->transform().up().y < 0.3f) rolled = true;
            return rolled;
        });
    }
    return rolled;
}

// The first 2 s let the car drop from its 5 cm start height and settle, so that movement is not
// counted as creep.
float CreepAtRest() {
    Scene s;
    s.Run(2.0f);
    const Vector3 from = s.car->transform().position();
    s.Run(60.f);
    return glm::length(s.car->transform().position() - from);
}

// Starts the car upside down, 2 m up, with a 30 degree heading. Landing on the roof is part of the
// result: if the car righted itself, ResetVehicle would prove nothing.
bool ResetUpright() {
    Scene s(AngleAxis(180, Vector3(0, 0, 1)) * AngleAxis(30, Vector3(0, 1, 0)), Vector3(0, 2.0f, 0));
    s.Run(3.0f);
    const bool onRoof = s.car->transform().up().y < -0.9f;
    s.vc->ResetVehicle();
    s.Run(3.0f);
    const bool upright = s.car->transform().up().y > 0.99f;
    const bool still = glm::length(s.car->GetComponent<Rigidbody>()->velocity()) < 0.05f;
    return onRoof && upright && still;
}

// The first lap includes the standing start, so it just sets lapStart and the second lap is the
// one timed. With laps ending at 70 s and 130 s the result is 60. It stays -1 if two laps take
// more than 300 s.
float AiLapTime() {
    Engine engine;
    engine.time().fixedDeltaTime = kDt;
    AiTestTrack track(engine);
    GameObject* car = track.SpawnCar("Driver");
    auto* ai = car->GetComponent<AICarController>();
    float t = 0;
    int lastLap = 0;
    float lapStart = 0, lapTime = -1;
    for (int i = 0; i < static_cast<int>(300.f / kDt); ++i) {
        engine.Step(kDt);
        t += kDt;
        if (ai->lapsCompleted != lastLap) {
            lastLap = ai->lapsCompleted;
            if (lastLap >= 2) {
                lapTime = t - lapStart;
                break;
            }
            lapStart = t;
        }
    }
    return lapTime;
}

}  // namespace

int main() {
    Log::SetMinLevel(LogLevel::Warning);
    std::printf("zero_to_100_s: %.2f\n", ZeroToHundred());
    std::printf("brake_100_to_0_m: %.1f\n", BrakeHundredToZero());
    std::printf("top_speed_kmh: %.1f\n", TopSpeedKmh());
    std::printf("rolls_over_full_lock_60kmh: %s\n", RollsOverFullLock() ? "yes" : "no");
    std::printf("creep_at_rest_60s_m: %.5f\n", CreepAtRest());
    std::printf("reset_upright: %s\n", ResetUpright() ? "yes" : "no");
    std::printf("lap_time_ai_s: %.2f\n", AiLapTime());
    return 0;
}
