// The generated city as the game meets it: Level_1 loads from its scene file with the places the
// free-ride game looks for, and the traffic lives (moves, stops at red, queues behind a standing car).
#include <gtest/gtest.h>

#include "content/CityBuilder.h"
#include "content/GameSetup.h"
#include "modes/GasStationPlace.h"
#include "modes/GasStationTrigger.h"
#include "modes/RaceInfo.h"
#include "modes/SpawnPointController.h"
#include "modes/TrafficCollision.h"
#include "modes/TrafficLightCycle.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/paths/SplineMove.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderSystem.h"
#include "platform/world/RoadNetwork.h"
#include "vehicle/DrownController.h"
#include "vehicle/SirenSpherePlace.h"

using namespace engine;
using namespace game;

namespace {

struct CityFixture : ::testing::Test {
    Engine engine{{BOULEVARD_ASSETS_DIR}};
    void SetUp() override {
        Log::SetMinLevel(LogLevel::Warning);
        Prefs::SetCurrent(PrefsStore::Open(":memory:"));
        RegisterGameTypes();
        render::RenderSystem::Install(engine, {});
        PhysicsWorld::Get(engine);
        ConfigureScenes(engine);
    }
    void TearDown() override { Log::SetMinLevel(LogLevel::Info); }
    void Seconds(float s) { engine.RunFrames(static_cast<int>(s * 50), 1.0 / 50); }
    GameObject* Child(GameObject* parent, const std::string& name) {
        for (Transform* c : parent->transform().children())
            if (c->gameObject().name() == name) return &c->gameObject();
        return nullptr;
    }
};

TEST_F(CityFixture, Level1HasItsPlacesNamedAndItsStreetsRegistered) {
    ASSERT_TRUE(engine.scenes().LoadSceneNow("Level_1"));
    ASSERT_NE(engine.Find("City"), nullptr);
    ASSERT_NE(engine.Find("PlayerSpawn"), nullptr);
    GameObject* spawns = engine.Find("MultiplayerSpawnPoints");
    ASSERT_NE(spawns, nullptr);
    ASSERT_EQ(spawns->transform().childCount(), 8u);
    for (int k = 1; k <= 8; ++k) {
        GameObject* sp = Child(spawns, "SpawnPoint_" + std::to_string(k));
        ASSERT_NE(sp, nullptr) << k;
        ASSERT_NE(sp->GetComponent<BoxCollider>(), nullptr);
        EXPECT_TRUE(sp->GetComponent<BoxCollider>()->isTrigger);
    }
    GameObject* stations = engine.Find("GasStations");
    ASSERT_NE(stations, nullptr);
    EXPECT_EQ(stations->transform().childCount(), 2u);
    for (const char* name : {"GasStation_West", "GasStation_East"}) {
        GameObject* s = Child(stations, name);
        ASSERT_NE(s, nullptr) << name;
        for (const char* part : {"GasStationApproach", "PumpPlace/GasStationPumpArea"}) {
            Transform* t = s->transform().Find(part);
            ASSERT_NE(t, nullptr) << name << "/" << part;
            EXPECT_TRUE(t->gameObject().GetComponent<BoxCollider>()->isTrigger);
        }
        // The pump place shows when the car comes near; the pump area fills the tank.
        GameObject* place = &s->transform().Find("PumpPlace")->gameObject();
        EXPECT_FALSE(place->activeSelf());
        ASSERT_NE(Child(s, "GasStationApproach")->GetComponent<GasStationTrigger>(), nullptr);
        EXPECT_EQ(Child(s, "GasStationApproach")->GetComponent<GasStationTrigger>()->place.get(), place);
        EXPECT_NE(Child(place, "GasStationPumpArea")->GetComponent<GasStationPlace>(), nullptr);
    }
    GameObject* single = engine.Find("singlePlayerContent");
    ASSERT_NE(single, nullptr);
    GameObject* races = Child(single, "RaceEntries");
    ASSERT_NE(races, nullptr);
    EXPECT_EQ(races->transform().childCount(), 3u);
    for (Transform* r : races->transform().children()) {
        EXPECT_TRUE(r->gameObject().GetComponent<BoxCollider>()->isTrigger);
        GameObject* back = Child(&r->gameObject(), "ReturnPoint");
        ASSERT_NE(back, nullptr);
        auto* info = r->gameObject().GetComponent<RaceInfo>();
        ASSERT_NE(info, nullptr) << r->gameObject().name();
        EXPECT_EQ(info->spawnPoint.get(), &back->transform());
        EXPECT_TRUE(info->loadingScene == Rk::RkScene::LEVEL_2 || info->loadingScene == Rk::RkScene::LEVEL_3);
    }
    auto* first = Child(races, "RaceEntry_Level_3")->GetComponent<RaceInfo>();
    EXPECT_EQ(first->raceName, "Old town circuit");
    EXPECT_EQ(first->laps, 2);
    for (Transform* sp : spawns->transform().children())
        EXPECT_NE(sp->gameObject().GetComponent<SpawnPointController>(), nullptr);
    GameObject* missions = Child(single, "Missions");
    ASSERT_NE(missions, nullptr);
    EXPECT_NE(Child(missions, "FreightMission"), nullptr);
    auto* sirens = engine.FindObjectOfType<SirenSpherePlace>(true);
    ASSERT_NE(sirens, nullptr);
    EXPECT_EQ(sirens->gameObject().name(), "SirenPlaces");
    EXPECT_EQ(sirens->places.size(), 4u);
    EXPECT_NE(engine.FindObjectOfType<DrownController>(), nullptr);
    // The streets: six each way inside the ring, and the ring.
    EXPECT_EQ(RoadNetwork::Get(engine).roadCount(), 13u);
    EXPECT_TRUE(RoadNetwork::Get(engine).IsOnRoad({450, 0, 520}));   // a bridge
    EXPECT_FALSE(RoadNetwork::Get(engine).IsOnRoad({75, 0, 75}));    // inside a block
    EXPECT_TRUE(RoadNetwork::Get(engine).IsOnRoad({1050, 0, 500}));  // the ring
}

TEST_F(CityFixture, TheDefaultCityIsCompleteAndItsTrafficCoversTheStreets) {
    const CityLayout layout = CityLayout::Default();
    const CityBuildStats s = BuildCity(engine, layout);
    EXPECT_EQ(s.junctions, 16);
    EXPECT_EQ(s.signalJunctions, 12);  // all but the ring's four bends
    EXPECT_GT(s.buildings, 20);
    EXPECT_GT(s.lamps, 20);
    EXPECT_GT(s.brokenLamps, 0);
    EXPECT_EQ(s.trafficCars, layout.trafficCars);
    EXPECT_GE(s.streetCoverage, 0.75f);
    EXPECT_EQ(static_cast<int>(engine.FindObjectsOfType<TrafficLightCycle>().size()), s.signalJunctions);
    // Every route turns right only: the lane's heading turns clockwise (or goes straight).
    for (const CityRoute& r : CityTrafficRoutes(layout)) {
        float turning = 0;
        for (size_t k = 0; k < r.points.size(); ++k) {
            const Vector3 a = r.points[(k + r.points.size() - 1) % r.points.size()], b = r.points[k],
                          c = r.points[(k + 1) % r.points.size()];
            const Vector3 u = b - a, v = c - b;
            turning += std::atan2(u.x * v.z - u.z * v.x, u.x * v.x + u.z * v.z);
        }
        // Seen from above with x east and z north, clockwise is a negative turn.
        EXPECT_NEAR(std::abs(turning), 2 * 3.14159f, 0.05f);
        EXPECT_LT(r.ring ? -turning : turning, 0.f) << "route of " << r.points.size() << " points";
    }
}

TEST_F(CityFixture, TrafficMovesStopsAtRedAndQueuesBehindAStandingCar) {
    CityLayout layout = CityLayout::Default();
    BuildCity(engine, layout);
    auto cars = engine.FindObjectsOfType<SplineMove>();
    ASSERT_EQ(static_cast<int>(cars.size()), layout.trafficCars);
    std::vector<Vector3> start;
    for (auto* c : cars) start.push_back(c->transform().position());
    // Over two light cycles every car has moved, and at some moment cars stand at stop lines.
    int mostStopped = 0;
    for (int k = 0; k < 26; ++k) {
        Seconds(2);
        int stopped = 0;
        for (auto* c : cars) stopped += c->paused();
        mostStopped = std::max(mostStopped, stopped);
    }
    for (size_t k = 0; k < cars.size(); ++k)
        EXPECT_GT(glm::distance(start[k], cars[k]->transform().position()) + cars[k]->distance(), 5.f) << k;
    EXPECT_GE(mostStopped, 2);

    // A car standing in a traffic car's lane: the traffic car stops behind it and waits.
    SplineMove* car = nullptr;
    for (auto* c : cars)
        if (!c->paused()) car = c;
    ASSERT_NE(car, nullptr);
    const Vector3 ahead = car->PositionAt(car->distance() + 14.f);
    GameObject* standing = engine.CreateGameObject("StandingCar");
    standing->SetActive(false);
    standing->SetLayer(8);
    standing->transform().SetPosition(ahead + Vector3(0, 0.8f, 0));
    standing->AddComponent<BoxCollider>()->size = Vector3(1.8f, 1.4f, 4.2f);
    standing->AddComponent<Rigidbody>()->isKinematic = true;
    standing->SetActive(true);
    Seconds(4);
    EXPECT_TRUE(car->paused());
    const float gap = glm::distance(car->transform().position(), ahead);
    EXPECT_GT(gap, 3.f);
    EXPECT_LT(gap, 12.f);
    const Vector3 heldAt = car->transform().position();
    // Once it has gone the car drives on (within a light cycle, should a red light be next).
    engine.DestroyImmediate(standing);
    Seconds(30);
    EXPECT_GT(glm::distance(car->transform().position(), heldAt), 5.f);
}

}  // namespace
