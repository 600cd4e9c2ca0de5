// Race entry points on the fixture lot: the panel follows the player's car in and out, the start
// button hands the return pose to the race scene, and the small HUD pieces (sliding panel, online
// spawn points, navigator needle) behave.
#include <cmath>

#include "FreeRideFixture.h"
#include "modes/Navigator.h"
#include "modes/RaceInfo.h"
#include "modes/RaceInfoHolder.h"
#include "modes/SpawnPointController.h"
#include "modes/TranslatingPanel.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"

using engine::Vector3;
using engine::input::Key;

namespace {
const Vector3 kGate(40, 0.3f, 0);
const Vector3 kAway(-60, 0.3f, 0);
}  // namespace

TEST_F(FreeRideTest, TheRacePanelShowsWhileThePlayersCarIsInTheGate) {
    Load();
    auto* gate = e.FindObjectOfType<RaceInfo>();
    ASSERT_NE(gate, nullptr);
    ASSERT_EQ(gc->raceInfo.size(), 1u);
    EXPECT_EQ(gc->raceInfo[0].get(), gate);
    int enters = 0, exits = 0;
    auto in = gate->onRaceEnter.Subscribe([&](RaceInfo*) { ++enters; });
    auto out = gate->onRaceExit.Subscribe([&](RaceInfo*) { ++exits; });
    RaceInfoHolder* panel = gui->raceInfoHolder.get();

    // A traffic car (its colliders retagged by whoever spawns traffic) opens nothing.
    engine::GameObject* traffic = e.Instantiate(*e.resources().Load("Cars/Saloon"), kGate + Vector3(0, 0, 2),
                                                engine::IdentityRotation());
    for (engine::Collider* c : traffic->GetComponentsInChildren<engine::Collider>(true)) c->gameObject().SetTag("Untagged");
    Frames(3);
    EXPECT_EQ(enters, 0);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    e.Destroy(traffic);
    Frames(2);

    Teleport(kGate);
    Frames(3);
    EXPECT_EQ(enters, 1) << "one car, one enter, whatever its collider count";
    EXPECT_TRUE(panel->gameObject().activeSelf());
    EXPECT_EQ(panel->raceInfo.get(), gate);
    EXPECT_EQ(panel->raceNameText->GetText(), "Harbour Sprint");
    EXPECT_EQ(panel->lapsText->GetText(), "2");
    auto* slide = panel->transform().Find("raceSlide")->gameObject().GetComponent<engine::ui::RectTransform>();
    EXPECT_GT(slide->anchoredPosition.y, 40.f) << "the panel slides down from above";
    Seconds(1);
    EXPECT_EQ(slide->anchoredPosition.y, 0.f);

    Teleport(kAway);
    Frames(3);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(panel->gameObject().activeSelf());
}

TEST_F(FreeRideTest, TheStartButtonStoresTheReturnPoseAndLoadsTheRace) {
    Load();
    gc->OnRaceStartButtonClick();  // no race selected: nothing happens
    Frames(2);
    EXPECT_EQ(e.scenes().activeScene().name, "FreeRideLot");
    EXPECT_FALSE(SceneTransaction::Instance().ContainsKey(GameController3::SPAWN_POSITION_TAG));

    Teleport(kGate);
    Frames(3);
    ASSERT_TRUE(gui->raceInfoHolder->gameObject().activeSelf());
    Seconds(1);  // the panel has slid into place
    Click("raceStart");
    const Vector3 back = SceneTransaction::Instance().Get<Vector3>(GameController3::SPAWN_POSITION_TAG, Vector3(0.f));
    EXPECT_LT(glm::distance(back, Vector3(40, 0.3f, 14)), 1e-3f);
    const engine::Quaternion rot =
        SceneTransaction::Instance().Get<engine::Quaternion>(GameController3::SPAWN_ROTATION_TAG, engine::IdentityRotation());
    EXPECT_NEAR(engine::EulerAngles(rot).y, 90.f, 0.5f);
    for (int i = 0; i < 10 && e.scenes().activeScene().name != "Level_2"; ++i) Frames(1);
    EXPECT_EQ(e.scenes().activeScene().name, "Level_2");

    // Coming back from the race puts the car at the gate's return point.
    ASSERT_TRUE(e.scenes().LoadSceneNow("FreeRideLot"));
    Frames(3);
    Bind();
    ASSERT_NE(car, nullptr);
    EXPECT_LT(glm::distance(car->transform().position(), Vector3(40, 0.3f, 14)), 0.5f);
}

TEST_F(FreeRideTest, EnterStartsTheRaceFromTheKeyboard) {
    Load();
    Teleport(kGate);
    Frames(3);
    Tap(Key::Return);
    EXPECT_TRUE(SceneTransaction::Instance().ContainsKey(GameController3::SPAWN_POSITION_TAG));
}

