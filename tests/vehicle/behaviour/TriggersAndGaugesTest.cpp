// Junction volumes, the speed and rev needles, and the siren pick-up with its places, with real
// physics triggers and real car templates.

#include <cmath>
#include <map>

#include "CarFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/BlinkerEnabler.h"
#include "vehicle/SirenSphere.h"
#include "vehicle/SirenSpherePlace.h"
#include "vehicle/Speedometr.h"
#include "vehicle/Tachometr.h"
#include "vehicle/VehicleAudioExt.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// A collision mask has one bit per layer, so the tests write `1 << kCarLayer`, which is 256, for a
// mask that lets only these cars through. Layer 3 stands in for any other layer.
constexpr int kCarLayer = 8;  // the layer of the car templates

// The rotation a needle at `angle` degrees has: (0, 0, -angle).
bool NeedleAt(const engine::Transform& t, float angle) {
    // The dot of two unit quaternions is the cosine of half the angle between them, so this bound
    // accepts a needle within about half a degree. fabs is needed because q and -q are the same
    // rotation. Angles a full turn apart therefore compare equal, such as -90 and 270.
    return std::fabs(glm::dot(t.localRotation(), engine::Euler(0, 0, -angle))) > 0.99999f;
}

}  // namespace

class JunctionTest : public CarTest {
  protected:
    // The box sits at the origin and reaches 3 units along x and z, so the tests' stops at z = -30
    // and z = 30 lie well outside it and z = 0 lies inside.
    BlinkerEnabler* AddJunction(BlinkerDirection direction, int mask) {
        GameObject* go = e.CreateGameObject("Junction");
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = Vector3(6, 4, 6);
        box->Rebuild();
        auto* j = go->AddComponent<BlinkerEnabler>();
        j->direction = direction;
        j->collisionMask = mask;
        return j;
    }
    // Places the car directly, with no travel in between, then runs two frames so that the trigger
    // callbacks have arrived before the caller checks anything. Enter and exit therefore need a
    // separate call each.
    void MoveTo(GameObject* car, Vector3 p) {
        car->transform().SetPosition(p);
        e.RunFrames(2, 0.02);
    }
};

