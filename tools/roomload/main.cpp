// boulevard-roomload: drives simulated players against the room server over real ENet
// connections on loopback and reports what the server costs and how fast it answers.
//
// Three runs, one after the other:
//   relay     N players in rooms of 10, each streaming a car's update 10 times a second for S
//             seconds: the server's CPU time (players per core), the relay latency seen by the
//             receivers (a send timestamp travels in each update), bytes per second per client.
//   join      join-random latency with R open rooms on the server. On the tool's own server the
//             rooms are opened by local peers (one ENet host holds at most 4095 connections), all
//             of them full but the newest few, so each join looks past nearly every room.
//   crowd     C clients ask at once for the one free place of a room: exactly one may get in.
//
// Bounded: at most 10000 players, 120 seconds of streaming, and the whole run ends by --max-wall.
// Loopback only: the tool starts its own server, or talks to one on 127.x.x.x / localhost.
// Exit status: 0 when every run worked (streams arrived, joins answered, no over-fill), 1 when
// one did not, 2 for bad flags, 3 when the run went past --max-wall.

#include <enet/enet.h>
#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "multiplayer/NetworkStream.h"
#include "platform/core/Log.h"
#include "platform/net/RoomServer.h"
#include "platform/net/Wire.h"

namespace {

using namespace engine::net;
using Clock = std::chrono::steady_clock;

constexpr int kMaxPlayers = 10000;
constexpr int kPlayersPerSocket = 4000;  // one ENet host holds at most 4095 connections
constexpr double kMaxStreamSeconds = 120;
constexpr int kRoomSize = 10;
constexpr double kStreamHz = 10;
// A car's update as NetworkCar writes it: the inputs, pose, velocity, six lamps, the throttle, the
// horn and the owner's clock.
size_t CarUpdateBytes() {
    NetworkStream s;
    for (int i = 0; i < 3; ++i) s.Send(0.f);
    s.Send(engine::Vector3(0.f));
    s.Send(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
    s.Send(engine::Vector3(0.f));
    for (int i = 0; i < 6; ++i) s.Send(false);
    s.Send(0.f);
    s.Send(false);
    s.Send(0.f);
    return s.bytes().size();
}
const char* kGameVersion = "load";

const char* kHelp =
    "Usage: boulevard-roomload [options]\n"
    "  --players N      simulated players streaming cars in rooms of 10 (default 1000, at most 10000;\n"
    "                   the tool's own server gets one port per 4000)\n"
    "  --seconds S      seconds of streaming measured, after one of warm-up (default 10, at most 120)\n"
    "  --rooms R        open rooms during the join run (default 10000, at most 20000; own server only)\n"
    "  --joins J        join-random requests measured (default 200, at most 1000)\n"
    "  --crowd C        clients asking at once for one free place (default 100, at most 1000)\n"
    "  --threads T      client threads (default 4, at most 16; at least one per 4000 players)\n"
    "  --batch-ms MS    the own server's longest read before it sends (default: the server's, 50)\n"
    "  --server H:P     use the server at H:P (loopback only) instead of starting one; run it with\n"
    "                   --max-per-address 0 --max-peers 4095\n"
    "  --ports N        the given server listens on N ports from P (its --ports; default 1)\n"
    "  --server-pid PID that server's process, for its CPU time\n"
    "  --max-wall S     the whole run ends by S seconds or exits 3 (default 300)\n"
    "  --help           this text\n";

double Seconds(Clock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

bool Loopback(const std::string& host) {
    if (host == "localhost") return true;
    ENetAddress a{};
    if (enet_address_set_host_ip(&a, host.c_str()) != 0) return false;
    return (ENET_NET_TO_HOST_32(a.host) >> 24) == 127;
}

// Latencies in 10 µs steps up to 1 s.
struct Histogram {
    std::vector<uint64_t> bins = std::vector<uint64_t>(100001, 0);
    uint64_t count = 0;
    void Add(double seconds) {
        const auto bin = static_cast<size_t>(std::clamp(seconds * 1e5, 0.0, 100000.0));
        ++bins[bin];
        ++count;
    }
    void Merge(const Histogram& o) {
        for (size_t i = 0; i < bins.size(); ++i) bins[i] += o.bins[i];
        count += o.count;
    }
    double Quantile(double q) const {
        if (count == 0) return NAN;
        const auto want = static_cast<uint64_t>(std::ceil(q * static_cast<double>(count)));
        uint64_t seen = 0;
        for (size_t i = 0; i < bins.size(); ++i) {
            seen += bins[i];
            if (seen >= want) return (static_cast<double>(i) + 1) * 1e-5;
        }
        return 1;
    }
};

struct Player {
    ENetPeer* peer = nullptr;
    int index = 0;          // in the whole run
    int32_t actor = 0;
    bool welcomed = false;
    bool refused = false;
    int joined = 0;         // 1 in a room, -1 join failed
    bool hasCar = false;
    double nextSend = 0;
    int64_t askedAt = 0;    // when the last join was sent
    std::string map;        // the room this player belongs in (relay run)
    bool leader = false;
};

// Players on one client host, serviced by one thread.
struct Swarm {
    ENetHost* host = nullptr;
    ENetAddress server{};  // the server port this swarm's players connect to
    double nextDue = 0;    // when the next of its players' updates is due
    std::vector<std::unique_ptr<Player>> players;
    Histogram latency;
    uint64_t streamsIn = 0, streamsOut = 0;
    Histogram joinLatency;
    ~Swarm() {
        if (host) enet_host_destroy(host);
    }
};

std::vector<uint8_t> Packet(const Writer& w) {
    std::vector<uint8_t> batch;
    AppendToBatch(batch, w.bytes());
    return batch;
}

void SendControl(Player& p, const Writer& w) {
    auto batch = Packet(w);
    enet_peer_send(p.peer, kControlChannel, enet_packet_create(batch.data(), batch.size(), ENET_PACKET_FLAG_RELIABLE));
}

void Handle(Swarm& s, Player& p, const uint8_t* data, size_t size) {
    std::vector<std::pair<const uint8_t*, size_t>> messages;
    if (!SplitBatch(data, size, messages)) return;
    const int64_t now = NowNs();
    for (auto [bytes, n] : messages) {
        Reader r(bytes, n);
        uint8_t t = 0;
        r.U8(t);
        switch (static_cast<MessageType>(t)) {
            case MessageType::Welcome:
                if (r.I32(p.actor)) p.welcomed = true;
                break;
            case MessageType::Joined:
                p.joined = 1;
                if (p.askedAt) s.joinLatency.Add(static_cast<double>(now - p.askedAt) * 1e-9);
                p.askedAt = 0;
                break;
            case MessageType::JoinRandomFailed:
                p.joined = -1;
                if (p.askedAt) s.joinLatency.Add(static_cast<double>(now - p.askedAt) * 1e-9);
                p.askedAt = 0;
                break;
            case MessageType::Instantiated: {
                int32_t owner = 0;
                if (r.I32(owner) && owner == p.actor) p.hasCar = true;
                break;
            }
            case MessageType::StreamFrom: {
                int32_t owner;
                uint32_t id;
                uint16_t len;
                int64_t sent;
                if (!r.I32(owner) || !r.U32(id) || !r.U16(len) || len < sizeof sent || r.left() < len) break;
                std::memcpy(&sent, bytes + (n - r.left()), sizeof sent);
                s.latency.Add(static_cast<double>(now - sent) * 1e-9);
                ++s.streamsIn;
                break;
            }
            case MessageType::Refused: p.refused = true; break;
            default: break;
        }
    }
}

// Services the swarm's host for up to `ms` milliseconds, handling what arrives.
void Pump(Swarm& s, int ms) {
    ENetEvent ev;
    int got = enet_host_service(s.host, &ev, static_cast<enet_uint32>(ms));
    while (got > 0) {
        auto* p = static_cast<Player*>(ev.peer->data);
        if (ev.type == ENET_EVENT_TYPE_CONNECT && p) {
            Writer hello;
            hello.U8(static_cast<uint8_t>(MessageType::Hello));
            hello.U16(kProtocolVersion);
            hello.Text(kGameVersion);
            SendControl(*p, hello);
        } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
            if (p) Handle(s, *p, ev.packet->data, ev.packet->dataLength);
            enet_packet_destroy(ev.packet);
        } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT && p) {
            p->refused = true;
            p->peer = nullptr;
        }
        got = enet_host_check_events(s.host, &ev);
    }
}

// Runs `step` on every swarm's thread until it returns true for all of them or `seconds` pass.
bool RunSwarms(std::vector<std::unique_ptr<Swarm>>& swarms, double seconds, const std::function<bool(Swarm&)>& step) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (auto& s : swarms)
        threads.emplace_back([&, sw = s.get()] {
            bool finished = false;
            while (Clock::now() < until) {
                finished = step(*sw);
                if (finished) break;
            }
            if (finished) ++done;
        });
    for (auto& t : threads) t.join();
    return done == static_cast<int>(swarms.size());
}

