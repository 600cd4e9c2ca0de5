// The escort on a bare scene: three stand-in cortege cars, a zone and a destination whose
// detectors the tests set, and a real car for the player. The zone's countdown and its restarts,
// the time limit at the threshold, a crash, arriving at rest (not rolling through), and a mission
// whose scene lacks a part.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "missions/CoroutineHost.h"
#include "missions/MissionPointer.h"
#include "missions/TupleMissionController.h"
#include "environment/BillboardObject.h"
#include "modes/SmartAICarController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleBuilder.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/CarBehaviour.h"
#include "vehicle/ColliderGroup.h"
#include "vehicle/CollisionDetector.h"

using engine::GameObject;
using engine::Vector3;

// What a test scene gives the mission.
struct Wiring {
    // The defaults describe a complete mission. The last test fills these fields by position, so
    // their order matters.
    int cars = 3;
    bool route = true;
    bool destination = true;
};

class CortegeTest : public ::testing::Test {
  protected:
    // Builds the ground and the player first, then the mission under an inactive root, and
    // activates the root once the parts are in place. Set-up therefore sees the finished wiring,
    // or exactly the gap a test asked for. The player is handed over afterwards, and one frame
    // runs before the test goes on.
    void Build(Wiring w = {}) {
        engine::PhysicsWorld::Get(E());
        GameObject* ground = E().CreateGameObject("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        auto* box = ground->AddComponent<engine::BoxCollider>();
        // One unit thick and centred at -0.5, the box has its top at y = 0. It ends at z = 200,
        // short of the destination at 300, since arrival is signalled through the detector and not
        // by driving there.
        box->size = Vector3(400, 1, 400);
        box->Rebuild();
        player = engine::BuildVehicle(E(), engine::VehicleSpec{}, "Player", Vector3(0, 0.05f, -20));
        playerVc = player->GetComponent<engine::VehicleController>();

        GameObject* host = E().CreateGameObject("Missions");
        host->AddComponent<CoroutineHost>();
        root = E().CreateGameObject("CortegeMission", &host->transform());
        root->SetActive(false);
        auto at = [&](const char* name, bool active = true) {
            GameObject* go = E().CreateGameObject(name, &root->transform());
            go->SetActive(active);
            return go;
        };
        start = at("StartPoint");
        missionUI = at("Running");
        distanceGUI = at("Distance");
        lostGUI = at("Lost");
        successUI = at("Success");
        failUI = at("Failed");
        distanceText = distanceGUI->AddComponent<engine::ui::Text>();
        countdown = lostGUI->AddComponent<engine::ui::Text>();
        reason = failUI->AddComponent<engine::ui::Text>();
        GameObject* zoneGo = at("Zone");
        zone = zoneGo->AddComponent<CollisionDetector>();
        auto* group = zoneGo->AddComponent<ColliderGroup>();
        pointer = at("Pointer");
        pointer->AddComponent<MissionPointer>();
        E().CreateGameObject("Arrow", &pointer->transform())->AddComponent<BillboardObject>();

        m = root->AddComponent<TupleMissionController>();
        m->startTrigger = start;
        m->missionUI = missionUI;
        m->distanceGUI = distanceGUI;
        m->distanceText = distanceText;
        m->targetIndicator = pointer;
        m->targetIndicatorGUI = lostGUI;
        m->outOfCortageText = countdown;
        m->successUI = successUI;
        m->failUI = failUI;
        m->failReasonText = reason;
        m->colliderGroup = group;
        if (w.destination) {
            GameObject* endGo = at("Destination");
            endGo->transform().SetPosition({0, 0, 300});
            end = endGo->AddComponent<CollisionDetector>();
            m->endTrigger = endGo;
        }
        for (int k = 0; k < w.cars; ++k) {
            GameObject* c = at(("CortegeCar" + std::to_string(k + 1)).c_str());
            // The cars stand at z = 30, 18 and 6, the first one in front, with the player behind
            // them at -20.
            c->transform().SetPosition({0, 0, 30.f - 12.f * k});
            auto* ai = c->AddComponent<SmartAICarController>();
            if (w.route) ai->waypoints = {{0, 0, 60}, {0, 0, 200}, {0, 0, 400}};
            // Filled in car order, so crash[k] belongs to m->cars[k].
            crash.push_back(E().CreateGameObject("CrashDetector", &c->transform())->AddComponent<CollisionDetector>());
            m->cars.emplace_back(c->AddComponent<CarBehaviour>());
        }
        root->SetActive(true);
        m->SetPlayer(&player->transform());
        Frames(1);
    }
    void Frames(int n) { E().RunFrames(n, 0.02); }
    // A step is 0.02 s, so 14.9 s becomes 745 frames. Adding 0.5 before the cast rounds to the
    // nearest frame, so a product just below a whole number does not lose one.
    void Seconds(float s) { Frames(static_cast<int>(s * 50 + 0.5f)); }
    // The zone reports the player inside or not from the next physics step on.
    void Inside(bool in) { zone->SetIsCollided(in); }

    engine::Engine& E() { return *engine_; }
    // Held by pointer so that a test can swap in a fresh engine. The raw pointers below refer to
    // objects of the engine that Build last ran on, and must not be used after a swap until Build
    // has assigned them again.
    std::unique_ptr<engine::Engine> engine_ = std::make_unique<engine::Engine>();
    GameObject *root = nullptr, *start = nullptr, *missionUI = nullptr, *distanceGUI = nullptr, *lostGUI = nullptr;
    GameObject *successUI = nullptr, *failUI = nullptr, *pointer = nullptr, *player = nullptr;
    engine::ui::Text *distanceText = nullptr, *countdown = nullptr, *reason = nullptr;
    CollisionDetector *zone = nullptr, *end = nullptr;
    std::vector<CollisionDetector*> crash;
    engine::VehicleController* playerVc = nullptr;
    TupleMissionController* m = nullptr;
};

TEST_F(CortegeTest, LeavingTheZoneCountsDownAndEveryReturnStartsItAfresh) {
    Build();
    ASSERT_TRUE(m->wired());
    for (auto& c : m->cars) EXPECT_TRUE(c->emergencyOn) << "waiting with the hazard lights on";
    m->OnMissionStart();
    Inside(true);
    Frames(2);
    EXPECT_FALSE(m->outOfCortage);
    EXPECT_TRUE(distanceGUI->activeSelf());
    EXPECT_TRUE(m->endTrigger->activeSelf());
    EXPECT_FALSE(pointer->activeSelf());
    EXPECT_FALSE(lostGUI->activeSelf());
    // From the player at z = -20 to the destination at z = 300.
    EXPECT_EQ(distanceText->text, "320 m");

    Inside(false);
    Frames(1);
    EXPECT_TRUE(m->outOfCortage);
    EXPECT_TRUE(pointer->activeSelf()) << "the pointer back to the cortege";
    EXPECT_TRUE(lostGUI->activeSelf());
    EXPECT_FALSE(distanceGUI->activeSelf());
    EXPECT_FALSE(m->endTrigger->activeSelf()) << "the destination only counts with the cortege";
    EXPECT_EQ(countdown->text, "15 s");
    Seconds(11.5f);
    // About 3.5 of the 15 seconds are left now.
    EXPECT_EQ(countdown->text, "3 s");

    Inside(true);
    Frames(1);
    EXPECT_FALSE(pointer->activeSelf());
    EXPECT_FALSE(lostGUI->activeSelf());
    EXPECT_TRUE(m->endTrigger->activeSelf());
    EXPECT_TRUE(distanceGUI->activeSelf());

    Inside(false);
    Frames(1);
    EXPECT_EQ(countdown->text, "15 s") << "a new departure gets the whole time again";
    // Had the countdown carried on from the 3 seconds left before, it would have run out long
    // before the end of this wait. With the frame above, 14.92 s have passed here and 15.12 s
    // after the next wait, one on each side of the limit.
    Seconds(14.9f);
    EXPECT_TRUE(m->isStarted) << "still inside the time";
    Seconds(0.2f);
    EXPECT_FALSE(m->isStarted);
    EXPECT_TRUE(failUI->activeSelf());
    EXPECT_EQ(reason->text, "You've lost cortage");
    EXPECT_FALSE(missionUI->activeSelf());
    EXPECT_FALSE(pointer->activeSelf());
    EXPECT_TRUE(start->activeSelf());
}

TEST_F(CortegeTest, TouchingACortegeCarFailsOnlyWhileEscorting) {
    Build();
    engine::Collider* body = player->GetComponentInChildren<engine::Collider>();
    ASSERT_NE(body, nullptr);
    // The event is raised by hand, so no contact has to be simulated. Before the start the mission
    // must ignore it.
    crash[1]->onCollide.Invoke(*body);  // a bump while the cortege waits
    EXPECT_FALSE(failUI->activeSelf());
    m->Reset();  // set-up again (as at every return)
    // Reset goes through the set-up again; a second subscription would make one bump call the
    // handler twice.
    for (CollisionDetector* d : crash) EXPECT_EQ(d->onCollide.SubscriberCount(), 1u) << "one handler per car";
    m->OnMissionStart();
    Inside(true);
    Frames(2);
    // The player is inside the zone, so the failure comes from the bump and not from the
    // countdown.
    crash[2]->onCollide.Invoke(*body);
    EXPECT_FALSE(m->isStarted);
    EXPECT_TRUE(failUI->activeSelf());
    EXPECT_EQ(reason->text, "You've crashed");
    EXPECT_EQ(playerVc->brakeInput, 1.f) << "the player's car brakes";
    EXPECT_TRUE(m->cars[0]->GetComponent<SmartAICarController>()->enabled()) << "a failure does not stop the cortege";
}

TEST_F(CortegeTest, OnlyComingToRestOnTheDestinationSucceeds) {
    Build();
    m->OnMissionStart();
    Inside(true);
    // The detector reports the player on the destination from here on, so the car's speed decides
    // the outcome.
    end->SetIsCollided(true);
    auto* rb = player->GetComponent<engine::Rigidbody>();
    for (int i = 0; i < 50; ++i) {  // rolling through at 2 m/s
        // Set again before each frame, or the car could slow down by itself and count as arrived.
        rb->SetVelocity(player->transform().forward() * 2.f);
        Frames(1);
    }
    EXPECT_TRUE(m->isStarted) << "rolling through is not arriving";
    playerVc->brakeInput = 1;
    // Braking gets up to 3 s, and the loop ends as soon as the mission does.
    for (int i = 0; i < 150 && m->isStarted; ++i) Frames(1);
    EXPECT_FALSE(m->isStarted);
    EXPECT_TRUE(successUI->activeSelf());
    EXPECT_FALSE(failUI->activeSelf());
    for (auto& c : m->cars) EXPECT_FALSE(c->GetComponent<SmartAICarController>()->enabled()) << "the cortege stops";
}

TEST_F(CortegeTest, AMissionMissingPartOfItsSceneSaysSoAndNeverStarts) {
    const struct {
        Wiring wiring;
        const char* logged;
    } cases[] = {
        {{0, true, true}, "has no cortege cars"},
        {{3, false, true}, "has no route to drive"},
        {{3, true, false}, "has no destination"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        // The capture starts before Build, because the message is logged during set-up.
        engine::ScopedLogCapture log;
        engine_ = std::make_unique<engine::Engine>();
        // Build appends to this list, so detectors of the previous engine would otherwise stay in
        // it.
        crash.clear();
        Build(c.wiring);
        bool said = false;
        // Level and text have to match in the same entry.
        for (const auto& entry : log.Entries())
            said |= entry.level == engine::LogLevel::Error && entry.message.find(c.logged) != std::string::npos;
        EXPECT_TRUE(said);
        EXPECT_FALSE(m->wired());
        // Starting an unwired mission must leave things as they were: the start point stays up,
        // and neither the running nor the failed panel is open after the next 50 frames.
        m->OnMissionStart();
        Seconds(1);  // the level carries on
        EXPECT_FALSE(m->isStarted);
        EXPECT_TRUE(start->activeSelf());
        EXPECT_FALSE(missionUI->activeSelf());
        EXPECT_FALSE(failUI->activeSelf());
    }
}
