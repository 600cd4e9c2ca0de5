// The room service end to end: a real server on loopback (on its own thread) and real clients.

#include <gtest/gtest.h>

#include <enet/enet.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "platform/core/Log.h"
#include "platform/net/PropertyRules.h"
#include "platform/net/RoomClient.h"
#include "platform/net/RoomServer.h"

namespace {

using namespace engine::net;

// One client and what it heard.
struct Player {
    RoomClient client;
    // Plain flags that stay set once raised. A test that waits for the same event a second time
    // has to clear the flag first.
    bool onMaster = false, joined = false, joinFailed = false, left = false;
    DisconnectCause cause = DisconnectCause::None;
    bool disconnected = false;
    std::vector<NetPlayer> entered, gone;
    std::vector<NetObject> created, destroyed;
    int streams = 0;
    std::vector<uint8_t> lastStream;
    // The callbacks capture this, so a Player must not move after construction. The fixture holds
    // players by unique_ptr, which keeps their addresses fixed while the vector grows.
    Player() {
        auto& c = client.callbacks;
        c.connectedToMaster = [this] { onMaster = true; };
        c.joinedRoom = [this] { joined = true; };
        c.joinRandomFailed = [this](int32_t, const std::string&) { joinFailed = true; };
        c.leftRoom = [this] { left = true; };
        c.disconnected = [this](DisconnectCause why) {
            disconnected = true;
            cause = why;
        };
        c.playerEntered = [this](const NetPlayer& p) { entered.push_back(p); };
        c.playerLeft = [this](const NetPlayer& p) { gone.push_back(p); };
        c.objectCreated = [this](const NetObject& o) { created.push_back(o); };
        c.objectDestroyed = [this](const NetObject& o) { destroyed.push_back(o); };
        c.stream = [this](const NetObject&, const std::vector<uint8_t>& b) {
            ++streams;
            lastStream = b;
        };
    }
};

const Properties kFreeRide{{"room_type", int32_t{1}}, {"room_map", std::string("Level_1")}};

class RoomService : public ::testing::Test {
  protected:
    void SetUp() override { StartServer({}); }
    // The clients are destroyed before the server's thread is stopped, so the server is still
    // running when they go.
    void TearDown() override {
        players.clear();
        if (server) server->StopThread();
    }
    // Replaces the running server, which gets a new port. Clients of the old one are not carried
    // over, so tests with their own options call this before they add players. The address and
    // port in the options passed in are overwritten.
    void StartServer(RoomServerOptions o) {
        // The old server's thread is stopped before the assignment below destroys the object it
        // works on.
        if (server) server->StopThread();
        o.bindAddress = "127.0.0.1";
        // Port 0 lets the system choose a free port; clients ask the started server which one it
        // got.
        o.port = 0;
        server = std::make_unique<RoomServer>(o);
        ASSERT_TRUE(server->Start());
        server->RunInThread();
    }
    // Returns while the connection is still being made, which lets a test start many at once.
    // Connected() is the variant that waits.
    Player& Add(const std::string& version = "2.0") {
        players.push_back(std::make_unique<Player>());
        Player& p = *players.back();
        EXPECT_TRUE(p.client.Connect("127.0.0.1", server->port(), version));
        return p;
    }
    Player& Connected(const std::string& version = "2.0") {
        Player& p = Add(version);
        EXPECT_TRUE(Pump([&] { return p.onMaster; }));
        return p;
    }
    // Services every client until `done` or `seconds` have passed.
    bool Pump(const std::function<bool()>& done, double seconds = 5) {
        // A steady clock, so a change of the system time cannot stretch or cut the wait. The
        // clients are served on this thread alone and stand still while no one pumps; the server
        // runs on its own.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            for (auto& p : players) p->client.Service();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    void PumpFor(double seconds) {
        Pump([] { return false; }, seconds);
    }
    // Returns nothing because ASSERT macros need a void function. A failed one leaves only this
    // helper, and the calling test runs on.
    void CreateFreeRide(Player& p, uint8_t maxPlayers) {
        p.client.CreateRoom({kFreeRide, {"room_type", "room_map"}, maxPlayers});
        ASSERT_TRUE(Pump([&] { return p.joined; }));
    }

