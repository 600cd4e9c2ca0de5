// The test track as a player meets it: keys drive the car and switch its lights and signals, the
// siren pick-up gives the police bar, the water slows time until the restart, and the computer
// drivers lap the ring road.
#include <gtest/gtest.h>

#include "content/GameSetup.h"
#include "content/TestTrackBuilder.h"
#include "modes/SmartAICarController.h"
#include "modes/TestTrackController.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/CarBehaviour.h"
#include "vehicle/DrownController.h"

#include <set>

using namespace engine;
using engine::input::InputEvent;
using engine::input::Key;

namespace {

// Counts the computer cars that touch its car.
class ContactRecorder : public Behaviour {
  public:
    int layer = 9;
    int touches = 0;
    std::vector<std::string> who;
    void OnCollisionEnter(const Collision& c) override {
        if (!c.rigidbody || c.rigidbody->gameObject().layer() != layer) return;
        ++touches;
        who.push_back(c.rigidbody->gameObject().name());
    }
};

struct TestTrackTest : ::testing::Test {
    void SetUp() override {
        Prefs::SetCurrent(PrefsStore::Open(":memory:"));
        input = game::InstallGame(engine).input;
        ASSERT_TRUE(engine.scenes().LoadSceneNow("TestTrack"));
        controller = engine.FindObjectOfType<TestTrackController>(true);
        ASSERT_NE(controller, nullptr);
    }
    void Key(Key k, bool down) {
        InputEvent e;
        e.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
        e.key = k;
        input->Inject(e);
    }
    void Tap(enum Key k) {
        Key(k, true);
        Frames(1);
        Key(k, false);
        Frames(1);
    }
    void Frames(int n) { engine.RunFrames(n, 1.0 / 50); }
    void Seconds(float s) { Frames(static_cast<int>(s * 50)); }