TEST_F(FreeRideTest, ASlidingPanelAlwaysComesDownFromSixtyUnitsAbove) {
    Load();
    engine::GameObject* go = e.CreateGameObject("Slide");
    auto* panel = go->AddComponent<TranslatingPanel>();
    panel->delayBeforeHide = 0.5f;
    Frames(1);
    panel->Show(true);
    Frames(1);
    EXPECT_GT(go->transform().localPosition().y, 50.f) << "starts at the top";
    Seconds(0.3f);
    EXPECT_NEAR(go->transform().localPosition().y, 30.f, 3.f) << "halfway after 0.3 s";
    Seconds(0.4f);
    EXPECT_EQ(go->transform().localPosition().y, 0.f);
    EXPECT_FALSE(panel->isMoving);

    panel->Show(false);
    Seconds(0.4f);
    EXPECT_EQ(go->transform().localPosition().y, 0.f) << "waits its delay";
    Seconds(0.4f);
    const float halfOut = go->transform().localPosition().y;
    EXPECT_GT(halfOut, 5.f);
    EXPECT_LT(halfOut, 55.f);
    panel->Show(true);  // half-way out: it drops again from the top
    Frames(1);
    EXPECT_GT(go->transform().localPosition().y, 50.f);
    Seconds(1);
    EXPECT_EQ(go->transform().localPosition().y, 0.f) << "a stale slide-out does not pull it away again";
    EXPECT_TRUE(go->activeSelf());
}

TEST_F(FreeRideTest, ASpawnPointIsOccupiedWhileACarOnItsLayersStandsOnIt) {
    Load();
    engine::GameObject* point = e.CreateGameObject("Spawn");
    point->transform().SetPosition(Vector3(-40, 0, 40));
    auto* box = point->AddComponent<engine::BoxCollider>();
    box->size = Vector3(8, 4, 8);
    box->isTrigger = true;
    auto* spawn = point->AddComponent<SpawnPointController>();
    spawn->layers = engine::LayerMask::Of(gc->playerLayer);
    Frames(2);
    EXPECT_FALSE(spawn->IsOccupied());
    Teleport(Vector3(-40, 0.3f, 40));
    Frames(3);
    EXPECT_TRUE(spawn->IsOccupied());
    Teleport(kAway);
    Frames(3);
    EXPECT_FALSE(spawn->IsOccupied());
    // A car on another layer does not count.
    spawn->layers = engine::LayerMask::Of(3);
    Teleport(Vector3(-40, 0.3f, 40));
    Frames(3);
    EXPECT_FALSE(spawn->IsOccupied());
}

TEST_F(FreeRideTest, TheNavigatorTurnsAboutZTowardsWhereItsTargetWas) {
    Load();
    engine::GameObject* needle = e.CreateGameObject("Needle");
    auto* nav = needle->AddComponent<Navigator>();
    engine::GameObject* target = e.CreateGameObject("Target");
    target->transform().SetPosition(Vector3(10, 0, 0));
    nav->SetTarget(target);
    target->transform().SetPosition(Vector3(-50, 30, 0));  // not followed
    EXPECT_EQ(nav->targetCalc, Vector3(10, 0, 0));
    // One step turns at most 7 rad/s x the step; later steps settle with only a z turn left.
    e.time().timeScale = 1;
    Frames(1);
    const engine::Quaternion q = needle->transform().rotation();
    EXPECT_NEAR(q.x, 0.f, 1e-6f);
    EXPECT_NEAR(q.y, 0.f, 1e-6f);
    EXPECT_NEAR(q.z * q.z + q.w * q.w, 1.f, 1e-5f);
    Seconds(2);
    const engine::Quaternion settled = needle->transform().rotation();
    EXPECT_NEAR(settled.x, 0.f, 1e-6f);
    EXPECT_NEAR(settled.y, 0.f, 1e-6f);
    // The flat needle of a look rotation towards +x keeps the look's (0, 0, z, w), normalised.
    const engine::Quaternion look = engine::LookRotation(Vector3(1, 0, 0));
    const float n = std::sqrt(look.z * look.z + look.w * look.w);
    if (n > 1e-6f) {
        EXPECT_NEAR(std::fabs(settled.z), std::fabs(look.z / n), 1e-3f);
        EXPECT_NEAR(std::fabs(settled.w), std::fabs(look.w / n), 1e-3f);
    }
    // RotateTowards keeps the length and never overshoots the step.
    const Vector3 r = Navigator::RotateTowards(Vector3(0, 0, 2), Vector3(1, 0, 0), 0.1f);
    EXPECT_NEAR(glm::length(r), 2.f, 1e-5f);
    EXPECT_NEAR(std::acos(glm::dot(glm::normalize(r), Vector3(0, 0, 1))), 0.1f, 1e-4f);
    EXPECT_EQ(Navigator::RotateTowards(Vector3(0, 0, 2), Vector3(0, 0, 5), 0.1f), Vector3(0, 0, 2));
}
