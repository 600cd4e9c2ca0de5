// boulevard-rooms: the stand-alone room server for online free ride.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/Log.h"
#include "platform/net/RoomServer.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

const char* kHelp =
    "Usage: boulevard-rooms [options]\n"
    "  --bind ADDRESS        address to listen on (default 0.0.0.0, every interface)\n"
    "  --port N              UDP port (default 7777)\n"
    "  --max-peers N         connections held at once (default 4000)\n"
    "  --max-per-address N   connections held at once from one address (default 32; 0: no limit)\n"
    "  --peer-timeout S      seconds of silence before a peer is dropped (default 8)\n"
    "  --message-rate N      messages a second a peer may send, sustained (default 600; bursts of twice that)\n"
    "  --log-level LEVEL     debug, info, warning or error (default info)\n"
    "  --help                this text\n";

bool Number(const char* text, double lo, double hi, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == 0 && end != text && out >= lo && out <= hi;
}

}  // namespace

int main(int argc, char** argv) {
    engine::net::RoomServerOptions o;
    o.bindAddress = "0.0.0.0";
    o.port = 7777;
    engine::LogLevel level = engine::LogLevel::Info;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "boulevard-rooms: %s needs a value (see --help)\n", a.c_str());
            return 2;
        }
        const char* v = argv[++i];
        double d = 0;
        if (a == "--bind") {
            o.bindAddress = v;
        } else if (a == "--port" && Number(v, 1, 65535, d)) {
            o.port = static_cast<uint16_t>(d);
        } else if (a == "--max-peers" && Number(v, 1, 4095, d)) {
            o.maxPeers = static_cast<size_t>(d);
        } else if (a == "--max-per-address" && Number(v, 0, 4095, d)) {
            o.maxPeersPerAddress = static_cast<size_t>(d);
        } else if (a == "--peer-timeout" && Number(v, 1, 60, d)) {
            o.peerTimeoutSeconds = d;
        } else if (a == "--message-rate" && Number(v, 1, 100000, d)) {
            o.messagesPerSecond = d;
            o.messageBurst = 2 * d;
        } else if (a == "--log-level" && engine::ParseLogLevel(v, level)) {
        } else {
            std::fprintf(stderr, "boulevard-rooms: bad option or value: %s %s (see --help)\n", a.c_str(), v);
            return 2;
        }
    }
    engine::Log::SetMinLevel(level);
    engine::net::RoomServer server(o);
    std::string error;
    if (!server.Start(&error)) {
        engine::Log::Error("boulevard-rooms: " + error);
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop) server.Service(10);
    const auto s = server.stats();
    engine::Log::Info("boulevard-rooms: stopping with " + std::to_string(s.peers) + " peers in " +
                      std::to_string(s.rooms) + " rooms");
    server.Stop();
    return 0;
}
