// Handling figures measured on flat ground at the game's physics step.
//
//   handling              the reference car built in code (1,400 kg, 100 kW, rear-wheel drive):
//                         one "name: value" line per figure
//   handling --all-cars   every car template (assets/Resources/Cars/*.json), built the way the game
//                         builds it: one "car=NAME key=value ..." line per car (--car NAME: one)
//   handling --provoke    every car template floored in a 50 km/h turn, traction control on and
//                         off; and whether it rolls over, creeps at rest or resets upright
//
// A figure that cannot be measured (the car never reaches the speed, leaves the circle at once, ...)
// prints "failed" and the program exits with status 1.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/GameSetup.h"
#include "platform/ai/AICarController.h"
#include "platform/ai/AiTestTrack.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleBuilder.h"
#include "platform/vehicle/VehicleController.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f;
constexpr float kG = 9.81f;
constexpr float kKmh = 1.f / 3.6f;
constexpr float kSkidpadRadius = 40.f;  // the radius of the standard circle tests

using Figure = std::optional<float>;

// Which car a scene builds: a car template by name, or the reference car when the name is empty.
struct CarChoice {
    std::string templateName;
};

struct Scene {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    GameObject* car = nullptr;
    VehicleController* vc = nullptr;
    Rigidbody* rb = nullptr;

    Scene(const CarChoice& choice, Vector3 start, const Quaternion& rotation = IdentityRotation(),
          PhysicMaterial ground = PhysicMaterial::Asphalt(), Vector3 groundCentre = {0, -0.5f, 0},
          Vector3 groundSize = {400, 1, 20000}) {
        engine->time().fixedDeltaTime = kDt;
        if (!choice.templateName.empty()) game::ConfigureScenes(*engine);
        PhysicsWorld::Get(*engine);
        GameObject* g = engine->CreateGameObject("Ground");
        g->transform().SetPosition(groundCentre);
        auto* box = g->AddComponent<BoxCollider>();
        box->size = groundSize;
        box->material = ground;
        box->Rebuild();
        if (choice.templateName.empty()) {
            car = BuildVehicle(*engine, VehicleSpec{}, "Car", start, rotation);
        } else if (GameObject* tpl = engine->resources().Load("Cars/" + choice.templateName)) {
            car = engine->Instantiate(*tpl, start, rotation);
        }
        if (car) {
            vc = car->GetComponent<VehicleController>();
            rb = car->GetComponent<Rigidbody>();
        }
    }
    bool ok() const { return vc && rb; }
    // Steps up to `seconds`; stops early when `stop` says so (true = stopped early).
    bool Run(float seconds, const std::function<bool()>& stop = nullptr) {
        const int steps = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < steps; ++i) {
            engine->Step(kDt);
            if (stop && stop()) return true;
        }
        return false;
    }
    float Speed() const { return vc->speed(); }
    Vector3 Position() const { return car->transform().position(); }
    float Heading() const {
        const Vector3 f = car->transform().forward();
        return std::atan2(f.x, f.z);
    }
    // Full throttle until `v` (m/s); false when it is not reached in a minute.
    bool ReachSpeed(float v) {
        vc->throttleInput = 1;
        vc->brakeInput = 0;
        const bool reached = Run(60.f, [&] { return Speed() >= v; });
        vc->throttleInput = 0;
        return reached;
    }
};

// Follows a circle of `radius` turning right, at a target speed the caller sets every step.
struct CircleDriver {
    Scene& s;
    float radius;
    Vector3 centre;
    float steer = 0;
    float throttle = 0;
    float lastHeading = 0;
    float yawRate = 0;  // rad/s, positive turning right
    float lateralG = 0;
    float distance = 0;  // from the centre

