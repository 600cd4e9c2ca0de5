// The room directory: the lobby's decisions in memory and in Redis, then several room servers
// (two in this process, one as a real boulevard-rooms process) sharing one lobby through a Redis
// of the test's own.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/net/RedisRoomDirectory.h"
#include "platform/net/RoomClient.h"
#include "platform/net/RoomServer.h"
#include "support/Devices.h"
#include "support/RedisServer.h"

namespace {

using namespace engine::net;
using boulevard_test::RedisServer;

// The values are typed as well as named: room_type is an int32 and room_map a string, and a lookup
// must match both type and value. The two sets differ only in room_map, so a search that finds a
// room of one and not of the other shows that the map was compared.
const Properties kLevel1{{"room_type", int32_t{1}}, {"room_map", std::string("Level_1")}};
const Properties kLevel2{{"room_type", int32_t{1}}, {"room_map", std::string("Level_2")}};

// The advertised address is what tells two directories on one Redis apart. A joiner on another
// process gets it back as the room's host, and a second directory that opens with a live one's
// address is refused.
RedisDirectoryOptions Shared(const RedisServer& redis, const std::string& advertise) {
    RedisDirectoryOptions o;
    o.redisPort = redis.port();
    o.advertise = advertise;
    return o;
}

// ---- The lobby's decisions, on the directory alone -------------------------------------------

enum class Kind { InProcess, Redis };

class LobbyRules : public ::testing::TestWithParam<Kind> {
  protected:
    // The Redis variant starts its server before the directory is built, because Shared() reads
    // the port from it. The in-process variant leaves the redis member unstarted.
    void SetUp() override {
        if (GetParam() == Kind::InProcess) {
            lobby = std::make_unique<InProcessRoomDirectory>();
        } else {
            if (!redis.Start()) BOULEVARD_SKIP_WITHOUT_DEVICE() << redis.error();
            lobby = std::make_unique<RedisRoomDirectory>(Shared(redis, "127.0.0.1:7001"));
        }
        std::string error;
        ASSERT_TRUE(lobby->Open(&error)) << error;
    }
    // Empty means no room fitted, which keeps a miss apart from a room id. The default size of 3
    // suits rooms created for 3; a test with rooms of 2 has to pass 2 or 0, or it would miss on
    // size alone.
    std::optional<uint32_t> Join(const Properties& expected, uint8_t max = 3, const std::string& version = "2.0") {
        auto p = lobby->JoinRandom(version, expected, max);
        if (!p) return std::nullopt;
        EXPECT_TRUE(p->local());  // one process here: every room is its own
        return p->room;
    }
    RedisServer redis;
    // Declared after redis, so it is destroyed first and the directory goes while the Redis object
    // still exists.
    std::unique_ptr<RoomDirectory> lobby;
};

TEST_P(LobbyRules, OldestMatchingRoomWithAPlaceFirstAndEveryKindOfMiss) {
    // Create counts the creator as the first player, so a room for 3 takes two joins. Ids grow
    // with age, which lets the test call the lower id the older room.
    const uint32_t older = lobby->Create("2.0", 3, kLevel1);
    const uint32_t newer = lobby->Create("2.0", 3, kLevel1);
    const uint32_t other = lobby->Create("2.0", 3, kLevel2);
    ASSERT_TRUE(older && newer && other);
    ASSERT_LT(older, newer);

    // A request may name fewer properties than the room lists. Here the map alone is enough, and
    // the older room goes from 1/3 to 2/3.
    EXPECT_EQ(Join({{"room_map", std::string("Level_1")}}), older);
    EXPECT_EQ(Join(kLevel1, 0), older);  // 0: any size; the oldest is now full (3/3)
    // The same properties as the line before, but the older room is at 3/3 now, so the search
    // passes on to the next in age.
    EXPECT_EQ(Join(kLevel1), newer);
    EXPECT_EQ(Join(kLevel2), other);

    struct Miss {
        const char* what;
        Properties expected;
        uint8_t max;
        std::string version;
    };
    // Both the newer room and the Level_2 room stand at 2/3 here, so no row can miss merely
    // because the lobby is full. Each row spoils one thing in a request that would otherwise find
    // one of them.
    const Miss misses[] = {
        {"another map", {{"room_map", std::string("Level_3")}}, 3, "2.0"},
        {"another size", kLevel1, 4, "2.0"},
        {"another game version", kLevel1, 3, "1.9"},
        {"the same value of another type", {{"room_type", std::string("1")}}, 3, "2.0"},
        {"a float for an int", {{"room_type", 1.0f}}, 3, "2.0"},
        {"a key the room does not list", {{"nickname", std::string("Ace")}}, 3, "2.0"},
    };
    for (const Miss& m : misses) EXPECT_EQ(Join(m.expected, m.max, m.version), std::nullopt) << m.what;
}

TEST_P(LobbyRules, LeavingFreesAPlaceAnEmptyRoomClosesAndListedChangesCount) {
    const uint32_t room = lobby->Create("2.0", 2, kLevel1);
    // The creator and this join make 2/2, so the next request fails on places and not on
    // properties.
    ASSERT_EQ(Join(kLevel1, 2), room);
    EXPECT_EQ(Join(kLevel1, 2), std::nullopt) << "full";
    lobby->Left(room);
    EXPECT_EQ(Join(kLevel1, 2), room) << "a place again";

    // The listing changes while the room is full, and the place is freed afterwards. The Level_1
    // request then meets a room with a place, so its miss can come only from the new map; the
    // Level_2 request that follows gets that same room.
    lobby->Update(room, kLevel2);
    lobby->Left(room);
    EXPECT_EQ(Join(kLevel1, 2), std::nullopt) << "it is on another map now";
    EXPECT_EQ(Join(kLevel2, 2), room);

    // Two calls for two players: the count goes from 2 to 1 to 0, and at 0 the room closes. The
    // request after them uses size 0, any size, so its miss cannot be blamed on a wrong size.
    lobby->Left(room);
    lobby->Left(room);
    EXPECT_EQ(Join(kLevel2, 0), std::nullopt) << "the empty room is gone";
    EXPECT_NE(lobby->Create("2.0", 2, kLevel2), room) << "ids are never reused";
}

// The lambda names the variants in the test output, as in Directory/LobbyRules.<test>/Redis, where
// gtest would otherwise print 0 and 1. Such names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Directory, LobbyRules, ::testing::Values(Kind::InProcess, Kind::Redis),
                         [](const auto& info) { return info.param == Kind::InProcess ? "InProcess" : "Redis"; });

