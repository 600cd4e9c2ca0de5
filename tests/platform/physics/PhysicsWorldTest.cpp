/*
 * Runs small scenes through a whole Engine and checks what PhysicsWorld, the colliders and
 * Rigidbody report back. The fixture owns the engine, and its helpers create boxes, attach bodies
 * and advance time in frames one fixed step long. Tests set up objects, hang a Probe on those
 * whose callbacks matter, step, then compare transforms, probe counts or ray hits with values
 * worked out from the geometry. Two ray tests instead compare the nearest-hit Raycast with a
 * slower reference, RaycastAll or Bullet's rayTest, over scenes drawn from a seeded generator.
 * Objects are created and configured before stepping, because contacts and movement come out of
 * the steps.
 */
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Primitives.h"

using namespace engine;

namespace {

// Counts the physics callbacks its object receives.
class Probe : public Behaviour {
  public:
    int enters = 0, stays = 0, exits = 0, collisions = 0;
    // Keeps trigger enters and exits in order with the other object's name, so a test can check
    // sequence and partner where the counters give totals. Stays are left out because they arrive
    // step after step.
    std::vector<std::string> log;
    // A copy of the latest collision, overwritten at each OnCollisionEnter, so it can still be
    // read after the callback has returned.
    Collision lastCollision;
    void OnTriggerEnter(Collider& c) override {
        ++enters;
        log.push_back("enter " + c.gameObject().name());
    }
    void OnTriggerStay(Collider&) override { ++stays; }
    void OnTriggerExit(Collider& c) override {
        ++exits;
        log.push_back("exit " + c.gameObject().name());
    }
    void OnCollisionEnter(const Collision& c) override {
        ++collisions;
        lastCollision = c;
    }
};

// GoogleTest builds a new fixture for each test, so no bodies, layer rules or callbacks carry over
// between tests. The engine must stay declared before world: members are initialised in
// declaration order, and world is obtained from the engine.
struct PhysicsFixture : ::testing::Test {
    Engine engine;
    PhysicsWorld& world = PhysicsWorld::Get(engine);

    // The position is the box's centre and size its full extent: a ground at y = -0.5 with height
    // 1 has its top at y = 0. AddComponent runs before size and isTrigger are written, so Rebuild
    // comes last to apply them. Without a call to Body the box stays static geometry.
    GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, bool trigger = false) {
        GameObject* go = engine.CreateGameObject(name);
        go->transform().SetPosition(pos);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        box->Rebuild();
        return go;
    }
    // Called on an object that already has its collider. A kinematic body is moved by the test
    // through its Transform; a dynamic one is moved by gravity, forces and contacts.
    Rigidbody* Body(GameObject* go, float mass, bool kinematic = false) {
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        rb->SetIsKinematic(kinematic);
        return rb;
    }
    // Each frame lasts one fixed step, so n frames cover n steps of simulated time. At 0.02 s a
    // step, Steps(150) is 3 s.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(engine.time().fixedDeltaTime);
    }
};

TEST_F(PhysicsFixture, DynamicBoxFallsAndRestsOnTheGroundReportingOneCollision) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* crate = Box("Crate", {0, 3, 0}, {1, 1, 1});
    Body(crate, 10);
    auto* probe = crate->AddComponent<Probe>();
    // The crate's centre drops from 3 to 0.5, the half height at which it rests. Those 2.5 m take
    // about 0.7 s, so the 3 s leave time to settle, and a bounce or jitter that reported a second
    // contact would fail the count below.
    Steps(150);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
    EXPECT_EQ(probe->collisions, 1);
    EXPECT_EQ(probe->lastCollision.gameObject->name(), "Ground");
    EXPECT_GT(probe->lastCollision.relativeVelocity.y, 5.f);  // the ground came up at ~7 m/s
    // The ground has no Rigidbody and is not counted as a body.
    EXPECT_EQ(world.bodyCount(), 1u);
}

