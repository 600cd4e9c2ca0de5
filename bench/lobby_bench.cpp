// The lobby's join random with many open rooms: the in-process directory, and the Redis one (one
// script call over loopback to a redis-server of the bench's own). Each iteration takes a place
// and gives it back, so the lobby stays as it was.
//
//   BM_JoinRandom_<directory>/<open rooms>/<0: the oldest room matches, 1: only the newest does>
//   BM_ClientJoin/<0: the room is on the client's server, 1: on the other one (a redirect)>
//     a real client, from asking to joinedRoom, with two servers sharing one Redis on loopback

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/net/RedisRoomDirectory.h"
#include "platform/net/RoomClient.h"
#include "platform/net/RoomDirectory.h"
#include "platform/net/RoomServer.h"
#include "support/RedisServer.h"

namespace {

using namespace engine::net;

const Properties kLevel1{{"room_type", int32_t{1}}, {"room_map", std::string("Level_1")}};
const Properties kOther{{"room_type", int32_t{1}}, {"room_map", std::string("Level_2")}};

// `rooms` open rooms of 10 places with one player each; with `onlyNewest`, all but the newest are
// of another map, so join random looks at every one of them.
void Fill(RoomDirectory& lobby, int rooms, bool onlyNewest) {
    for (int i = 0; i < rooms; ++i) lobby.Create("2.0", 10, onlyNewest && i + 1 < rooms ? kOther : kLevel1);
}

// Each join timed alone too, for the p50 and p99 counters (microseconds).
void Run(benchmark::State& state, RoomDirectory& lobby) {
    std::vector<double> joins;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto placement = lobby.JoinRandom("2.0", kLevel1, 10);
        joins.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (!placement) {
            state.SkipWithError("no room found");
            break;
        }
        lobby.Left(placement->room);
    }
    if (joins.empty()) return;
    std::sort(joins.begin(), joins.end());
    state.counters["join_p50_us"] = joins[joins.size() / 2];
    state.counters["join_p99_us"] = joins[std::min(joins.size() - 1, joins.size() * 99 / 100)];
}

void BM_JoinRandom_InProcess(benchmark::State& state) {
    InProcessRoomDirectory lobby;
    Fill(lobby, static_cast<int>(state.range(0)), state.range(1) != 0);
    Run(state, lobby);
}

void BM_JoinRandom_Redis(benchmark::State& state) {
    engine::Log::SetMinLevel(engine::LogLevel::Warning);
    boulevard_test::RedisServer redis;
    if (!redis.Start()) {
        state.SkipWithError(redis.error().c_str());
        return;
    }
    RedisDirectoryOptions o;
    o.redisPort = redis.port();
    o.advertise = "127.0.0.1:7001";
    RedisRoomDirectory lobby(o);
    std::string error;
    if (!lobby.Open(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Fill(lobby, static_cast<int>(state.range(0)), state.range(1) != 0);
    Run(state, lobby);
}

bool PumpUntil(RoomClient& client, const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        client.Service();
        std::this_thread::yield();
    }
    return true;
}

void BM_ClientJoin(benchmark::State& state) {
    engine::Log::SetMinLevel(engine::LogLevel::Warning);
    boulevard_test::RedisServer redis;
    if (!redis.Start()) {
        state.SkipWithError(redis.error().c_str());
        return;
    }
    std::unique_ptr<RoomServer> servers[2];
    for (auto& server : servers) {
        RoomServerOptions o;
        o.port = boulevard_test::FreeLoopbackPort(SOCK_DGRAM);
        RedisDirectoryOptions d;
        d.redisPort = redis.port();
        d.advertise = "127.0.0.1:" + std::to_string(o.port);
        server = std::make_unique<RoomServer>(o, std::make_unique<RedisRoomDirectory>(d));
        if (!server->Start()) {
            state.SkipWithError("a room server did not start");
            return;
        }
        server->RunInThread();
    }
    // The room, on the first server, kept open by its creator.
    RoomClient host;
    std::atomic<bool> hostIn{false};
    host.callbacks.joinedRoom = [&] { hostIn = true; };
    host.Connect("127.0.0.1", servers[0]->port(), "2.0");
    PumpUntil(host, [&] { return host.connected(); });
    host.CreateRoom({kLevel1, {"room_type", "room_map"}, 10});
    PumpUntil(host, [&] { return hostIn.load(); });
    std::thread keepHost([&] {
        while (hostIn) {
            host.Service();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });

    const uint16_t port = servers[state.range(0)]->port();
    std::vector<double> joins;
    for (auto _ : state) {
        RoomClient client;
        bool joined = false, failed = false;
        client.callbacks.joinedRoom = [&] { joined = true; };
        client.callbacks.joinRandomFailed = [&](int32_t, const std::string&) { failed = true; };
        client.Connect("127.0.0.1", port, "2.0");
        if (!PumpUntil(client, [&] { return client.connected(); })) {
            state.SkipWithError("no connection");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        client.JoinRandomRoom(kLevel1, 10);
        if (!PumpUntil(client, [&] { return joined || failed; }) || failed) {
            state.SkipWithError("the join failed");
            break;
        }
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(took);
        joins.push_back(took * 1e6);
        client.Disconnect();
        PumpUntil(client, [&] { return !client.connected() && !client.connecting(); });
    }
    hostIn = false;
    keepHost.join();
    if (!joins.empty()) {
        std::sort(joins.begin(), joins.end());
        state.counters["join_p50_us"] = joins[joins.size() / 2];
        state.counters["join_p99_us"] = joins[std::min(joins.size() - 1, joins.size() * 99 / 100)];
    }
    for (auto& server : servers) server->StopThread();
}

}  // namespace

BENCHMARK(BM_ClientJoin)->Arg(0)->Arg(1)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinRandom_InProcess)->ArgsProduct({{100, 10000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JoinRandom_Redis)->ArgsProduct({{100, 10000}, {0, 1}})->Unit(benchmark::kMicrosecond);