    CircleDriver(Scene& scene, float r) : s(scene), radius(r) {
        centre = s.Position() + s.car->transform().right() * r;
        centre.y = 0;
        lastHeading = s.Heading();
    }
    // One step at `targetSpeed`; `holdSteer` keeps the steering as it is and `lift` closes the throttle.
    void Step(float targetSpeed, bool holdSteer = false, bool lift = false) {
        Vector3 p = s.Position();
        p.y = 0;
        Vector3 v = s.rb->velocity();
        v.y = 0;
        const float speed = glm::length(v);
        const Vector3 out = p - centre;
        distance = glm::length(out);
        const float outward = distance > 0.1f ? glm::dot(v, out / distance) : 0.f;
        if (!holdSteer) {
            // Curvature that brings the car back onto the circle, as a yaw rate to follow.
            const float curvature =
                1.f / radius + 0.01f * (distance - radius) + 0.2f * outward / std::max(speed, 1.f);
            const float wanted = speed * curvature;
            steer = Clamp(steer + (wanted - yawRate) * 2.5f * kDt, 0.f, 1.f);
        }
        if (lift) {
            throttle = 0;
        } else {
            throttle = Clamp(throttle + (targetSpeed - speed) * 0.8f * kDt, 0.f, 1.f);
        }
        s.vc->steerInput = steer;
        s.vc->throttleInput = throttle;
        s.vc->brakeInput = 0;
        s.engine->Step(kDt);
        const float h = s.Heading();
        yawRate = DeltaAngle(lastHeading * kRad2Deg, h * kRad2Deg) * kDeg2Rad / kDt;
        lastHeading = h;
        Vector3 v2 = s.rb->velocity();
        v2.y = 0;
        lateralG = glm::dot(v2, v2) / std::max(distance, 1.f) / kG;
    }
};

Figure ZeroToHundred(const CarChoice& c) {
    Scene s(c, {0, 0.05f, -9000});
    if (!s.ok()) return {};
    s.Run(1.0f);
    s.vc->throttleInput = 1;
    float t = 0;
    const bool reached = s.Run(40.f, [&] {
        t += kDt;
        return s.Speed() >= 100.f * kKmh;
    });
    return reached ? Figure(t) : Figure();
}

Figure BrakeHundredToZero(const CarChoice& c) {
    Scene s(c, {0, 0.05f, -9000});
    if (!s.ok()) return {};
    s.Run(1.0f);
    if (!s.ReachSpeed(100.f * kKmh)) return {};
    s.vc->brakeInput = 1;
    const Vector3 from = s.Position();
    if (!s.Run(20.f, [&] { return s.Speed() < 0.05f; })) return {};
    return glm::length(s.Position() - from);
}

Figure TopSpeedKmh(const CarChoice& c) {
    Scene s(c, {0, 0.05f, -9000});
    if (!s.ok()) return {};
    s.Run(1.0f);
    s.vc->throttleInput = 1;
    float best = 0;
    s.Run(150.f, [&] {
        best = std::max(best, s.Speed());
        return s.Position().z > 9900;
    });
    return best * 3.6f;
}

// Coasting in gear from 100 to 50 km/h (the throttle closed, no brake).
Figure CoastHundredToFifty(const CarChoice& c) {
    Scene s(c, {0, 0.05f, -9000});
    if (!s.ok()) return {};
    s.Run(1.0f);
    if (!s.ReachSpeed(100.f * kKmh)) return {};
    float t = 0;
    const bool reached = s.Run(120.f, [&] {
        t += kDt;
        return s.Speed() <= 50.f * kKmh;
    });
    return reached ? Figure(t) : Figure();
}

// Coasting onto grass at 50 km/h: the distance until the car stands.
Figure GrassStopFromFifty(const CarChoice& c) {
    Scene s(c, {0, 0.06f, -9000}, IdentityRotation(), PhysicMaterial::Grass());
    if (!s.ok()) return {};
    s.Run(1.0f);
    if (!s.ReachSpeed(50.f * kKmh)) return {};
    const Vector3 from = s.Position();
    if (!s.Run(60.f, [&] { return s.Speed() < 0.1f; })) return {};
    return glm::length(s.Position() - from);
}

struct SkidpadResult {
    float maxG = 0;
    float understeerDegPerG = 0;
    bool ok = false;
};

