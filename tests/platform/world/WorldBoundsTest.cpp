// The roads the builders register, and the world's edge that puts lost bodies back on them.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/world/RoadNetwork.h"
#include "platform/world/WorldBounds.h"

using namespace engine;

namespace {

// An open L-shaped street (east along z = 0, then north along x = 100) and a closed square block
// road further north.
void AddFixtureRoads(RoadNetwork& roads) {
    // AddRoad hands out indices in order of adding, so these two roads are 0 and 1, and the cases
    // refer to them by those numbers. The number after the points is the reach to either side of
    // the centre line: on road 1, with 3, a point 2 m away is on the road and one 4 m away is not.
    ASSERT_EQ(roads.AddRoad({{0, 0, 0}, {100, 0, 0}, {100, 2, 100}}, 4.f), 0);
    ASSERT_EQ(roads.AddRoad({{0, 0, 200}, {50, 0, 200}, {50, 0, 250}, {0, 0, 250}}, 3.f, true), 1);
}

TEST(RoadNetwork, NearestPointItsDirectionAndWhetherItIsOnTheRoad) {
    Engine engine;
    RoadNetwork& roads = RoadNetwork::Get(engine);
    AddFixtureRoads(roads);
    // Distances are measured flat, with height ignored: the first query is 5 m up and 2 m aside,
    // and the answer is 2. The found position still takes the road's height, blended along the
    // leg: halfway up the climb from 0 to 2 it is 1. The direction stays level even on that climb.
    const struct {
        Vector3 query;
        int road;
        Vector3 position;
        Vector3 direction;
        float distance;
        bool onRoad;
    } cases[] = {
        {{30, 5, 2}, 0, {30, 0, 0}, {1, 0, 0}, 2.f, true},             // beside the first segment
        {{-10, 0, 0}, 0, {0, 0, 0}, {1, 0, 0}, 10.f, false},           // past the open start
        {{106, 0, 50}, 0, {100, 1, 50}, {0, 0, 1}, 6.f, false},        // the climbing leg, height blended
        {{-4, 0, 225}, 1, {0, 0, 225}, {0, 0, -1}, 4.f, false},        // the closed road's closing side
        {{25, 0, 202}, 1, {25, 0, 200}, {1, 0, 0}, 2.f, true},
        {{100, 0, 140}, 0, {100, 2, 100}, {0, 0, 1}, 40.f, false},      // the open end, not the block
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.query));
        RoadPoint rp;
        ASSERT_TRUE(roads.Nearest(c.query, rp));
        EXPECT_EQ(rp.road, c.road);
        EXPECT_NEAR(glm::distance(rp.position, c.position), 0.f, 1e-3f);
        EXPECT_NEAR(glm::distance(rp.direction, c.direction), 0.f, 1e-3f);
        EXPECT_NEAR(rp.distance, c.distance, 1e-3f);
        EXPECT_EQ(rp.onRoad(), c.onRoad);
        EXPECT_EQ(roads.IsOnRoad(c.query), c.onRoad);
    }
    RoadPoint rp;
    ASSERT_TRUE(roads.Nearest({30, 0, 1}, rp));
    // The heading only picks one of the road's two directions. With x = -0.3 it leans against the
    // segment's (1, 0, 0), so the direction comes back reversed, although the heading points
    // mostly across the road.
    EXPECT_EQ(rp.DirectionNearest({-0.3f, 0, 1}), Vector3(-1, 0, 0)) << "driven the other way";
    EXPECT_EQ(rp.DirectionNearest({0.3f, 0, 1}), Vector3(1, 0, 0));
}

TEST(RoadNetwork, RefusesBrokenRoadsAndEmptiesWithTheScene) {
    Engine engine;
    RoadNetwork& roads = RoadNetwork::Get(engine);
    RoadPoint rp;
    EXPECT_FALSE(roads.Nearest({0, 0, 0}, rp)) << "no roads, no answer";
    {
        // Three ways to be refused: a single point makes no segment, a width of 0, and a width of
        // NaN, which needs its own case because it compares false with any number. Each refusal
        // returns -1 and logs one entry.
        ScopedLogCapture log;
        EXPECT_EQ(roads.AddRoad({{0, 0, 0}}, 3.f), -1);
        EXPECT_EQ(roads.AddRoad({{0, 0, 0}, {1, 0, 0}}, 0.f), -1);
        EXPECT_EQ(roads.AddRoad({{0, 0, 0}, {1, 0, 0}}, NAN), -1);
        EXPECT_EQ(log.Entries().size(), 3u);
    }
    EXPECT_TRUE(roads.empty());
    // The fixture's own checks expect indices 0 and 1, so this also shows that the refused roads
    // used up no index.
    AddFixtureRoads(roads);
    EXPECT_EQ(roads.roadCount(), 2u);
    EXPECT_EQ(&RoadNetwork::Get(engine), &roads) << "one network per engine";
    roads.OnSceneUnloading();
    EXPECT_TRUE(roads.empty());
}