TEST_F(PhysicsFixture, TriggerReportsEnterEveryStepStayAndExit) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto* zoneProbe = zone->AddComponent<Probe>();
    GameObject* mover = Box("Mover", {-5, 0, 0}, {0.5f, 0.5f, 0.5f});
    Rigidbody* rb = Body(mover, 1, true);
    // Probes sit on both objects because a trigger contact is reported to each side, though only
    // the zone is a trigger.
    auto* moverProbe = mover->AddComponent<Probe>();
    // Walk through the zone at 5 m/s (0.1 m per step): inside for about 25 steps.
    for (int i = 0; i < 100; ++i) {
        mover->transform().SetPosition({-5.f + 0.1f * i, 0, 0});
        Steps(1);
    }
    EXPECT_EQ(zoneProbe->enters, 1);
    EXPECT_EQ(zoneProbe->exits, 1);
    // The boxes overlap while |x| < 1 + 0.25, that is 2.5 m of travel or 25 steps of 0.1 m. The
    // tolerance leaves room for the collision margin and for how the first and last steps are
    // counted.
    EXPECT_NEAR(zoneProbe->stays, 25, 3);
    EXPECT_EQ(moverProbe->enters, 1);  // both sides hear about it
    EXPECT_EQ(moverProbe->exits, 1);
    EXPECT_EQ(zoneProbe->log, (std::vector<std::string>{"enter Mover", "exit Mover"}));
    (void)rb;
}

TEST_F(PhysicsFixture, DeactivatingAnObjectInsideATriggerReportsExitAndReactivatingEntersAgain) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* probe = zone->AddComponent<Probe>();
    GameObject* car = Box("Car", {0, 0, 0}, {1, 1, 1});
    Body(car, 1, true);
    Steps(3);
    ASSERT_EQ(probe->enters, 1);
    car->SetActive(false);
    // Checked with no step in between: the exit has to be reported from within SetActive itself,
    // not by the next physics step.
    EXPECT_EQ(probe->exits, 1);
    const int staysBefore = probe->stays;
    Steps(3);
    EXPECT_EQ(probe->stays, staysBefore);
    car->SetActive(true);
    Steps(2);
    EXPECT_EQ(probe->enters, 2);
}

TEST_F(PhysicsFixture, DestroyingEitherSideOfATriggerContactReportsOneExitToTheOther) {
    // One combination of which side goes away and whether it goes at once or at the end of the
    // frame.
    struct Case {
        const char* what;
        bool destroyTheTrigger;
        bool immediate;
    };
    for (const Case c : {Case{"object inside, at frame end", false, false}, Case{"object inside, at once", false, true},
                         Case{"the trigger, at frame end", true, false}, Case{"the trigger, at once", true, true}}) {
        SCOPED_TRACE(c.what);
        GameObject* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
        auto* zoneProbe = zone->AddComponent<Probe>();
        GameObject* car = Box("Car", {0, 0, 0}, {1, 1, 1});
        Body(car, 1, true);
        auto* carProbe = car->AddComponent<Probe>();
        Steps(2);
        ASSERT_EQ(zoneProbe->enters, 1);
        ASSERT_EQ(carProbe->enters, 1);
        // The probe that is read must be on the object that stays, since the other one is
        // destroyed along with its object.
        GameObject* doomed = c.destroyTheTrigger ? zone : car;
        Probe* survivor = c.destroyTheTrigger ? carProbe : zoneProbe;
        if (c.immediate)
            engine.DestroyImmediate(doomed);
        else
            engine.Destroy(doomed);
        // Destroy takes effect at the end of a frame, so steps are needed before the exit can be
        // expected. After DestroyImmediate the same steps show that no second exit follows.
        Steps(3);
        EXPECT_EQ(survivor->exits, 1);
        // The exit callback reads the other object's name, so the name must still be readable when
        // the exit is reported, even though that object is being destroyed.
        EXPECT_EQ(survivor->log.back(), c.destroyTheTrigger ? "exit Zone" : "exit Car");
        EXPECT_EQ(survivor->enters, 1);
        // All four cases share one world. A leftover zone or car at the origin would touch the
        // next case's objects and raise their enter count above 1.
        engine.DestroyImmediate(c.destroyTheTrigger ? car : zone);
    }
}

TEST_F(PhysicsFixture, StaticGeometryNeverMeetsStaticTriggers) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* probe = zone->AddComponent<Probe>();
    // The wall stands wholly inside the zone, so the overlap is real; neither object has a
    // Rigidbody, and that alone keeps the pair from being reported.
    Box("Wall", {0, 0, 0}, {1, 1, 1});
    Steps(5);
    EXPECT_EQ(probe->enters + probe->stays, 0);
}

