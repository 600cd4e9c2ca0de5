// Online free ride in the real Level_1: connecting, the nickname entry, the room, the player's car
// made through the room service, another player's car arriving with his name, and the count.
#include <gtest/gtest.h>

#include <chrono>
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
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiSystem.h"
#include "profile/PlayerInfo.h"
#include "profile/ProfileHolder.h"

using namespace engine;

namespace {

TEST(OnlineFreeRide, ANewPlayerNamesHimselfJoinsARoomAndSeesTheOthers) {
    Log::SetMinLevel(LogLevel::Warning);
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
    MultiplayerService* service = MultiplayerService::Install(engine);
    PlayerInfo::SetNickname("Ace");

    SceneTransaction::Instance().Put(SceneTransaction::GAME_TYPE_TAG, GameType::MULTIPLAYER_FREE_RIDE);
    ASSERT_TRUE(engine.scenes().LoadSceneNow("Level_1"));
    net::RoomClient other;
    // Waits for a condition while the city stays loaded: a lost connection leaves for the garage,
    // and the controllers the conditions look at go with the scene.
    auto frames = [&](const std::function<bool()>& done, int max = 3000) {
        for (int i = 0;; ++i) {
            if (engine.scenes().activeScene().name != "Level_1") {
                ADD_FAILURE() << "left the city for " << engine.scenes().activeScene().name;
                return false;
            }
            if (done()) return true;
            if (i == max) return false;
            engine.Step(1.0 / 60);
            other.Service();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    };
    GameController3* game = GameController3::Find(engine);
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->multiplayerCanvas && game->nicknameUI && game->preloader && game->nicknameField);
    engine.Step(1.0 / 60);
    EXPECT_TRUE(game->multiplayerCanvas->activeInHierarchy());
    EXPECT_EQ(game->GetPlayerCar(), nullptr) << "no car before the room";

    // Connected: the nickname entry shows, with the stored name.
    ASSERT_TRUE(frames([&] { return game->nicknameUI->activeInHierarchy(); }));
    EXPECT_FALSE(game->preloader->activeInHierarchy());
    EXPECT_EQ(game->nicknameField->text(), "Ace");
    game->nicknameField->SetTextWithoutNotify("Zoë");
    game->gameObject().SendMessage("OnNicknameEntered");
    EXPECT_EQ(PlayerInfo::Nickname(), "Zoë");

    // In a room of this scene, on a spawn point, driving a networked car of its own.
    ASSERT_TRUE(frames([&] { return game->GetPlayerCar() != nullptr; }));
    EXPECT_FALSE(game->multiplayerCanvas->activeInHierarchy());
    auto room = RoomMatchmaker::Room(service->client());
    ASSERT_TRUE(room);
    EXPECT_EQ(room->Map(), "Level_1");
    EXPECT_EQ(room->Type(), RoomType::FREE_RIDE);
    auto* view = game->GetPlayerCar()->gameObject().GetComponent<NetworkView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isMine);
    ui::Text* count = game->guiCtrl->playersCountText.get();
    ASSERT_NE(count, nullptr);
    engine.Step(1.0 / 60);
    EXPECT_EQ(count->text, "players around : 0");

    // Another player joins with his car: it appears with his name tag, and the count goes up.
    bool otherIn = false;
    other.callbacks.connectedToMaster = [&] {
        other.SetPlayerProperties({{"nickname", std::string("Rival")}, {"player_car", int32_t{1}},
                                   {"car_color", int32_t{2}}, {"car_number", std::string("RIV 001")}});
        other.JoinRandomRoom(RoomMatchmaker::GenerateRoomProperties(RoomType::FREE_RIDE, "Level_1"), 10);
    };
    other.callbacks.joinedRoom = [&] {
        otherIn = true;
        other.Instantiate("Cars/Saloon", net::Pose{460, 1, 60});
    };
    ASSERT_TRUE(other.Connect("127.0.0.1", service->embeddedPort(), RoomMatchmaker::GAME_VERSION));
    ASSERT_TRUE(frames([&] { return otherIn && engine.FindObjectsOfType<NetworkView>().size() == 2; }));
    ASSERT_TRUE(frames([&] { return count->text == "players around : 1"; }));
    NetworkView* theirs = nullptr;
    for (NetworkView* v : engine.FindObjectsOfType<NetworkView>())
        if (!v->isMine) theirs = v;
    ASSERT_NE(theirs, nullptr);
    auto* tag = theirs->gameObject().GetComponent<ProfileHolder>();
    ASSERT_NE(tag, nullptr);
    EXPECT_TRUE(tag->enabled());
    EXPECT_EQ(tag->nicknameText->text, "Rival");

    other.Disconnect();
    ASSERT_TRUE(frames([&] { return engine.FindObjectsOfType<NetworkView>().size() == 1; }));
    EXPECT_TRUE(frames([&] { return count->text == "players around : 0"; }));
    Log::SetMinLevel(LogLevel::Info);
    Prefs::SetCurrent(nullptr);
}

}  // namespace
