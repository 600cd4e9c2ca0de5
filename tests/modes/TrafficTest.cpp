#include <gtest/gtest.h>

#include "modes/TrafficCollision.h"
#include "modes/TrafficLightCycle.h"
#include "modes/TrafficSirenYield.h"
#include "modes/TrafficWheel.h"
#include "modes/svetofor.h"
#include "platform/core/Engine.h"
#include "platform/paths/SplineMove.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/Blinker.h"
#include "vehicle/CarBehaviour.h"

using namespace engine;

namespace {

constexpr int kObstacleLayer = 8;

struct TrafficFixture : ::testing::Test {
    Engine engine;
    GameObject* car = nullptr;
    SplineMove* mover = nullptr;
    TrafficCollision* sensor = nullptr;
    TrafficWheel* wheel = nullptr;

    // The physics world is fetched before any collider is added. The car stays inactive until its
    // path, the sensor's mask and the wheel list are set, because activation starts it driving.
    TrafficFixture() {
        PhysicsWorld::Get(engine);
        // A traffic car on a straight path: kinematic body, a front sensor, one wheel.
        car = engine.CreateGameObject("Traffic");
        car->SetActive(false);
        car->AddComponent<BoxCollider>()->size = Vector3(1.8f, 1.4f, 4.2f);
        car->AddComponent<Rigidbody>()->isKinematic = true;
        mover = car->AddComponent<SplineMove>();
        mover->points = {{0, 0.7f, 0}, {0, 0.7f, 100}, {0, 0.7f, 400}};
        mover->loop = false;
        mover->speed = 5;
        GameObject* front = engine.CreateGameObject("Sensor", &car->transform());
        // The car's nose is 2.1 ahead of its centre. The sensor box is 2.5 long and centred at
        // 3.5, so it covers 2.25 to 4.75 ahead and starts just in front of the car's own collider.
        front->transform().SetLocalPosition({0, 0, 3.5f});
        auto* box = front->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = Vector3(1.5f, 1, 2.5f);
        sensor = front->AddComponent<TrafficCollision>();
        sensor->collisionMask = LayerMask::Of(kObstacleLayer);
        GameObject* w = engine.CreateGameObject("Wheel", &car->transform());
        wheel = w->AddComponent<TrafficWheel>();
        sensor->trafficWheels = {wheel};
        car->SetActive(true);
    }
    GameObject* Obstacle(float z, int layer) {
        GameObject* o = engine.CreateGameObject("Obstacle");
        o->SetLayer(layer);
        o->transform().SetPosition({0, 0.7f, z});
        o->AddComponent<BoxCollider>()->Rebuild();
        return o;
    }
    // Rounds to the nearest whole number of steps, since a quotient such as 0.1 / 0.02 may come
    // out slightly below 5 in floating point and would lose a step if truncated.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02f)); ++i) engine.Step(0.02f);
    }
    // The path runs straight along z, so this one coordinate is the distance driven.
    float Z() const { return car->transform().position().z; }
};

TEST_F(TrafficFixture, StopsBehindAnObstacleAndGoesOn2Point1SecondsAfterItLeaves) {
    GameObject* obstacle = Obstacle(20, kObstacleLayer);
    // At speed 5 a free car would cover 30 units in this time, well past the obstacle at 20.
    Run(6);
    ASSERT_TRUE(mover->paused());
    EXPECT_TRUE(wheel->Stoped);
    const float stoppedAt = Z();
    EXPECT_LT(stoppedAt, 20.f - 2.1f - 0.5f);  // the car's nose is short of the obstacle
    Run(3);
    EXPECT_FLOAT_EQ(Z(), stoppedAt);

    obstacle->SetActive(false);  // it drives away
    Run(2.0f);
    EXPECT_TRUE(mover->paused());
    // At 2.0 s the wait of 2.1 s is still running; the next 0.2 s carries it past the end.
    EXPECT_TRUE(sensor->resumePending());
    Run(0.2f);
    EXPECT_FALSE(mover->paused());
    EXPECT_FALSE(wheel->Stoped);
    Run(1);
    // One second at speed 5 gives about 5 units, and the bound of 4 leaves room for the moment of
    // restarting.
    EXPECT_GT(Z(), stoppedAt + 4.f);
}