TEST_F(PhysicsFixture, RaycastAllReturnsEveryHitNearestFirstAndCanSkipTriggersAndLayers) {
    // Created out of distance order, so a correct result can't come from creation order. The near
    // faces along +z are at 1.25 (Moving), 2.5 (Near), 5.5 (Sensor), 7.5 (OtherLayer) and 9.5
    // (Far).
    Box("Far", {0, 0, 10}, {1, 1, 1});
    Box("Near", {0, 0, 3}, {1, 1, 1});
    Box("Sensor", {0, 0, 6}, {1, 1, 1}, true);
    GameObject* other = Box("OtherLayer", {0, 0, 8}, {1, 1, 1});
    other->SetLayer(5);
    GameObject* moving = Box("Moving", {0, 0, 1.5f}, {0.5f, 0.5f, 0.5f});
    Body(moving, 1);
    moving->GetComponent<Rigidbody>()->SetUseGravity(false);

    auto names = [](const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (auto& h : hits) out.push_back(h.collider->gameObject().name());
        return out;
    };
    auto all = world.RaycastAll({0, 0, 0}, {0, 0, 1}, 20.f);
    EXPECT_EQ(names(all), (std::vector<std::string>{"Moving", "Near", "Sensor", "OtherLayer", "Far"}));
    ASSERT_EQ(all.size(), 5u);
    EXPECT_NEAR(all[1].distance, 2.5f, 1e-3f);
    EXPECT_NEAR(all[1].normal.z, -1.f, 1e-3f);
    EXPECT_EQ(all[0].rigidbody(), moving->GetComponent<Rigidbody>());

    // The mask clears bit 5, which drops OtherLayer, and Ignore drops the trigger Sensor; the
    // other three keep their order.
    auto solid = world.RaycastAll({0, 0, 0}, {0, 0, 1}, 20.f, ~(1 << 5), QueryTriggerInteraction::Ignore);
    EXPECT_EQ(names(solid), (std::vector<std::string>{"Moving", "Near", "Far"}));

    RaycastHit hit;
    // The last argument names a body whose colliders the ray passes over. Moving is nearest at
    // 1.25, so leaving it out makes Near the first hit.
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit, 20.f, kAllLayers, QueryTriggerInteraction::Collide,
                              moving->GetComponent<Rigidbody>()));
    EXPECT_EQ(hit.collider->gameObject().name(), "Near");
    // The ray ends at 1.0, before the first face at 1.25. A zero direction below must likewise
    // give no hit.
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, hit, 1.0f));  // too short
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 0}, hit, 10.f));  // no direction
}

// The nearest-hit cast walks the broadphase itself and gives up on everything beyond its nearest
// hit; it must agree with the full cast (Bullet's own walk) on a cluttered scene, ray by ray.
TEST_F(PhysicsFixture, NearestHitAgreesWithTheFirstOfAllHitsOnAClutteredScene) {
    // The fixed seed makes a build repeat the same scene and rays, so a failing ray index from
    // SCOPED_TRACE can be run again.
    uint32_t seed = 7;
    auto rnd = [&seed](float lo, float hi) {
        // The multiplication wraps modulo 2^32 by design of unsigned arithmetic. The upper 24 bits
        // are used because the low bits of such a generator repeat quickly; 24 bits also fit a
        // float exactly, giving a fraction from 0 to just under 1.
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 150; ++i) {
        GameObject* go = Box("Box" + std::to_string(i), {rnd(-30, 30), rnd(-5, 5), rnd(-30, 30)},
                             {rnd(0.2f, 4), rnd(0.2f, 4), rnd(0.2f, 4)}, i % 7 == 0);
        // The periods 7, 3 and 5 share no factor, so triggers, layers and bodies mix in all
        // combinations; box 35, for instance, is a trigger with a body on layer 2.
        go->SetLayer(i % 3);
        if (i % 5 == 0) {
            Body(go, 1)->SetUseGravity(false);
        }
    }
    Steps(1);
    struct Filter {
        int mask;
        QueryTriggerInteraction triggers;
    };
    const Filter filters[] = {{kAllLayers, QueryTriggerInteraction::Collide},
                              {kAllLayers, QueryTriggerInteraction::Ignore},
                              {1 << 1, QueryTriggerInteraction::Collide},
                              {(1 << 0) | (1 << 2), QueryTriggerInteraction::Ignore}};
    int hits = 0;
    for (int r = 0; r < 300; ++r) {
        const Vector3 from(rnd(-35, 35), rnd(-6, 6), rnd(-35, 35));
        const Vector3 dir(rnd(-1, 1), rnd(-0.3f, 0.3f), rnd(-1, 1));
        const float length = rnd(1, 80);
        // The filters take turns, 75 rays each, so both casts are compared under different layer
        // masks and with triggers both counted and ignored.
        const Filter& f = filters[r % 4];
        SCOPED_TRACE(r);
        const auto all = world.RaycastAll(from, dir, length, f.mask, f.triggers);
        RaycastHit hit;
        const bool found = world.Raycast(from, dir, hit, length, f.mask, f.triggers);
        // An ASSERT, because all.front() below is valid only when the full cast found something.
        ASSERT_EQ(found, !all.empty());
        if (!found) continue;
        ++hits;
        EXPECT_NEAR(hit.distance, all.front().distance, 1e-4f);
        EXPECT_EQ(hit.collider, all.front().collider);
    }
    EXPECT_GT(hits, 40) << "the scene is cluttered enough to test anything";
}

