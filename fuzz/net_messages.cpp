// Feeds arbitrary bytes to the room service client as if a server had sent them (batches of
// messages of every kind: welcome, rooms, players, properties, objects, streams, refusals,
// redirects), then reads the same bytes as a car's synchronisation stream. Broken input is refused,
// never read past, and nothing non-finite comes out.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "multiplayer/NetworkStream.h"
#include "platform/core/Log.h"
#include "platform/net/PropertyRules.h"
#include "platform/net/RoomClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetStderrEnabled(false);
        return true;
    }();
    (void)quiet;
    {
        engine::net::RoomClient client;
        bool broke = false;
        client.callbacks.disconnected = [&](engine::net::DisconnectCause) { broke = true; };
        client.callbacks.objectCreated = [](const engine::net::NetObject& o) {
            const float pose[] = {o.pose.px, o.pose.py, o.pose.pz, o.pose.rx, o.pose.ry, o.pose.rz, o.pose.rw};
            for (float f : pose)
                if (!std::isfinite(f)) std::abort();
        };
        client.ReceiveForTests(data, size);
        // Whatever was taken as a room holds properties the rules can clean without failing hard.
        if (!broke && client.room()) {
            engine::net::Properties props = client.room()->props;
            std::string why;
            engine::net::CleanProperties(props, why);
        }
    }
    // The same bytes as a car's stream: thirteen values, the horn and the owner's clock.
    std::vector<uint8_t> bytes(data, data + size);
    NetworkStream s(bytes);
    float f = 0;
    bool b = false;
    engine::Vector3 v(0.f);
    engine::Quaternion q(1.f, 0.f, 0.f, 0.f);
    s.Receive(f);
    s.Receive(f);
    s.Receive(f);
    s.Receive(v);
    s.Receive(q);
    s.Receive(v);
    for (int i = 0; i < 6; ++i) s.Receive(b);
    s.Receive(f);
    s.Receive(b);  // the horn
    s.Receive(f);
    if (s.ok()) {
        if (!std::isfinite(f) || !std::isfinite(v.x) || !std::isfinite(q.w)) std::abort();
        if (std::fabs(glm::length(q) - 1.f) > 1e-3f) std::abort();  // rotations come out normalised
    }
    return 0;
}