bool Connect(std::vector<std::unique_ptr<Swarm>>& swarms, const std::vector<ENetAddress>& servers, int count, int threads,
             int firstIndex) {
    swarms.clear();
    for (int t = 0; t < threads; ++t) {
        swarms.push_back(std::make_unique<Swarm>());
        swarms.back()->server = servers[static_cast<size_t>(t) % servers.size()];
    }
    // Whole rooms stay on one thread, so that a room's leader and members can wait for each other.
    for (int i = 0; i < count; ++i) {
        Swarm& s = *swarms[static_cast<size_t>((i / kRoomSize) % threads)];
        auto p = std::make_unique<Player>();
        p->index = firstIndex + i;
        s.players.push_back(std::move(p));
    }
    for (auto& s : swarms) {
        if (s->players.empty()) continue;
        s->host = enet_host_create(nullptr, s->players.size(), 2, 0, 0);
        if (!s->host) {
            std::fprintf(stderr, "roomload: cannot open a client socket\n");
            return false;
        }
        s->host->maximumPacketSize = kMaxPacketBytes;
        // A busy server's sends come in bursts; the default 256 KB holds a few hundred datagrams.
        enet_socket_set_option(s->host->socket, ENET_SOCKOPT_RCVBUF, 4 << 20);
    }
    swarms.erase(std::remove_if(swarms.begin(), swarms.end(), [](auto& s) { return s->players.empty(); }), swarms.end());
    // Connections are opened a few at a time so that the handshakes do not all collide.
    return RunSwarms(swarms, 60, [&](Swarm& s) {
        int opening = 0;
        bool all = true;
        for (auto& p : s.players) {
            if (!p->peer && !p->welcomed && opening < 50) {
                p->peer = enet_host_connect(s.host, &s.server, 2, kProtocolVersion);
                if (p->peer) {
                    p->peer->data = p.get();
                    enet_peer_timeout(p->peer, 0, 5000, 15000);
                }
                ++opening;
            } else if (p->peer && !p->welcomed) {
                ++opening;
            }
            all = all && p->welcomed;
        }
        Pump(s, 2);
        return all;
    });
}