// ---- Held places between two processes' directories ---------------------------------------------

class SharedLobby : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!redis.Start()) BOULEVARD_SKIP_WITHOUT_DEVICE() << redis.error();
        auto a = Shared(redis, "127.0.0.1:7001");
        // The hold time is set on the side that asks for the place. It is short so that the test
        // can wait it out; the other directory keeps its default.
        a.ticketSeconds = 0.3;
        here = std::make_unique<RedisRoomDirectory>(a);
        there = std::make_unique<RedisRoomDirectory>(Shared(redis, "127.0.0.1:7002"));
        std::string error;
        ASSERT_TRUE(here->Open(&error)) << error;
        ASSERT_TRUE(there->Open(&error)) << error;
    }
    RedisServer redis;
    std::unique_ptr<RedisRoomDirectory> here, there;
};

TEST_F(SharedLobby, AJoinOnOneProcessHoldsAPlaceOnTheOtherUntilClaimedOrExpired) {
    // The room belongs to the other directory, so a join from this one cannot simply seat the
    // player. It reserves a place and returns the host's address with a ticket, which the host
    // must later be shown.
    const uint32_t room = there->Create("2.0", 3, kLevel1);
    auto held = here->JoinRandom("2.0", kLevel1, 3);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->room, room);
    EXPECT_EQ(held->host, "127.0.0.1:7002");
    ASSERT_FALSE(held->ticket.empty());

    auto second = here->JoinRandom("2.0", kLevel1, 3);
    ASSERT_TRUE(second);
    EXPECT_NE(second->ticket, held->ticket);
    EXPECT_FALSE(here->JoinRandom("2.0", kLevel1, 3)) << "1 player and 2 held places fill 3";

    // The two claims that must fail come before the good one with the same ticket. The good claim
    // therefore also shows that a refusal on the wrong process does not use the ticket up.
    EXPECT_FALSE(there->Claim(room, "not-a-ticket"));
    EXPECT_FALSE(here->Claim(room, held->ticket)) << "only the hosting process claims";
    // The claim turns a held place into a player. The room now has two players, the creator and
    // this one, which is why two Left calls empty it at the end.
    EXPECT_TRUE(there->Claim(room, held->ticket));
    EXPECT_FALSE(there->Claim(room, held->ticket)) << "a ticket is good once";

    // The second place was never claimed: it frees itself (this side holds places for 0.3 s).
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // The wait of 400 ms is longer than the 0.3 s hold, so the hosting side must refuse the ticket
    // too. With that hold gone the count is 2 of 3, and the next join finds a place.
    EXPECT_FALSE(there->Claim(room, second->ticket));
    auto third = here->JoinRandom("2.0", kLevel1, 3);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->room, room);

    // Everyone leaves before the third player arrives: the room is gone, and his ticket with it.
    there->Left(room);
    // The third ticket is still held at this point, yet it does not keep the room open: two
    // players leave and the room closes. No sleep lies between the join and the claim below, so
    // the refusal is meant to come from the closed room and not from expiry.
    there->Left(room);
    EXPECT_FALSE(there->Claim(room, third->ticket));
    EXPECT_FALSE(here->JoinRandom("2.0", kLevel1, 0));
}

