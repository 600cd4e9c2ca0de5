// Networked cars, the sun and moving objects: what the owner writes, what another copy does with
// it, how a remote car is drawn between updates, and how a copy becomes someone else's car.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <thread>

#include "content/GameSetup.h"
#include "multiplayer/MultiplayerService.h"
#include "multiplayer/MultiplayerSpawnController.h"
#include "multiplayer/NetworkCar.h"
#include "multiplayer/NetworkSun.h"
#include "multiplayer/NetworkTransform.h"
#include "multiplayer/NetworkView.h"
#include "multiplayer/RoomMatchmaker.h"
#include "garage/CarNumber.h"
#include "garage/CarNumberController.h"
#include "garage/ReplaceablePart.h"
#include "garage/TuningController.h"
#include "input/VehicleStandardInput.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/vehicle/VehicleController.h"
#include "profile/ProfileHolder.h"
#include "vehicle/CarBehaviour.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Each test gets its own engine and an in-memory preference store, so no settings carry over from
// one test to the next. TearDown drops the store before the engine member is destroyed, so code
// that runs during the engine's destruction finds no current store.
class Sync : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Prefs::SetCurrent(engine::PrefsStore::Open(":memory:"));
        game::RegisterGameTypes();
        game::ConfigureScenes(engine);
    }
    void TearDown() override { engine::Prefs::SetCurrent(nullptr); }
    GameObject* Car(const Vector3& at, bool mine) {
        GameObject* go = engine.Instantiate(*engine.resources().Load("Cars/Saloon"), at, engine::Quaternion(1, 0, 0, 0));
        auto* view = go->AddComponent<NetworkView>();
        view->isMine = mine;
        return go;
    }
    engine::Engine engine;
};

// Both cars live in one engine, and the bytes written by one are handed straight to the other, so
// no connection is involved. The same OnSerialize call writes to a stream built empty and reads
// from one built from bytes.
TEST_F(Sync, AnotherCopyOfACarTakesTheOwnersInputsLampsLightBarHornAndPose) {
    GameObject* owner = Car({0, 0.5f, 0}, true);
    GameObject* remote = Car({50, 0.5f, 0}, false);
    engine.Step(1.0 / 60.0);
    auto* ownerCar = owner->GetComponent<CarBehaviour>();
    ownerCar->LeftLight(true);
    ownerCar->FrontLight(true);
    ownerCar->Horn();
    auto* oc = owner->GetComponent<engine::VehicleController>();
    // Three different values, each exact in binary, so two inputs swapped between writer and
    // reader would show up.
    oc->steerInput = -0.5f;
    oc->throttleInput = 0.75f;
    oc->brakeInput = 0.25f;

    NetworkStream out;
    owner->GetComponent<NetworkCar>()->OnSerialize(out);
    NetworkStream in(out.bytes());
    remote->GetComponent<NetworkCar>()->OnSerialize(in);
    ASSERT_TRUE(in.ok());
    // The reader must use up exactly what the writer wrote; a field handled on one side only would
    // leave bytes over or run short.
    EXPECT_TRUE(in.atEnd());

    auto* rc = remote->GetComponent<engine::VehicleController>();
    EXPECT_FLOAT_EQ(rc->steerInput, -0.5f);
    EXPECT_FLOAT_EQ(rc->throttleInput, 0.75f);
    EXPECT_FLOAT_EQ(rc->brakeInput, 0.25f);
    auto* remoteCar = remote->GetComponent<CarBehaviour>();
    EXPECT_TRUE(remoteCar->leftLightOn);
    EXPECT_TRUE(remoteCar->frontLightOn);
    EXPECT_FALSE(remoteCar->rightLightOn);
    auto hornOn = [](CarBehaviour* b) { return b->hornSource() && b->hornSource()->enabled(); };
    EXPECT_TRUE(hornOn(remoteCar));
    EXPECT_EQ(remote->GetComponent<NetworkCar>()->correctPlayerPos, owner->transform().position());

    // Released on the owner's car: silent on the other at the next update.
    ownerCar->HornStop();
    NetworkStream released;
    owner->GetComponent<NetworkCar>()->OnSerialize(released);
    NetworkStream releasedIn(released.bytes());
    remote->GetComponent<NetworkCar>()->OnSerialize(releasedIn);
    ASSERT_TRUE(releasedIn.ok());
    EXPECT_FALSE(hornOn(remoteCar));

    // More than DISTANCE_TRESHOLD away: drawn at the owner's place, not slid across.
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60.0);
    EXPECT_LT(glm::distance(remote->transform().position(), owner->transform().position()), 0.5f);

    // A truncated update changes nothing.
    ownerCar->LeftLight(false);
    NetworkStream out2;
    owner->GetComponent<NetworkCar>()->OnSerialize(out2);
    // The ten bytes come off the end, so fields near the front can still be read. The lamp had
    // just been switched off at the owner, yet it stays lit on the copy: values read from an
    // update that later fails must not reach the car.
    std::vector<uint8_t> cut(out2.bytes().begin(), out2.bytes().end() - 10);
    NetworkStream in2(cut);
    remote->GetComponent<NetworkCar>()->OnSerialize(in2);
    EXPECT_FALSE(in2.ok());
    EXPECT_TRUE(remoteCar->leftLightOn);
}

