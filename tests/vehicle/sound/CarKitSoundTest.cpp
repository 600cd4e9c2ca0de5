// The sound kit on the game's cars: every car template carries VehicleAudioExt with all of its
// sources and clips, and a car made from a template sounds as it drives.

#include <gtest/gtest.h>

#include "content/GameSetup.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/VehicleAudioExt.h"

using engine::audio::AudioSource;

TEST(CarKitSound, EveryCarHasItsSoundsWiredUp) {
    // Created before the templates are loaded, so warnings raised while loading are captured for
    // the check further down.
    engine::ScopedLogCapture log;
    game::RegisterGameTypes();
    engine::Engine e;
    game::ConfigureScenes(e);
    const std::vector<engine::GameObject*> cars = e.resources().LoadAll("Cars");
    // Stops an empty or short list from passing the loop below with little or nothing checked.
    ASSERT_GE(cars.size(), 5u);
    for (engine::GameObject* car : cars) {
        SCOPED_TRACE(car->name());
        auto* audio = car->GetComponent<VehicleAudioExt>();
        ASSERT_NE(audio, nullptr);
        const VehicleAudioExt::SourceRef sources[] = {audio->engine.idleSource,
                                                      audio->engine.highSource,
                                                      audio->engineExtras.turboAudioSource,
                                                      audio->engineExtras.transmissionAudioSource,
                                                      audio->wheels.skidAudioSource,
                                                      audio->wheels.offroadAudioSource,
                                                      audio->drags.hardDragAudioSource,
                                                      audio->drags.softDragAudioSource,
                                                      audio->wind.windAudioSource};
        for (const auto& s : sources) {
            ASSERT_TRUE(s);
            // A source outside the car's own tree would not move with the car, and could be shared
            // between templates.
            EXPECT_TRUE(s->transform().IsChildOf(car->transform())) << "the car's own source";
            ASSERT_TRUE(s->clip);
            EXPECT_GT(s->clip->length(), 0.3f) << s->clip->name();
            EXPECT_TRUE(s->loop);
        }
        // These clips are checked without a source or loop flag, and a shorter length than the 0.3
        // s asked of the loops is enough.
        for (const auto& clip : {audio->engineExtras.turboDumpClip, audio->wheels.bumpAudioClip,
                                 audio->impacts.hardImpactAudioClip, audio->impacts.softImpactAudioClip,
                                 audio->drags.scratchAudioClip}) {
            ASSERT_TRUE(clip);
            EXPECT_GT(clip->length(), 0.1f);
        }
    }
    for (const auto& entry : log.Entries()) {
        // Only messages that mention the sound setup count; for those, any level other than Info
        // fails, while unrelated log entries are ignored.
        const bool ours = entry.message.find("sound.json") != std::string::npos ||
                          entry.message.find("VehicleAudioExt") != std::string::npos ||
                          entry.message.find("Settings group") != std::string::npos;
        EXPECT_FALSE(ours && entry.level != engine::LogLevel::Info) << entry.message;
    }

    // A car from the catalogue pulls away on asphalt: the engine's rpm climbs, the engine heard.
    engine::PhysicsWorld::Get(e);
    engine::GameObject* ground = e.CreateGameObject("Ground");
    // The box is 1 m high and centred at -0.5, which puts its top at y = 0, just below the car
    // placed at 0.1.
    ground->transform().SetPosition({0, -0.5f, 0});
    auto* box = ground->AddComponent<engine::BoxCollider>();
    box->size = engine::Vector3(400, 1, 400);
    box->material = engine::PhysicMaterial::Asphalt();
    box->Rebuild();
    engine::GameObject* car =
        e.Instantiate(*cars.front(), engine::Vector3(0, 0.1f, 0), engine::IdentityRotation());
    auto* audio = car->GetComponent<VehicleAudioExt>();
    auto* vc = car->GetComponent<engine::VehicleController>();
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(vc, nullptr);
    // Instantiating has to redirect the source references to the copied children; one still
    // pointing at the template would not be under this car.
    EXPECT_TRUE(audio->engine.idleSource->transform().IsChildOf(car->transform()))
        << "the copy's own sources";
    // One second without throttle lets the car settle and the simulated engine reach its idle
    // speed before it is measured.
    e.RunFrames(60, 1.0 / 60);
    const float idleRpm = audio->simulatedEngineRpm();
    EXPECT_NEAR(idleRpm, 600.f, 50.f);
    vc->throttleInput = 1.f;
    // After 1.5 s at full throttle the rpm must be more than 1000 above the measured idle, so an
    // idle of 600 calls for over 1600.
    e.RunFrames(90, 1.0 / 60);
    EXPECT_GT(vc->speed(), 3.f);
    EXPECT_GT(audio->simulatedEngineRpm(), idleRpm + 1000.f);
    // Gear 1 or higher means a forward gear is engaged, not merely an engine revving in place.
    EXPECT_GE(audio->simulatedGear(), 1);
    EXPECT_TRUE(audio->engine.idleSource->isPlaying());
    EXPECT_GT(audio->engine.highSource->volume, 0.3f) << "the high loop comes in on the throttle";
}