TEST_F(SharedLobby, ASecondServerCannotTakeALiveServersAddress) {
    // The fixture's first directory opened with this address in SetUp and is still alive. The twin
    // differs from it in nothing but being second.
    RedisRoomDirectory twin(Shared(redis, "127.0.0.1:7001"));
    std::string error;
    EXPECT_FALSE(twin.Open(&error));
    // The text is checked as well, since a failure to reach Redis would also make Open return
    // false.
    EXPECT_NE(error.find("already advertises"), std::string::npos) << error;
}

// ---- boulevard-rooms' lobby flags ---------------------------------------------------------------

TEST(RoomsCommandLine, HelpListsTheLobbyFlagsBadOnesExitAndAnUnreachableRedisStopsTheServer) {
    // Redis is reached over TCP, so the dead address is a free stream port. The room server
    // listens on UDP, so its own port is picked as a datagram port.
    const std::string nobody = "127.0.0.1:" + std::to_string(boulevard_test::FreeLoopbackPort(SOCK_STREAM));
    const std::string port = std::to_string(boulevard_test::FreeLoopbackPort(SOCK_DGRAM));
    struct Case {
        std::string args;
        int exit;
        const char* says;
    };
    // The exit codes fall into three groups: 0 for help, 2 for a command line that is turned down,
    // 1 for a server that could not start. In the row with port 65535 and two ports, the second
    // would have to be 65536, which does not exist.
    const Case cases[] = {
        {"--help", 0, "--redis HOST:PORT"},
        {"--help", 0, "--advertise HOST:PORT"},
        {"--redis 127.0.0.1:6390", 2, "go together"},
        {"--advertise 127.0.0.1:7001", 2, "go together"},
        {"--redis localhost --advertise 127.0.0.1:7001", 2, "bad option"},
        {"--redis 127.0.0.1:6390 --advertise 127.0.0.1:0", 2, "bad option"},
        {"--ports 17", 2, "bad option"},
        {"--bind 127.0.0.1 --port 65535 --ports 2", 1, "not enough ports"},
        {"--bind 127.0.0.1 --port " + port + " --redis " + nobody + " --advertise 127.0.0.1:" + port, 1,
         "cannot reach Redis"},
    };
    for (const Case& c : cases) {
        // The shell joins stderr to stdout, so the text is found whichever of the two the program
        // prints it to.
        FILE* out = popen((std::string(BOULEVARD_ROOMS_EXE) + " " + c.args + " 2>&1").c_str(), "r");
        ASSERT_NE(out, nullptr);
        std::string text;
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, out)) text.append(buffer, n);
        // pclose waits for the program and returns its status. The output is read to its end
        // first; closing early could break the program's writes and change how it exits.
        const int status = pclose(out);
        // A program ended by a signal has no exit code. It becomes -1 here, which equals none of
        // the expected codes.
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.exit) << c.args << "\n" << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << c.args << "\n" << text;
    }
}

