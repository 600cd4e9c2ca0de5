#pragma once
// A car's sound rig for tests: an object with VehicleAudioExt and one looping audio source per
// continuous sound (children named after the sound), driven with hand-made snapshots of the car.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/VehicleAudioExt.h"

namespace soundtest {

constexpr int kRate = 44100;
constexpr float kTwoPi = 6.28318530717958647f;

// A sine of `hz` that loops seamlessly (whole periods).
inline std::shared_ptr<engine::audio::AudioClip> Tone(float hz, int periods, const std::string& name = "tone",
                                                      float amplitude = 0.5f) {
    const int frames = static_cast<int>(std::lround(periods * kRate / hz));
    std::vector<int16_t> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[static_cast<size_t>(i)] =
            static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(kTwoPi * hz * i / kRate)));
    return engine::audio::AudioClip::FromPcm16(std::move(s), 1, kRate, name);
}

inline float RadPerSec(float rpm) {
    return rpm * kTwoPi / 60.f;
}

// Four wheels on asphalt, the rear two driven, all turning at `rpm`.
inline std::vector<engine::WheelData> Wheels(float rpm, const engine::PhysicMaterial* ground) {
    std::vector<engine::WheelData> w(4);
    for (size_t i = 0; i < w.size(); ++i) {
        w[i].driven = i >= 2;
        w[i].grounded = true;
        w[i].groundMaterial = ground;
        w[i].angularVelocity = RadPerSec(rpm);
        w[i].worldPosition = engine::Vector3(i % 2 ? 0.8f : -0.8f, 0.3f, i < 2 ? 1.3f : -1.3f);
    }
    return w;
}

struct SoundRig {
    engine::ScopedLogCapture log;  // no vehicle controller here: the component says so once
    engine::Engine e;
    engine::GameObject* car = nullptr;
    VehicleAudioExt* audio = nullptr;
    engine::PhysicMaterial asphalt = engine::PhysicMaterial::Asphalt();
    engine::PhysicMaterial grass = engine::PhysicMaterial::Grass();
    std::vector<engine::WheelData> wheelStates = Wheels(0, &asphalt);
    VehicleAudioExt::Input input;
    double now = 0;

    // `withSources`: every continuous sound gets a source with a tone clip.
    explicit SoundRig(bool withSources = true) {
        car = e.CreateGameObject("Car");
        car->SetActive(false);
        audio = car->AddComponent<VehicleAudioExt>();
        if (withSources) {
            audio->engine.idleSource = Source("EngineIdle", true);
            audio->engine.highSource = Source("EngineHigh", true);
            audio->engineExtras.turboAudioSource = Source("Turbo");
            audio->engineExtras.turboAudioSource->transform().SetLocalPosition({0, 0.6f, 1.5f});
            audio->engineExtras.transmissionAudioSource = Source("Transmission");
            audio->wheels.skidAudioSource = Source("Skid");
            audio->wheels.offroadAudioSource = Source("Offroad");
            audio->drags.hardDragAudioSource = Source("DragHard");
            audio->drags.softDragAudioSource = Source("DragSoft");
            audio->wind.windAudioSource = Source("Wind");
        }
        car->SetActive(true);
        e.Step(1.0 / 60);  // Start
        input.wheels = wheelStates;
    }

    engine::audio::AudioSource* Source(const std::string& name, bool playOnAwake = false) {
        engine::GameObject* go = e.CreateGameObject(name, &car->transform());
        auto* s = go->AddComponent<engine::audio::AudioSource>();
        s->clip = Tone(220.f, 22, name);
        s->loop = true;
        s->playOnAwake = playOnAwake;
        s->volume = 1.f;
        return s;
    }

    void SetWheelRpm(float rpm) {
        for (auto& w : wheelStates) w.angularVelocity = RadPerSec(rpm);
    }

    // Frames of `dt` with the current snapshot.
    void Run(int frames, float dt = 1.f / 60) {
        for (int i = 0; i < frames; ++i) {
            now += dt;
            input.wheels = wheelStates;
            audio->Simulate(input, dt, now);
        }
    }

    // The one-shot objects made so far (under the car, or under the template's parent).
    std::vector<engine::audio::AudioSource*> OneShots(engine::Transform* under = nullptr) const {
        std::vector<engine::audio::AudioSource*> out;
        engine::Transform* parent = under ? under : &car->transform();
        for (engine::Transform* c : parent->children())
            if (c->gameObject().name() == "One shot audio" || c->gameObject().name().starts_with("OneShot"))
                if (auto* s = c->gameObject().GetComponent<engine::audio::AudioSource>()) out.push_back(s);
        return out;
    }
};

}  // namespace soundtest