void DisconnectAll(std::vector<std::unique_ptr<Swarm>>& swarms) {
    for (auto& s : swarms) {
        for (auto& p : s->players)
            if (p->peer) enet_peer_disconnect(p->peer, 0);
        const auto until = Clock::now() + std::chrono::milliseconds(500);
        while (Clock::now() < until) Pump(*s, 5);
    }
    swarms.clear();
}

Writer Message(MessageType t) {
    Writer w;
    w.U8(static_cast<uint8_t>(t));
    return w;
}

Writer CreateRoom(const Properties& props, const std::vector<std::string>& keys, uint8_t maxPlayers) {
    Writer w = Message(MessageType::CreateRoom);
    w.Props(props);
    w.U8(static_cast<uint8_t>(keys.size()));
    for (const auto& k : keys) w.Text(k);
    w.U8(maxPlayers);
    return w;
}

Writer JoinRandom(const Properties& expected, uint8_t maxPlayers) {
    Writer w = Message(MessageType::JoinRandom);
    w.Props(expected);
    w.U8(maxPlayers);
    return w;
}

// The machine's count of datagrams dropped because a socket's receive buffer was full.
uint64_t UdpReceiveBufferErrors() {
    std::ifstream in("/proc/net/snmp");
    std::string names, values, line;
    while (std::getline(in, line)) {
        if (line.rfind("Udp: ", 0) != 0) continue;
        if (names.empty()) names = line;
        else values = line;
    }
    std::istringstream n(names), v(values);
    std::string name, value;
    while (n >> name && v >> value)
        if (name == "RcvbufErrors") return std::strtoull(value.c_str(), nullptr, 10);
    return 0;
}