    // Declared before players, so it is destroyed after them.
    std::unique_ptr<RoomServer> server;
    std::vector<std::unique_ptr<Player>> players;
};

TEST_F(RoomService, AClientOfAnotherProtocolIsRefusedWithTheCause) {
    // Built by hand because Add connects at once, and the protocol version has to be changed
    // before that.
    Player& q = *players.emplace_back(std::make_unique<Player>());
    q.client.protocolVersion = 99;
    ASSERT_TRUE(q.client.Connect("127.0.0.1", server->port(), "2.0"));
    ASSERT_TRUE(Pump([&] { return q.disconnected; }));
    EXPECT_EQ(q.cause, DisconnectCause::ProtocolMismatch);
    EXPECT_FALSE(q.onMaster);
}

TEST_F(RoomService, JoinRandomTakesTheOldestMatchingRoomWithAPlaceAndFailsWhenNoneFits) {
    Player& a = Connected();
    Player& b = Connected();
    // The helper waits until the room exists, so the order of these two calls decides which room
    // is the older one.
    CreateFreeRide(a, 3);
    CreateFreeRide(b, 3);  // a second, newer room
    const uint32_t oldest = a.client.room()->id;
    ASSERT_NE(oldest, b.client.room()->id);

    Player& c = Connected();
    c.client.JoinRandomRoom(kFreeRide, 3);
    ASSERT_TRUE(Pump([&] { return c.joined; }));
    EXPECT_EQ(c.client.room()->id, oldest);
    EXPECT_EQ(c.client.room()->playerCount(), 2);
    // That c has joined does not mean a has heard of it yet, so the notice gets a wait of its own.
    ASSERT_TRUE(Pump([&] { return a.entered.size() == 1; }));
    EXPECT_EQ(a.entered[0].actor, c.client.localActor());

    // Another map, another size, another game version: no room fits.
    struct Case {
        Properties props;
        uint8_t max;
        std::string version;
    };
    // The two rooms hold 2/3 and 1/3 players, so every row would find a place if its request
    // fitted. The last row asks for any size, which leaves the unlisted key as the one reason to
    // miss.
    const Case misses[] = {
        {{{"room_type", int32_t{1}}, {"room_map", std::string("Level_2")}}, 3, "2.0"},
        {kFreeRide, 20, "2.0"},
        {kFreeRide, 3, "1.0"},
        {{{"room_type", int32_t{1}}, {"unlisted", std::string("x")}}, 0, "2.0"},
    };
    for (const Case& m : misses) {
        Player& d = Connected(m.version);
        d.client.JoinRandomRoom(m.props, m.max);
        // Waits for either answer, so a wrong success is reported at once and not as a time-out.
        EXPECT_TRUE(Pump([&] { return d.joinFailed || d.joined; }));
        EXPECT_TRUE(d.joinFailed);
        EXPECT_FALSE(d.joined);
    }
}

TEST_F(RoomService, AHundredJoinsAtOnceForOneFreePlaceLetExactlyOneIn) {
    RoomServerOptions o;
    o.maxPeersPerAddress = 0;  // the crowd all comes from loopback
    StartServer(o);
    Player& host = Connected();
    CreateFreeRide(host, 2);
    std::vector<Player*> crowd;
    for (int i = 0; i < 100; ++i) crowd.push_back(&Add());
    // The requests must not start until the whole crowd is connected; players answered while
    // others were still connecting would not compete.
    ASSERT_TRUE(Pump([&] {
        for (Player* p : crowd)
            if (!p->onMaster) return false;
        return true;
    }, 10));
    for (Player* p : crowd) p->client.JoinRandomRoom(kFreeRide, 2);
    // Each of the hundred must get a definite answer. Only then does a count of one mean that the
    // other 99 were refused and are not merely still waiting.
    ASSERT_TRUE(Pump([&] {
        for (Player* p : crowd)
            if (!p->joined && !p->joinFailed) return false;
        return true;
    }, 10));
    int in = 0;
    for (Player* p : crowd) in += p->joined ? 1 : 0;
    EXPECT_EQ(in, 1);
    EXPECT_EQ(host.client.room()->playerCount(), 2);
}

TEST_F(RoomService, LeavingGoesBackToTheLobbyAndAnEmptyRoomCloses) {
    Player& a = Connected();
    Player& b = Connected();
    CreateFreeRide(a, 4);
    b.client.JoinRandomRoom(kFreeRide, 4);
    ASSERT_TRUE(Pump([&] { return b.joined; }));
    // Already true from the first connection. It is cleared so that the wait below sees the return
    // to the lobby.
    a.onMaster = false;
    a.client.LeaveRoom();
    ASSERT_TRUE(Pump([&] { return a.left && a.onMaster && b.gone.size() == 1; }));
    EXPECT_FALSE(a.client.inRoom());
    EXPECT_EQ(b.client.room()->playerCount(), 1);
    b.client.LeaveRoom();
    ASSERT_TRUE(Pump([&] { return b.left; }));
    // The server works on its own thread and may close the room a moment after b has heard that he
    // left, so the number is polled.
    EXPECT_TRUE(Pump([&] { return server->stats().rooms == 0; }));
}

TEST_F(RoomService, PropertiesAreCleanedAndABadUpdateIsRefusedWholeKeepingWhatWasStored) {
    Player& a = Connected();
    Player& b = Connected();
    CreateFreeRide(a, 4);
    b.client.JoinRandomRoom(kFreeRide, 4);
    ASSERT_TRUE(Pump([&] { return b.joined; }));

    // Cleaning drops the two control characters and keeps the printable rest of the sequence,
    // giving "Ace[31mDriver of the long name here", which is then cut to 20 characters. The car
    // number is cut to 12, and the space that ends up last stays.
    a.client.SetPlayerProperties({{"nickname", std::string("Ace\x01\x1b[31mDriver of the long name here")},
                                  {"car_number", std::string("BLV 482 TOO LONG")},
                                  {"player_car", int32_t{2}}});
    const int32_t actorA = a.client.localActor();
    // Looks at a's name as b's copy of the room has it. The entry for a exists because a was in
    // the room when b joined.
    auto nickAtB = [&] { return b.client.room()->players.at(actorA).NickName(); };
    ASSERT_TRUE(Pump([&] { return !nickAtB().empty(); }));
    EXPECT_EQ(nickAtB(), "Ace[31mDriver of the");  // control characters gone, 20 characters
    EXPECT_EQ(std::get<std::string>(b.client.room()->players.at(actorA).props.at("car_number")), "BLV 482 TOO ");

    // A wrong kind for a known key: the whole update is refused and the sender hears what is stored.
    a.client.SetPlayerProperties({{"player_car", std::string("tank")}, {"car_color", int32_t{5}}});
    // A refused update sends b nothing to wait for, so the test gives it a fixed time. Then
    // car_color must be missing although its own value was not the wrong one, and a's local copy
    // must be back at 2.
    PumpFor(0.3);
    const Properties& atB = b.client.room()->players.at(actorA).props;
    EXPECT_EQ(std::get<int32_t>(atB.at("player_car")), 2);
    EXPECT_EQ(atB.count("car_color"), 0u);
    EXPECT_EQ(std::get<int32_t>(a.client.localProperties().at("player_car")), 2);

    // Too many keys: refused too.
    Properties many;
    for (int i = 0; i < 20; ++i) many["k" + std::to_string(i)] = int32_t{i};
    a.client.SetPlayerProperties(many);
    PumpFor(0.3);
    // The three are nickname, car_number and player_car from the first update; none of the twenty
    // new keys was added.
    EXPECT_EQ(b.client.room()->players.at(actorA).props.size(), 3u);
}

TEST_F(RoomService, ObjectsAreReplayedToLateJoinersAndGoWithTheirOwner) {
    Player& a = Connected();
    CreateFreeRide(a, 4);
    // The id is returned at once, with 0 standing for failure, while the callback for the object
    // is awaited separately.
    const uint32_t id = a.client.Instantiate("Car", Pose{1, 2, 3}, {7, 8});
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(Pump([&] { return a.created.size() == 1; }));
    EXPECT_TRUE(a.created[0].mine);

    Player& late = Connected();
    // This player joins after the car was made, so he can know of it only from the replay. Prefab,
    // pose and the extra data bytes must all survive that, and the object must not count as his.
    late.client.JoinRandomRoom(kFreeRide, 4);
    ASSERT_TRUE(Pump([&] { return late.created.size() == 1; }));
    EXPECT_EQ(late.created[0].prefab, "Car");
    EXPECT_FLOAT_EQ(late.created[0].pose.py, 2.f);
    EXPECT_EQ(late.created[0].data, (std::vector<uint8_t>{7, 8}));
    EXPECT_FALSE(late.created[0].mine);

    a.client.LeaveRoom();
    ASSERT_TRUE(Pump([&] { return late.destroyed.size() == 1; }));
    EXPECT_TRUE(late.client.objects().empty());
}

TEST_F(RoomService, StreamsGoOutAtTheSendRateAndOnlyFromTheOwner) {
    Player& a = Connected();
    Player& b = Connected();
    CreateFreeRide(a, 4);
    b.client.JoinRandomRoom(kFreeRide, 4);
    ASSERT_TRUE(Pump([&] { return b.joined; }));
    const uint32_t id = a.client.Instantiate("Car", Pose{});
    ASSERT_TRUE(Pump([&] { return b.created.size() == 1; }));

    // Updated on every pass for a second: about ten go out.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    uint8_t n = 0;
    // SetStream is called about every 2 ms, several hundred times in the second, but the client
    // sends at its own rate. The counter wraps at 255, which does no harm: the values are not
    // read, only the number of arrivals.
    while (std::chrono::steady_clock::now() < until) {
        a.client.SetStream(id, {n++});
        for (auto& p : players) p->client.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    PumpFor(0.2);
    // Ten a second is the aim. The bounds leave room for a late start at one end and for a last
    // update sent during the extra 0.2 s at the other.
    EXPECT_GE(b.streams, 9);
    EXPECT_LE(b.streams, 12);

    // b streams under a's object id: it owns no such object, nothing reaches a.
    const int before = a.streams;
    b.client.SetStream(id, {1, 2, 3});
    // At ten sends a second this spans about four, so an update that was going to get through
    // would have done so.
    PumpFor(0.4);
    EXPECT_EQ(a.streams, before);
}

// One server on two ports is one lobby: players who connected to different ports meet in one room.
TEST_F(RoomService, PlayersOnTheServersDifferentPortsShareRoomsAndStreams) {
    RoomServerOptions o;
    o.sockets = 2;
    StartServer(o);
    ASSERT_EQ(server->ports().size(), 2u);
    ASSERT_NE(server->ports()[0], server->ports()[1]);
    // Added by hand because Add connects to port() alone, and here the two players must use
    // different ports.
    players.push_back(std::make_unique<Player>());
    players.push_back(std::make_unique<Player>());
    Player& a = *players[0];
    Player& b = *players[1];
    ASSERT_TRUE(a.client.Connect("127.0.0.1", server->ports()[0], "2.0"));
    ASSERT_TRUE(b.client.Connect("127.0.0.1", server->ports()[1], "2.0"));
    ASSERT_TRUE(Pump([&] { return a.onMaster && b.onMaster; }));
    CreateFreeRide(a, 4);
    b.client.JoinRandomRoom(kFreeRide, 4);
    ASSERT_TRUE(Pump([&] { return b.joined && a.entered.size() == 1; }));
    const uint32_t id = a.client.Instantiate("Car", Pose{});
    ASSERT_TRUE(Pump([&] { return b.created.size() == 1; }));
    a.client.SetStream(id, {7, 8});
    ASSERT_TRUE(Pump([&] { return b.streams > 0; }));
    EXPECT_EQ(b.lastStream, (std::vector<uint8_t>{7, 8}));
}

// Many updates for one peer in one tick leave in several batches, each small enough for one
// datagram, and none is lost on the way.
TEST(RoomServerBatches, StreamUpdatesToOnePeerAreSplitIntoDatagramSizedBatches) {
    // This server is not started: it has no thread here and the test plays the network.
    // ReceiveLocal hands messages in, localSink catches what goes out, and Flush marks the end of
    // a tick, so the result does not depend on timing.
    RoomServer server;
    std::vector<std::vector<uint8_t>> toFirst;  // stream batches the room's first player receives
    // Only the stream batches for peer 0 are kept. That is the first peer added below, the one who
    // creates the room and later sends no updates himself.
    server.localSink = [&](int peer, int channel, const std::vector<uint8_t>& batch) {
        if (peer == 0 && channel == kStreamChannel) toFirst.push_back(batch);
    };
    // Puts one message into a batch of its own, since the server takes in batches and not bare
    // messages.
    auto feed = [&](int peer, const Writer& w) {
        std::vector<uint8_t> packet;
        AppendToBatch(packet, w.bytes());
        server.ReceiveLocal(peer, packet.data(), packet.size(), kControlChannel);
    };
    auto message = [](MessageType t) {
        Writer w;
        w.U8(static_cast<uint8_t>(t));
        return w;
    };
    constexpr int kPeers = 10, kUpdatesEach = 5;
    for (int i = 0; i < kPeers; ++i) {
        const int peer = server.AddLocalPeer();
        // The order counts: first Hello, then the room, then the car. The streams sent later name
        // a car that has to exist in that room.
        Writer hello = message(MessageType::Hello);
        hello.U16(kProtocolVersion);
        hello.Text("2.0");
        feed(peer, hello);
        if (i == 0) {
            Writer create = message(MessageType::CreateRoom);
            create.Props(kFreeRide);
            // The number of listed keys; the two names follow it. After them comes the room's
            // size, which is large enough for all ten peers.
            create.U8(2);
            create.Text("room_type");
            create.Text("room_map");
            create.U8(kPeers);
            feed(peer, create);
        } else {
            Writer join = message(MessageType::JoinRandom);
            join.Props(kFreeRide);
            join.U8(kPeers);
            feed(peer, join);
        }
        Writer car = message(MessageType::Instantiate);
        // All ten cars have id 1. Ids need to be unique only per owner, because objects are told
        // apart by actor and id together.
        car.U32(1);
        car.Text("Car");
        car.PoseOf(Pose{});
        car.Bytes({});
        feed(peer, car);
    }
    server.Flush();
    // Setting up the room may have produced output as well. It is flushed and thrown away so that
    // the counts below cover the updates alone.
    toFirst.clear();
    // Nine senders with five updates each make 45 messages for the first player. At 62 bytes of
    // data apiece that is 2790 bytes before any headers.
    for (int k = 0; k < kUpdatesEach; ++k)
        for (int i = 1; i < kPeers; ++i) {
            Writer update = message(MessageType::Stream);
            update.U32(1);
            update.Bytes(std::vector<uint8_t>(62, static_cast<uint8_t>(k)));
            std::vector<uint8_t> packet;
            AppendToBatch(packet, update.bytes());
            server.ReceiveLocal(i, packet.data(), packet.size(), kStreamChannel);
        }
    // A single flush for all the updates puts them into one tick, which is what forces the server
    // to split them.
    server.Flush();

    size_t updates = 0;
    for (const auto& batch : toFirst) {
        EXPECT_LE(batch.size(), kStreamBatchBytes);
        std::vector<std::pair<const uint8_t*, size_t>> messages;
        // The parts point into the batch and are not copies, so they are valid only as long as the
        // batch is.
        ASSERT_TRUE(SplitBatch(batch.data(), batch.size(), messages));
        for (auto [bytes, n] : messages) {
            ASSERT_GT(n, 0u);
            EXPECT_EQ(bytes[0], static_cast<uint8_t>(MessageType::StreamFrom));
        }
        updates += messages.size();
    }
    // 9 × 5 = 45: later updates for the same car must not replace earlier ones that are still
    // queued.
    EXPECT_EQ(updates, static_cast<size_t>((kPeers - 1) * kUpdatesEach));
    EXPECT_GT(toFirst.size(), 1u);
    std::string why;
    EXPECT_TRUE(server.CheckConsistency(&why)) << why;
}

TEST_F(RoomService, HostileClientsAreDroppedWhileHonestOnesKeepTheirUpdatesAndWhatTheyStored) {
    Player& a = Connected();
    Player& b = Connected();
    CreateFreeRide(a, 10);
    b.client.JoinRandomRoom(kFreeRide, 10);
    ASSERT_TRUE(Pump([&] { return b.joined; }));
    const uint32_t id = a.client.Instantiate("Car", Pose{});
    a.client.SetPlayerProperties({{"nickname", std::string("Ace")}});
    a.client.SetRoomProperties({{"weather", std::string("rain")}});
    const int32_t actorA = a.client.localActor();
    // True once b has both things a stored, the weather and the nickname. It is asked again after
    // every attack, so it must cope with b having lost his room: the pointer is tested before it
    // is used.
    auto storedAtB = [&] {
        const RoomInfo* room = b.client.room();
        return room && room->props.count("weather") && room->players.count(actorA) &&
               room->players.at(actorA).NickName() == "Ace";
    };
    ASSERT_TRUE(Pump([&] { return b.created.size() == 1 && storedAtB(); }));

    // Builds a well-framed packet around one message, so an attack made with it can be at fault
    // only in the message and not in the framing.
    auto message = [](MessageType t, const std::function<void(Writer&)>& body) {
        Writer w;
        w.U8(static_cast<uint8_t>(t));
        body(w);
        std::vector<uint8_t> packet;
        AppendToBatch(packet, w.bytes());
        return packet;
    };
    struct Attack {
        const char* name;
        std::function<void(Player&)> run;
        bool dropped;  // false: ignored, the offender stays
    };
    // Two length bytes precede each message. The garbage row announces 65535 bytes and brings
    // three; the truncated row announces five and brings two; {1, 0, 200} is correctly framed,
    // with 200 as its type.
    const Attack attacks[] = {
        {"garbage", [](Player& p) { p.client.SendRawForTests({0xff, 0xff, 1, 2, 3}); }, true},
        {"truncated", [](Player& p) { p.client.SendRawForTests({5, 0, 2, 1}); }, true},
        {"unknown type", [](Player& p) { p.client.SendRawForTests({1, 0, 200}); }, true},
        {"flood",
         [](Player& p) {
             // 30 packets of 100 messages make 3000 at once. A message takes three bytes with its
             // length, so a packet is just 300 bytes: neither form nor size is wrong, only the
             // number.
             for (int i = 0; i < 30; ++i) {
                 std::vector<uint8_t> packet;
                 for (int m = 0; m < 100; ++m) AppendToBatch(packet, {static_cast<uint8_t>(MessageType::LeaveRoom)});
                 p.client.SendRawForTests(packet);
             }
         },
         true},
        {"oversized stream",
         [&](Player& p) {
             // The player streams under his own car's id, so ownership cannot be the reason for
             // the drop; the 2000 bytes of data are.
             const uint32_t own = p.client.Instantiate("Car", Pose{});
             p.client.SendRawForTests(message(MessageType::Stream, [&](Writer& w) {
                 w.U32(own);
                 w.Bytes(std::vector<uint8_t>(2000, 7));
             }), false);
         },
         true},
        {"huge property",
         [&](Player& p) {
             // 5000 characters still fit into a packet the server accepts, so the message reaches
             // the handler and is judged by its property.
             p.client.SendRawForTests(message(MessageType::SetRoomProps, [](Writer& w) {
                 w.Props({{"weather", std::string(5000, 'x')}});
             }));
         },
         true},
        {"wrongly typed room property",
         [&](Player& p) {
             // The weather value would be fine by itself. It must be refused along with the
             // wrongly typed map, which is why the loop checks that the weather is still "rain".
             p.client.SetRoomProperties({{"room_map", int32_t{5}}, {"weather", std::string("snow")}});
         },
         false},
        {"someone else's object",
         [&](Player& p) {
             // The id belongs to a's car. The loop's later checks catch both attempts: b must
             // still have that car, and the last stream he got must be a's 42 and not 6, 6, 6.
             p.client.SendRawForTests(message(MessageType::Destroy, [&](Writer& w) { w.U32(id); }));
             p.client.SendRawForTests(message(MessageType::Stream, [&](Writer& w) {
                 w.U32(id);
                 w.Bytes({6, 6, 6});
             }), false);
         },
         false},
    };
    uint64_t expectedDrops = 0;
    for (const Attack& attack : attacks) {
        // A new player for each attack, since most of them end with the connection closed. That he
        // can still join with kFreeRide also shows that the attack before him left the room's
        // listing alone.
        Player& bad = Connected();
        bad.client.JoinRandomRoom(kFreeRide, 10);
        ASSERT_TRUE(Pump([&] { return bad.joined; })) << attack.name;
        attack.run(bad);
        if (attack.dropped) {
            ++expectedDrops;
            ASSERT_TRUE(Pump([&] { return bad.disconnected; })) << attack.name;
            EXPECT_EQ(bad.cause, DisconnectCause::Refused) << attack.name;
        } else {
            // An ignored message gives no sign, so the test waits a while to see that no
            // disconnect follows.
            PumpFor(0.3);
            EXPECT_FALSE(bad.disconnected) << attack.name;
        }
        // The honest pair goes on: a's stream still reaches b, and what a stored is still there.
        const int before = b.streams;
        a.client.SetStream(id, {42});
        EXPECT_TRUE(Pump([&] { return b.streams > before; })) << attack.name;
        EXPECT_EQ(b.lastStream, std::vector<uint8_t>{42}) << attack.name;
        EXPECT_TRUE(b.client.inRoom()) << attack.name;
        EXPECT_TRUE(storedAtB()) << attack.name;
        EXPECT_EQ(std::get<std::string>(b.client.room()->props.at("weather")), "rain") << attack.name;
        EXPECT_EQ(b.client.objects().count({actorA, id}), 1u) << attack.name;
    }
    // Six rows expect a drop. An exact match also shows that no honest player was dropped along
    // the way.
    EXPECT_EQ(server->stats().dropped, expectedDrops);
}

// A packet over 8 KB never reaches the server's handlers (ENet refuses it), however valid the
// messages in it; the connection it came on and everyone else carry on.
TEST_F(RoomService, APacketOverTheSizeLimitIsNotTakenIn) {
    Player& a = Connected();
    CreateFreeRide(a, 10);
    // A bare ENet host with one peer and two channels, because the test needs to raise the
    // sender's packet limit and to see the raw events.
    ENetHost* raw = enet_host_create(nullptr, 1, 2, 0, 0);
    ASSERT_TRUE(raw);
    raw->maximumPacketSize = 64 * 1024;  // this sender allows itself more than the server takes
    ENetAddress to{};
    enet_address_set_host_ip(&to, "127.0.0.1");
    to.port = server->port();
    ENetPeer* peer = enet_host_connect(raw, &to, 2, kProtocolVersion);
    // Runs for the full time given and does not stop early. It also services a, whose connection
    // would otherwise go quiet. The packet is destroyed right after the callback, so the callback
    // must not keep it.
    auto pumpRaw = [&](double seconds, const std::function<void(ENetEvent&)>& on) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            ENetEvent ev;
            while (enet_host_service(raw, &ev, 2) > 0) {
                on(ev);
                if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
            }
            a.client.Service();
        }
    };
    auto send = [&](const std::vector<Writer>& messages) {
        std::vector<uint8_t> batch;
        for (const Writer& w : messages) AppendToBatch(batch, w.bytes());
        // ENet copies the bytes when it creates the packet, so the local batch may go out of scope
        // before the packet is sent.
        enet_peer_send(peer, kControlChannel, enet_packet_create(batch.data(), batch.size(), ENET_PACKET_FLAG_RELIABLE));
    };
    bool welcomed = false;
    // Hello can go out only once ENet reports the connection. The reply is recognised by its third
    // byte, because the first two are the message's length; the length check keeps that read
    // inside the packet.
    pumpRaw(1, [&](ENetEvent& ev) {
        if (ev.type == ENET_EVENT_TYPE_CONNECT) {
            Writer hello;
            hello.U8(static_cast<uint8_t>(MessageType::Hello));
            hello.U16(kProtocolVersion);
            hello.Text("2.0");
            send({hello});
        }
        if (ev.type == ENET_EVENT_TYPE_RECEIVE && ev.packet->dataLength > 2 &&
            ev.packet->data[2] == static_cast<uint8_t>(MessageType::Welcome))
            welcomed = true;
    });
    ASSERT_TRUE(welcomed);

