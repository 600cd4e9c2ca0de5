// The matchmaker against the game's own room server on loopback, and its typed holders.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "multiplayer/MultiplayerService.h"
#include "multiplayer/RoomMatchmaker.h"
#include "multiplayer/RoomMatchmakerBehaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

using engine::net::DisconnectCause;
using engine::net::RoomClient;
using E = MatchmakerEventType;

// Drives the matchmaker through an engine whose frames are stepped by hand, and judges it by the
// events a recording behaviour collects in order. The tests wait on a condition, usually an event,
// and clear the record between phases so that later checks see only the new join. Extra room
// clients stand for other players and are serviced in the same loop as the engine. The lost-server
// test builds its own server and engine, and the holder test works on plain structs without any
// network.
class Recorder : public RoomMatchmakerBehaviour {
  public:
    std::vector<E> events;
    // Overwritten by each event, so it has to be read before the next one arrives.
    std::any lastArg;
    void OnMatchmakerEvent(E e, const std::any& arg) override {
        events.push_back(e);
        lastArg = arg;
    }
};

class Matchmaking : public ::testing::Test {
  protected:
    void SetUp() override {
        service = MultiplayerService::Install(engine);
        mm = engine.CreateGameObject("Main")->AddComponent<Recorder>();
    }
    // Replies come over a real socket, so the limit is wall-clock time, while the engine gets 1/60
    // s per pass however short the pass was. The condition is tested after a step, so at least one
    // frame runs even if it already holds.
    bool Frames(const std::function<bool()>& done, double seconds = 5) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            engine.Step(1.0 / 60.0);
            for (RoomClient* c : others) c->Service();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    bool Has(E e) const { return std::find(mm->events.begin(), mm->events.end(), e) != mm->events.end(); }

    engine::Engine engine;
    MultiplayerService* service = nullptr;
    Recorder* mm = nullptr;
    // Not owned: these point at clients local to a test, so Frames must not run once those are
    // gone.
    std::vector<RoomClient*> others;
    engine::ScopedLogCapture log;
};

TEST_F(Matchmaking, AFirstConnectionWithNothingPendingReportsConnectedThenFailToJoin) {
    ASSERT_TRUE(mm->Connect());
    ASSERT_TRUE(Frames([&] { return Has(E::FAIL_TO_JOIN_ROOM); }));
    // Comparing the whole list also rules out a repeated or extra event up to this point.
    EXPECT_EQ(mm->events, (std::vector<E>{E::CONNECTED, E::FAIL_TO_JOIN_ROOM}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Connected to master"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Failed to join room. Empty temp state! Exit matchmaker."));
}

TEST_F(Matchmaking, JoinOrCreateThenSwitchingRoomsLeavesAndJoinsAgain) {
    ASSERT_TRUE(mm->Connect());
    ASSERT_TRUE(Frames([&] { return Has(E::FAIL_TO_JOIN_ROOM); }));
    mm->events.clear();
    mm->JoinFreeRide("Level_1");
    EXPECT_EQ(mm->tempRoomType, RoomType::FREE_RIDE);
    ASSERT_TRUE(Frames([&] { return Has(E::ROOM_JOINED); }));
    // With no room around, the request goes through a join attempt, its failure and a creation.
    // The map reads map_undefined in all three lines although Level_1 was passed.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Joining race FREE_RIDE map map_undefined"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Failed to join room. FREE_RIDE map map_undefined"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Creating race FREE_RIDE map map_undefined"));
    // The pending request is cleared once the room is joined.
    EXPECT_EQ(mm->tempRoomType, RoomType::UNDEFINED);
    EXPECT_EQ(mm->tempRoomMap, RoomMatchmaker::MAP_PROPERTY_UNDEFINED);
    const auto room = RoomMatchmaker::Room(service->client());
    ASSERT_TRUE(room);
    EXPECT_EQ(room->Type(), RoomType::FREE_RIDE);
    EXPECT_EQ(room->ServiceRoom->maxPlayers, RoomMatchmaker::FREE_RIDE_PLAYERS_COUNT);
    const uint32_t first = room->ServiceRoom->id;

    mm->events.clear();
    // Asked for while still in a room, so the switch has to leave first and report CONNECTED again
    // before the new join.
    mm->JoinRace(RoomType::FREE_RIDE, "Level_1", 4);
    ASSERT_TRUE(Frames([&] { return Has(E::ROOM_JOINED); }));
    EXPECT_EQ(mm->events.front(), E::SWITCH_ROOM_STARTED);
    EXPECT_TRUE(Has(E::CONNECTED));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Left room"));
    EXPECT_NE(service->client().room()->id, first);
    EXPECT_EQ(RoomMatchmaker::Room(service->client())->Map(), "Level_1");
}