// Each row drives one car in and out of one junction. When the mask includes the car's layer,
// entering replaces the hazard lights with one turn signal, and leaving does not bring the hazard
// lights back. When it does not, a hazard that was on must survive both moves, as in "other
// layer".
TEST_F(JunctionTest, EnteringSwitchesTheSignalAndLeavingSwitchesBothOff) {
    struct Case {
        const char* name;
        BlinkerDirection direction;
        int mask;
        bool hazardBefore;
        bool leftInside, rightInside, hazardInside;
        bool hazardAfter;
    };
    // These are layer masks. Inside the loop the name `car` is taken over by the spawned object,
    // so the masks can be used only in the table.
    const int car = 1 << kCarLayer, other = 1 << 3;
    const Case cases[] = {
        {"left", BlinkerDirection::LEFT, car, false, true, false, false, false},
        {"right", BlinkerDirection::RIGHT, car, false, false, true, false, false},
        {"left over hazard", BlinkerDirection::LEFT, car, true, true, false, false, false},
        {"wide mask", BlinkerDirection::RIGHT, car | other, false, false, true, false, false},
        {"other layer", BlinkerDirection::LEFT, other, true, false, false, true, true},
        {"no layers", BlinkerDirection::RIGHT, 0, false, false, false, false, false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        BlinkerEnabler* junction = AddJunction(tc.direction, tc.mask);
        GameObject* car = SpawnCar("Saloon", {0, 0, -30});
        auto* cb = car->GetComponent<CarBehaviour>();
        // The car starts during this step, so Emergency() acts on a car that is already set up.
        e.Step(0.02);
        cb->Emergency(tc.hazardBefore);

        MoveTo(car, {0, 0, 0});
        EXPECT_EQ(cb->leftLightOn, tc.leftInside);
        EXPECT_EQ(cb->rightLightOn, tc.rightInside);
        EXPECT_EQ(cb->emergencyOn, tc.hazardInside);
        // The left lamp serves both the turn signal and the hazard lights, so either one lights
        // it. In "other layer" it is lit by the hazard alone.
        EXPECT_EQ(cb->leftLight->activeSelf(), tc.leftInside || tc.hazardInside);

        MoveTo(car, {0, 0, 30});
        EXPECT_FALSE(cb->leftLightOn);
        EXPECT_FALSE(cb->rightLightOn);
        EXPECT_EQ(cb->emergencyOn, tc.hazardAfter);
        EXPECT_EQ(cb->leftLight->activeSelf(), tc.hazardAfter);
        EXPECT_EQ(cb->rightLight->activeSelf(), tc.hazardAfter);

        // Every case puts its junction at the origin. One left over from an earlier row would also
        // react to the next car, so both objects are removed and a step is run before the next
        // row.
        e.Destroy(car);
        e.Destroy(&junction->gameObject());
        e.Step(0.02);
    }
}

TEST_F(JunctionTest, ObjectsWithoutCarBehaviourPassUnnoticed) {
    // Counts the crate's own trigger callbacks, to show that it did go through the junction.
    struct Passes : engine::Behaviour {
        int enters = 0, exits = 0;
        void OnTriggerEnter(engine::Collider&) override { ++enters; }
        void OnTriggerExit(engine::Collider&) override { ++exits; }
    };
    AddJunction(BlinkerDirection::LEFT, 1 << kCarLayer);
    // A car waiting inside the junction with its left signal on, beside the crate's path.
    GameObject* car = SpawnCar("Saloon", {2, 0, -30});
    auto* cb = car->GetComponent<CarBehaviour>();
    e.Step(0.02);
    MoveTo(car, {2, 0, 0});
    ASSERT_TRUE(cb->leftLightOn);
    GameObject* crate = e.CreateGameObject("Crate");
    // The crate is on the layer that the mask lets through, so only its lack of a CarBehaviour
    // sets it apart from a car.
    crate->SetLayer(kCarLayer);
    crate->AddComponent<engine::Rigidbody>()->useGravity = false;
    crate->AddComponent<engine::BoxCollider>();
    auto* passes = crate->AddComponent<Passes>();
    // The crate passes at x = -2 and the car waits at x = 2, both within the box's 3 units to each
    // side.
    crate->transform().SetPosition({-2, 0, -30});
    e.Step(0.02);
    MoveTo(crate, {-2, 0, 0});
    MoveTo(crate, {-2, 0, 30});
    EXPECT_EQ(passes->enters, 1);
    EXPECT_EQ(passes->exits, 1);
    EXPECT_TRUE(cb->leftLightOn) << "the crate leaving does not switch the waiting car's signal off";
    EXPECT_FALSE(cb->rightLightOn);
    EXPECT_TRUE(cb->leftLight->activeSelf());
    // Finding no CarBehaviour is an ordinary case for the junction and must not be logged as an
    // error.
    for (const auto& entry : log.Entries()) EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.message;
}

// The angle is value / top, held to 0..1, spread between the two end angles: 90 of 150 is 0.6, and
// -90 + 0.6 * 270 = 72. A top of 0 gives the minimum angle, two negatives divide to a positive
// share (-50 of -100 is 0.5), and the end angles may run downwards.
TEST(Needle, AngleRule) {
    struct Case {
        float value, top;
        int minAngle, maxAngle;
        float angle;
    };
    const Case cases[] = {
        {90, 150, -90, 180, 72},   {0, 150, -90, 180, -90},   {150, 150, -90, 180, 180},
        {400, 150, -90, 180, 180}, {-50, 150, -90, 180, -90}, {4000, 8000, -90, 180, 45},
        {-50, -100, 0, 100, 50},   {50, 0, -90, 180, -90},    {75, 150, 30, -30, 0},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(testing::Message() << tc.value << " of " << tc.top);
        EXPECT_FLOAT_EQ(Speedometr::NeedleAngle(tc.value, tc.top, tc.minAngle, tc.maxAngle), tc.angle);
    }
}

// Uses a plain box body instead of a car template, so the tests set its velocity directly. The 30
// degree turn keeps the car's axes off the world's, and without gravity the vertical speed stays
// as set. The gauges reach the car through `main->car`.
class GaugeTest : public CarTest {
  protected:
    GaugeTest() {
        main = AddMain();
        car = e.CreateGameObject("PlayerCar");
        car->transform().SetRotation(engine::Euler(0, 30, 0));
        body = car->AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        car->AddComponent<engine::BoxCollider>();
        main->car = &car->transform();
    }
    RecordingController* main;
    GameObject* car;
    engine::Rigidbody* body;
};

// Speeds are set in m/s and shown in km/h, a factor of 3.6: 25 gives 90. Only horizontal motion
// counts, whatever its direction: (3, -4) has length 5 and gives 18, while falling gives 0. At 216
// the needle stops at 180 degrees but currentSpeed still holds the full value.
TEST_F(GaugeTest, SpeedNeedleShowsGroundSpeedRefreshedEveryThirdFrame) {
    struct Case {
        const char* name;
        float forward, right, up;
        float kmh;
    };
    const Case cases[] = {
        {"straight ahead", 25, 0, 0, 90}, {"sliding sideways", 0, 10, 0, 36}, {"falling", 0, 0, -20, 0},
        {"over the top", 60, 0, 0, 216},  {"diagonal", 3, -4, 0, 18},         {"reversing", -10, 0, 0, 36},
    };
    auto* gauge = e.CreateGameObject("SpeedNeedle")->AddComponent<Speedometr>();
    // Three frames end on a refresh. Each case below also takes three, two before the refresh and
    // one on it, so changing either count would put the checks out of phase.
    e.RunFrames(3, 0.02);
    ASSERT_EQ(gauge->car.get(), &car->transform());
    ASSERT_TRUE(NeedleAt(gauge->transform(), -90));
    // Holds the angle of the previous case, which must still show during the two frames before the
    // refresh. In the second case that is 72, from 90 km/h.
    float shown = -90;
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        const engine::Transform& t = car->transform();
        body->SetVelocity(t.forward() * tc.forward + t.right() * tc.right + t.up() * tc.up);
        e.RunFrames(2, 0.02);
        EXPECT_TRUE(NeedleAt(gauge->transform(), shown)) << "the reading is two frames old";
        e.Step(0.02);
        EXPECT_NEAR(gauge->currentSpeed, tc.kmh, 0.01);
        shown = Speedometr::NeedleAngle(tc.kmh, 150, -90, 180);
        EXPECT_TRUE(NeedleAt(gauge->transform(), shown)) << "needle at " << shown;
    }
}