    // Sixteen room creations padded with room properties: 16 KB of well-formed messages.
    std::vector<Writer> many;
    // Each message alone is far below the limit; together their texts come to 16000 bytes. The
    // texts run from 'a' to 'p', and each room lists no keys and takes four players.
    for (int i = 0; i < 16; ++i) {
        Writer w;
        w.U8(static_cast<uint8_t>(MessageType::CreateRoom));
        w.Props({{"room_map", std::string(1000, 'a' + i)}});
        w.U8(0);
        w.U8(4);
        many.push_back(w);
    }
    // Taken before sending: a's room is already counted. If the server handled even the first
    // message, the number would rise.
    const size_t roomsBefore = server->stats().rooms;
    send(many);
    bool closed = false;
    pumpRaw(1, [&](ENetEvent& ev) { closed = closed || ev.type == ENET_EVENT_TYPE_DISCONNECT; });
    EXPECT_EQ(server->stats().rooms, roomsBefore);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(a.client.inRoom());
    enet_host_destroy(raw);
}

// Many connections from one address: all beyond the limit are refused as they come and the rest
// go at the Hello deadline, while the players already in a room keep streaming and a new player
// from elsewhere still gets in.
TEST_F(RoomService, AConnectFloodIsRefusedWhileHonestPlayersCarryOn) {
    RoomServerOptions o;
    // The limit applies per address, so the honest players, three at most, stay well below it on
    // theirs.
    o.maxPeersPerAddress = 8;
    o.helloTimeoutSeconds = 1;
    StartServer(o);
    Player& a = Connected();
    Player& b = Connected();
    CreateFreeRide(a, 10);
    b.client.JoinRandomRoom(kFreeRide, 10);
    ASSERT_TRUE(Pump([&] { return b.joined; }));
    const uint32_t id = a.client.Instantiate("Car", Pose{});
    ASSERT_TRUE(Pump([&] { return b.created.size() == 1; }));

    // The flood comes from another loopback address than the honest players.
    ENetAddress from{};
    ASSERT_EQ(enet_address_set_host_ip(&from, "127.0.0.2"), 0);
    constexpr int kFlood = 200;
    // One host with 200 outgoing connections. They send the right protocol version with the
    // connect and then say nothing more, so a version mismatch is not what closes them.
    ENetHost* flood = enet_host_create(&from, kFlood, 2, 0, 0);
    ASSERT_TRUE(flood) << "cannot bind 127.0.0.2";
    ENetAddress to{};
    enet_address_set_host_ip(&to, "127.0.0.1");
    to.port = server->port();
    for (int i = 0; i < kFlood; ++i) enet_host_connect(flood, &to, 2, kProtocolVersion);

    // ENet passes on the number the server gave when it closed the connection, which makes it
    // possible to tell the kinds of refusal apart.
    std::map<uint32_t, int> closedBy;  // the cause the server gave
    int closed = 0;
    uint8_t n = 0;
    const int streamsBefore = b.streams;
    const auto start = std::chrono::steady_clock::now();
    const auto until = start + std::chrono::seconds(8);
    while (closed < kFlood && std::chrono::steady_clock::now() < until) {
        ENetEvent ev;
        // A wait of 0 takes only what is already there, so the flood's loop does not hold up the
        // honest players, who are serviced from this same thread.
        while (enet_host_service(flood, &ev, 0) > 0) {
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                ++closed;
                ++closedBy[ev.data];
            }
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        }
        a.client.SetStream(id, {n++});
        PumpFor(0.005);
    }
    // The number of streams expected of b grows with this time: at ten a second and a share of
    // 0.6, a flood that lasts 2 s asks for at least 12.
    const double lasted = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(closed, kFlood);  // every flood connection ended
    // Only about the limit's worth waited for the Hello deadline; the rest were refused at once
    // (a few more may slip in as refused ones close).
    EXPECT_LE(closedBy[static_cast<uint32_t>(RefuseCode::NoHello)], 16);
    // With a limit of 8, twice that many may have got in, which leaves at least 184 refused for
    // the number of connections.
    EXPECT_GE(closedBy[static_cast<uint32_t>(RefuseCode::TooManyConnections)], kFlood - 16);
    // a streams ten times a second: most of those reach b while the flood lasts.
    EXPECT_GE(b.streams - streamsBefore, static_cast<int>(lasted * 10 * 0.6)) << "over " << lasted << " s";
    // The connections that were let in stay until the Hello deadline of one second, so the flood
    // cannot be over sooner.
    EXPECT_GE(lasted, 1.0);
    EXPECT_TRUE(b.client.inRoom());

    Player& late = Connected();
    late.client.JoinRandomRoom(kFreeRide, 10);
    EXPECT_TRUE(Pump([&] { return late.joined; }));
    enet_host_destroy(flood);
}