// Rays on a static triangle mesh take a shortcut for short rays (a grid of its triangles); every
// ray must still get the hit Bullet's own cast gives: the same triangle, distance and facing normal.
TEST_F(PhysicsFixture, RaysOnABumpyMeshGetTheHitsOfBulletsOwnCast) {
    uint32_t seed = 11;
    auto rnd = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    // Hills on a 24 x 24 grid of 1.5 m squares, and a wall standing across it.
    auto mesh = std::make_shared<render::Mesh>();
    // 25 points a side enclose 24 squares, and 24 x 1.5 m runs from -18 to 18.
    const int n = 25;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) mesh->positions.emplace_back(x * 1.5f - 18.f, rnd(-0.4f, 0.4f), z * 1.5f - 18.f);
    for (int z = 0; z + 1 < n; ++z)
        for (int x = 0; x + 1 < n; ++x) {
            // Corners of one square: a and b on this row, c and d on the next. For the first
            // square they are 0, 1, 25 and 26, giving triangles 0-25-1 and 1-25-26, both wound to
            // face up.
            const uint32_t a = z * n + x, b = a + 1, c = a + n, d = c + 1;
            mesh->indices.insert(mesh->indices.end(), {a, c, b, b, c, d});
        }
    // Read before the wall's corners are appended, so w = 625 is the index of the first of them.
    // Taken afterwards, the wall's triangles would point past the end of the positions.
    const uint32_t w = static_cast<uint32_t>(mesh->positions.size());
    mesh->positions.insert(mesh->positions.end(), {{-10, -1, 3}, {10, -1, 3}, {-10, 3, 3}, {10, 3, 3}});
    mesh->indices.insert(mesh->indices.end(), {w, w + 2, w + 1, w + 1, w + 2, w + 3});
    GameObject* ground = engine.CreateGameObject("Hills");
    // Moved and tilted so that mesh space and world space differ; a hit distance or normal left in
    // mesh space would not match the reference.
    ground->transform().SetPosition({3, 1, -2});
    ground->transform().SetRotation(Euler({4, 30, 0}));
    auto* collider = ground->AddComponent<MeshCollider>();
    collider->sharedMesh = mesh;
    collider->Rebuild();

    int hits = 0, misses = 0;
    for (int r = 0; r < 3000; ++r) {
        SCOPED_TRACE(r);
        const Vector3 from(rnd(-20, 20), rnd(-1.5f, 2.5f), rnd(-20, 20));
        // Mostly short rays down (wheels), some slanted or up from below, some long across.
        Vector3 dir(rnd(-0.3f, 0.3f), -1, rnd(-0.3f, 0.3f));
        float length = rnd(0.3f, 3.f);
        // By r % 5: 0 and 4 stay short and downward, 1 takes a random direction, 2 points up, and
        // 3 is 10 to 60 m long.
        if (r % 5 == 1) dir = Vector3(rnd(-1, 1), rnd(-1, 1), rnd(-1, 1));
        if (r % 5 == 2) dir.y = 1;
        if (r % 5 == 3) length = rnd(10, 60);
        // With unit length, dir * length is the ray's true extent, so the reference ray ends
        // exactly where the tested one does.
        dir = glm::normalize(dir);
        RaycastHit hit;
        const bool found = world.Raycast(from, dir, hit, length);
        btCollisionWorld::ClosestRayResultCallback ref(bt::ToBt(from), bt::ToBt(from + dir * length));
        world.bulletWorld()->rayTest(ref.m_rayFromWorld, ref.m_rayToWorld, ref);
        ASSERT_EQ(found, ref.hasHit());
        if (!found) {
            ++misses;
            continue;
        }
        ++hits;
        EXPECT_EQ(hit.collider, collider);
        // Bullet gives the hit as a fraction of the ray: 0.25 on a 2 m ray is 0.5 m.
        EXPECT_NEAR(hit.distance, ref.m_closestHitFraction * length, 1e-5f);
        EXPECT_LT(glm::distance(hit.normal, bt::FromBt(ref.m_hitNormalWorld.normalized())), 1e-4f);
        EXPECT_LT(glm::dot(hit.normal, dir), 0.f) << "the normal faces the ray";
    }
    // Both outcomes must occur often, or the agreement above would say little about one of them.
    EXPECT_GT(hits, 500);
    EXPECT_GT(misses, 300);
}

