#pragma once
// The room server: a lobby and its rooms in one process, on ENet.
//
// A client connects with the protocol version in its connect data and says Hello with its game
// version; rooms only match clients of the same game version. Join random takes the oldest room
// whose listed properties equal the ones asked for and that has a free place; the server is one
// thread, so a room is never over-filled however many ask at once. Objects that a player creates
// in a room are replayed to players who join later, and go when their owner leaves. Streams are
// relayed, unread, to the rest of the room, and only from the object's owner.
//
// Each peer is held to the limits: packets of at most 8 KB (ENet drops larger ones), a message
// rate (600 a second sustained, bursts of 1200), Hello within 3 s, valid messages only. A peer
// that breaks one is told why (Refused), logged, and dropped; honest peers are not disturbed.
// Messages to one peer are batched into one packet per channel per tick.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Wire.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace engine::net {

struct RoomServerOptions {
    std::string bindAddress = "127.0.0.1";
    uint16_t port = 0;  // 0: any free port (see port() after Start)
    size_t maxPeers = 4000;
    double peerTimeoutSeconds = 8;
    double helloTimeoutSeconds = 3;
    double messagesPerSecond = 600;
    double messageBurst = 1200;
    size_t maxObjectsPerPeer = 64;
};

class RoomServer {
  public:
    explicit RoomServer(RoomServerOptions options = {});
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Binds the socket; false with `error` when it cannot.
    bool Start(std::string* error = nullptr);
    uint16_t port() const { return port_; }
    // One tick: takes every waiting packet (waiting up to `timeoutMs` for the first), handles it,
    // checks the Hello deadlines, and sends the batches.
    void Service(int timeoutMs);
    void Stop();

    // Runs Service on its own thread until StopThread (the game's embedded server).
    void RunInThread();
    void StopThread();

    struct Stats {
        size_t peers = 0;
        size_t rooms = 0;
        uint64_t dropped = 0;   // peers dropped for breaking a rule
        uint64_t messages = 0;  // messages handled
    };
    Stats stats() const;

  private:
    struct Peer;
    struct Room;
    struct Object {
        int32_t owner;
        uint32_t id;
        std::string prefab;
        Pose pose;
        std::vector<uint8_t> data;
    };

    void OnConnect(ENetPeer* p, uint32_t data);
    void OnReceive(Peer& peer, const uint8_t* data, size_t size, uint8_t channel);
    void OnDisconnect(ENetPeer* p);
    bool Handle(Peer& peer, Reader& r, MessageType type, std::string& why);
    void Drop(Peer& peer, RefuseCode code, const std::string& why);

    void JoinRoom(Peer& peer, Room& room);
    void LeaveRoom(Peer& peer, bool tellPeer);
    Room* FindRandom(const Peer& peer, const Properties& expected, uint8_t maxPlayers);

    void Send(Peer& to, const Writer& message, int channel = kControlChannel);
    void SendToRoom(Room& room, const Writer& message, const Peer* except, int channel = kControlChannel);
    void Flush();
    double Now() const;

    RoomServerOptions options_;
    ENetHost* host_ = nullptr;
    uint16_t port_ = 0;
    std::map<ENetPeer*, std::unique_ptr<Peer>> peers_;
    std::map<uint32_t, std::unique_ptr<Room>> rooms_;  // by id: oldest first
    uint32_t nextRoomId_ = 1;
    int32_t nextActor_ = 1;
    Stats stats_;
    std::atomic<bool> threadStop_{false};
    std::thread thread_;
    mutable std::atomic<size_t> statPeers_{0}, statRooms_{0};
    std::atomic<uint64_t> statDropped_{0}, statMessages_{0};
};

}  // namespace engine::net
