// Feeds arbitrary bytes to the room server as if clients had sent them: Hello, join random,
// create, joining a held place, leave, room and player properties, object creation and
// destruction, streams, and whatever else arrives. Four peers without a connection speak; the first three have said a
// proper Hello, the fourth must say its own. The input is a run of chunks, each a selector byte
// (low two bits: the peer; bit 2: the stream channel), a 16-bit length and that many bytes (a
// short last chunk takes what is left).
//
// After every chunk the server's rooms, players and objects must agree with each other and with
// the limits (no room over-filled, no object without its owner, no table over its size), and
// everything the server said to each peer must read cleanly with the game's own client.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/net/RoomClient.h"
#include "platform/net/RoomServer.h"

namespace {

using namespace engine::net;

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "server_messages: %s\n", why.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetStderrEnabled(false);
        return true;
    }();
    (void)quiet;

    RoomServerOptions options;
    options.maxObjectsPerPeer = 4;  // small, so that the limit is reached
    RoomServer server(options);
    constexpr int kPeers = 4;
    std::vector<std::unique_ptr<RoomClient>> mirrors;
    for (int i = 0; i < kPeers; ++i) {
        mirrors.push_back(std::make_unique<RoomClient>());
        mirrors.back()->callbacks.disconnected = [i](DisconnectCause cause) {
            if (cause == DisconnectCause::ServerSentGarbage)
                Fail("the server sent peer " + std::to_string(i) + " something its client cannot read");
        };
        server.AddLocalPeer();
    }
    server.localSink = [&](int peer, int, const std::vector<uint8_t>& batch) {
        mirrors[static_cast<size_t>(peer)]->ReceiveForTests(batch.data(), batch.size());
    };
    for (int i = 0; i + 1 < kPeers; ++i) {
        Writer hello;
        hello.U8(static_cast<uint8_t>(MessageType::Hello));
        hello.U16(kProtocolVersion);
        hello.Text("2.0");
        std::vector<uint8_t> packet;
        AppendToBatch(packet, hello.bytes());
        server.ReceiveLocal(i, packet.data(), packet.size());
    }
    server.Flush();

    size_t at = 0;
    while (at < size) {
        const uint8_t selector = data[at++];
        size_t n = size - at;
        if (n >= 2) {
            const size_t want = static_cast<size_t>(data[at] | (data[at + 1] << 8));
            at += 2;
            n = std::min(want, size - at);
        } else {
            at = size;
            n = 0;
        }
        server.ReceiveLocal(selector & 3, data + at, n, (selector & 4) ? kStreamChannel : kControlChannel);
        at += n;
        server.Flush();
        std::string why;
        if (!server.CheckConsistency(&why)) Fail(why);
    }
    return 0;
}