// A player who gives up while a connection is still being made (to a first server, or to the
// room's server after a redirect) hears it, and can connect again.
TEST(RoomClientConnecting, GivingUpBeforeTheServerAnswersIsReportedAndLeavesTheClientFree) {
    RoomClient client;
    std::vector<DisconnectCause> causes;
    client.callbacks.disconnected = [&](DisconnectCause c) { causes.push_back(c); };
    // With no server on this UDP port the handshake cannot finish, so the client is still
    // connecting when the test gives up.
    const uint16_t nobody = boulevard_test::FreeLoopbackPort(SOCK_DGRAM);
    ASSERT_TRUE(client.Connect("127.0.0.1", nobody, "2.0"));
    client.Service();
    ASSERT_TRUE(client.connecting());
    client.Disconnect();
    // The callback may come from Disconnect itself or from this pass; the test accepts both.
    // Comparing the whole vector also catches a cause that is reported twice.
    client.Service();
    EXPECT_EQ(causes, std::vector<DisconnectCause>{DisconnectCause::DisconnectByClient});
    EXPECT_FALSE(client.connecting());
    EXPECT_TRUE(client.Connect("127.0.0.1", nobody, "2.0"));
}

// ---- Room servers sharing one lobby -------------------------------------------------------------

struct Player {
    RoomClient client;
    // A count and not a flag: a redirect that showed up to the caller as a second connection would
    // make it 2.
    int onMaster = 0;
    bool joined = false, joinFailed = false, disconnected = false;
    std::string failure;
    std::vector<NetPlayer> entered;
    std::vector<NetObject> created;
    // The callbacks capture this, so a Player must stay at one address for its whole life. The
    // fixture keeps players behind unique_ptr for that reason: the vector may grow, but the
    // players do not move.
    Player() {
        auto& c = client.callbacks;
        c.connectedToMaster = [this] { ++onMaster; };
        c.joinedRoom = [this] { joined = true; };
        c.joinRandomFailed = [this](int32_t, const std::string& why) {
            joinFailed = true;
            failure = why;
        };
        c.disconnected = [this](DisconnectCause) { disconnected = true; };
        c.playerEntered = [this](const NetPlayer& p) { entered.push_back(p); };
        c.objectCreated = [this](const NetObject& o) { created.push_back(o); };
    }
    // A lost connection counts as settled too, so a wait for an answer ends at once and the test
    // can say what happened, where it would otherwise run into its time limit.
    bool settled() const { return joined || joinFailed || disconnected; }
    uint32_t roomId() const { return client.inRoom() ? client.room()->id : 0; }
};

class Servers : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!redis.Start()) BOULEVARD_SKIP_WITHOUT_DEVICE() << redis.error();
        for (int i = 0; i < 2; ++i) {
            RoomServerOptions o;
            o.bindAddress = "127.0.0.1";
            // The port is picked before the server starts because the advertised address has to
            // contain it. With port 0 the number would not be known when the directory is built.
            o.port = boulevard_test::FreeLoopbackPort(SOCK_DGRAM);
            o.maxPeersPerAddress = 0;  // every player here comes from loopback
            servers[i] = std::make_unique<RoomServer>(
                o, std::make_unique<RedisRoomDirectory>(Shared(redis, "127.0.0.1:" + std::to_string(o.port))));
            std::string error;
            ASSERT_TRUE(servers[i]->Start(&error)) << error;
            servers[i]->RunInThread();
        }
    }
    // Runs after a skipped or failed SetUp as well, when servers may still be null. The clients go
    // first, while the servers are still there to hear them.
    void TearDown() override {
        players.clear();
        for (auto& s : servers)
            if (s) s->StopThread();
    }
    // Starts the connection and returns without waiting, so a test can open a hundred at once. The
    // reference stays valid as more players are added.
    Player& Add(uint16_t port) {
        players.push_back(std::make_unique<Player>());
        EXPECT_TRUE(players.back()->client.Connect("127.0.0.1", port, "2.0"));
        return *players.back();
    }
    Player& On(int server) {
        Player& p = Add(servers[server]->port());
        EXPECT_TRUE(Pump([&] { return p.onMaster > 0; }));
        return p;
    }
    // The clients have no thread of their own in these tests: they progress only while Service is
    // called, so a wait has to serve them all. The condition is checked after the loop over
    // players has ended, which is why it may itself call Add. At the time limit it is asked once
    // more.
    bool Pump(const std::function<bool()>& done, double seconds = 10) {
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
    uint32_t Create(Player& p, uint8_t max) {
        // The second field names the properties the lobby may match on. Without them a
        // JoinRandomRoom with kLevel1 would not find this room.
        p.client.CreateRoom({kLevel1, {"room_type", "room_map"}, max});
        EXPECT_TRUE(Pump([&] { return p.joined; }));
        return p.roomId();
    }
    // Asks for a random room and waits for the answer.
    void JoinRandom(Player& p) {
        // Old answers are cleared, or the wait would end on them. The disconnected flag is kept: a
        // player who has lost his connection counts as settled immediately.
        p.joined = p.joinFailed = false;
        p.client.JoinRandomRoom(kLevel1, 3);
        EXPECT_TRUE(Pump([&] { return p.settled(); }, 20));
    }

    RedisServer redis;
    std::unique_ptr<RoomServer> servers[2];
    std::vector<std::unique_ptr<Player>> players;
};