    Engine engine{{BOULEVARD_ASSETS_DIR}};
    std::shared_ptr<input::InputSystem> input;
    TestTrackController* controller = nullptr;
};

TEST_F(TestTrackTest, KeysDriveTheCarAndSwitchItsLightsSignalsAndHorn) {
    controller->computerCars = 0;
    Frames(2);
    GameObject* car = controller->playerCar();
    ASSERT_NE(car, nullptr);
    VehicleController* vc = controller->playerVehicle();
    CarBehaviour* b = controller->playerBehaviour();
    ASSERT_TRUE(vc && b);
    Seconds(1);
    const Vector3 start = car->transform().position();

    Key(Key::W, true);
    Seconds(4);
    EXPECT_GT(vc->speed(), 10.f) << "four seconds of throttle";
    Key(Key::W, false);
    EXPECT_GT(car->transform().position().z - start.z, 20.f) << "forward is up the straight";

    Tap(Key::L);
    EXPECT_TRUE(b->frontLightOn);
    EXPECT_TRUE(car->transform().Find("FrontLights")->gameObject().activeSelf());
    Tap(Key::Q);
    EXPECT_TRUE(b->leftLightOn);
    {
        // The signal blinks: its lamp goes on and off while the signal is on.
        GameObject& lamp = car->transform().Find("LeftLight/Lamp")->gameObject();
        bool seenOn = false, seenOff = false;
        for (int i = 0; i < 60; ++i) {
            Frames(1);
            (lamp.activeInHierarchy() ? seenOn : seenOff) = true;
        }
        EXPECT_TRUE(seenOn && seenOff);
    }
    Tap(Key::E);
    EXPECT_TRUE(b->rightLightOn);
    EXPECT_FALSE(b->leftLightOn) << "one signal at a time";
    Tap(Key::Z);
    EXPECT_TRUE(b->emergencyOn);
    EXPECT_FALSE(b->rightLightOn);

    EXPECT_TRUE(vc->tractionControlOn);
    Tap(Key::V);
    EXPECT_FALSE(vc->tractionControlOn) << "V switches traction control off";
    Tap(Key::V);
    EXPECT_TRUE(vc->tractionControlOn) << "and on again";

    Key(Key::H, true);
    Frames(2);
    ASSERT_NE(b->hornSource(), nullptr);
    EXPECT_TRUE(b->hornSource()->enabled());
    Key(Key::H, false);
    Frames(2);
    EXPECT_FALSE(b->hornSource()->enabled());

    // The brake slows the car, then (automatic gears) holding it backs the stopped car up.
    const float before = vc->speed();
    Key(Key::S, true);
    Seconds(1.5f);
    EXPECT_LT(vc->speed(), before - 5.f);
    Seconds(4);
    EXPECT_LT(vc->speed(), -1.f);
    Key(Key::S, false);
    Seconds(3);

    // Turned on its roof, R puts it back on its wheels.
    car->transform().SetRotation(Euler(0, 0, 180) * car->transform().rotation());
    Tap(Key::R);
    Seconds(1);
    EXPECT_GT(car->transform().up().y, 0.95f);

    Tap(Key::Escape);
    EXPECT_EQ(engine.scenes().activeScene().name, "Menu");
}

TEST_F(TestTrackTest, ResetPutsTheCarOnTheNearestRoadFacingAlongItOnceEveryTwoSeconds) {
    controller->computerCars = 0;
    Frames(2);
    GameObject* car = controller->playerCar();
    ASSERT_NE(car, nullptr);
    game::TestTrackLayout layout;
    // Out on the grass east of the right-hand straight, on its side, nose pointing south-west.
    const struct {
        Vector3 at;
        Quaternion rotation;
        Vector3 roadPoint;  // the nearest centre-line point
        Vector3 along;      // the road's direction nearest the old heading
    } cases[] = {
        {{60, 3, 10}, Euler(0, 200, 90), {layout.radius, 0, 10}, {0, 0, -1}},
        // In the south bend (centre (0, -80)): the nearest point is on the ray from its centre.
        {{20, 0.5f, -120}, Euler(0, 80, 0), Vector3(0, 0, -80) + glm::normalize(Vector3(20, 0, -40)) * layout.radius,
         glm::normalize(Vector3(0.894f, 0, 0.447f))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.at));
        Seconds(2.1f);  // past the delay of the last reset
        car->transform().SetPositionAndRotation(c.at, c.rotation);
        Frames(1);
        Tap(Key::R);
        Seconds(1);
        const Vector3 p = car->transform().position();
        EXPECT_LT(glm::distance(Vector3(p.x, 0, p.z), c.roadPoint), 2.f) << ToString(p);
        EXPECT_LT(p.y, 1.2f) << "down on its wheels";
        EXPECT_GT(car->transform().up().y, 0.98f);
        EXPECT_GT(glm::dot(car->transform().forward(), c.along), 0.97f);
    }
    // A second press inside two seconds is ignored.
    Seconds(2.1f);
    Tap(Key::R);
    car->transform().SetPosition(Vector3(80, 1, 0));
    Frames(1);
    Tap(Key::R);
    Seconds(0.5f);
    EXPECT_GT(car->transform().position().x, 70.f);
}

TEST_F(TestTrackTest, AFenceClosesTheWorldAndACarBeyondItComesBackToTheRoad) {
    controller->computerCars = 0;
    Frames(2);
    GameObject* car = controller->playerCar();
    VehicleController* vc = controller->playerVehicle();
    ASSERT_TRUE(car && vc);
    // Flat out east across the grass: the fence stops the car.
    car->transform().SetPositionAndRotation(Vector3(200, 0.5f, 0), LookRotation(Vector3(1, 0, 0)));
    Frames(1);
    Key(Key::W, true);
    Seconds(8);
    Key(Key::W, false);
    EXPECT_LT(car->transform().position().x, 256.f) << "held by the fence";
    EXPECT_GT(car->transform().position().x, 240.f);
    // Dropped beyond the fence it falls off the edge of the lot and is put back on the ring road.
    car->transform().SetPosition(Vector3(275, 2, 30));
    Seconds(3);
    const Vector3 p = car->transform().position();
    game::TestTrackLayout layout;
    EXPECT_NEAR(p.x, layout.radius, layout.roadWidth * 0.5f) << ToString(p);
    EXPECT_GT(p.y, -0.5f);
    EXPECT_GT(car->transform().up().y, 0.98f);
}