// This car has no VehicleAudioExt to supply revs, so the written value is what shows. One step per
// value is enough, unlike the speed needle's three. With a top of 8000, 4000 rpm gives 45 degrees,
// and values beyond either end stop there.
TEST_F(GaugeTest, RevNeedleShowsCurrentRpm) {
    auto* gauge = e.CreateGameObject("RevNeedle")->AddComponent<Tachometr>();
    for (auto [rpm, angle] :
         {std::pair{0.f, -90.f}, {4000.f, 45.f}, {8000.f, 180.f}, {9500.f, 180.f}, {-500.f, -90.f}}) {
        gauge->SetCurrentRPM(rpm);
        e.Step(0.02);
        EXPECT_TRUE(NeedleAt(gauge->transform(), angle)) << rpm << " rpm";
    }
    EXPECT_EQ(gauge->car.get(), &car->transform());
}

TEST_F(CarTest, RevNeedleFollowsTheCarsEngineSound) {
    RecordingController* main = AddMain();
    // Gravity is on here because the car must settle on its wheels to drive. The ground box is 1
    // high and centred at -0.5, so its top is at y = 0, just under the car.
    GameObject* car = SpawnCar("SportsCoupe", {0, 0.5f, 0}, true);
    auto* sound = car->GetComponent<VehicleAudioExt>();
    ASSERT_NE(sound, nullptr);
    GameObject* ground = e.CreateGameObject("Ground");
    auto* floor = ground->AddComponent<engine::BoxCollider>();
    floor->size = Vector3(200, 1, 200);
    floor->Rebuild();
    ground->transform().SetPosition({0, -0.5f, 0});
    main->car = &car->transform();
    auto* gauge = e.CreateGameObject("RevNeedle")->AddComponent<Tachometr>();
    auto* vc = car->GetComponent<engine::VehicleController>();
    float lastRpm = 0;
    // 150 steps of 0.02 s are 3 s at full throttle. The revs are read after each step, so
    // `lastRpm` ends up as the value of the final frame.
    for (int i = 0; i < 150; ++i) {
        vc->throttleInput = 1;
        e.Step(0.02);
        lastRpm = sound->simulatedEngineRpm();
    }
    EXPECT_GT(vc->speed(), 5.f) << "the car drives off";
    EXPECT_GT(lastRpm, 1000.f);
    // The comparison allows only rounding error, so a gauge lagging one frame behind changing revs
    // would fail.
    EXPECT_FLOAT_EQ(gauge->CurrentRPM(), lastRpm);
    EXPECT_TRUE(NeedleAt(gauge->transform(), Speedometr::NeedleAngle(lastRpm, 8000, -90, 180)));

    // The car's sound is still there, so the needle staying at 4000 shows that this flag alone
    // cuts the feed.
    gauge->rpmFromCarSound = false;
    gauge->SetCurrentRPM(4000);
    e.Step(0.02);
    EXPECT_TRUE(NeedleAt(gauge->transform(), 45)) << "without the feed the written value shows";
}

