#pragma once
// A headless engine with the game's types and content, a fresh in-memory preference store, and the
// real car templates. `Main` is a level controller on an object tagged "MAIN" that records what the
// car parts ask of it.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/Constants.h"
#include "content/GameSetup.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "vehicle/CarBehaviour.h"
#include "vehicle/DrivingSceneController.h"

class RecordingController : public DrivingSceneController {
  public:
    std::vector<float> sirensTaken;
    int sirenButtonHidden = 0;
    void SirenTaked(float time) override { sirensTaken.push_back(time); }
    void HideSirenButton() override { ++sirenButtonHidden; }
};

class CarTest : public testing::Test {
  protected:
    CarTest() {
        engine::Prefs::SetCurrent(engine::PrefsStore::Open(":memory:"));
        game::RegisterGameTypes();
        game::ConfigureScenes(e);
    }
    ~CarTest() override { engine::Prefs::SetCurrent(nullptr); }

    // A copy of Cars/<name> at `position`, awake (it starts with the next step); it floats there
    // unless `gravity`.
    engine::GameObject* SpawnCar(const std::string& name = "Hatchback", engine::Vector3 position = {0, 5, 0},
                                 bool gravity = false) {
        engine::GameObject* tpl = e.resources().Load("Cars/" + name);
        EXPECT_NE(tpl, nullptr) << name;
        if (!tpl) return nullptr;
        engine::GameObject* car = e.Instantiate(*tpl, position, engine::IdentityRotation());
        if (!gravity) car->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
        return car;
    }

    RecordingController* AddMain() {
        engine::GameObject* go = e.CreateGameObject("Main");
        go->SetTag(Constants::MAIN_TAG);
        return go->AddComponent<RecordingController>();
    }

    static std::shared_ptr<engine::audio::AudioClip> Clip(const std::string& name, float seconds = 0.5f) {
        return engine::audio::AudioClip::FromPcm16(
            std::vector<int16_t>(static_cast<size_t>(seconds * 8000), 1000), 1, 8000, name);
    }

    engine::ScopedLogCapture log;
    engine::Engine e;
};
