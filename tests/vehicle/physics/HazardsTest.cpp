/*
 * Drives damage parts, trigger zones, collider removal, drowning and camera wall clipping in a
 * live engine and checks what each component reports or changes. HazardFixture supplies box
 * colliders and kinematic cars; the tests place or teleport these, step the engine and then read
 * the component's state. DamageParts is observed through DeformProbe, which turns messages into
 * strings so that their order and payload can be compared in one go. DrownFixture adds a lake, a
 * camera and two panels, and its destructor resets the listener's static pause and volume, which
 * would otherwise carry over into later tests.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "vehicle/ColliderDeletor.h"
#include "vehicle/ColliderGroup.h"
#include "vehicle/CollisionDetector.h"
#include "vehicle/DamageParts.h"
#include "vehicle/DrownController.h"
#include "vehicle/WallClip.h"

using namespace engine;

namespace {

struct HazardFixture : ::testing::Test {
    Engine engine;
    // Initialised from engine, so it must stay declared after it: members are constructed in
    // declaration order.
    PhysicsWorld& world = PhysicsWorld::Get(engine);

    GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, bool trigger = false, int layer = 0) {
        GameObject* go = engine.CreateGameObject(name);
        go->SetLayer(layer);
        go->transform().SetPosition(pos);
        auto* b = go->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        // Comes after the size and the trigger flag are set, so the collider is built from their
        // final values.
        b->Rebuild();
        return go;
    }
    // A car-sized kinematic body that the test moves by hand.
    GameObject* Car(const std::string& name, Vector3 pos, int layer = 9,
                    const std::string& tag = "Untagged") {
        GameObject* go = Box(name, pos, {1.8f, 1.4f, 4.f}, false, layer);
        go->SetTag(tag);
        // Gravity and contacts do not push a kinematic body, so a car stays exactly where a test
        // puts it, even with no floor beneath it.
        go->AddComponent<Rigidbody>()->SetIsKinematic(true);
        return go;
    }
    void Steps(int n) {
        // Each frame lasts one fixed time step, so a test can count in physics steps rather than
        // in seconds.
        for (int i = 0; i < n; ++i) engine.Step(engine.time().fixedDeltaTime);
    }
};

// Records the messages the car's deformation would receive.
class DeformProbe : public Behaviour {
  public:
    std::vector<std::string> got;
    void Awake() override {
        // The casts in these handlers need the exact payload type: std::any_cast throws if the
        // sender passes, say, a size_t instead of an int.
        RegisterMessage("SetDeformMeshesLength", [this](const std::any& a) {
            got.push_back("length " + std::to_string(std::any_cast<int>(a)));
        });
        RegisterMessage("SetDeformMeshes", [this](const std::any& a) {
            got.push_back("mesh " + std::any_cast<render::MeshFilter*>(a)->gameObject().name());
        });
        RegisterMessage("ResetDeformMeshes", [this](const std::any&) { got.push_back("reset"); });
        // A payload is recorded differently from none, so the plain "deform" expected by the tests
        // also proves that the message carries no argument.
        RegisterMessage("SetDeformation", [this](const std::any& a) {
            got.push_back(a.has_value() ? "deform(arg)" : "deform");
        });
    }
};

TEST_F(HazardFixture, DamagePartsSendsCountMeshesInOrderThenDeformation) {
    GameObject* car = engine.CreateGameObject("Car");
    auto* probe = car->AddComponent<DeformProbe>();
    auto* parts = car->AddComponent<DamageParts>();
    for (const char* n : {"Bumper", "Spoiler", "Sills"})
        parts->AddDamagePart(
            engine.CreateGameObject(n, &car->transform())->AddComponent<render::MeshFilter>());
    parts->SetDamageParts();
    EXPECT_EQ(probe->got,
              (std::vector<std::string>{"length 3", "mesh Bumper", "mesh Spoiler", "mesh Sills", "deform"}));
    // Without clearing, the second comparison would still see the five messages of the first call.
    probe->got.clear();
    parts->SetNoDamageParts();
    EXPECT_EQ(probe->got, (std::vector<std::string>{"reset", "deform"}));
}

TEST_F(HazardFixture, DamagePartsHandsItsListOverAtStartAndAgainForAPartAddedLater) {
    GameObject* car = engine.CreateGameObject("Car");
    auto* probe = car->AddComponent<DeformProbe>();
    auto* parts = car->AddComponent<DamageParts>();
    parts->AddDamagePart(engine.CreateGameObject("Body", &car->transform())->AddComponent<render::MeshFilter>());
    EXPECT_TRUE(probe->got.empty()) << "nothing before start";
    // The first step runs the component's start, which sends the list without a call to
    // SetDamageParts.
    engine.Step(0.02f);
    EXPECT_EQ(probe->got, (std::vector<std::string>{"length 1", "mesh Body", "deform"}));
    probe->got.clear();
    parts->AddDamagePart(engine.CreateGameObject("Spoiler", &car->transform())->AddComponent<render::MeshFilter>());
    // After the start, adding a part sends at once, with no further step, and sends the whole list
    // again: the count goes to 2 and Body is repeated before Spoiler.
    EXPECT_EQ(probe->got, (std::vector<std::string>{"length 2", "mesh Body", "mesh Spoiler", "deform"}));
}

TEST_F(HazardFixture, CollisionDetectorReportsEntryAndWhetherSomethingOfItsLayersIsInside) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {10, 4, 10}, true);
    auto* det = zone->AddComponent<CollisionDetector>();
    det->collisionMask = LayerMask::Of(9);
    std::vector<std::string> entered;
    auto sub = det->onCollide.Subscribe([&](Collider& c) { entered.push_back(c.gameObject().name()); });
    GameObject* a = Car("A", {0, 0, 0});
    GameObject* b = Car("B", {3, 0, 0});
    Car("Ghost", {-3, 0, 0}, 4);  // another layer: ignored
    // Two steps with both cars inside still give one entry each, so staying in the zone must not
    // be reported as entering again.
    Steps(2);
    EXPECT_EQ(entered, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(det->IsCollided());
    a->transform().SetPosition({50, 0, 0});  // A leaves; B is still inside
    Steps(1);
    // One collider leaving clears the state even though B has not moved, so code that polls
    // IsCollided can see a single false step while the zone is still occupied.
    EXPECT_FALSE(det->IsCollided());
    Steps(1);
    EXPECT_TRUE(det->IsCollided());  // the next step reports B inside again
    b->SetActive(false);
    // Deactivating the last car inside takes effect immediately, without a step in between.
    EXPECT_FALSE(det->IsCollided());
}

TEST_F(HazardFixture, ColliderGroupIsCollidedWhenEveryDetectorIsAndWhenEmpty) {
    GameObject* group = engine.CreateGameObject("Zone");
    auto* g = group->AddComponent<ColliderGroup>();
    EXPECT_TRUE(g->IsCollided());  // no detectors
    // The detectors are attached while the group is inactive. The group then holds both of them
    // after reactivation, as the size check shows, without being told about them.
    group->SetActive(false);
    GameObject* front = Box("Front", {0, 0, 5}, {4, 4, 4}, true);
    GameObject* back = Box("Back", {0, 0, -5}, {4, 4, 4}, true);
    front->transform().SetParent(&group->transform());
    back->transform().SetParent(&group->transform());
    front->AddComponent<CollisionDetector>();
    back->AddComponent<CollisionDetector>();
    group->SetActive(true);
    ASSERT_EQ(g->detectors.size(), 2u);
    // The front zone spans z 3 to 7 and the back one -7 to -3, so this car, 4 long and centred on
    // z 5, touches only the front. The detectors keep their default mask, which therefore has to
    // accept layer 9.
    GameObject* car = Car("Car", {0, 0, 5});
    Steps(2);
    EXPECT_FALSE(g->IsCollided());  // only the front holds the car
    Car("Other", {0, 0, -5});
    Steps(2);
    EXPECT_TRUE(g->IsCollided());
    (void)car;
}

TEST_F(HazardFixture, ColliderDeletorStripsEveryColliderOfItsTree) {
    GameObject* prop = Box("Prop", {0, 0, 0}, {1, 1, 1});
    GameObject* child = Box("Child", {0, 1, 0}, {1, 1, 1});
    child->transform().SetParent(&prop->transform());
    // Counted after both boxes exist and before the deletor is added, so the difference of 2 is
    // exactly the parent's and the child's collider.
    const size_t before = world.colliderCount();
    prop->AddComponent<ColliderDeletor>();
    Steps(1);
    EXPECT_EQ(world.colliderCount(), before - 2);
    EXPECT_EQ(prop->GetComponent<Collider>(), nullptr);
    EXPECT_EQ(child->GetComponent<Collider>(), nullptr);
}

// A colour-correction effect for the tests.
class FakeColorCorrection : public Behaviour, public SaturationEffect {
  public:
    // Starts below 1 on purpose for the restore check: a controller that reset saturation to 1
    // instead of to the value it found would fail it.
    float value = 0.8f;
    float saturation() const override { return value; }
    void SetSaturation(float s) override { value = s; }
};

struct DrownFixture : HazardFixture {
    GameObject* wasted = engine.CreateGameObject("Wasted");
    GameObject* restart = engine.CreateGameObject("Restart");
    FakeColorCorrection* fx = nullptr;
    VehicleCameraController* cam = nullptr;
    DrownController* water = nullptr;
    DrownFixture() {
        GameObject* camera = engine.CreateGameObject("Camera");
        cam = camera->AddComponent<VehicleCameraController>();
        cam->SetCameraMode(VehicleCameraController::FarChase);
        fx = camera->AddComponent<FakeColorCorrection>();
        GameObject* lake = Box("Lake", {0, -1, 0}, {20, 2, 20}, true);
        // The lake is inactive while the controller is added and filled in, so the references and
        // the mask are in place before it first becomes active.
        lake->SetActive(false);
        water = lake->AddComponent<DrownController>();
        water->cameraController = cam;
        water->cameraModeIndex = VehicleCameraController::Orbit;
        water->colorCorrection = fx;
        water->wastedGUI = wasted;
        water->restartGui = restart;
        water->collisionMask = LayerMask::Of(9);
        lake->SetActive(true);
    }
    ~DrownFixture() override {
        // The engine is a member of the base fixture and is still alive here, because base members
        // are destroyed after this body has run.
        engine.time().timeScale = 1;
        audio::AudioListener::SetPause(false);
        audio::AudioListener::SetVolume(1);
    }
};

TEST_F(DrownFixture, DrivingInSlowsTimeToAStandstillDrainsColourAndOffersARestart) {
    EXPECT_FALSE(wasted->activeSelf());
    EXPECT_FALSE(restart->activeSelf());
    // The lake reaches from y -2 up to y 0 and the car from -0.7 to 0.7, so the car's lower half
    // is in the water from the first step.
    Car("Car", {0, 0, 0});
    Steps(1);
    EXPECT_TRUE(wasted->activeSelf());
    EXPECT_EQ(cam->cameraMode(), VehicleCameraController::Orbit);
    // Slow motion: frames of 1/60 s until the time scale has run out.
    float lastScale = 1, lastSat = 0.8f;
    int frames = 0;
    // The frame limit, 36000 frames or ten minutes of frame time, ends the loop if the scale never
    // runs out; the assertion after it then fails instead of the test hanging.
    while (engine.time().timeScale > 0 && frames < 60 * 600) {
        engine.Step(1.0 / 60.0);
        ++frames;
        EXPECT_LE(engine.time().timeScale, lastScale);
        EXPECT_LE(fx->value, lastSat + 1e-6f);
        EXPECT_NEAR(audio::AudioListener::volume(), engine.time().timeScale, 1e-6f);
        lastScale = engine.time().timeScale;
        lastSat = fx->value;
    }
    // Compared exactly: the scale has to land on 0, not merely come close to it, because the loop
    // above ends only there.
    ASSERT_EQ(engine.time().timeScale, 0.f);
    EXPECT_GT(frames, 60 * 5);  // a slow fade, not a cut
    EXPECT_EQ(fx->value, 0.f);
    EXPECT_FALSE(wasted->activeSelf());
    EXPECT_TRUE(restart->activeSelf());
    EXPECT_TRUE(audio::AudioListener::pause());
    // With time stopped nothing changes any more.
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60.0);
    EXPECT_TRUE(restart->activeSelf());
}

TEST_F(DrownFixture, LeavingEarlyRestoresTimeSaturationAndCamera) {
    GameObject* car = Car("Car", {0, 0, 0});
    // A second collider: the car still enters and leaves once.
    GameObject* cabin = engine.CreateGameObject("Cabin", &car->transform());
    cabin->SetLayer(9);
    cabin->transform().SetLocalPosition({0, -0.2f, 0.5f});
    cabin->AddComponent<BoxCollider>()->size = Vector3(1.6f, 0.6f, 2.f);
    engine.Step(1.0 / 60.0);
    engine.Step(1.0 / 60.0);
    // The count is per collider, so the body and the cabin make 2 although they belong to one car.
    ASSERT_EQ(water->collidersInside(), 2u);
    for (int i = 0; i < 60; ++i) engine.Step(1.0 / 60.0);
    ASSERT_LT(engine.time().timeScale, 1.f);
    // After about a second the fade must be under way but not finished; otherwise the checks after
    // leaving would have nothing to restore, or would test the end state instead.
    ASSERT_GT(engine.time().timeScale, 0.05f);
    ASSERT_LT(fx->value, 0.8f);
    car->transform().SetPosition({100, 0, 0});
    for (int i = 0; i < 10; ++i) engine.Step(1.0 / 60.0);
    EXPECT_EQ(engine.time().timeScale, 1.f);
    EXPECT_FLOAT_EQ(fx->value, 0.8f);
    // FarChase is the mode the fixture chose before the lake switched the camera to Orbit, so the
    // controller has to remember the earlier mode.
    EXPECT_EQ(cam->cameraMode(), VehicleCameraController::FarChase);
    EXPECT_FALSE(wasted->activeSelf());
    EXPECT_FALSE(restart->activeSelf());
    EXPECT_FLOAT_EQ(audio::AudioListener::volume(), 1.f);
    EXPECT_FALSE(audio::AudioListener::pause());
}

TEST_F(HazardFixture, WallClipStopsAtTheFirstWallBehindThePlayersCarAndTriggers) {
    // The car is on layer 0 like the walls, so the layer cannot tell them apart. Only this root
    // object is given the Player tag; the spoiler below it gets none of its own.
    GameObject* player = Car("Player", {0, 0.7f, 0}, 0, "Player");
    GameObject* spoiler =
        engine.CreateGameObject("Spoiler", &player->transform());  // part of the player's body
    spoiler->transform().SetPosition({0, 1, -2.5f});
    spoiler->AddComponent<BoxCollider>()->size = Vector3(1.6f, 0.6f, 0.4f);
    Box("Sensor", {0, 1, -5}, {6, 6, 1}, true);
    Box("Wall", {0, 1, -8}, {10, 6, 0.5f});
    Box("Far wall", {0, 1, -10}, {10, 6, 0.5f});
    GameObject* cam = engine.CreateGameObject("Camera");
    cam->transform().SetPosition({0, 1, -12});
    auto* clip = cam->AddComponent<WallClip>();
    clip->SetTarget(&player->transform());
    engine.Step(0.02f);
    // The player's spoiler and the sensor are skipped (the ray starts inside the car's body, which
    // it does not hit); the camera sits on the near face of the first wall.
    std::vector<std::string> along;
    for (auto& h : world.RaycastAll({0, 1, 0}, {0, 0, -1}, 12.f))
        along.push_back(h.collider->gameObject().name());
    // Confirms the scene itself: the spoiler and the sensor really lie on the ray before the wall,
    // so the camera result below comes from skipping them and not from missing them.
    ASSERT_EQ(along, (std::vector<std::string>{"Spoiler", "Sensor", "Wall", "Far wall"}));
    // The wall is centred on z -8 and 0.5 thick, so its face towards the car is at -8 + 0.25 =
    // -7.75.
    EXPECT_NEAR(cam->transform().position().z, -7.75f, 1e-3f);
    EXPECT_EQ(clip->nearestHit.collider->gameObject().name(), "Wall");
    // Nothing in between: it stays where it is.
    cam->transform().SetPosition({0, 1, -4});
    engine.Step(0.02f);
    // The sensor begins at z -4.5, behind the camera, which leaves only the player's own spoiler
    // between the two.
    EXPECT_NEAR(cam->transform().position().z, -4.f, 1e-4f);
    clip->WallClipEnable(false);
    EXPECT_FALSE(clip->enabled());
}

}  // namespace