TEST_F(Sync, TheSunIsSentInWholeTurnsAndMovingObjectsFollow) {
    GameObject* sun = engine.CreateGameObject("Sun");
    auto* ns = sun->AddComponent<NetworkSun>();
    // A negative angle on purpose: -30 has to arrive as -30 + 360 = 330.
    sun->transform().SetEulerAngles({-30.f, 0.f, 0.f});
    NetworkStream out;
    ns->OnSerialize(out);
    NetworkStream peek(out.bytes());
    Vector3 sent;
    ASSERT_TRUE(peek.Receive(sent));
    EXPECT_NEAR(sent.x, 330.f, 1e-3f);

    GameObject* other = engine.CreateGameObject("OtherSun");
    auto* view = other->AddComponent<NetworkView>();
    view->isMine = false;
    auto* os = other->AddComponent<NetworkSun>();
    NetworkStream in(out.bytes());
    os->OnSerialize(in);
    EXPECT_NEAR(other->transform().eulerAngles().x, 330.f, 1e-2f);

    GameObject* box = engine.CreateGameObject("Box");
    box->transform().SetPosition({1, 2, 3});
    box->transform().SetEulerAngles({0, 90, 0});
    NetworkStream boxOut;
    box->AddComponent<NetworkTransform>()->OnSerialize(boxOut);
    GameObject* copy = engine.CreateGameObject("Copy");
    NetworkStream boxIn(boxOut.bytes());
    copy->AddComponent<NetworkTransform>()->OnSerialize(boxIn);
    // No engine step follows OnSerialize here, so the position has to be applied at once rather
    // than eased in over later frames.
    EXPECT_EQ(copy->transform().position(), Vector3(1, 2, 3));
    EXPECT_NEAR(copy->transform().eulerAngles().y, 90.f, 1e-2f);
}

// A car driving at 20 m/s, its owner sending 10 times a second, each packet delayed 30-130 ms and
// one in eight lost, drawn at 60 frames a second.
struct Motion {
    double maxJump = 0;    // largest distance between two drawn frames
    double meanError = 0;  // mean distance from the owner's car at the moment drawn
};

