#pragma once
// The room directory: what the lobby knows of every open room (its game version, size, the
// properties listed for join random, how many places are taken, and which server process hosts
// it), and the join-random choice made over it.
//
// A room server asks its directory for every lobby decision. The in-process directory is the
// single-server case and needs nothing else. The Redis directory (RedisRoomDirectory.h) lets
// several server processes share one lobby: a join random made on one process may pick a room
// hosted by another, and then holds a place there under a ticket that the player shows when he
// arrives at that process. Every choice is made atomically, so a room never over-fills however
// many processes ask at once.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/Wire.h"

namespace engine::net {

// Where a join random lands.
struct RoomPlacement {
    uint32_t room = 0;
    std::string host;    // "HOST:PORT" of the process hosting it; empty when it is this process
    std::string ticket;  // the held place, to show there (remote rooms only)
    bool local() const { return host.empty(); }
};

// A room as its hosting process knows it, for listing it again.
struct HostedRoom {
    uint32_t id = 0;
    std::string gameVersion;
    uint8_t maxPlayers = 0;
    int players = 0;
    Properties listed;
};

class RoomDirectory {
  public:
    virtual ~RoomDirectory() = default;

    // Connects to what the directory lives in; false with `error` when it cannot.
    virtual bool Open(std::string* error) = 0;
    // A new room hosted here, its creator in it; 0 when the directory cannot be reached.
    virtual uint32_t Create(const std::string& gameVersion, uint8_t maxPlayers, const Properties& listed) = 0;
    // The oldest room of this game version whose listed properties hold every expected value, of
    // `maxPlayers` places (0: any size), with a free place, and that place taken for the caller.
    virtual std::optional<RoomPlacement> JoinRandom(const std::string& gameVersion, const Properties& expected,
                                                    uint8_t maxPlayers) = 0;
    // A player arrived with a ticket for a room hosted here: true when the held place was his.
    virtual bool Claim(uint32_t room, const std::string& ticket) = 0;
    // A player left a room hosted here; an empty room leaves the directory.
    virtual void Left(uint32_t room) = 0;
    // The room's listed properties changed.
    virtual void Update(uint32_t room, const Properties& listed) = 0;
    // Called every server tick: heartbeats and clearing away what dead processes left. True when
    // the directory lost this process's rooms (Redis restarted, or this process was taken for
    // dead): the server then hands them to Relist.
    virtual bool Tick(double now) = 0;
    virtual void Relist(const std::vector<HostedRoom>& rooms) = 0;
    // The server is stopping: its rooms leave the directory.
    virtual void Close() = 0;
};

// The directory of one server process: today's lobby, in memory.
class InProcessRoomDirectory final : public RoomDirectory {
  public:
    bool Open(std::string*) override { return true; }
    uint32_t Create(const std::string& gameVersion, uint8_t maxPlayers, const Properties& listed) override;
    std::optional<RoomPlacement> JoinRandom(const std::string& gameVersion, const Properties& expected,
                                            uint8_t maxPlayers) override;
    bool Claim(uint32_t, const std::string&) override { return false; }
    void Left(uint32_t room) override;
    void Update(uint32_t room, const Properties& listed) override;
    bool Tick(double) override { return false; }
    void Relist(const std::vector<HostedRoom>&) override {}
    void Close() override { rooms_.clear(); }

  private:
    struct Entry {
        std::string gameVersion;
        uint8_t maxPlayers = 0;
        Properties listed;
        int players = 0;
    };
    std::map<uint32_t, Entry> rooms_;  // by id: oldest first
    uint32_t nextId_ = 1;
};

// Splits "HOST:PORT" (the port 1-65535); false when it is not one.
bool ParseHostPort(const std::string& text, std::string& host, uint16_t& port);

// True when the listed properties hold every expected key with an equal value.
bool ListedMatch(const Properties& listed, const Properties& expected);

}  // namespace engine::net