struct WorldFixture : ::testing::Test {
    Engine engine;
    // The two references are taken from engine, so engine must stay declared above them: members
    // are initialised in the order of their declaration.
    RoadNetwork& roads = RoadNetwork::Get(engine);
    WorldBounds& bounds = WorldBounds::Get(engine);
    void SetUp() override {
        PhysicsWorld::Get(engine);
        // Ground 200 m square round the origin; beyond it a body falls.
        GameObject* ground = engine.CreateGameObject("Ground");
        // The slab is 1 m thick and centred at -0.5, which puts its upper face at y = 0, the
        // height of the road.
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = Vector3(200, 1, 200);
        ground->GetComponent<BoxCollider>()->Rebuild();
        roads.AddRoad({{-80, 0, 0}, {80, 0, 0}}, 5.f);
        // The corners are x and z, and the last number is a margin outside them: with 100 and 5, a
        // body at x = 104 still counts as inside and one at 106 as out.
        bounds.SetArea({-100, -100}, {100, 100}, 5.f);
    }
    // A box about the size of a car, its long side along z, so that its forward direction is also
    // its length.
    Rigidbody* Box(const std::string& name, Vector3 pos, Quaternion rot = IdentityRotation()) {
        GameObject* go = engine.CreateGameObject(name);
        go->transform().SetPositionAndRotation(pos, rot);
        go->AddComponent<BoxCollider>()->size = Vector3(1.8f, 1.4f, 4.f);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(1200);
        return rb;
    }
    // Fixed steps of 0.02 s, fifty to the second: 6 gives 300 steps and 0.2 gives 10.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 50); ++i) engine.Step(0.02);
    }
};

TEST_F(WorldFixture, ABodyThatLeavesTheWorldIsPutBackOnTheNearestRoadUprightAndAtRest) {
    const struct {
        const char* what;
        Vector3 start, velocity;
        Quaternion rotation;
        bool putBack;
        float headingX;  // along the road the way it was heading
    } cases[] = {
        {"driving off the east edge", {95, 1, 30}, {15, 0, 5}, Euler(0, 70, 0), true, 1.f},
        {"off the north edge, heading west", {-40, 1, 95}, {-3, 0, 12}, Euler(0, -80, 0), true, -1.f},
        {"rolling off upside down", {60, 1, -95}, {2, 0, -10}, Euler(0, 100, 180), true, 1.f},
        {"staying on the ground", {20, 1, 40}, {0, 0, 3}, Euler(0, 10, 0), false, 0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The bounds keep counting over all the cases, so each case compares with the count at its
        // own start.
        const int before = bounds.returnedCount();
        Rigidbody* rb = Box(c.what, c.start, c.rotation);
        rb->SetVelocity(c.velocity);
        int heard = 0;
        // The event passes the returned body, and heard grows only if it is this case's body.
        // Exactly 1 is expected, so a body put back twice fails too.
        Subscription sub = bounds.onReturned.Subscribe([&](Rigidbody& r) { heard += &r == rb; });
        Seconds(6);
        const Vector3 p = rb->position();
        if (c.putBack) {
            EXPECT_EQ(bounds.returnedCount(), before + 1);
            EXPECT_EQ(heard, 1);
            EXPECT_LT(std::fabs(p.z), 5.f) << "on the road: " << ToString(p);
            // The box is 1.4 m high, so at rest on the ground its centre is near 0.7. The range
            // catches a body left under the ground or still up in the air.
            EXPECT_GT(p.y, 0.f);
            EXPECT_LT(p.y, 1.5f);
            EXPECT_GT(rb->transform().up().y, 0.99f) << "upright";
            // headingX is 1 or -1 and turns both directions into one test: for the car heading
            // west, forward x must be below -0.99 for the product to pass 0.99.
            EXPECT_GT(rb->transform().forward().x * c.headingX, 0.99f) << "facing along the road";
            EXPECT_LT(glm::length(rb->velocity()), 0.5f) << "at rest";
        } else {
            EXPECT_EQ(bounds.returnedCount(), before);
            EXPECT_GT(p.z, 40.f);
        }
        // Takes the body out of play, so that it can't get in the way of the next case's body or
        // add to the count.
        rb->gameObject().SetActive(false);
    }
}

TEST_F(WorldFixture, BelowTheFloorCountsAsOutAndWithoutRoadsNothingMoves) {
    EXPECT_TRUE(bounds.Contains({0, 0, 0}));
    EXPECT_TRUE(bounds.Contains({104, 0, 0})) << "inside the margin";
    EXPECT_FALSE(bounds.Contains({106, 0, 0}));
    EXPECT_FALSE(bounds.Contains({0, -25, 0})) << "below the floor";
    EXPECT_FALSE(bounds.Contains({NAN, 0, 0}));
    // Its x and z are well inside the area, so only its depth makes it count as out. It starts
    // right under the road, so z must stay 0 while y comes up above the ground.
    Rigidbody* rb = Box("Deep", {0, -30, 0});
    Seconds(0.2f);
    EXPECT_NEAR(rb->position().z, 0.f, 1e-3f);
    EXPECT_GT(rb->position().y, 0.f) << "back on the road above";

    roads.Clear();
    // At the same depth as the body before, but with the network empty there is no nearest road to
    // use. The body is left to fall, and its height drops below the -30 it started from.
    Rigidbody* lost = Box("Lost", {0, -30, 50});
    Seconds(0.2f);
    EXPECT_LT(lost->position().y, -30.f) << "no road to go back to";
    bounds.OnSceneUnloading();
    EXPECT_FALSE(bounds.hasArea());
}

}  // namespace