TEST_F(TrafficFixture, ANewObstacleWithinTheWaitKeepsTheCarStopped) {
    GameObject* first = Obstacle(20, kObstacleLayer);
    Run(6);
    ASSERT_TRUE(mover->paused());
    const float stoppedAt = Z();
    first->SetActive(false);
    Run(1.0f);
    first->SetActive(true);  // back before 2.1 s are up
    // Four more seconds outlast the 2.1 s wait, so a countdown that had not been cancelled would
    // have released the car by now.
    Run(4.0f);
    EXPECT_TRUE(mover->paused());
    EXPECT_FALSE(sensor->resumePending());
    EXPECT_FLOAT_EQ(Z(), stoppedAt);
}

TEST_F(TrafficFixture, CollidersOutsideTheMaskNeverStopTraffic) {
    Obstacle(20, 3);
    Run(8);
    EXPECT_FALSE(mover->paused());
    // Eight seconds at speed 5 make 40 units, so the car has driven past the obstacle at 20.
    EXPECT_GT(Z(), 30.f);
    // With the default mask (no layer) nothing stops it either.
    sensor->collisionMask = LayerMask();
    // Ten units ahead and on the layer that stopped the car in the other tests, so here the empty
    // mask alone makes the difference.
    Obstacle(Z() + 10, kObstacleLayer);
    Run(4);
    EXPECT_FALSE(mover->paused());
}

TEST_F(TrafficFixture, WheelsSpinWhileTheCarMovesAndHiddenWheelsSwitchOff) {
    Run(0.1f);
    EXPECT_FLOAT_EQ(wheel->speed, 5.f);  // taken from the path follower
    const Quaternion before = wheel->transform().localRotation();
    Run(0.1f);
    // 5 frames x 0.02 s x 5 x 50 degrees = 25 degrees about the wheel's own x axis.
    const Quaternion turned = glm::inverse(before) * wheel->transform().localRotation();
    // The difference is taken in the wheel's own frame. glm::angle returns its size, so this
    // checks how far the wheel turned and not in which direction.
    EXPECT_NEAR(glm::degrees(glm::angle(turned)), 25.f, 0.1f);
    mover->Pause();
    const Quaternion still = wheel->transform().localRotation();
    Run(0.2f);
    EXPECT_EQ(wheel->transform().localRotation(), still);
    // The visibility callbacks are called by hand, as this scene has no camera or renderer to
    // raise them.
    wheel->OnBecameInvisible();
    EXPECT_FALSE(wheel->enabled());
    wheel->OnBecameVisible();
    EXPECT_TRUE(wheel->enabled());
}

// The light starts as a plain collider without a body. It gets one when a car tagged Player hits
// it, and later hits must not add a second.
TEST(Svetofor, FallsOverWhenThePlayerHitsItAndGetsOneBody) {
    Engine engine;
    PhysicsWorld::Get(engine);
    GameObject* ground = engine.CreateGameObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = Vector3(100, 1, 100);
    ground->GetComponent<BoxCollider>()->Rebuild();
    GameObject* light = engine.CreateGameObject("Light");
    light->transform().SetPosition({0, 1.5f, 10});
    light->AddComponent<BoxCollider>()->size = Vector3(0.3f, 3, 0.3f);
    light->GetComponent<BoxCollider>()->Rebuild();
    auto* s = light->AddComponent<svetofor>();

    // Cars start at speed 10 with their noses 2 units ahead of z, so one launched from 0 reaches
    // the light at 10 well within the 100 steps that follow.
    auto launch = [&](const std::string& tag, float z) {
        GameObject* c = engine.CreateGameObject("Car");
        c->SetTag(tag);
        c->transform().SetPosition({0, 0.8f, z});
        c->AddComponent<BoxCollider>()->size = Vector3(1.8f, 1.4f, 4);
        auto* rb = c->AddComponent<Rigidbody>();
        rb->SetMass(1400);
        rb->SetVelocity({0, 0, 10});
        return c;
    };
    GameObject* other = launch("Untagged", 0);
    for (int i = 0; i < 100; ++i) engine.Step(0.02f);
    EXPECT_FALSE(s->triggered);  // only the player knocks it down
    EXPECT_EQ(light->GetComponent<Rigidbody>(), nullptr);
    engine.DestroyImmediate(other);

    // Puts the light upright at its starting place for the second run; Quaternion(1, 0, 0, 0) is
    // the identity, as glm takes w first. The first car has been destroyed so that it does not
    // stand in the way.
    light->transform().SetPositionAndRotation({0, 1.5f, 10}, Quaternion(1, 0, 0, 0));
    launch("Player", 0);
    for (int i = 0; i < 100; ++i) engine.Step(0.02f);
    EXPECT_TRUE(s->triggered);
    EXPECT_EQ(light->GetComponents<Rigidbody>().size(), 1u);
    const Vector3 before = light->transform().position();
    GameObject* pusher = launch("Player", -10);  // a car that keeps driving pushes it over
    for (int i = 0; i < 150; ++i) {
        // The velocity is set again before each step, so friction and the collision itself cannot
        // bring the pusher to a halt.
        pusher->GetComponent<Rigidbody>()->SetVelocity({0, 0, 6});
        engine.Step(0.02f);
    }
    EXPECT_EQ(light->GetComponents<Rigidbody>().size(), 1u);
    // Contact physics does not give one exact result, so either outcome counts: a tilt of more
    // than about 26 degrees (cosine 0.9) or a shift of more than half a unit.
    EXPECT_TRUE(light->transform().up().y < 0.9f ||
                glm::distance(light->transform().position(), before) > 0.5f);
}