// CPU seconds spent by the server so far.
struct ServerCpu {
    pthread_t thread{};
    bool own = false;
    int pid = 0;
    double Read() const {
        if (own) {
            clockid_t id;
            timespec ts{};
            if (pthread_getcpuclockid(thread, &id) != 0 || clock_gettime(id, &ts) != 0) return NAN;
            return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
        }
        if (pid <= 0) return NAN;
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        if (close == std::string::npos) return NAN;
        std::istringstream fields(text.substr(close + 2));
        std::string f;
        double utime = NAN, stime = NAN;
        for (int i = 3; i <= 15 && fields >> f; ++i) {
            if (i == 14) utime = std::atof(f.c_str());
            if (i == 15) stime = std::atof(f.c_str());
        }
        return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
};

struct Options {
    int players = 1000;
    double seconds = 10;
    int rooms = 10000;
    int joins = 200;
    int crowd = 100;
    int threads = 4;
    std::string host = "127.0.0.1";
    uint16_t port = 0;
    int serverPid = 0;
    int ports = 1;
    double batchMs = -1;  // the server's own default
    double maxWall = 300;
};

bool Number(const char* text, double lo, double hi, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == 0 && end != text && out >= lo && out <= hi;
}

int g_failures = 0;
void Check(bool ok, const std::string& what) {
    if (!ok) {
        std::printf("FAILED: %s\n", what.c_str());
        ++g_failures;
    }
}

void Aim(const char* name, double value, double aim, bool atMost) {
    const bool met = atMost ? value <= aim : value >= aim;
    std::printf("aim %s: %s\n", name, std::isnan(value) ? "not measured" : met ? "met" : "not met");
}

void RelayRun(const Options& o, const std::vector<ENetAddress>& server, const ServerCpu& cpu, const RoomServer* own) {
    std::vector<std::unique_ptr<Swarm>> swarms;
    const auto started = Clock::now();
    if (!Connect(swarms, server, o.players, o.threads, 0)) {
        Check(false, "relay: every player connects and is welcomed");
        DisconnectAll(swarms);
        return;
    }
    std::printf("relay connect: %.2f s for %d players\n", std::chrono::duration<double>(Clock::now() - started).count(),
                o.players);
    // Rooms: each tenth player opens one, the others join it by its map; then everyone makes a car.
    const bool seated = RunSwarms(swarms, 60, [&](Swarm& s) {
        bool all = true;
        for (size_t i = 0; i < s.players.size(); ++i) {
            Player& p = *s.players[i];
            if (p.map.empty()) {
                p.map = "Load_" + std::to_string(p.index / kRoomSize);
                p.leader = p.index % kRoomSize == 0;
                if (p.leader)
                    SendControl(p, CreateRoom({{"room_type", int32_t{1}}, {"room_map", p.map}}, {"room_map"}, kRoomSize));
            }
            const Player& leader = *s.players[i - static_cast<size_t>(p.index % kRoomSize)];
            if (!p.leader && p.joined <= 0 && leader.joined == 1 && !p.askedAt) {
                p.askedAt = NowNs();
                SendControl(p, JoinRandom({{"room_map", p.map}}, kRoomSize));
            }
            if (p.joined == 1 && !p.hasCar && !p.nextSend) {
                Writer w = Message(MessageType::Instantiate);
                w.U32(1);
                w.Text("Car");
                w.PoseOf(Pose{});
                w.Bytes({});
                SendControl(p, w);
                p.nextSend = 1;  // asked
            }
            if (p.joined == -1) p.joined = 0;  // the room was not there yet: ask again
            all = all && p.hasCar;
        }
        enet_host_flush(s.host);
        Pump(s, 2);
        return all;
    });
    Check(seated, "relay: every player is seated in a room of 10 with a car");
    if (!seated) {
        DisconnectAll(swarms);
        return;
    }

    std::mt19937 rng(7);
    std::uniform_real_distribution<double> phase(0, 1 / kStreamHz);
    const double t0 = Seconds(Clock::now());
    for (auto& s : swarms)
        for (auto& p : s->players) p->nextSend = t0 + phase(rng);

    std::vector<uint8_t> payload(CarUpdateBytes(), 0);
    auto stream = [&](double seconds) {
        RunSwarms(swarms, seconds, [&](Swarm& s) {
            double now = Seconds(Clock::now());
            if (now >= s.nextDue) {
                double next = now + 1 / kStreamHz;
                std::vector<uint8_t> local = payload;
                for (auto& p : s.players) {
                    if (!p->peer) continue;
                    if (p->nextSend <= now) {
                        const int64_t ts = NowNs();
                        std::memcpy(local.data(), &ts, sizeof ts);
                        Writer w = Message(MessageType::Stream);
                        w.U32(1);
                        w.Bytes(local);
                        auto batch = Packet(w);
                        enet_peer_send(p->peer, kStreamChannel, enet_packet_create(batch.data(), batch.size(), 0));
                        ++s.streamsOut;
                        p->nextSend += 1 / kStreamHz;
                        if (p->nextSend < now) p->nextSend = now + 1 / kStreamHz;  // fell behind: no burst
                    }
                    next = std::min(next, p->nextSend);
                }
                enet_host_flush(s.host);
                s.nextDue = next;
                now = Seconds(Clock::now());
            }
            // Reads what came, then sleeps a fifth of a millisecond. A client asleep on its socket
            // would be woken by the server's thread for each datagram on loopback (measured: 38 %
            // of the server's time at 4,000 players), work a real server never does for players on
            // other machines; spinning instead would take the cores the server needs. A reading
            // may therefore come up to ~0.2 ms after the datagram arrived, which the latency
            // includes.
            Pump(s, 0);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            return false;
        });
    };
    stream(1.0);  // warm-up
    for (auto& s : swarms) {
        s->latency = Histogram{};
        s->streamsIn = s->streamsOut = 0;
        s->host->totalSentData = s->host->totalReceivedData = 0;
        s->host->totalSentPackets = s->host->totalReceivedPackets = 0;
    }
    const uint64_t handled0 = own ? own->stats().messages : 0;
    const uint64_t relayed0 = own ? own->stats().relayed : 0;
    const uint64_t overflow0 = UdpReceiveBufferErrors();
    const double cpu0 = cpu.Read();
    const auto w0 = Clock::now();
    rusage ru0{};
    getrusage(RUSAGE_SELF, &ru0);
    stream(o.seconds);
    const double wall = std::chrono::duration<double>(Clock::now() - w0).count();
    const double cpuUsed = cpu.Read() - cpu0;
    const uint64_t handled = own ? own->stats().messages - handled0 : 0;
    const uint64_t relayed = own ? own->stats().relayed - relayed0 : 0;
    const uint64_t overflow = UdpReceiveBufferErrors() - overflow0;

    Histogram all;
    uint64_t in = 0, out = 0, down = 0, up = 0, downPackets = 0, upPackets = 0;
    for (auto& s : swarms) {
        all.Merge(s->latency);
        in += s->streamsIn;
        out += s->streamsOut;
        down += s->host->totalReceivedData;
        up += s->host->totalSentData;
        downPackets += s->host->totalReceivedPackets;
        upPackets += s->host->totalSentPackets;
    }
    const double n = o.players;
    const double expected = static_cast<double>(out) * (kRoomSize - 1);
    std::printf("relay players: %d in %d rooms, %.0f updates/s each of %zu bytes, %.1f s measured\n", o.players,
                o.players / kRoomSize, kStreamHz, CarUpdateBytes(), wall);
    std::printf("relay updates: %" PRIu64 " sent, %" PRIu64 " received of %.0f expected (%.2f %%)\n", out, in, expected,
                expected > 0 ? 100.0 * static_cast<double>(in) / expected : 0.0);
    // Where updates go missing: before the server (its socket full, or ENet's throttle on the
    // sender dropping unreliable packets while round trips grow), or after it.
    if (own)
        std::printf("relay server handled: %" PRIu64 " messages (updates reaching the server), relayed %" PRIu64
                    " updates to receivers\n",
                    handled, relayed);
    std::printf("relay datagrams dropped by full UDP receive buffers (whole machine): %" PRIu64 "\n", overflow);
    std::printf("relay server cpu: %.3f s over %.1f s (%.1f %% of a core)\n", cpuUsed, wall, 100 * cpuUsed / wall);
    const double perCore = cpuUsed > 0 ? n / (cpuUsed / wall) : NAN;
    std::printf("relay players per core: %.0f\n", perCore);
    // What one update and one datagram cost the server: comparable between loads and batch times.
    std::printf("relay server cost: %.2f us per update delivered, %.2f us per datagram to a client, %.1f updates per datagram\n",
                in > 0 ? cpuUsed * 1e6 / static_cast<double>(in) : NAN,
                downPackets > 0 ? cpuUsed * 1e6 / static_cast<double>(downPackets) : NAN,
                downPackets > 0 ? static_cast<double>(in) / static_cast<double>(downPackets) : NAN);
    const double p50 = all.Quantile(0.5), p99 = all.Quantile(0.99), p999 = all.Quantile(0.999);
    std::printf("relay latency ms: p50 %.3f p99 %.3f p99.9 %.3f\n", p50 * 1e3, p99 * 1e3, p999 * 1e3);
    // ENet's counts are UDP payload; each datagram also carries 28 bytes of IPv4 and UDP headers.
    const double downRate = static_cast<double>(down) / wall / n, upRate = static_cast<double>(up) / wall / n;
    std::printf("relay bytes/s per client: down %.0f up %.0f (UDP payload); with IP+UDP headers down %.0f up %.0f\n",
                downRate, upRate, (static_cast<double>(down) + 28.0 * static_cast<double>(downPackets)) / wall / n,
                (static_cast<double>(up) + 28.0 * static_cast<double>(upPackets)) / wall / n);
    std::printf("relay datagrams/s per client: down %.1f up %.1f\n", static_cast<double>(downPackets) / wall / n,
                static_cast<double>(upPackets) / wall / n);
    Check(in > 0 && static_cast<double>(in) >= 0.9 * expected, "relay: at least 90 % of the updates reach the room");
    Aim("players per core >= 10000", perCore, 10000, false);
    Aim("relay p99 <= 2 ms", p99 * 1e3, 2, true);
    Aim("down <= 8 KB/s per client", downRate, 8192, true);
    rusage ru1{};
    getrusage(RUSAGE_SELF, &ru1);
    (void)ru1;
    DisconnectAll(swarms);
}

void JoinRun(const Options& o, const std::vector<ENetAddress>& server, RoomServer* own, int openRooms) {
    std::vector<std::unique_ptr<Swarm>> swarms;
    if (!Connect(swarms, server, o.joins, 1, 0)) {
        Check(false, "join: every joiner connects");
        DisconnectAll(swarms);
        return;
    }
    const Properties kind{{"room_type", int32_t{1}}, {"room_map", std::string("Level_1")}};
    if (!own) {
        // Someone else's server: the rooms are what real clients can hold; one opens a room.
        SendControl(*swarms[0]->players[0], CreateRoom(kind, {"room_type", "room_map"}, kRoomSize));
    }
    Swarm& s = *swarms[0];
    size_t next = own ? 0 : 1;
    auto lastAsk = Clock::now() - std::chrono::seconds(1);
    RunSwarms(swarms, 60, [&](Swarm& sw) {
        // One join every 5 ms: the latency of a join on its own, not of a queue of them.
        if (next < sw.players.size() && Clock::now() - lastAsk >= std::chrono::milliseconds(5)) {
            Player& p = *sw.players[next++];
            p.askedAt = NowNs();
            SendControl(p, JoinRandom(kind, kRoomSize));
            enet_host_flush(sw.host);
            lastAsk = Clock::now();
        }
        Pump(sw, 1);
        for (size_t i = own ? 0 : 1; i < sw.players.size(); ++i)
            if (sw.players[i]->joined == 0) return false;
        return true;
    });
    int joined = 0, failed = 0;
    for (size_t i = own ? 0 : 1; i < s.players.size(); ++i) {
        joined += s.players[i]->joined == 1;
        failed += s.players[i]->joined == -1;
    }
    std::printf("join rooms open: %d\n", openRooms);
    std::printf("join answers: %d joined, %d no match, of %zu asked\n", joined, failed, s.players.size() - (own ? 0 : 1));
    const double p50 = s.joinLatency.Quantile(0.5), p99 = s.joinLatency.Quantile(0.99);
    std::printf("join latency ms: p50 %.3f p99 %.3f\n", p50 * 1e3, p99 * 1e3);
    Check(joined + failed == static_cast<int>(s.players.size() - (own ? 0 : 1)), "join: every request is answered");
    Check(joined > 0, "join: the open rooms take joiners");
    Aim("join p99 <= 50 ms", p99 * 1e3, 50, true);
    DisconnectAll(swarms);
}

void CrowdRun(const Options& o, const std::vector<ENetAddress>& server) {
    std::vector<std::unique_ptr<Swarm>> swarms;
    const int seated = kRoomSize - 1;
    if (!Connect(swarms, server, seated + o.crowd, 1, 0)) {
        Check(false, "crowd: everyone connects");
        DisconnectAll(swarms);
        return;
    }
    Swarm& s = *swarms[0];
    const Properties kind{{"room_type", int32_t{1}}, {"room_map", std::string("Crowd")}};
    SendControl(*s.players[0], CreateRoom(kind, {"room_type", "room_map"}, kRoomSize));
    // The room's first nine, one after the other.
    bool ready = RunSwarms(swarms, 20, [&](Swarm& sw) {
        for (int i = 1; i < seated; ++i) {
            Player& p = *sw.players[static_cast<size_t>(i)];
            if (sw.players[static_cast<size_t>(i - 1)]->joined == 1 && p.joined == 0 && !p.askedAt) {
                p.askedAt = NowNs();
                SendControl(p, JoinRandom(kind, kRoomSize));
            }
            if (p.joined == -1) return true;  // someone else's room got in the way
        }
        enet_host_flush(sw.host);
        Pump(sw, 1);
        return sw.players[static_cast<size_t>(seated - 1)]->joined != 0;
    });
    ready = ready && s.players[static_cast<size_t>(seated - 1)]->joined == 1;
    Check(ready, "crowd: nine players fill nine places of ten");
    if (ready) {
        for (int i = seated; i < seated + o.crowd; ++i) SendControl(*s.players[static_cast<size_t>(i)], JoinRandom(kind, kRoomSize));
        enet_host_flush(s.host);
        RunSwarms(swarms, 20, [&](Swarm& sw) {
            Pump(sw, 1);
            for (int i = seated; i < seated + o.crowd; ++i)
                if (sw.players[static_cast<size_t>(i)]->joined == 0) return false;
            return true;
        });
        int in = 0, out = 0;
        for (int i = seated; i < seated + o.crowd; ++i) {
            in += s.players[static_cast<size_t>(i)]->joined == 1;
            out += s.players[static_cast<size_t>(i)]->joined == -1;
        }
        std::printf("crowd: %d asked at once for 1 free place: %d got in, %d no match\n", o.crowd, in, out);
        Check(in == 1 && out == o.crowd - 1, "crowd: exactly one of the crowd gets the free place");
    }
    DisconnectAll(swarms);
}

// Opens `rooms` rooms of ten with local peers: all full but the newest `free` ones, which hold
// one player each. Each room is filled right after it opens, while it is the only one with room.
int OpenIdleRooms(RoomServer& server, int rooms, int free) {
    std::vector<uint8_t> hello;
    {
        Writer w = Message(MessageType::Hello);
        w.U16(kProtocolVersion);
        w.Text(kGameVersion);
        AppendToBatch(hello, w.bytes());
    }
    const Properties kind{{"room_type", int32_t{1}}, {"room_map", std::string("Level_1")}};
    for (int r = 0; r < rooms; ++r) {
        // Each room is told apart by a key of its own, so that filling it finds it and no other.
        Properties props = kind;
        props["fill"] = int32_t{r};
        const int players = r < rooms - free ? kRoomSize : 1;
        for (int i = 0; i < players; ++i) {
            const int peer = server.AddLocalPeer();
            server.ReceiveLocal(peer, hello.data(), hello.size());
            std::vector<uint8_t> packet;
            AppendToBatch(packet, (i == 0 ? CreateRoom(props, {"room_type", "room_map", "fill"}, kRoomSize)
                                          : JoinRandom({{"fill", int32_t{r}}}, kRoomSize))
                                      .bytes());
            server.ReceiveLocal(peer, packet.data(), packet.size());
        }
        server.Flush();
    }
    return static_cast<int>(server.stats().rooms);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "roomload: %s needs a value (see --help)\n", a.c_str());
            return 2;
        }
        const char* v = argv[++i];
        double d = 0;
        if (a == "--players" && Number(v, kRoomSize, kMaxPlayers, d)) o.players = static_cast<int>(d) / kRoomSize * kRoomSize;
        else if (a == "--seconds" && Number(v, 0.5, kMaxStreamSeconds, d)) o.seconds = d;
        else if (a == "--rooms" && Number(v, 0, 20000, d)) o.rooms = static_cast<int>(d);
        else if (a == "--joins" && Number(v, 1, 1000, d)) o.joins = static_cast<int>(d);
        else if (a == "--crowd" && Number(v, 2, 1000, d)) o.crowd = static_cast<int>(d);
        else if (a == "--threads" && Number(v, 1, 16, d)) o.threads = static_cast<int>(d);
        else if (a == "--server-pid" && Number(v, 1, 1e9, d)) o.serverPid = static_cast<int>(d);
        else if (a == "--ports" && Number(v, 1, 16, d)) o.ports = static_cast<int>(d);
        else if (a == "--batch-ms" && Number(v, 0, 100, d)) o.batchMs = d;
        else if (a == "--max-wall" && Number(v, 5, 3600, d)) o.maxWall = d;
        else if (a == "--server") {
            const std::string s = v;
            const auto colon = s.rfind(':');
            if (colon == std::string::npos || !Number(s.c_str() + colon + 1, 1, 65535, d)) {
                std::fprintf(stderr, "roomload: --server wants HOST:PORT\n");
                return 2;
            }
            o.host = s.substr(0, colon);
            o.port = static_cast<uint16_t>(d);
            if (!Loopback(o.host)) {
                std::fprintf(stderr, "roomload: %s is not a loopback address; this tool only loads a server on this machine\n",
                             o.host.c_str());
                return 2;
            }
        } else {
            std::fprintf(stderr, "roomload: bad option or value: %s %s (see --help)\n", a.c_str(), v);
            return 2;
        }
    }
    if (o.port != 0 && o.port + o.ports - 1 > 65535) {
        std::fprintf(stderr, "roomload: --ports %d from port %u goes past 65535\n", o.ports, o.port);
        return 2;
    }
    engine::Log::SetMinLevel(engine::LogLevel::Warning);
    if (enet_initialize() != 0) {
        std::fprintf(stderr, "roomload: the network library could not start\n");
        return 1;
    }
    // The whole run is bounded, whatever the server does.
    std::thread([max = o.maxWall] {
        std::this_thread::sleep_for(std::chrono::duration<double>(max));
        std::fprintf(stderr, "roomload: still running after %.0f s; giving up\n", max);
        std::fflush(stdout);
        std::_Exit(3);
    }).detach();

    std::unique_ptr<RoomServer> own;
    std::thread serverThread;
    std::atomic<bool> stop{false};
    ServerCpu cpu;
    // Each client host holds at most 4095 connections too.
    o.threads = std::max(o.threads, (o.players + kPlayersPerSocket - 1) / kPlayersPerSocket);
    ENetAddress address{};
    enet_address_set_host(&address, o.host.c_str());
    std::vector<ENetAddress> servers;
    if (o.port == 0) {
        RoomServerOptions so;
        so.bindAddress = "127.0.0.1";
        so.maxPeers = 4095;
        so.maxPeersPerAddress = 0;  // every simulated player comes from loopback
        so.sockets = static_cast<size_t>((o.players + kPlayersPerSocket - 1) / kPlayersPerSocket);
        if (o.batchMs >= 0) so.batchSeconds = o.batchMs / 1000;
        own = std::make_unique<RoomServer>(so);
        std::string error;
        if (!own->Start(&error)) {
            std::fprintf(stderr, "roomload: %s\n", error.c_str());
            return 1;
        }
        for (uint16_t port : own->ports()) {
            address.port = port;
            servers.push_back(address);
        }
        cpu.own = true;
    } else {
        for (int i = 0; i < o.ports; ++i) {
            address.port = static_cast<uint16_t>(o.port + i);
            servers.push_back(address);
        }
        cpu.pid = o.serverPid;
    }
    auto startServer = [&] {
        if (!own) return;
        stop = false;
        // The same loop as boulevard-rooms.
        serverThread = std::thread([&] {
            pthread_setname_np(pthread_self(), "rooms-server");
            while (!stop) own->Service(10);
        });
        cpu.thread = serverThread.native_handle();
    };
    auto stopServer = [&] {
        if (!own) return;
        stop = true;
        if (serverThread.joinable()) serverThread.join();
    };

    std::printf("server: %s:%u (%s; %zu port%s)\n", o.host.c_str(), servers.front().port,
                own ? "started by this tool" : "given", servers.size(), servers.size() > 1 ? "s" : "");
    startServer();
    RelayRun(o, servers, cpu, own.get());
    CrowdRun(o, servers);
    int openRooms = 1;
    if (own && o.rooms > 0) {
        stopServer();  // the local peers are fed on this thread
        const auto t = Clock::now();
        openRooms = OpenIdleRooms(*own, o.rooms, std::min(o.rooms, std::max(1, o.joins / (kRoomSize - 1) + 1)));
        std::printf("join setup: %d rooms opened in %.2f s\n", openRooms, std::chrono::duration<double>(Clock::now() - t).count());
        startServer();
    }
    JoinRun(o, servers, own.get(), openRooms);
    stopServer();
    if (own) {
        const auto st = own->stats();
        std::printf("server dropped peers: %" PRIu64 "\n", st.dropped);
        std::string why;
        Check(own->CheckConsistency(&why), "server consistent afterwards: " + why);
    }
    std::printf("result: %s\n", g_failures == 0 ? "ok" : "FAILED");
    std::fflush(stdout);
    std::_Exit(g_failures == 0 ? 0 : 1);
}
