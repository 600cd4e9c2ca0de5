// boulevard-rooms: the stand-alone room server for online free ride.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/net/RedisRoomDirectory.h"
#include "platform/net/RoomServer.h"

namespace {

// The handler writes this and the service loop reads it. volatile sig_atomic_t is the type that
// C++ allows a signal handler to share with the code it interrupts.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// The limits and defaults in this text are typed by hand. The 4095 peers and 16 ports, for
// instance, appear again in main's checks, so change both places together.
const char* kHelp =
    "Usage: boulevard-rooms [options]\n"
    "  --bind ADDRESS        address to listen on (default 0.0.0.0, every interface)\n"
    "  --port N              UDP port (default 7777)\n"
    "  --max-peers N         connections held at once on each port (default 4000, at most 4095)\n"
    "  --ports N             listen on N consecutive UDP ports from --port, one lobby for all; a\n"
    "                        server for more than 4095 players needs several (default 1, at most 16)\n"
    "  --batch-ms MS         the longest one tick reads before sending what it read (default 50): a\n"
    "                        saturated server packs more updates into each datagram, and answers\n"
    "                        later; one that keeps up sends as soon as its sockets are empty\n"
    "  --max-per-address N   connections held at once from one address (default 32; 0: no limit)\n"
    "  --peer-timeout S      seconds of silence before a peer is dropped (default 8)\n"
    "  --message-rate N      messages a second a peer may send, sustained (default 600; bursts of twice that)\n"
    "  --log-level LEVEL     debug, info, warning or error (default info)\n"
    "  --redis HOST:PORT     share one lobby with the other servers using this Redis: join random\n"
    "                        picks the oldest matching room on any of them, and a player whose room\n"
    "                        is on another server is sent there (needs --advertise)\n"
    "  --advertise HOST:PORT the address players are sent to for this server's rooms (with --redis;\n"
    "                        each server its own)\n"
    "  --help                this text\n"
    "Without --redis the server's lobby is its own and nothing else is needed.\n";

// Accepts text only if strtod uses all of it: "50ms" stops at the m, and an empty string leaves
// `end` at the start. NaN is refused too, since it fails both range comparisons. `out` is written
// even when the result is false.
bool Number(const char* text, double lo, double hi, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == 0 && end != text && out >= lo && out <= hi;
}

}  // namespace

// Reads the options, starts the server and services it until a signal arrives. Exit code 2 means a
// refused command line, and 1 a server that could not start.
int main(int argc, char** argv) {
    engine::net::RoomServerOptions o;
    o.bindAddress = "0.0.0.0";
    o.port = 7777;
    engine::LogLevel level = engine::LogLevel::Info;
    std::string redis, advertise;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        // Every option other than help takes a value, so one check here serves them all. Help is
        // handled first because it stands alone.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "boulevard-rooms: %s needs a value (see --help)\n", a.c_str());
            return 2;
        }
        const char* v = argv[++i];
        double d = 0;
        // `host` and `port` only receive the result of checking an address. The text itself is
        // what gets stored, and the Redis address is split again below.
        std::string host;
        uint16_t port = 0;
        // A known option with a bad value fails its own condition and falls through to the last
        // branch, so "--port 0" and an unknown option give the same message.
        if (a == "--bind") {
            o.bindAddress = v;
        } else if (a == "--port" && Number(v, 1, 65535, d)) {
            o.port = static_cast<uint16_t>(d);
        } else if (a == "--max-peers" && Number(v, 1, 4095, d)) {
            o.maxPeers = static_cast<size_t>(d);
        } else if (a == "--ports" && Number(v, 1, 16, d)) {
            o.sockets = static_cast<size_t>(d);
        } else if (a == "--batch-ms" && Number(v, 0, 100, d)) {
            // The option is in milliseconds and the field in seconds: 50 becomes 0.05.
            o.batchSeconds = d / 1000;
        } else if (a == "--max-per-address" && Number(v, 0, 4095, d)) {
            o.maxPeersPerAddress = static_cast<size_t>(d);
        } else if (a == "--peer-timeout" && Number(v, 1, 60, d)) {
            o.peerTimeoutSeconds = d;
        } else if (a == "--message-rate" && Number(v, 1, 100000, d)) {
            o.messagesPerSecond = d;
            // The burst follows the rate, so --message-rate 600 allows bursts of 1200. A new rate
            // must set both fields.
            o.messageBurst = 2 * d;
        } else if (a == "--log-level" && engine::ParseLogLevel(v, level)) {
        } else if (a == "--redis" && engine::net::ParseHostPort(v, host, port)) {
            redis = v;
        } else if (a == "--advertise" && engine::net::ParseHostPort(v, host, port)) {
            advertise = v;
        } else {
            std::fprintf(stderr, "boulevard-rooms: bad option or value: %s %s (see --help)\n", a.c_str(), v);
            return 2;
        }
    }
    // True when exactly one of the two was given; both or neither is accepted.
    if (redis.empty() != advertise.empty()) {
        std::fprintf(stderr, "boulevard-rooms: --redis and --advertise go together (see --help)\n");
        return 2;
    }
    engine::Log::SetMinLevel(level);
    // Stays null without --redis, and the server then keeps a lobby of its own.
    std::unique_ptr<engine::net::RoomDirectory> directory;
    if (!redis.empty()) {
        engine::net::RedisDirectoryOptions d;
        // The result needs no test, because this same text passed ParseHostPort in the option
        // loop.
        engine::net::ParseHostPort(redis, d.redisHost, d.redisPort);
        d.advertise = advertise;
        directory = std::make_unique<engine::net::RedisRoomDirectory>(d);
    }
    // The server takes ownership of the directory, so `directory` is empty from here on.
    engine::net::RoomServer server(o, std::move(directory));
    std::string error;
    if (!server.Start(&error)) {
        engine::Log::Error("boulevard-rooms: " + error);
        return 1;
    }
    // Installed once the server has started; until then a signal has its default effect and ends
    // the process. Afterwards it sets the flag, which the loop reads between calls to Service.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop) server.Service(10);
    // Read before Stop, so that the log line reports the peers and rooms present when the signal
    // came.
    const auto s = server.stats();
    engine::Log::Info("boulevard-rooms: stopping with " + std::to_string(s.peers) + " peers in " +
                      std::to_string(s.rooms) + " rooms");
    server.Stop();
    return 0;
}