TEST_F(Matchmaking, AFullRoomSendsTheNextPlayerToANewOneAndPlayersComeAndGo) {
    ASSERT_TRUE(mm->Connect());
    ASSERT_TRUE(Frames([&] { return Has(E::FAIL_TO_JOIN_ROOM); }));
    // Someone else holds a matching room with one place, then a second player joins it.
    RoomClient other, third;
    others = {&other, &third};
    // The embedded server's port is in the connection line of the log.
    std::string address;
    // The prefix is 21 characters long, so substr(21) leaves the address. If the rest were
    // host:5055, the text after the last colon would give port 5055. With several such lines the
    // last one wins.
    for (const auto& e : log.Entries())
        if (e.message.rfind("Rooms: connecting to ", 0) == 0) address = e.message.substr(21);
    ASSERT_FALSE(address.empty());
    const uint16_t p = static_cast<uint16_t>(std::stoi(address.substr(address.rfind(':') + 1)));
    bool otherIn = false;
    // Callbacks run from Service, which Frames calls, so they are set before Connect. The room is
    // requested from connectedToMaster because the client must be connected first.
    other.callbacks.joinedRoom = [&] { otherIn = true; };
    other.callbacks.connectedToMaster = [&] {
        other.CreateRoom(RoomMatchmaker::GenerateRoomOptions(RoomType::FREE_RIDE, "Level_1", 1));
    };
    ASSERT_TRUE(other.Connect("127.0.0.1", p, "2.0"));
    ASSERT_TRUE(Frames([&] { return otherIn; }));

    mm->events.clear();
    // Type, map and size all match the other client's room, but that one is full at 1 of 1, so a
    // new room is made. It is full too as soon as its only player is in.
    mm->JoinRace(RoomType::FREE_RIDE, "Level_1", 1);
    ASSERT_TRUE(Frames([&] { return Has(E::ROOM_JOINED); }));
    EXPECT_NE(service->client().room()->id, other.room()->id);
    EXPECT_TRUE(RoomMatchmaker::Room(service->client())->Full());

    // A room of two: a player arriving and leaving is reported with that player.
    mm->JoinRace(RoomType::FREE_RIDE, "Level_2", 2);
    // ROOM_JOINED is still recorded from the previous join, so the wait looks at the map instead.
    // The room is null while the client is between rooms, hence the first test.
    ASSERT_TRUE(Frames([&] { return service->client().room() && RoomMatchmaker::Room(service->client())->Map() == "Level_2"; }));
    mm->events.clear();
    bool thirdIn = false;
    third.callbacks.joinedRoom = [&] { thirdIn = true; };
    third.callbacks.connectedToMaster = [&] {
        // The nickname is set before joining, so the player reported to the others already carries
        // it.
        third.SetPlayerProperties({{"nickname", std::string("Rival")}});
        third.JoinRandomRoom(RoomMatchmaker::GenerateRoomProperties(RoomType::FREE_RIDE, "Level_2"), 2);
    };
    ASSERT_TRUE(third.Connect("127.0.0.1", p, "2.0"));
    ASSERT_TRUE(Frames([&] { return Has(E::PLAYER_CONNECTED); }));
    ASSERT_TRUE(thirdIn);
    third.LeaveRoom();
    ASSERT_TRUE(Frames([&] { return Has(E::PLAYER_DISCONNECTED); }));
    ASSERT_TRUE(mm->lastArg.has_value());
    // The event carries the player by value, so the name can be read after he has left.
    EXPECT_EQ(std::any_cast<engine::net::NetPlayer>(mm->lastArg).NickName(), "Rival");
}

