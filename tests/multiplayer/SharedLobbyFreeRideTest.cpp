// Online free ride when several room servers share one lobby: the game talks to one server, the
// city's room is on another, and the player lands in it as if it were on his own server.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app/GameType.h"
#include "app/SceneTransaction.h"
#include "content/GameSetup.h"
#include "modes/GameController3.h"
#include "modes/GuiController3.h"
#include "multiplayer/MultiplayerService.h"
#include "multiplayer/NetworkView.h"
#include "multiplayer/RoomMatchmaker.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/input/InputSystem.h"
#include "platform/net/RedisRoomDirectory.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"
#include "profile/PlayerInfo.h"
#include "profile/ProfileHolder.h"
#include "support/Devices.h"
#include "support/RedisServer.h"

using namespace engine;

namespace {

// Runs two room servers on one Redis directory, puts a rival with a car in a room on the first,
// and loads the city in an engine pointed at the second. Joining must end in the rival's room,
// which is checked from both ends: the game finds his car and name, and his client sees the
// newcomer. The servers run on their own threads, while both clients are polled from the test's
// thread. Log level and preferences are process-wide, so they are set again at the end.
TEST(SharedLobbyFreeRide, ThePlayerIsSentToTheCitysRoomOnAnotherServerAndSeesWhoIsThere) {
    boulevard_test::RedisServer redis;
    // Without a Redis server to start, the test is skipped rather than failed.
    if (!redis.Start()) BOULEVARD_SKIP_WITHOUT_DEVICE() << redis.error();
    Log::SetMinLevel(LogLevel::Warning);
    std::unique_ptr<net::RoomServer> servers[2];
    for (auto& server : servers) {
        net::RoomServerOptions o;
        // The port is picked before the start because the advertised address below has to contain
        // it. SOCK_DGRAM asks for one that is free for UDP.
        o.port = boulevard_test::FreeLoopbackPort(SOCK_DGRAM);
        net::RedisDirectoryOptions d;
        d.redisPort = redis.port();
        d.advertise = "127.0.0.1:" + std::to_string(o.port);
        server = std::make_unique<net::RoomServer>(o, std::make_unique<net::RedisRoomDirectory>(d));
        std::string error;
        ASSERT_TRUE(server->Start(&error)) << error;
        server->RunInThread();
    }

    // Someone already drives in the city, in a room on the first server.
    net::RoomClient rival;
    bool rivalIn = false;
    std::vector<net::NetPlayer> rivalSaw;
    // Set before Connect, since Service calls it once the connection is up. Creating the room
    // leads on to joinedRoom, where the car can be made because the rival is then in a room.
    rival.callbacks.connectedToMaster = [&] {
        rival.SetPlayerProperties({{"nickname", std::string("Rival")}, {"player_car", int32_t{1}}});
        rival.CreateRoom(RoomMatchmaker::GenerateRoomOptions(RoomType::FREE_RIDE, "Level_1", 10));
    };
    rival.callbacks.joinedRoom = [&] {
        rivalIn = true;
        rival.Instantiate("Cars/Saloon", net::Pose{460, 1, 60});
    };
    rival.callbacks.playerEntered = [&](const net::NetPlayer& p) { rivalSaw.push_back(p); };
    ASSERT_TRUE(rival.Connect("127.0.0.1", servers[0]->port(), RoomMatchmaker::GAME_VERSION));
    // No engine exists yet, so the rival is serviced by hand, for up to 5000 passes a millisecond
    // apart. His room must exist before the game looks for one, or the game would have nothing to
    // be sent to.
    for (int i = 0; i < 5000 && !rivalIn; ++i) {
        rival.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(rivalIn);

    // The game is pointed at the second server.
    Prefs::SetCurrent(PrefsStore::Open(":memory:"));
    game::RegisterGameTypes();
    Engine engine{{BOULEVARD_ASSETS_DIR}};
    render::RenderSystem::Install(engine, {});
    input::InputOptions io;
    io.pollSdl = false;
    engine.RegisterSubsystem(std::make_shared<input::InputSystem>(engine, io));
    engine.RegisterSubsystem(std::make_shared<ui::UiSystem>(engine));
    PhysicsWorld::Get(engine);
    game::ConfigureScenes(engine);
    MultiplayerService* service = MultiplayerService::Install(engine, "127.0.0.1:" + std::to_string(servers[1]->port()));
    PlayerInfo::SetNickname("Zoë");
    // Put in place before the load, so that the scene starts in online free ride.
    SceneTransaction::Instance().Put(SceneTransaction::GAME_TYPE_TAG, GameType::MULTIPLAYER_FREE_RIDE);
    ASSERT_TRUE(engine.scenes().LoadSceneNow("Level_1"));
    auto frames = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 3000; ++i) {
            // Tested before the condition, because the conditions use controllers that are
            // destroyed with the scene.
            if (engine.scenes().activeScene().name != "Level_1") {
                ADD_FAILURE() << "left the city for " << engine.scenes().activeScene().name;
                return false;
            }
            if (done()) return true;
            engine.Step(1.0 / 60);
            // The rival has no engine to poll him, so his messages are handled only here once the
            // game is running.
            rival.Service();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return done();
    };
    GameController3* game = GameController3::Find(engine);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(frames([&] { return game->nicknameUI->activeInHierarchy(); }));
    // Sends the message without touching the field, so the stored name is the one the rival should
    // see.
    game->gameObject().SendMessage("OnNicknameEntered");

    // In the rival's room, on the first server, with his car and his name over it.
    ASSERT_TRUE(frames([&] { return game->GetPlayerCar() != nullptr; }));
    ASSERT_TRUE(service->client().inRoom());
    // The game connected to the second server, so sharing the rival's room id shows that it was
    // sent across.
    EXPECT_EQ(service->client().room()->id, rival.room()->id);
    ASSERT_TRUE(frames([&] { return engine.FindObjectsOfType<NetworkView>().size() == 2; }));
    NetworkView* theirs = nullptr;
    // Of the two views one is the player's own; the one that is not his must be the rival's.
    for (NetworkView* v : engine.FindObjectsOfType<NetworkView>())
        if (!v->isMine) theirs = v;
    ASSERT_NE(theirs, nullptr);
    auto* tag = theirs->gameObject().GetComponent<ProfileHolder>();
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->nicknameText->text, "Rival");
    ui::Text* count = game->guiCtrl->playersCountText.get();
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(frames([&] { return count->text == "players around : 1"; }));
    // And the rival sees the newcomer by his name, and his car.
    ASSERT_TRUE(frames([&] { return !rivalSaw.empty() && rival.objects().size() == 2; }));
    // By now the rival's client holds two objects, his own car and the newcomer's. The name also
    // shows that non-ASCII text survives the trip.
    EXPECT_EQ(rivalSaw[0].NickName(), "Zoë");

    // The game disconnects while the servers still run, and only then are their threads stopped.
    service->Disconnect();
    for (auto& server : servers) server->StopThread();
    Log::SetMinLevel(LogLevel::Info);
    Prefs::SetCurrent(nullptr);
}

}  // namespace