TEST_F(Servers, JoinRandomFillsTheOldestRoomOnEitherServerAndThePlayerLandsThereWithEverything) {
    Player& a = On(0);
    const uint32_t oldest = Create(a, 3);
    const uint32_t car = a.client.Instantiate("Car", Pose{1, 2, 3});
    Player& b = On(1);
    const uint32_t newer = Create(b, 3);
    ASSERT_LT(oldest, newer);

    // A player of the second server is sent to the first, where the oldest room is.
    Player& c = On(1);
    // Set before the join, so the name has to survive the move between servers; the test later
    // reads it from what the first room's owner heard.
    c.client.SetPlayerProperties({{"nickname", std::string("Cleo")}});
    JoinRandom(c);
    ASSERT_TRUE(c.joined) << c.failure;
    EXPECT_EQ(c.roomId(), oldest);
    EXPECT_EQ(c.client.room()->playerCount(), 2);
    EXPECT_EQ(c.onMaster, 1) << "the move is not a new connection to the caller";
    EXPECT_FALSE(c.disconnected);
    // The replayed car and the notice of the new player travel to different clients, so both are
    // awaited before either is looked at.
    ASSERT_TRUE(Pump([&] { return !c.created.empty() && !a.entered.empty(); }));
    EXPECT_EQ(c.created[0].owner, a.client.localActor());
    EXPECT_EQ(c.created[0].id, car);
    EXPECT_FLOAT_EQ(c.created[0].pose.pz, 3);
    EXPECT_EQ(a.entered[0].NickName(), "Cleo");

    // Streams flow between players who arrived by different servers.
    int heard = 0;
    c.client.callbacks.stream = [&](const NetObject& o, const std::vector<uint8_t>&) { heard += o.id == car; };
    a.client.SetStream(car, {1, 2, 3});
    EXPECT_TRUE(Pump([&] { return heard > 0; }));

    // The oldest room takes its third player from its own server, and then it is full:
    // the next player of the first server goes to the second server's room.
    Player& d = On(0);
    // The first room now holds a, c and d, which is 3/3. The next player gets the second server's
    // room, which then holds b and e.
    JoinRandom(d);
    EXPECT_EQ(d.roomId(), oldest);
    Player& e = On(0);
    JoinRandom(e);
    ASSERT_TRUE(e.joined) << e.failure;
    EXPECT_EQ(e.roomId(), newer);
    EXPECT_EQ(e.client.room()->playerCount(), 2);
}

TEST_F(Servers, AHundredJoinsFromTwoServersForOneFreePlaceLetExactlyOneIn) {
    Player& host = On(0);
    const uint32_t room = Create(host, 2);
    std::vector<Player*> crowd;
    // The first to ask is on the other server, so the place is most often held there, then claimed.
    for (int i = 0; i < 100; ++i) crowd.push_back(&Add(servers[(i + 1) % 2]->port()));
    // Everyone is connected before anyone asks. Otherwise the early ones would be answered before
    // the late ones arrived, and there would be no contest.
    ASSERT_TRUE(Pump([&] {
        for (Player* p : crowd)
            if (p->onMaster == 0) return false;
        return true;
    }, 20));
    // The requests are made in one pass with no servicing between them, so they compete for the
    // place: a room for 2 with its host inside has exactly one left.
    for (Player* p : crowd) p->client.JoinRandomRoom(kLevel1, 2);
    ASSERT_TRUE(Pump([&] {
        for (Player* p : crowd)
            if (!p->settled()) return false;
        return true;
    }, 30));
    int in = 0;
    for (Player* p : crowd) {
        in += p->joined ? 1 : 0;
        EXPECT_FALSE(p->disconnected);
        if (p->joined) {
            EXPECT_EQ(p->roomId(), room);
        }
    }
    EXPECT_EQ(in, 1);
    EXPECT_TRUE(Pump([&] { return host.client.room()->playerCount() == 2; }));
    // A second player let in by mistake might turn up a little later than the first, so the count
    // is read again after a pause.
    PumpFor(0.3);
    EXPECT_EQ(host.client.room()->playerCount(), 2);
}