// Drives the circle with the speed rising slowly until the car cannot hold the line. The grip is
// the best lateral acceleration held for a second on the line; the understeer gradient is the slope
// of the road-wheel angle against the lateral acceleration between 0.15 and 0.5 g.
SkidpadResult Skidpad(const CarChoice& c, PhysicMaterial ground) {
    SkidpadResult r;
    Scene s(c, {0, 0.06f, 0}, IdentityRotation(), ground, {0, -0.5f, 0}, {300, 1, 300});
    if (!s.ok()) return r;
    s.Run(1.0f);
    CircleDriver d(s, kSkidpadRadius);
    // Settle on the circle slowly, then hold the line at speeds a quarter of a metre per second
    // apart, four seconds each, until it cannot.
    float target = 6.f;
    for (int i = 0; i < 400; ++i) d.Step(target);
    std::vector<std::pair<float, float>> samples;  // (g, wheel angle in degrees)
    float best = 0;
    for (int level = 0; level < 80; ++level, target += 0.25f) {
        bool held = true;
        float sum = 0;
        std::vector<std::pair<float, float>> levelSamples;
        for (int i = 0; i < 200 && held; ++i) {
            d.Step(target);
            if (std::fabs(d.distance - kSkidpadRadius) > 1.0f) held = false;
            if (i >= 100) {
                sum += d.lateralG;
                levelSamples.emplace_back(d.lateralG, s.vc->steerAngle());
            }
        }
        if (!held) break;
        best = std::max(best, sum / 100.f);
        for (auto sample : levelSamples)
            if (sample.first > 0.15f && sample.first < 0.5f) samples.push_back(sample);
    }
    if (best <= 0.05f || samples.size() < 100) return r;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (auto [x, y] : samples) {
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double count = static_cast<double>(samples.size());
    const double denom = count * sxx - sx * sx;
    if (denom <= 1e-9) return r;
    r.understeerDegPerG = static_cast<float>((count * sxy - sx * sy) / denom);
    r.maxG = best;
    r.ok = true;
    return r;
}

// At 80 km/h in a straight line the steering steps to 2 degrees of road-wheel angle: the time to
// 90 % of the steady yaw rate.
Figure StepSteer(const CarChoice& c) {
    Scene s(c, {0, 0.05f, -9000});
    if (!s.ok()) return {};
    s.Run(1.0f);
    if (!s.ReachSpeed(80.f * kKmh)) return {};
    float throttle = 0.3f;
    for (int i = 0; i < 150; ++i) {
        throttle = Clamp(throttle + (80.f * kKmh - s.Speed()) * 0.5f * kDt, 0.f, 1.f);
        s.vc->throttleInput = throttle;
        s.engine->Step(kDt);
    }
    const float limit = s.vc->maxSteerAngle + (s.vc->highSpeedSteerAngle - s.vc->maxSteerAngle) *
                                                  InverseLerp(0.f, s.vc->highSpeedSteerSpeed, s.Speed());
    s.vc->steerInput = 2.f / limit;
    std::vector<float> yaw;
    float last = s.Heading();
    for (int i = 0; i < 200; ++i) {
        s.engine->Step(kDt);
        const float h = s.Heading();
        yaw.push_back(DeltaAngle(last * kRad2Deg, h * kRad2Deg) / kDt);
        last = h;
    }
    float steady = 0;
    for (size_t i = 150; i < 200; ++i) steady += yaw[i];
    steady /= 50.f;
    if (steady < 0.5f) return {};  // degrees per second: it hardly turned
    for (size_t i = 0; i < yaw.size(); ++i)
        if (yaw[i] >= 0.9f * steady) return static_cast<float>(i + 1) * kDt;
    return {};
}

// On the circle at 0.9 of the lateral limit the throttle closes with the steering held: the yaw
// rate one second later over the yaw rate before.
Figure LiftOffYawRatio(const CarChoice& c, float limitG) {
    Scene s(c, {0, 0.06f, 0}, IdentityRotation(), PhysicMaterial::Asphalt(), {0, -0.5f, 0}, {300, 1, 300});
    if (!s.ok()) return {};
    s.Run(1.0f);
    CircleDriver d(s, kSkidpadRadius);
    const float speed = std::sqrt(0.9f * limitG * kG * kSkidpadRadius);
    float target = 5.f;
    for (int i = 0; i < 1500; ++i) {
        target = std::min(speed, target + 0.5f * kDt);
        d.Step(target);
    }
    if (std::fabs(d.distance - kSkidpadRadius) > 1.f) return {};
    float before = 0;
    for (int i = 0; i < 10; ++i) {
        d.Step(speed);
        before += d.yawRate / 10.f;
    }
    for (int i = 0; i < 45; ++i) d.Step(speed, true, true);
    float after = 0;
    for (int i = 0; i < 10; ++i) {
        d.Step(speed, true, true);
        after += d.yawRate / 10.f;
    }
    if (before < 0.05f) return {};
    return after / before;
}

bool RollsOverFullLock(const CarChoice& c) {
    bool rolled = false;
    for (float throttle : {0.f, 0.4f, 1.f}) {
        Scene s(c, {0, 0.05f, -9000});
        s.Run(1.0f);
        s.vc->throttleInput = 1;
        s.Run(20.f, [&] { return s.Speed() >= 60.f * kKmh; });
        s.vc->throttleInput = throttle;
        s.vc->steerInput = 1;
        s.Run(8.f, [&] {
            if (s.car->transform().up().y < 0.3f) rolled = true;
            return rolled;
        });
    }
    return rolled;
}

float CreepAtRest(const CarChoice& c) {
    Scene s(c, {0, 0.05f, -9000});
    s.Run(2.0f);
    const Vector3 from = s.Position();
    s.Run(60.f);
    return glm::length(s.Position() - from);
}

bool ResetUpright(const CarChoice& c) {
    Scene s(c, {0, 2.0f, 0}, AngleAxis(180, Vector3(0, 0, 1)) * AngleAxis(30, Vector3(0, 1, 0)));
    s.Run(3.0f);
    const bool onRoof = s.car->transform().up().y < -0.9f;
    s.vc->ResetVehicle();
    s.Run(3.0f);
    const bool upright = s.car->transform().up().y > 0.99f;
    const bool still = glm::length(s.rb->velocity()) < 0.05f;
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

// Provoked at the limit: from 50 km/h in a steady turn, full throttle with the steering held for
// two seconds. Prints the largest body slip angle (the tail stepping out) and how much the turn
// opened up (radius at the end over the radius before: above 1 the nose runs wide).
void Provoke(const std::string& name) {
    for (bool tc : {true, false}) {
        Scene s(CarChoice{name}, {0, 0.06f, 0}, IdentityRotation(), PhysicMaterial::Asphalt(), {0, -0.5f, 0},
                {400, 1, 400});
        if (!s.ok()) return;
        s.vc->tractionControlOn = tc;
        s.Run(1.0f);
        CircleDriver d(s, 30.f);
        float target = 6.f;
        for (int i = 0; i < 1000; ++i) {
            target = std::min(50.f * kKmh, target + 2.f * kDt);
            d.Step(target);
        }
        const float radiusBefore = s.Speed() / std::max(0.01f, d.yawRate);
        float worstSlip = 0, yaw = d.yawRate;
        for (int i = 0; i < 100; ++i) {
            s.vc->throttleInput = 1;
            s.vc->steerInput = d.steer;
            s.engine->Step(kDt);
            const Vector3 local = s.car->transform().InverseTransformDirection(s.rb->velocity());
            worstSlip = std::max(worstSlip, std::fabs(std::atan2(local.x, std::max(0.5f, local.z))) * kRad2Deg);
            const float h = s.Heading();
            yaw = DeltaAngle(d.lastHeading * kRad2Deg, h * kRad2Deg) * kDeg2Rad / kDt;
            d.lastHeading = h;
        }
        const float radiusAfter = s.Speed() / std::max(0.01f, std::fabs(yaw));
        std::printf("car=%s traction_control=%s max_body_slip_deg=%.1f radius_growth=%.2f spun=%s\n", name.c_str(),
                    tc ? "on" : "off", static_cast<double>(worstSlip), static_cast<double>(radiusAfter / radiusBefore),
                    worstSlip > 30.f ? "yes" : "no");
    }
}

bool failedAny = false;

std::string Show(const Figure& f, const char* format) {
    if (!f) {
        failedAny = true;
        return "failed";
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, format, static_cast<double>(*f));
    return buf;
}

std::vector<std::string> CarTemplates() {
    std::vector<std::string> names;
    Engine probe;
    const std::filesystem::path dir = std::filesystem::path(probe.resources().assetsDir()) / "Resources" / "Cars";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

void AllCars(const std::string& only) {
    std::vector<std::string> names = CarTemplates();
    if (!only.empty()) names.erase(std::remove_if(names.begin(), names.end(), [&](const std::string& n) { return n != only; }), names.end());
    if (names.empty()) {
        std::printf("car=none failed\n");
        failedAny = true;
    }
    for (const std::string& name : names) {
        const CarChoice c{name};
        const SkidpadResult pad = Skidpad(c, PhysicMaterial::Asphalt());
        const SkidpadResult grass = Skidpad(c, PhysicMaterial::Grass());
        const Figure skid = pad.ok ? Figure(pad.maxG) : Figure();
        const Figure understeer = pad.ok ? Figure(pad.understeerDegPerG) : Figure();
        const Figure ratio = pad.ok && grass.ok ? Figure(grass.maxG / pad.maxG) : Figure();
        const Figure liftoff = pad.ok ? LiftOffYawRatio(c, pad.maxG) : Figure();
        std::printf(
            "car=%s zero_to_100_s=%s brake_100_to_0_m=%s top_speed_kmh=%s skidpad_g=%s understeer_deg_per_g=%s "
            "step_steer_s=%s coast_100_to_50_s=%s grass_grip_ratio=%s liftoff_yaw_ratio=%s\n",
            name.c_str(), Show(ZeroToHundred(c), "%.2f").c_str(), Show(BrakeHundredToZero(c), "%.1f").c_str(),
            Show(TopSpeedKmh(c), "%.0f").c_str(), Show(skid, "%.2f").c_str(), Show(understeer, "%.2f").c_str(),
            Show(StepSteer(c), "%.2f").c_str(), Show(CoastHundredToFifty(c), "%.1f").c_str(),
            Show(ratio, "%.2f").c_str(), Show(liftoff, "%.2f").c_str());
        std::fflush(stdout);
    }
}

void ReferenceCar() {
    const CarChoice c;
    std::printf("zero_to_100_s: %s\n", Show(ZeroToHundred(c), "%.2f").c_str());
    std::printf("brake_100_to_0_m: %s\n", Show(BrakeHundredToZero(c), "%.1f").c_str());
    std::printf("top_speed_kmh: %s\n", Show(TopSpeedKmh(c), "%.1f").c_str());
    std::printf("coast_100_to_50_s: %s\n", Show(CoastHundredToFifty(c), "%.1f").c_str());
    std::printf("grass_stop_from_50_m: %s\n", Show(GrassStopFromFifty(c), "%.1f").c_str());
    std::printf("rolls_over_full_lock_60kmh: %s\n", RollsOverFullLock(c) ? "yes" : "no");
    std::printf("creep_at_rest_60s_m: %.5f\n", static_cast<double>(CreepAtRest(c)));
    std::printf("reset_upright: %s\n", ResetUpright(c) ? "yes" : "no");
    const float lap = AiLapTime();
    std::printf("lap_time_ai_s: %s\n", Show(lap > 0 ? Figure(lap) : Figure(), "%.2f").c_str());
}

}  // namespace

int main(int argc, char** argv) {
    Log::SetMinLevel(LogLevel::Warning);
    bool all = false;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--all-cars") == 0) {
            all = true;
        } else if (std::strcmp(argv[i], "--car") == 0 && i + 1 < argc) {
            all = true;
            only = argv[++i];
        } else if (std::strcmp(argv[i], "--provoke") == 0) {
            Prefs::SetCurrent(PrefsStore::Open(":memory:"));
            game::RegisterGameTypes();
            for (const std::string& name : CarTemplates()) {
                Provoke(name);
                std::printf("car=%s rolls_over_full_lock_60kmh=%s creep_at_rest_60s_m=%.5f reset_upright=%s\n", name.c_str(),
                            RollsOverFullLock(CarChoice{name}) ? "yes" : "no",
                            static_cast<double>(CreepAtRest(CarChoice{name})), ResetUpright(CarChoice{name}) ? "yes" : "no");
            }
            Prefs::SetCurrent(nullptr);
            return 0;
        } else {
            std::fprintf(stderr, "usage: handling [--all-cars | --car NAME | --provoke]\n");
            return 2;
        }
    }
    if (all) {
        Prefs::SetCurrent(PrefsStore::Open(":memory:"));
        game::RegisterGameTypes();
        AllCars(only);
        Prefs::SetCurrent(nullptr);
    } else {
        ReferenceCar();
    }
    return failedAny ? 1 : 0;
}