// Simulates ten seconds of that drive, drawing either from SnapshotBuffer or straight from each
// arriving packet. The generator has a fixed seed and is used once per packet that gets through,
// in both modes alike, so the two runs face the same delays and losses and can be compared.
Motion Drive(bool buffered) {
    SnapshotBuffer buffer;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> delay(0.03, 0.13);
    struct Packet {
        double arrives;
        SnapshotBuffer::State s;
    };
    std::vector<Packet> inFlight;
    const double speed = 20;
    auto at = [&](double t) { return Vector3(static_cast<float>(speed * t), 0.f, static_cast<float>(std::sin(t) * 5)); };
    Motion m;
    Vector3 last(0.f);
    bool haveLast = false;
    Vector3 drawn(0.f);
    double drawnAt = 0;
    int sent = 0, frames = 0;
    double errorSum = 0;
    for (double now = 0; now < 10; now += 1.0 / 60.0) {
        // The send time comes from the count, so it does not drift with frame rounding. Lost
        // packets are counted too: numbers 7, 15 and so on leave a gap of about 0.2 s, in which
        // the car covers about 4 m.
        if (now >= sent * 0.1) {
            if (sent % 8 != 7) {
                SnapshotBuffer::State s;
                s.ownerTime = now;
                s.position = at(now);
                s.velocity = (at(now + 0.01) - at(now)) * 100.f;
                inFlight.push_back({now + delay(rng), s});
            }
            ++sent;
        }
        // The whole list is searched, since the random delay lets more than one packet fall due in
        // the same frame; erase returns the next entry, so none is skipped.
        for (auto it = inFlight.begin(); it != inFlight.end();) {
            if (it->arrives <= now) {
                buffer.Add(it->s, now);
                if (!buffered) {  // drawn as it arrives
                    drawn = it->s.position;
                    drawnAt = it->s.ownerTime;
                }
                it = inFlight.erase(it);
            } else {
                ++it;
            }
        }
        if (buffered) {
            SnapshotBuffer::State s;
            // While the buffer has nothing to give, the frame is skipped and last stays as it was.
            if (!buffer.Sample(now, s)) continue;
            drawn = s.position;
            // The moment the buffer says it is showing, not now. The error is then measured
            // against where the owner was at that moment, so playing back slightly late does not
            // count as error.
            drawnAt = s.ownerTime;
        } else if (buffer.empty()) {
            continue;
        }
        // The first second is left out, so the start of playback does not count; haveLast keeps
        // the first drawn frame from being measured against the origin.
        if (now > 1 && haveLast) {
            m.maxJump = std::max(m.maxJump, static_cast<double>(glm::distance(drawn, last)));
            errorSum += glm::distance(drawn, at(drawnAt));
            ++frames;
        }
        last = drawn;
        haveLast = true;
    }
    m.meanError = errorSum / std::max(1, frames);
    return m;
}

// Booleans in a row share a byte, eight to it; a value of another kind starts afresh, and a
// stray bit in a group's unused part refuses the update.
TEST(NetworkStreamBits, BooleansInARowShareBytesAndStrayBitsAreRefused) {
    const bool pattern[] = {true, false, true, true, false, false, false, true, true};  // nine: two bytes
    NetworkStream out;
    for (bool b : pattern) out.Send(b);
    out.Send(1.5f);
    out.Send(true);
    ASSERT_EQ(out.bytes().size(), 2u + 4u + 1u);

    NetworkStream in(out.bytes());
    for (bool b : pattern) {
        bool v = !b;
        ASSERT_TRUE(in.Receive(v));
        EXPECT_EQ(v, b);
    }
    float f = 0;
    bool last = false;
    EXPECT_TRUE(in.Receive(f) && in.Receive(last));
    EXPECT_FLOAT_EQ(f, 1.5f);
    EXPECT_TRUE(last);
    EXPECT_TRUE(in.ok() && in.atEnd());

    std::vector<uint8_t> stray = out.bytes();
    stray[1] |= 0x80;  // beyond the ninth boolean
    NetworkStream bad(stray);
    bool v;
    for (size_t i = 0; i < std::size(pattern); ++i) bad.Receive(v);
    // The group ends only when a value of another kind is asked for, so it is this float read that
    // must fail; the results of the nine boolean reads before it are not checked.
    EXPECT_FALSE(bad.Receive(f));
    EXPECT_FALSE(bad.ok());
}