TEST_F(Servers, AfterRedisForgetsEverythingTheServersListTheirRoomsAgain) {
    Player& a = On(0);
    const uint32_t room = Create(a, 3);
    ASSERT_TRUE(redis.Restart());
    // Within a few heartbeats the room is back, and a player of the other server is sent to it.
    bool found = false;
    // Each try uses a fresh player on the other server. Being let in is not enough: it must be the
    // same room id as before the restart.
    for (int i = 0; i < 20 && !found; ++i) {
        Player& c = On(1);
        JoinRandom(c);
        found = c.joined && c.roomId() == room;
        // A plain sleep will do here, because the servers run on their own threads and go on with
        // their heartbeats.
        if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    EXPECT_TRUE(found);
    // Redis counts rooms from where the living ones are, so no new room takes their ids.
    Player& b = On(1);
    EXPECT_GT(Create(b, 3), room);
}

// The process that hosts a room stops or dies: its rooms leave the lobby, and nobody is sent to it.
TEST_F(Servers, AServerThatStopsOrDiesTakesItsRoomsOutOfTheLobby) {
    // Stopping: at once.
    Player& b = On(1);
    Create(b, 3);
    // The server's thread has to end before Stop is called from this one, so the two do not work
    // on the server at the same time. TearDown calls StopThread on it again.
    servers[1]->StopThread();
    servers[1]->Stop();
    Player& c = On(0);
    JoinRandom(c);
    EXPECT_TRUE(c.joinFailed);
    // The text matters: this answer means the lobby lists no room, while a room whose server is
    // dead gives a different one further down.
    EXPECT_EQ(c.failure, "No match found");

    // A real boulevard-rooms process, killed.
    const uint16_t port = boulevard_test::FreeLoopbackPort(SOCK_DGRAM);
    const std::string address = "127.0.0.1:" + std::to_string(port);
    const std::string redisAt = "127.0.0.1:" + std::to_string(redis.port());
    const std::string portText = std::to_string(port);
    // The strings for the command line are built before this point. The process has server
    // threads, and one of them may hold the allocator's lock at the fork; the child therefore
    // makes nothing but plain system calls before it becomes the new program.
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(BOULEVARD_ROOMS_EXE, BOULEVARD_ROOMS_EXE, "--bind", "127.0.0.1", "--port", portText.c_str(), "--redis",
              redisAt.c_str(), "--advertise", address.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the exit handlers and stdio buffers that the
        // child inherited from the test process.
        _exit(127);
    }
    ASSERT_GT(child, 0);
    Player* host = nullptr;
    // The new process needs time to open its port, and a connection made too early may fail. When
    // the current player is disconnected a new one is added, until one of them gets through.
    ASSERT_TRUE(Pump([&] {
        if (host && host->onMaster) return true;
        if (!host || host->disconnected) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            host = &Add(port);
        }
        return false;
    }, 10)) << "boulevard-rooms did not come up";
    // With the visitor the room stands at 2/3, so it still has a place to offer when its process
    // is killed.
    const uint32_t room = Create(*host, 3);
    Player& visitor = On(0);
    JoinRandom(visitor);
    ASSERT_TRUE(visitor.joined) << visitor.failure;
    EXPECT_EQ(visitor.roomId(), room);

    // SIGKILL cannot be caught, so the process gets no chance to take its rooms out of the lobby.
    // waitpid returns once it has really ended and leaves no zombie.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // Sent to the dead process before the lobby knows: back to where he came from, told no.
    Player& late = On(0);
    JoinRandom(late);
    EXPECT_TRUE(late.joinFailed);
    EXPECT_FALSE(late.disconnected);
    EXPECT_EQ(late.failure, "The room's server did not answer");
    EXPECT_TRUE(late.client.connected());
    // Once its heartbeat has run out, the room is gone from the lobby.
    bool gone = false;
    // While the heartbeat is still valid a try ends with the server that did not answer. The loop
    // waits for the other text, which shows that the lobby itself has dropped the room.
    for (int i = 0; i < 20 && !gone; ++i) {
        Player& next = On(0);
        JoinRandom(next);
        gone = next.joinFailed && next.failure == "No match found";
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_TRUE(gone);
}

}  // namespace
