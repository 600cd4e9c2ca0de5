// The test track's state after a fixed run, to check that a speed change leaves the simulation as
// it was: the same figures before and after a change mean every car drove exactly the same way.
//
//   track_trace [CARS] [FRAMES] [--sound]
//       CARS computer-driven cars (default 40) for FRAMES 60 Hz frames (default 1200), with the
//       cars' sound on OpenAL's loopback device with --sound; every 300 frames one line with a
//       checksum of every body's pose and velocity, and the first computer car's position.
//       (Also a steady load to profile: `perf record -g track_trace 46 6000 --sound`.)

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "content/GameSetup.h"
#include "modes/TestTrackController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"

namespace {

// FNV-1a over the exact bits of each float.
struct Checksum {
    uint64_t h = 1469598103934665603ull;
    void Add(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xFFu;
            h *= 1099511628211ull;
        }
    }
    void Add(const engine::Vector3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
};

}  // namespace

int main(int argc, char** argv) {
    int cars = 40, frames = 1200, number = 0;
    bool sound = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sound") == 0)
            sound = true;
        else if (number++ == 0)
            cars = std::atoi(argv[i]);
        else
            frames = std::atoi(argv[i]);
    }
    engine::Log::SetMinLevel(engine::LogLevel::Error);
    engine::Prefs::SetCurrent(engine::PrefsStore::Open(":memory:"));
    game::RegisterGameTypes();
    engine::Engine e(engine::EngineConfig{BOULEVARD_ASSETS_DIR});
    engine::render::RenderSystem::Install(e, {});
    engine::input::InputOptions io;
    io.pollSdl = false;
    e.RegisterSubsystem(std::make_shared<engine::input::InputSystem>(e, io));
    e.RegisterSubsystem(std::make_shared<engine::ui::UiSystem>(e));
    if (sound) {
        engine::audio::AudioOptions ao;
        ao.mode = engine::audio::AudioDeviceMode::Loopback;
        e.RegisterSubsystem(std::make_shared<engine::audio::AudioSystem>(e, ao));
    }
    game::ConfigureScenes(e);
    e.scenes().LoadSceneNow("TestTrack");
    auto* controller = e.FindObjectOfType<TestTrackController>(true);
    if (!controller) {
        std::fprintf(stderr, "no test track controller\n");
        return 1;
    }
    controller->computerCars = cars;
    for (int f = 1; f <= frames; ++f) {
        e.Step(1.0 / 60);
        if (f % 300 != 0 && f != frames) continue;
        Checksum sum;
        for (engine::Rigidbody* rb : engine::PhysicsWorld::Get(e).bodies()) {
            sum.Add(rb->transform().position());
            const engine::Quaternion q = rb->transform().rotation();
            sum.Add(q.x);
            sum.Add(q.y);
            sum.Add(q.z);
            sum.Add(q.w);
            sum.Add(rb->velocity());
        }
        engine::Vector3 first(0.f);
        const auto& spawned = controller->computerCarsSpawned();
        if (!spawned.empty() && spawned.front()) first = spawned.front()->transform().position();
        std::printf("frame=%d bodies=%zu checksum=%016llx first_car=%.6f,%.6f,%.6f\n", f,
                    engine::PhysicsWorld::Get(e).bodyCount(), static_cast<unsigned long long>(sum.h), first.x,
                    first.y, first.z);
    }
    return 0;
}