TEST(SnapshotBuffer, ARemoteCarMovesSmoothlyAtTenUpdatesASecondWithJitterAndLoss) {
    const double perUpdate = 20 * 0.1;  // metres the car moves between two updates
    const Motion buffered = Drive(true);
    const Motion raw = Drive(false);
    // A smoothly drawn car moves about 20 / 60 = 0.33 m a frame. The buffered drawing has to stay
    // under 1 m; the raw one must exceed the 2 m of a single update, as it does after a lost
    // packet (about 4 m).
    EXPECT_LT(buffered.maxJump, perUpdate / 2);
    EXPECT_GT(raw.maxJump, perUpdate) << "drawing each update as it arrives jumps";
    EXPECT_LT(buffered.meanError, 0.1);
}

TEST(SnapshotBuffer, ALongSilenceEndsInAJumpNotASlide) {
    SnapshotBuffer b;
    b.Add({0.0, Vector3(0.f), {}, Vector3(0.f)}, 0.0);
    b.Add({0.1, Vector3(1.f), {}, Vector3(0.f)}, 0.1);
    EXPECT_FALSE(b.snapped());
    // This state comes 4.9 s after the previous one, against the 0.1 s that did not count as a
    // jump. Sampled at the moment it arrives, the buffer must already give the new place exactly,
    // with no blend from the old one.
    b.Add({5.0, Vector3(100.f), {}, Vector3(0.f)}, 5.0);
    EXPECT_TRUE(b.snapped());
    SnapshotBuffer::State s;
    ASSERT_TRUE(b.Sample(5.0, s));
    EXPECT_EQ(s.position, Vector3(100.f));
    // With nothing newer, it runs on along the velocity for at most 0.3 s.
    SnapshotBuffer c;
    c.Add({0.0, Vector3(0.f), {}, Vector3(10.f, 0.f, 0.f)}, 0.0);
    ASSERT_TRUE(c.Sample(3.0, s));
    // 10 m/s for 0.3 s is 3 m; running on for the full 3 s would give 30 m.
    EXPECT_NEAR(s.position.x, 3.f, 1e-4f);
}