// Uses a server of its own that can be stopped under a connected client. The fixture's engine
// stays idle, which is why a local frames loop steps e2 instead.
TEST_F(Matchmaking, ALostServerIsReportedAsConnectionLostThenDisconnected) {
    engine::net::RoomServer server;
    ASSERT_TRUE(server.Start());
    server.RunInThread();
    engine::Engine e2;
    auto* s2 = MultiplayerService::Install(e2, "127.0.0.1:" + std::to_string(server.port()));
    auto* m2 = e2.CreateGameObject("Main")->AddComponent<Recorder>();
    ASSERT_TRUE(m2->Connect());
    auto frames = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 3000 && !done(); ++i) {
            e2.Step(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    ASSERT_TRUE(frames([&] { return s2->client().connected(); }));
    server.StopThread();
    server.Stop();
    // back() is undefined on an empty vector, so emptiness is tested first.
    ASSERT_TRUE(frames([&] { return !m2->events.empty() && m2->events.back() == E::DISCONNECTED; }));
    const auto lost = std::find(m2->events.begin(), m2->events.end(), E::CONNECTION_LOST);
    ASSERT_NE(lost, m2->events.end());
    // In a list of n events DISCONNECTED is at n-1, so the first CONNECTION_LOST must be at n-2.
    // This also proves that it was reported once.
    EXPECT_EQ(lost + 1, m2->events.end() - 1) << "CONNECTION_LOST comes right before DISCONNECTED";
}

TEST(RoomHolders, AbsentPropertiesReadAsTheirDefaultsAndWritesWaitForSave) {
    engine::net::NetPlayer bare;
    RoomPlayerHolder h = RoomPlayerHolder::With(bare);
    EXPECT_EQ(h.Car(), -1);
    EXPECT_EQ(h.CarColor(), -1);
    EXPECT_EQ(h.Nickname(), "Blaster!");
    EXPECT_EQ(h.CarNumber(), "PLAYER");
    // Changes only the holder's pending value; without a save Car() still reads the player's
    // properties and gives -1.
    h.carIndex = 3;
    EXPECT_EQ(h.Car(), -1) << "reads show what is published";

    engine::net::RoomInfo room;
    RoomHolder r = RoomHolder::With(room);
    EXPECT_EQ(r.Type(), RoomType::UNDEFINED);
    EXPECT_EQ(r.Map(), "map_undefined");
    struct Case {
        uint8_t max;
        int players;
        bool full;
    };
    // Full means the count equals the maximum: 10 of 10 is full and 9 of 10 is not. A maximum of 0
    // gets no special meaning, so 0 of 0 is full while 3 of 0 is not.
    for (const Case c : {Case{10, 10, true}, Case{10, 9, false}, Case{0, 0, true}, Case{0, 3, false}}) {
        room.maxPlayers = c.max;
        room.players.clear();
        for (int i = 0; i < c.players; ++i) room.players[i + 1] = {};
        EXPECT_EQ(RoomHolder::With(room).Full(), c.full) << int(c.max) << "/" << c.players;
    }
    // The room still holds the last case of the loop, three players and a maximum of 0, which is
    // where (3/0) comes from.
    room.props = RoomMatchmaker::GenerateRoomProperties(RoomType::FREE_RIDE, "Level_1");
    EXPECT_EQ(RoomHolder::With(room).ToString(), "ServiceRoom=Room #0 (3/0), Type=FREE_RIDE, Map=Level_1");
}

}  // namespace