// ---- junction signals, holds and sirens ---------------------------------------------------------

TEST(TrafficLightCycle, CrossingDirectionsShowOppositeSignalsThroughTheCycle) {
    TrafficLightCycle c;
    c.greenSeconds = 9, c.amberSeconds = 2, c.allRedSeconds = 1;  // a 24 s cycle
    using S = TrafficLightCycle::Signal;
    const struct {
        float t;
        S a, b;
    } rows[] = {
        {0, S::Green, S::Red},   {8.9f, S::Green, S::Red}, {9, S::Amber, S::Red},  {10.9f, S::Amber, S::Red},
        {11, S::Red, S::Red},    {12, S::Red, S::Green},   {21, S::Red, S::Amber}, {23, S::Red, S::Red},
        {24, S::Green, S::Red},  {-1, S::Red, S::Red},     {36.5f, S::Red, S::Green},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(c.SignalAt(0, r.t), r.a) << "t = " << r.t;
        EXPECT_EQ(c.SignalAt(1, r.t), r.b) << "t = " << r.t;
        // Never green both ways.
        EXPECT_FALSE(c.SignalAt(0, r.t) == S::Green && c.SignalAt(1, r.t) == S::Green);
    }
}

constexpr int kStopLineLayer = 11;

// The traffic fixture's car heading for a junction whose signal shows direction A (the car's).
struct JunctionFixture : TrafficFixture {
    TrafficLightCycle* cycle = nullptr;
    GameObject* stopLine = nullptr;
    GameObject *red = nullptr, *amber = nullptr, *green = nullptr;

    JunctionFixture() {
        sensor->collisionMask = LayerMask::Of(kObstacleLayer) | LayerMask::Of(kStopLineLayer);
        GameObject* j = engine.CreateGameObject("Junction");
        j->SetActive(false);
        stopLine = engine.CreateGameObject("StopLine", &j->transform());
        stopLine->SetLayer(kStopLineLayer);
        stopLine->transform().SetPosition({0, 0.7f, 30});
        auto* box = stopLine->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = Vector3(4, 2, 1);
        red = engine.CreateGameObject("Red", &j->transform());
        amber = engine.CreateGameObject("Amber", &j->transform());
        green = engine.CreateGameObject("Green", &j->transform());
        cycle = j->AddComponent<TrafficLightCycle>();
        cycle->greenSeconds = 4, cycle->amberSeconds = 1, cycle->allRedSeconds = 1;  // 12 s
        cycle->offset = 4.5f;  // starts in A's amber: red for the car from 0.5 s to 7.5 s
        cycle->redA = {red}, cycle->amberA = {amber}, cycle->greenA = {green}, cycle->stopLinesA = {stopLine};
        j->SetActive(true);
    }
};

TEST_F(JunctionFixture, TrafficStopsAtRedAndGoesOnAfterGreen) {
    Run(0.1f);
    EXPECT_TRUE(amber->activeSelf());
    EXPECT_FALSE(green->activeSelf());
    EXPECT_TRUE(stopLine->activeSelf());  // amber holds traffic too
    // At 5 m/s the car reaches the stop line after about 5 s.
    Run(5.4f);
    EXPECT_EQ(cycle->signal(0), TrafficLightCycle::Signal::Red);
    EXPECT_TRUE(red->activeSelf());
    EXPECT_TRUE(mover->paused());
    const float held = Z();
    EXPECT_LT(held, 30.f - 2.f);  // standing before the line
    EXPECT_GT(held, 20.f);
    // Green at 7.5 s: the stop line goes, the car waits its 2.1 s and drives on.
    Run(2.2f);
    EXPECT_EQ(cycle->signal(0), TrafficLightCycle::Signal::Green);
    EXPECT_TRUE(green->activeSelf());
    EXPECT_FALSE(red->activeSelf());
    EXPECT_FALSE(stopLine->activeSelf());
    EXPECT_TRUE(mover->paused());
    Run(2.2f);
    EXPECT_FALSE(mover->paused());
    Run(1.f);
    EXPECT_GT(Z(), held + 4.f);
}