TEST_F(RoomService, APeerThatNeverSaysHelloOrFallsSilentIsDropped) {
    RoomServerOptions o;
    // Both limits are shortened so that the test can wait them out. They cover different stages: a
    // connection that has not introduced itself, and a player who stops answering.
    o.helloTimeoutSeconds = 0.3;
    o.peerTimeoutSeconds = 1;
    StartServer(o);
    Player& a = Connected();
    CreateFreeRide(a, 4);

    // A bare connection that never says Hello.
    ENetHost* raw = enet_host_create(nullptr, 1, 2, 0, 0);
    ASSERT_TRUE(raw);
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = server->port();
    // ENet completes the connection by itself, so the server sees a live peer. What is missing is
    // the Hello message above it.
    enet_host_connect(raw, &address, 2, kProtocolVersion);
    bool closed = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!closed && std::chrono::steady_clock::now() < until) {
        ENetEvent ev;
        while (enet_host_service(raw, &ev, 5) > 0) {
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT) closed = true;
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        }
        // The player in the room has to be serviced here too, or the one-second peer time-out
        // could remove him while the bare connection is being watched.
        a.client.Service();
    }
    enet_host_destroy(raw);
    EXPECT_TRUE(closed);

    // A player that goes silent (stops servicing its connection) leaves the room by time-out.
    Player& b = Connected();
    b.client.JoinRandomRoom(kFreeRide, 4);
    ASSERT_TRUE(Pump([&] { return b.joined && a.entered.size() == 1; }));
    const auto start = std::chrono::steady_clock::now();
    const auto until2 = start + std::chrono::seconds(10);
    // Pump would service both players and keep b alive, so this loop services a by hand. a learns
    // of the time-out as an ordinary departure.
    while (a.gone.empty() && std::chrono::steady_clock::now() < until2) {
        a.client.Service();  // b is not serviced any more
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(a.gone.size(), 1u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(PropertyRules, TextsAreFilteredKindsCheckedAndKeysLimited) {
    struct Case {
        Properties in;
        bool ok;
        std::string nickname;  // after cleaning, when ok
    };
    // Texts fall into two groups. Valid ones are repaired: control characters go, and 30 letters
    // become 20. Bytes that are not valid UTF-8 are refused, not stripped. "Zoë" shows that
    // letters of more than one byte are kept.
    const Case cases[] = {
        {{{"nickname", std::string("Zoë")}}, true, "Zoë"},
        {{{"nickname", std::string("a\tb\nc")}}, true, "abc"},
        {{{"nickname", std::string(30, 'x')}}, true, std::string(20, 'x')},
        {{{"nickname", std::string("\xff\xfe")}}, false, ""},
        {{{"nickname", std::string("\xc0\xaf")}}, false, ""},  // overlong '/'
        {{{"nickname", int32_t{3}}}, false, ""},
        {{{"room_type", std::string("1")}}, false, ""},
        {{{"bad key!", int32_t{1}}}, false, ""},
        {{{std::string(40, 'k'), int32_t{1}}}, false, ""},
    };
    for (const Case& c : cases) {
        // CleanProperties changes the set in place, so it works on a copy of the row.
        Properties p = c.in;
        std::string why;
        EXPECT_EQ(CleanProperties(p, why), c.ok) << why;
        // Refused sets are not looked into: several of those rows have no nickname, and at() would
        // throw.
        if (c.ok) {
            EXPECT_EQ(std::get<std::string>(p.at("nickname")), c.nickname);
        }
    }
}

TEST(Wire, ReadersRefuseShortPaddedAndNonFiniteData) {
    Writer w;
    w.U8(static_cast<uint8_t>(MessageType::Instantiate));
    w.U32(5);
    w.Text("Car");
    w.PoseOf(Pose{1, 2, 3});
    w.Bytes({1, 2});
    const auto& good = w.bytes();
    // Reads the fields in the order they were written and stops at the first that fails. AtEnd
    // then turns down surplus bytes. The type byte is read but not compared, so the checks below
    // depend on the fields alone.
    auto readsWhole = [](const std::vector<uint8_t>& b) {
        Reader r(b.data(), b.size());
        uint8_t t;
        uint32_t id;
        std::string prefab;
        Pose pose;
        std::vector<uint8_t> data;
        return r.U8(t) && r.U32(id) && r.Text(prefab) && r.PoseOf(pose) && r.Bytes(data) && r.AtEnd();
    };
    EXPECT_TRUE(readsWhole(good));
    // Tries every shorter length, from nothing to one byte less than the whole, so a cut inside a
    // field and a cut between two fields are both covered.
    for (size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(readsWhole(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)))) << cut;
    auto padded = good;
    padded.push_back(0);
    EXPECT_FALSE(readsWhole(padded));
    Writer nan;
    nan.U8(7);
    nan.U32(5);
    nan.Text("Car");
    // Only the first number of the pose is NaN. The message is complete and of the right length,
    // so the value itself must be the reason for refusing it.
    nan.PoseOf(Pose{std::numeric_limits<float>::quiet_NaN()});
    nan.Bytes({});
    EXPECT_FALSE(readsWhole(nan.bytes()));

    std::vector<std::pair<const uint8_t*, size_t>> parts;
    std::vector<uint8_t> batch;
    // The batch becomes seven bytes: two of length and two of data, then two of length and one of
    // data.
    AppendToBatch(batch, {1, 2});
    AppendToBatch(batch, {3});
    ASSERT_TRUE(SplitBatch(batch.data(), batch.size(), parts));
    EXPECT_EQ(parts.size(), 2u);
    batch.push_back(9);  // a length byte with nothing after it
    EXPECT_FALSE(SplitBatch(batch.data(), batch.size(), parts));
    // A message of length zero is refused as well. Code that takes a part from SplitBatch can
    // therefore rely on there being a first byte, the type.
    const uint8_t empty[] = {0, 0};
    EXPECT_FALSE(SplitBatch(empty, 2, parts));
}

}  // namespace