TEST_F(TestTrackTest, SirenPickUpGivesThePoliceBarAndTheSirenButton) {
    controller->computerCars = 0;
    Frames(2);
    GameObject* pickup = engine.Find("SirenPickup");
    ASSERT_NE(pickup, nullptr);
    GameObject* button = controller->sirenButton.get();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->activeSelf());
    GameObject* car = controller->playerCar();
    // Placing the car on the pick-up spares the drive there; the overlap alone must trigger it
    // within a few frames.
    car->transform().SetPosition(pickup->transform().position() - Vector3(0, 0.5f, 0));
    Frames(5);
    EXPECT_FALSE(pickup->activeSelf()) << "taken";
    EXPECT_TRUE(controller->playerBehaviour()->sirenTaked());
    EXPECT_TRUE(car->transform().Find("PoliceBar")->gameObject().activeSelf());
    EXPECT_TRUE(button->activeSelf());
}

TEST_F(TestTrackTest, WaterSlowsTimeToAStandstillAndRestartBringsTheCarBack) {
    controller->computerCars = 0;
    Frames(2);
    GameObject* water = engine.Find("WaterVolume");
    ASSERT_NE(water, nullptr);
    GameObject* car = controller->playerCar();
    car->transform().SetPosition(water->transform().position() + Vector3(0, 0.5f, 0));
    // The slow motion eases in: physics steps, and so the easing, thin out as time slows.
    for (int i = 0; i < 4000 && engine.time().timeScale > 0.f; ++i) Frames(1);
    EXPECT_EQ(engine.time().timeScale, 0.f) << "time stands still";
    GameObject* restart = engine.Find("Restart");
    ASSERT_NE(restart, nullptr) << "the restart button shows";
    // The message stands in for a click on the button and goes to the object tagged MAIN.
    engine.FindWithTag("MAIN")->SendMessage("OnBtnRestart");
    Frames(5);
    EXPECT_FLOAT_EQ(engine.time().timeScale, 1.f);
    // A fresh car at the start, at rest, and it drives straight off.
    GameObject* fresh = controller->playerCar();
    ASSERT_NE(fresh, nullptr);
    // The old pointer is only compared, not followed, as the restart has replaced that car.
    EXPECT_NE(fresh, car);
    EXPECT_LT(glm::distance(fresh->transform().position(), controller->playerSpawn->position()), 2.f);
    Key(Key::W, true);
    Seconds(2);
    Key(Key::W, false);
    // The dot product of the two directions is the cosine of the angle between them, so 0.99
    // allows about 8 degrees off the spawn heading.
    EXPECT_GT(glm::dot(fresh->transform().forward(), controller->playerSpawn->forward()), 0.99f);
}

TEST_F(TestTrackTest, ACarDrivenIntoThePoolIsSwampedAndSinksAndTheDrivingControlsHideForTheRestart) {
    controller->computerCars = 0;
    Frames(2);
    GameObject* car = controller->playerCar();
    ASSERT_NE(car, nullptr);
    GameObject* water = engine.Find("WaterVolume");
    ASSERT_NE(water, nullptr);
    const Vector3 pool = water->transform().position();
    // Controls as the control scheme shows them: the arrows, not the wheel.
    auto* drown = water->GetComponent<DrownController>();
    ASSERT_NE(drown, nullptr);
    std::vector<std::pair<GameObject*, bool>> controls;
    std::set<std::string> names;
    for (auto& ref : drown->drivingControls) {
        ASSERT_TRUE(ref);
        controls.emplace_back(ref.get(), ref->activeSelf());
        names.insert(ref->name());
        if (ref->name() == "Arrows" || ref->name() == "Wheel") {
            EXPECT_EQ(ref->activeSelf(), ref->name() == "Arrows") << "the arrows scheme is on";
        }
    }
    EXPECT_EQ(names, (std::set<std::string>{"Gas", "Brake", "Arrows", "Wheel", "Tilt", "Speedometer", "Tachometer"}));
    // Flat out at the pool from the lot, across the ring road and the grass west of it.
    car->transform().SetPositionAndRotation(pool + Vector3(-55, 0.5f, -6), LookRotation(Vector3(1, 0, 0)));
    Frames(1);
    Key(Key::W, true);
    float entrySpeed = 0, lowest = INFINITY, furthest = -INFINITY;
    VehicleController* vc = controller->playerVehicle();
    for (int i = 0; i < 6000 && engine.time().timeScale > 0.f; ++i) {
        Frames(1);
        const Vector3 p = car->transform().position();
        if (p.x < pool.x - 12.f) entrySpeed = vc->speed();
        lowest = std::min(lowest, p.y);
        furthest = std::max(furthest, p.x);
    }
    ASSERT_EQ(engine.time().timeScale, 0.f);
    EXPECT_GT(entrySpeed, 12.f) << "drove in fast";
    // The water stops it within a few metres of the edge: it never gets half way across.
    EXPECT_LT(furthest, pool.x - 3.f);
    EXPECT_LT(lowest, -0.8f) << "sank into the pool";
    EXPECT_LT(std::fabs(vc->speed()), 3.f) << "swamped to a crawl";
    GameObject* restart = engine.Find("Restart");
    ASSERT_NE(restart, nullptr);
    for (auto& [go, was] : controls) EXPECT_FALSE(go->activeSelf()) << go->name() << " hidden for the restart";
    engine.FindWithTag("MAIN")->SendMessage("OnBtnRestart");
    Key(Key::W, false);
    Frames(5);
    for (auto& [go, was] : controls) EXPECT_EQ(go->activeSelf(), was) << go->name() << " back as it was";
}