TEST_F(JunctionFixture, OnGreenTrafficDrivesThrough) {
    cycle->offset = 0;
    cycle->greenSeconds = 20;  // green all the way past the line
    cycle->Start();
    Run(10);
    EXPECT_FALSE(mover->paused());
    EXPECT_GT(Z(), 45.f);
}

TEST_F(TrafficFixture, AHeldCarStaysUntilReleasedAndAnObstacleOutlastsTheRelease) {
    Run(1);
    sensor->SetHeld(true);
    const float at = Z();
    Run(3);
    EXPECT_TRUE(mover->paused());
    EXPECT_TRUE(wheel->Stoped);
    EXPECT_FLOAT_EQ(Z(), at);
    sensor->SetHeld(false);
    Run(0.5f);
    EXPECT_FALSE(mover->paused());
    EXPECT_GT(Z(), at + 2.f);

    // Held while an obstacle also stops it: releasing the hold does not start it.
    GameObject* obstacle = Obstacle(Z() + 6.f, kObstacleLayer);
    Run(1);
    ASSERT_TRUE(mover->paused());
    sensor->SetHeld(true);
    sensor->SetHeld(false);
    Run(3);
    EXPECT_TRUE(mover->paused());
    // The obstacle's resume while held does not start it either.
    sensor->SetHeld(true);
    obstacle->SetActive(false);
    Run(3);
    EXPECT_TRUE(mover->paused());
    sensor->SetHeld(false);
    Run(0.5f);
    EXPECT_FALSE(mover->paused());
}

// A police car behind the traffic car: its siren makes the car stop and edge right.
struct SirenFixture : TrafficFixture {
    TrafficSirenYield* yield = nullptr;
    GameObject* police = nullptr;
    Blinker* bar = nullptr;
    GameObject* barGo = nullptr;

    SirenFixture() {
        GameObject* traffic = engine.CreateGameObject("Traffic");
        car->transform().SetParent(&traffic->transform());
        yield = traffic->AddComponent<TrafficSirenYield>();
        yield->checkInterval = 0.1f;
        police = engine.CreateGameObject("Police");
        police->SetActive(false);
        auto* cb = police->AddComponent<CarBehaviour>();
        barGo = engine.CreateGameObject("PoliceBar", &police->transform());
        bar = barGo->AddComponent<Blinker>();
        cb->blinkerObj = barGo;
        police->SetActive(true);  // the car hides its light bar until a siren is picked up
    }
    void SirenOn(bool on) {
        barGo->SetActive(true);
        bar->SetEnabled(on);
    }
};

TEST_F(SirenFixture, TrafficPullsAsideForASirenAndDrivesOnWhenItHasGone) {
    Run(1);  // the car is at about z = 5, heading +z
    police->transform().SetPosition({0, 0.7f, Z() - 15.f});
    Run(1);
    EXPECT_EQ(yield->yieldingCount(), 0);  // no siren yet
    EXPECT_FALSE(mover->paused());

    police->transform().SetPosition({0, 0.7f, Z() - 15.f});
    SirenOn(true);
    Run(0.3f);
    EXPECT_EQ(yield->yieldingCount(), 1);
    EXPECT_TRUE(mover->paused());
    const float z = Z();
    Run(2);
    EXPECT_NEAR(car->transform().position().x, yield->pullAside, 0.01f);  // right of +z is +x
    EXPECT_FLOAT_EQ(Z(), z);

    // A siren well ahead does not hold traffic; nor does a siren switched off.
    police->transform().SetPosition({0, 0.7f, Z() + 25.f});
    Run(3);
    EXPECT_EQ(yield->yieldingCount(), 0);
    EXPECT_FALSE(mover->paused());
    EXPECT_NEAR(car->transform().position().x, 0.f, 0.05f);
    police->transform().SetPosition({0, 0.7f, Z() - 10.f});
    SirenOn(false);
    Run(1);
    EXPECT_EQ(yield->yieldingCount(), 0);
    EXPECT_FALSE(mover->paused());
}

}  // namespace
