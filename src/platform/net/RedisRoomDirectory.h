#pragma once
// The room directory of several server processes, kept in one Redis.
//
// Each room is a hash (its host process, game version, size, players, and its listed properties as
// typed text), kept in an "open" sorted set per game version while it has a free place, ordered by
// its id, which Redis hands out in creation order: the oldest room comes first. Every decision is
// one Lua script, and Redis runs scripts one at a time, so two processes can never both take the
// last place. A join random that picks a room of another process holds a place there for
// `ticketSeconds` under a random ticket; the player shows it at that process, which turns the
// held place into a taken one. A place held and never claimed frees itself.
//
// Each process beats a key that expires after `deadAfterSeconds`; every beat also clears away the
// rooms of processes whose key has expired, so a crashed process's rooms leave the lobby within a
// few seconds. A process that finds its own key gone (Redis restarted and lost everything, or the
// process stalled past its expiry) lists its rooms again under their ids. The calls are synchronous on the server's thread, with a short time-out; while Redis
// cannot be reached, joins and creations fail (rooms already running carry on), and the directory
// reconnects on its own.

#include <memory>
#include <string>
#include <vector>

#include "platform/net/RoomDirectory.h"

struct redisContext;
struct redisReply;

namespace engine::net {

struct RedisDirectoryOptions {
    std::string redisHost = "127.0.0.1";
    uint16_t redisPort = 6379;
    std::string advertise;  // "HOST:PORT" clients are sent to for this process's rooms; its identity too
    std::string prefix = "boulevard:";
    double ticketSeconds = 15;
    double heartbeatSeconds = 1;
    double deadAfterSeconds = 5;
    double timeoutSeconds = 1;  // for connecting and for every call
};

class RedisRoomDirectory final : public RoomDirectory {
  public:
    explicit RedisRoomDirectory(RedisDirectoryOptions options);
    ~RedisRoomDirectory() override;

    bool Open(std::string* error) override;
    uint32_t Create(const std::string& gameVersion, uint8_t maxPlayers, const Properties& listed) override;
    std::optional<RoomPlacement> JoinRandom(const std::string& gameVersion, const Properties& expected,
                                            uint8_t maxPlayers) override;
    bool Claim(uint32_t room, const std::string& ticket) override;
    void Left(uint32_t room) override;
    void Update(uint32_t room, const Properties& listed) override;
    bool Tick(double now) override;
    void Relist(const std::vector<HostedRoom>& rooms) override;
    void Close() override;

    // The typed text a property value is kept as ("i42", "f0.5", "b1", "sLevel_1").
    static std::string Encode(const PropertyValue& value);

  private:
    enum Script { kJoin, kClaim, kCreate, kLeave, kUpdate, kBeat, kBye, kRelist, kScriptCount };
    struct ReplyFree {
        void operator()(redisReply* r) const;
    };
    using Reply = std::unique_ptr<redisReply, ReplyFree>;

    bool Connect(std::string* error);
    void Disconnect(const std::string& why);
    // Runs a script with ARGV = prefix, then `args`; null when the call failed (logged).
    Reply Run(Script script, const std::vector<std::string>& args);
    Reply Command(const std::vector<std::string>& args);
    void AppendPairs(std::vector<std::string>& args, const Properties& props) const;

    RedisDirectoryOptions options_;
    redisContext* context_ = nullptr;
    std::string sha_[kScriptCount];
    std::string token_;  // this process's heartbeat value
    double lastBeat_ = -1e9;
    double lastConnectTry_ = -1e9;
    uint32_t highestId_ = 0;  // of the rooms this process made or listed
    bool opened_ = false;
};

}  // namespace engine::net