TEST_F(Sync, ACopyBecomesTheOwnersCarOrSomeoneElsesWithHisPaintPlateAndName) {
    // The room: the game's client and one other player who publishes his car.
    MultiplayerService* service = MultiplayerService::Install(engine);
    ASSERT_TRUE(service->Connect("2.0"));
    engine::ScopedLogCapture log;
    // Runs the game and the second client by turns on this thread until the condition holds. The 1
    // ms sleep gives the network real time, so 3000 rounds wait at least 3 s before giving up;
    // done is asked once more at the end, so a condition met in the last round still counts. Pass
    // nullptr while there is no second client.
    auto step = [&](engine::net::RoomClient* other, const std::function<bool()>& done) {
        for (int i = 0; i < 3000 && !done(); ++i) {
            engine.Step(1.0 / 60.0);
            if (other) other->Service();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    ASSERT_TRUE(step(nullptr, [&] { return service->client().connected(); }));
    service->client().SetPlayerProperties({{"nickname", std::string("Me")}, {"car_color", int32_t{0}}});
    service->client().CreateRoom(RoomMatchmaker::GenerateRoomOptions(RoomType::FREE_RIDE, "Level_1", 4));
    ASSERT_TRUE(step(nullptr, [&] { return service->client().inRoom(); }));

    engine::net::RoomClient other;
    bool otherIn = false;
    other.callbacks.connectedToMaster = [&] {
        // Published before joining, so the properties are set by the time his car is created. In
        // car_tuning the fourth digit (2) is the spoiler and the ninth (3) the wheels; the front
        // bumper stays stock.
        other.SetPlayerProperties({{"nickname", std::string("Rival")}, {"car_color", int32_t{1}},
                                   {"car_number", std::string("RIV 001")}, {"player_car", int32_t{3}},
                                   {"car_tuning", std::string("000200003")}});
        other.JoinRandomRoom(RoomMatchmaker::GenerateRoomProperties(RoomType::FREE_RIDE, "Level_1"), 4);
    };
    other.callbacks.joinedRoom = [&] { otherIn = true; };
    ASSERT_TRUE(other.Connect("127.0.0.1", service->embeddedPort(), "2.0"));
    ASSERT_TRUE(step(&other, [&] { return otherIn && service->client().room()->playerCount() == 2; }));

    std::vector<GameObject*> spawned;
    auto sub = service->onObjectSpawned.Subscribe([&](GameObject& go, const engine::net::NetObject&) { spawned.push_back(&go); });
    service->Instantiate("Cars/Saloon", {0, 0.5f, 0}, engine::Quaternion(1, 0, 0, 0));
    other.Instantiate("Cars/Saloon", engine::net::Pose{10, 0.5f, 0});
    ASSERT_TRUE(step(&other, [&] { return spawned.size() == 2; }));
    // The test relies on no order between the two spawns, so isMine tells which is which.
    GameObject* mine = spawned[0]->GetComponent<NetworkView>()->isMine ? spawned[0] : spawned[1];
    GameObject* theirs = mine == spawned[0] ? spawned[1] : spawned[0];

    EXPECT_FALSE(mine->GetComponent<ProfileHolder>()->enabled()) << "no name tag over your own car";
    EXPECT_TRUE(mine->GetComponent<VehicleStandardInput>()->enabled());
    EXPECT_TRUE(theirs->GetComponent<ProfileHolder>()->enabled());
    EXPECT_EQ(theirs->GetComponent<ProfileHolder>()->nicknameText->text, "Rival");
    EXPECT_FALSE(theirs->GetComponent<VehicleStandardInput>()->enabled()) << "only your car reads your controls";
    const auto& plates = theirs->GetComponent<CarNumberController>()->carNumbers;
    ASSERT_FALSE(plates.empty());
    EXPECT_EQ(plates[0]->numberText->text, "RIV 001");
    // His parts on his car (spoiler 2, wheels 3), and nothing of them in your own store.
    auto fitted = [](const GameObject& car, const std::string& part) {
        engine::Transform* t = car.transform().Find("Tuning/" + part);
        auto* r = t ? t->gameObject().GetComponent<ReplaceablePart>() : nullptr;
        return r && r->installedPart && r->installedPart->activeInHierarchy();
    };
    EXPECT_TRUE(fitted(*theirs, "Spoyler/Ducktail")) << "his spoiler";
    EXPECT_FALSE(fitted(*theirs, "Spoyler/Wing"));
    // The stock wheel is hidden because another set took its place, while the bumper below keeps
    // its stock part showing.
    EXPECT_FALSE(theirs->transform().Find("Wheels/WheelFL/Stock")->gameObject().activeSelf()) << "his wheels";
    EXPECT_TRUE(theirs->transform().Find("BumperFront")->gameObject().activeSelf()) << "stock front bumper";
    EXPECT_FALSE(fitted(*mine, "Spoyler/Ducktail"));
    // Fitting his parts must not write to the local store, which holds the player's own tuning.
    // The keys for car numbers 0 to 9 are checked.
    for (int car = 0; car < 10; ++car)
        EXPECT_FALSE(engine::Prefs::HasKey(TuningController::INSTALLED_PARTS_PREF + std::to_string(car))) << car;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Instantiate " + theirs->name()));

    // Leaving removes his car.
    other.LeaveRoom();
    ASSERT_TRUE(step(&other, [&] { return service->client().room()->playerCount() == 1; }));
    for (int i = 0; i < 3; ++i) engine.Step(1.0 / 60.0);
    EXPECT_EQ(engine.FindObjectsOfType<NetworkView>().size(), 1u);
}

}  // namespace