TEST_F(CarTest, GaugesWithoutLevelControllerStayAtRest) {
    auto* speed = e.CreateGameObject("SpeedNeedle")->AddComponent<Speedometr>();
    // Six frames cover two refreshes, so the gauge has to cope with the missing controller more
    // than once.
    e.RunFrames(6, 0.02);
    EXPECT_TRUE(NeedleAt(speed->transform(), -90));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "Speedometr: no level controller on the object tagged MAIN"));
}

// The gauge must go on looking for the car after a failed attempt. The first three frames reach a
// refresh with no car, and the next three reach one where the car is set and moving.
TEST_F(GaugeTest, SpeedNeedleFollowsACarThatAppearsLater) {
    main->car.reset();
    auto* gauge = e.CreateGameObject("SpeedNeedle")->AddComponent<Speedometr>();
    e.RunFrames(3, 0.02);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Speedometr: the level has no player car yet"));
    main->car = &car->transform();
    body->SetVelocity(car->transform().forward() * 25.f);
    e.RunFrames(3, 0.02);
    EXPECT_NEAR(gauge->currentSpeed, 90, 0.01);
}

class SirenPickUpTest : public CarTest {
  protected:
    // The object stays inactive until its children and the component are in place, so the
    // component finds all the markers when it is switched on. It then hides itself, so the
    // returned object is already inactive again.
    GameObject* AddPlaces(std::initializer_list<Vector3> at) {
        GameObject* places = e.CreateGameObject("SirenPlaces");
        places->SetActive(false);
        for (const Vector3& p : at)
            e.CreateGameObject("Place", &places->transform())->transform().SetPosition(p);
        places->AddComponent<SirenSpherePlace>();
        places->SetActive(true);
        return places;
    }
    // The sphere is created at the origin. It goes to a marked place, if there is one, during the
    // next step.
    SirenSphere* AddPickUp(int mask) {
        GameObject* go = e.CreateGameObject("SirenSphere");
        auto* sphere = go->AddComponent<engine::SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 1.5f;
        sphere->Rebuild();
        auto* s = go->AddComponent<SirenSphere>();
        s->collisionMask = mask;
        return s;
    }
};