TEST_F(PhysicsFixture, IgnoredLayerPairLetsABodyFallThrough) {
    GameObject* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    ground->SetLayer(3);
    GameObject* ball = engine.CreateGameObject("Ball");
    ball->SetLayer(7);
    ball->transform().SetPosition({0, 2, 0});
    ball->AddComponent<SphereCollider>();
    Body(ball, 1);
    // Set after both objects exist but before the first step, so no contact has formed yet. The
    // check below passes the layers the other way round, as the rule holds for the pair in either
    // order.
    world.IgnoreLayerCollision(3, 7);
    EXPECT_TRUE(world.GetIgnoreLayerCollision(7, 3));
    Steps(60);
    // A ball held by the ground would rest near y = 0.5; 60 steps, 1.2 s, of free fall carry it
    // well below -2.
    EXPECT_LT(ball->transform().position().y, -2.f);
}

TEST_F(PhysicsFixture, BodiesLeaveTheWorldWhenDisabledAndFollowTheirTransformWhenMoved) {
    Box("Ground", {0, -0.5f, 0}, {50, 1, 50});
    GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody* rb = Body(crate, 5);
    Steps(5);
    EXPECT_EQ(world.bodyCount(), 1u);
    // Disabling takes the body out at once, without a step, while its collider stays in the world.
    rb->SetEnabled(false);
    EXPECT_EQ(world.bodyCount(), 0u);
    EXPECT_EQ(world.colliderCount(), 2u);  // the crate's box is static geometry now
    rb->SetEnabled(true);
    // A teleport by the game is taken over by the body.
    crate->transform().SetPosition({10, 0.5f, 0});
    Steps(5);
    EXPECT_NEAR(crate->transform().position().x, 10.f, 1e-3f);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsFixture, AColliderParentedToAMovingBodyBecomesPartOfIt) {
    GameObject* car = Box("Car", {0, 0, 0}, {2, 1, 4});
    Rigidbody* rb = Body(car, 1, true);
    GameObject* roofBox = Box("RoofBox", {0, 1, 0}, {1, 0.5f, 1});
    // The box starts as static geometry of its own, so the body found after the steps must come
    // from the parenting.
    ASSERT_EQ(roofBox->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    roofBox->transform().SetParent(&car->transform());
    for (int i = 0; i < 3; ++i) {
        car->transform().SetPosition({0, 0, 0.1f * (i + 1)});
        Steps(1);
    }
    EXPECT_EQ(roofBox->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
    EXPECT_EQ(rb->colliders().size(), 2u);
}

TEST_F(PhysicsFixture, TriangleMeshGroundAndCapsulesCollideAndAreHitByRays) {
    // Declared before the first MeshCollider is added, since the warning for a missing mesh can
    // come as early as AddComponent.
    ScopedLogCapture log;
    GameObject* ground = engine.CreateGameObject("Terrain");
    auto* mesh = ground->AddComponent<MeshCollider>();
    mesh->sharedMesh = render::Primitives::Plane({40, 40}, 4);
    mesh->material = PhysicMaterial::Grass();
    mesh->Rebuild();
    GameObject* pole = engine.CreateGameObject("Pole");
    pole->transform().SetPosition({5, 1, 0});
    auto* capsule = pole->AddComponent<CapsuleCollider>();
    capsule->radius = 0.25f;
    capsule->Rebuild();
    GameObject* ball = engine.CreateGameObject("Ball");
    ball->transform().SetPosition({0, 3, 0});
    ball->AddComponent<SphereCollider>();
    Body(ball, 1);
    Steps(100);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);

    RaycastHit hit;
    // This ray runs level, half a metre above the plane and well clear of the ball and the pole,
    // so it must hit nothing.
    ASSERT_TRUE(world.Raycast({-3, 0.5f, 0.3f}, {0, 0, -1}, hit, 10.f, kAllLayers,
                              QueryTriggerInteraction::Collide, nullptr) == false);
    ASSERT_TRUE(world.Raycast({2, 5, 2}, {0, -1, 0}, hit, 10.f));
    EXPECT_EQ(hit.collider, mesh);
    EXPECT_NEAR(hit.distance, 5.f, 1e-3f);
    EXPECT_TRUE(hit.collider->material.soft());
    // The ray starts at the top of the resting ball, at y = 1, so the ball's body is passed over.
    // The pole's centre is at x = 5 with radius 0.25, which puts the hit at 4.75.
    ASSERT_TRUE(world.Raycast({0, 1, 0}, {1, 0, 0}, hit, 10.f, kAllLayers, QueryTriggerInteraction::Collide,
                              ball->GetComponent<Rigidbody>()));
    EXPECT_EQ(hit.collider, capsule);
    EXPECT_NEAR(hit.point.x, 4.75f, 1e-2f);
    // A mesh collider without a mesh is refused with a warning and takes no part (the terrain's
    // was refused too until it got its mesh).
    GameObject* empty = engine.CreateGameObject("Empty");
    auto* none = empty->AddComponent<MeshCollider>();
    EXPECT_FALSE(none->inWorld());
    EXPECT_EQ(log.Count(LogLevel::Warning, "MeshCollider on Empty has no mesh; it takes no part in physics"),
              1u);
    // The total also counts Terrain's warning, so any further log entry from this scene fails the
    // test.
    EXPECT_EQ(log.Entries().size(), 2u);
}

TEST_F(PhysicsFixture, ForcesImpulsesAndFrozenRotation) {
    GameObject* go = engine.CreateGameObject("Puck");
    go->AddComponent<SphereCollider>();
    Rigidbody* rb = Body(go, 2);
    rb->SetUseGravity(false);
    rb->AddForce({4, 0, 0}, ForceMode::Impulse);  // 2 m/s at once
    // An impulse changes velocity by impulse / mass, 4 / 2 = 2 m/s, and shows before any step. The
    // force below needs one: 10 / 2 = 5 m/s² over 0.02 s gives 0.1 m/s.
    EXPECT_NEAR(rb->velocity().x, 2.f, 1e-4f);
    rb->AddForce({0, 0, 10}, ForceMode::Force);  // 5 m/s² for one step
    Steps(1);
    EXPECT_NEAR(rb->velocity().z, 5.f * engine.time().fixedDeltaTime, 1e-4f);
    EXPECT_NEAR(go->transform().position().x, 2.f * engine.time().fixedDeltaTime, 1e-3f);

    rb->SetFreezeRotation(true);
    // With rotation frozen, even a large torque impulse must leave no spin, while the linear
    // motion goes on.
    rb->AddTorque({0, 50, 0}, ForceMode::Impulse);
    Steps(5);
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 0.f, 1e-5f);

    // A point's velocity is the body's linear velocity plus spin x offset. With no spin, the point
    // 1 m above the centre moves exactly as the body does; a spin of 1 rad/s about z would change
    // its x by -1 m/s.
    const Vector3 pv = rb->GetPointVelocity(rb->worldCenterOfMass() + Vector3(0, 1, 0));
    EXPECT_NEAR(pv.x, rb->velocity().x, 1e-4f);
}

}  // namespace