TEST_F(TestTrackTest, ARestartedCarIsNotPutOnTopOfOrJustAheadOfAComputerCar) {
    controller->computerCars = 2;
    Frames(2);
    ASSERT_EQ(controller->computerCarsSpawned().size(), 2u);
    const Vector3 spawn = controller->playerSpawn->position();
    const Vector3 ahead = controller->playerSpawn->forward();
    const struct {
        const char* what;
        Vector3 first, second;  // where the two computer cars are at the restart
    } cases[] = {
        {"one on the spot", spawn, spawn + Vector3(-60, 0, 0)},
        {"one close behind it", spawn - ahead * 15.f, spawn + Vector3(-60, 0, 0)},
        {"one on it and one where the next place would be", spawn, spawn + ahead * 12.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& ais = controller->computerCarsSpawned();
        ais[0]->transform().SetPositionAndRotation(c.first + Vector3(0, 0.1f, 0), LookRotation(ahead));
        ais[1]->transform().SetPositionAndRotation(c.second + Vector3(0, 0.1f, 0), LookRotation(ahead));
        engine.FindWithTag("MAIN")->SendMessage("OnBtnRestart");
        const Vector3 p = controller->playerCar()->transform().position();
        for (auto& ai : ais) {
            const Vector3 d = ai->transform().position() - p;
            EXPECT_GT(glm::length(d), 7.f) << "not on top of " << ai->name();
            const float along = glm::dot(d, ahead);
            EXPECT_FALSE(along < 0.f && along > -35.f && glm::length(d - ahead * along) < 4.f)
                << ai->name() << " would run into it from behind";
        }
        EXPECT_LT(std::fabs(glm::dot(p - spawn, glm::cross(ahead, Vector3(0, 1, 0)))), 0.5f) << "still on the line";
        Frames(2);
    }
}

TEST_F(TestTrackTest, SixComputerDriversLapPastAStandingCarOnTheRacingLineWithoutTouchingIt) {
    controller->computerCars = 6;
    Frames(2);
    GameObject* player = controller->playerCar();
    ASSERT_NE(player, nullptr);
    // The player's car stands on the ring's centre line, where the waypoints run.
    game::TestTrackLayout layout;
    ASSERT_NEAR(player->transform().position().x, layout.radius, 0.5f);
    auto* touchesPlayer = player->AddComponent<ContactRecorder>();
    touchesPlayer->layer = controller->computerLayer;
    std::vector<ContactRecorder*> touchesEachOther;
    for (auto& ai : controller->computerCarsSpawned()) {
        touchesEachOther.push_back(ai->AddComponent<ContactRecorder>());
        touchesEachOther.back()->layer = controller->computerLayer;
    }
    const Vector3 start = player->transform().position();
    std::vector<float> still(6, 0.f), longestStill(6, 0.f);
    for (int f = 0; f < 80 * 50; ++f) {
        Frames(1);
        for (size_t k = 0; k < controller->computerCarsSpawned().size() && f > 250; ++k) {
            auto* d = controller->computerCarsSpawned()[k]->GetComponent<SmartAICarController>();
            still[k] = std::fabs(d->speed) < 0.5f ? still[k] + 0.02f : 0.f;
            longestStill[k] = std::max(longestStill[k], still[k]);
        }
    }
    ASSERT_EQ(controller->computerCarsSpawned().size(), 6u);
    for (auto& ai : controller->computerCarsSpawned()) {
        auto* driver = ai->GetComponent<SmartAICarController>();
        // They start ahead of it, so the second lap is counted after they went past it.
        EXPECT_GE(driver->lapsCompleted, 2) << ai->name() << " came round past the standing car";
    }
    for (size_t k = 0; k < longestStill.size(); ++k) {
        EXPECT_LT(longestStill[k], 5.f) << "stuck in a queue behind it, driver " << k;
    }
    EXPECT_EQ(touchesPlayer->touches, 0) << (touchesPlayer->who.empty() ? "" : touchesPlayer->who.front());
    EXPECT_LT(glm::distance(player->transform().position(), start), 0.3f) << "nobody pushed it";
    int among = 0;
    for (auto* r : touchesEachOther) among += r->touches;
    EXPECT_EQ(among, 0) << "the computer drivers touched each other";
}

TEST_F(TestTrackTest, ReplayedWaitingPlayerScriptNoComputerCarTouchesTheStandingCar) {
    // The scene's own six computer drivers; the player waits at the start with the hazards on.
    ASSERT_TRUE(input->LoadScript(std::string(BOULEVARD_FIXTURES_DIR) + "/scripts/testtrack_waiting.txt"));
    Frames(2);
    GameObject* player = controller->playerCar();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(controller->computerCarsSpawned().size(), 6u);
    auto* touches = player->AddComponent<ContactRecorder>();
    touches->layer = controller->computerLayer;
    const Vector3 start = player->transform().position();
    // Each computer car goes past the standing car (northwards up the right-hand straight).
    std::vector<int> passes(6, 0);
    std::vector<float> lastZ(6, 0.f);
    for (int f = 0; f < 69 * 50; ++f) {
        Frames(1);
        for (size_t k = 0; k < 6; ++k) {
            const Vector3 p = controller->computerCarsSpawned()[k]->transform().position();
            if (f > 0 && p.x > 20.f && lastZ[k] < start.z && p.z >= start.z) ++passes[k];
            lastZ[k] = p.z;
        }
    }
    EXPECT_TRUE(controller->playerBehaviour()->emergencyOn);
    EXPECT_LT(glm::distance(player->transform().position(), start), 0.3f) << "stood where it stopped";
    for (size_t k = 0; k < 6; ++k) EXPECT_GE(passes[k], 1) << "computer car " << k << " went past it";
    Seconds(8);
    EXPECT_FALSE(controller->playerBehaviour()->emergencyOn);
    EXPECT_GT(player->transform().position().z - start.z, 30.f) << "drove off";
    EXPECT_EQ(touches->touches, 0) << (touches->who.empty() ? "" : touches->who.front());
}

TEST_F(TestTrackTest, ComputerDriversLapTheRingRoadWithoutLeavingIt) {
    controller->computerCars = 3;
    game::TestTrackLayout layout;
    const std::vector<Vector3> centre = layout.CentreLine(1.f);
    auto offRoad = [&](const Vector3& p) {
        float best = INFINITY;
        for (const Vector3& c : centre) best = std::min(best, glm::distance(Vector3(p.x, 0, p.z), c));
        return best;
    };
    float worst = 0;
    // A lap is about 800 m; the drivers go at 18-22 m/s on the straights.
    for (int s = 0; s < 75; ++s) {
        Seconds(1);
        for (auto& ai : controller->computerCarsSpawned())
            if (ai) worst = std::max(worst, offRoad(ai->transform().position()));
    }
    ASSERT_EQ(controller->computerCarsSpawned().size(), 3u);
    for (auto& ai : controller->computerCarsSpawned()) {
        auto* driver = ai->GetComponent<SmartAICarController>();
        ASSERT_NE(driver, nullptr);
        EXPECT_GE(driver->lapsCompleted, 1) << ai->name();
    }
    EXPECT_LT(worst, layout.roadWidth * 0.5f + 1.5f) << "metres from the centre line at worst";
}

}  // namespace