TEST_F(SirenPickUpTest, PlacesAreTheMarkersChildrenAndAreChosenUniformly) {
    GameObject* markers = AddPlaces({{10, 0, 0}, {20, 0, 0}, {30, 0, 0}});
    EXPECT_FALSE(markers->activeSelf()) << "the markers hide themselves";
    auto* places = markers->GetComponent<SirenSpherePlace>();
    ASSERT_EQ(places->places.size(), 3u);
    EXPECT_EQ(places->places[1]->position(), Vector3(20, 0, 0)) << "in child order";
    std::map<float, int> hits;
    // Each place is expected 200 times in 600 draws, with a standard deviation of about 11.5. The
    // limit of 140 is some five deviations lower, so an even choice practically never fails.
    for (int i = 0; i < 600; ++i) ++hits[places->GetRandomPlace().x];
    ASSERT_EQ(hits.size(), 3u);
    for (auto [x, n] : hits) EXPECT_GT(n, 140) << x;
}

TEST_F(SirenPickUpTest, DrivingIntoThePickUpTakesItOnce) {
    RecordingController* main = AddMain();
    // With a single place the random choice has one possible outcome, so the position can be
    // checked exactly.
    AddPlaces({{40, 0, 0}});
    SirenSphere* pickUp = AddPickUp(1 << kCarLayer);
    GameObject* car = SpawnCar("PoliceSaloon", {0, 0, -20});
    e.Step(0.02);
    EXPECT_EQ(pickUp->transform().position(), Vector3(40, 0, 0)) << "the pick-up moves to a marked place";

    car->transform().SetPosition({40, 0, 0});
    e.RunFrames(3, 0.02);
    EXPECT_FALSE(pickUp->gameObject().activeSelf());
    ASSERT_EQ(main->sirensTaken.size(), 1u) << "two colliders of one car take one siren";
    EXPECT_EQ(main->sirensTaken[0], 0.f) << "0: the car's own siren time";

    // Driving away and coming back would give a fresh trigger enter if the pick-up were still
    // active.
    car->transform().SetPosition({0, 0, -20});
    e.RunFrames(3, 0.02);
    car->transform().SetPosition({40, 0, 0});
    e.RunFrames(3, 0.02);
    EXPECT_EQ(main->sirensTaken.size(), 1u) << "a taken pick-up stays taken";
}

TEST_F(SirenPickUpTest, OtherLayersDoNotTakeIt) {
    RecordingController* main = AddMain();
    AddPlaces({{40, 0, 0}});
    // The mask holds only layer 3 and the car is on layer 8, so the car reaches the sphere without
    // taking it.
    SirenSphere* pickUp = AddPickUp(1 << 3);
    GameObject* car = SpawnCar("Hatchback", {0, 0, -20});
    e.Step(0.02);
    car->transform().SetPosition({40, 0, 0});
    e.RunFrames(3, 0.02);
    EXPECT_TRUE(pickUp->gameObject().activeSelf());
    EXPECT_TRUE(main->sirensTaken.empty());
}

// Without a controller the touched pick-up still disappears, and the warning is the only record of
// it. The pick-up is placed by hand before the first step, since that is when it looks for places.
TEST_F(SirenPickUpTest, WithoutPlacesOrControllerItIsLoggedNotLost) {
    SirenSphere* pickUp = AddPickUp(1 << kCarLayer);
    pickUp->transform().SetPosition({5, 0, 5});
    GameObject* car = SpawnCar("Hatchback", {-20, 0, 0});
    e.Step(0.02);
    EXPECT_EQ(pickUp->transform().position(), Vector3(5, 0, 5));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "SirenSphere: no SirenSpherePlace in the scene; the pick-up stays where it is"));
    car->transform().SetPosition({5, 0, 5});
    e.RunFrames(3, 0.02);
    EXPECT_FALSE(pickUp->gameObject().activeSelf());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "SirenSphere: no level controller on the object tagged MAIN to take the siren"));
}
