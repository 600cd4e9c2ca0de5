// Asking whether the room service answers before online play: the game's own server answers, a
// server that is not there does not (within the time allowed), and either way the client is left
// as it was found and the matchmaker's callbacks are back in place.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "multiplayer/MultiplayerService.h"
#include "multiplayer/RoomServiceProbe.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/RoomServer.h"

namespace {

// Steps until the probe answers (at most `frames` frames of 1/60 s, a millisecond apart).
std::optional<bool> Ask(engine::Engine& e, float timeout, int frames = 600) {
    std::optional<bool> answer;
    RoomServiceProbe::Start(e, [&](bool reachable) { answer = reachable; }, timeout);
    EXPECT_FALSE(answer.has_value()) << "the answer comes in a later frame";
    for (int i = 0; i < frames && !answer; ++i) {
        e.Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return answer;
}

TEST(RoomServiceProbe, TheGamesOwnServerAnswersAndTheClientIsLeftDisconnected) {
    engine::ScopedLogCapture log;
    engine::Engine e;
    MultiplayerService* service = MultiplayerService::Install(e);
    bool matchmakerHeard = false, matchmakerLost = false;
    service->listener.connectedToMaster = [&] { matchmakerHeard = true; };
    service->listener.disconnected = [&](engine::net::DisconnectCause) { matchmakerLost = true; };
    EXPECT_EQ(Ask(e, 5.f), std::optional<bool>(true));
    EXPECT_FALSE(matchmakerHeard) << "the probe's connection is its own";
    EXPECT_FALSE(service->client().connected()) << "closed before the answer";
    EXPECT_FALSE(service->client().connecting());
    for (int i = 0; i < 30; ++i) {
        e.Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(matchmakerLost) << "the probe's disconnect is not the matchmaker's business";
    ASSERT_TRUE(service->listener.connectedToMaster) << "the matchmaker's callback is back";
    service->listener.connectedToMaster();
    EXPECT_TRUE(matchmakerHeard);
}

TEST(RoomServiceProbe, AServerThatIsNotThereIsUnreachable) {
    engine::ScopedLogCapture log;
    // A port that was just free: nothing answers there.
    uint16_t port = 0;
    {
        engine::net::RoomServer probeServer;
        ASSERT_TRUE(probeServer.Start());
        port = probeServer.port();
    }
    engine::Engine e;
    MultiplayerService::Install(e, "127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(Ask(e, 0.5f), std::optional<bool>(false));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Rooms: the room service cannot be reached"));
}

TEST(RoomServiceProbe, NoServiceOrASecondAskAnswersFalseAtOnce) {
    engine::ScopedLogCapture log;
    engine::Engine bare;
    std::optional<bool> answer;
    RoomServiceProbe::Start(bare, [&](bool r) { answer = r; });
    EXPECT_EQ(answer, std::optional<bool>(false));

    engine::Engine e;
    MultiplayerService::Install(e);
    std::optional<bool> first, second;
    RoomServiceProbe::Start(e, [&](bool r) { first = r; });
    RoomServiceProbe::Start(e, [&](bool r) { second = r; });
    EXPECT_EQ(second, std::optional<bool>(false));
    for (int i = 0; i < 600 && !first; ++i) {
        e.Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(first, std::optional<bool>(true));
}

}  // namespace
