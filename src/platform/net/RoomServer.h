#pragma once
// The room server: a lobby and its rooms in one process, on ENet.
//
// A client connects with the protocol version in its connect data and says Hello with its game
// version; rooms only match clients of the same game version. Join random takes the oldest room
// whose listed properties equal the ones asked for and that has a free place, as the room directory
// decides: in memory for one process (one thread, so a room is never over-filled however many ask
// at once), or in Redis shared by several processes (RedisRoomDirectory.h). A room on another
// process is answered with a Redirect to it, holding a place that the client claims there with
// JoinHeld. Objects that a player creates
// in a room are replayed to players who join later, and go when their owner leaves. Streams are
// relayed, unread, to the rest of the room, and only from the object's owner.
//
// Each peer is held to the limits: packets of at most 8 KB (ENet drops larger ones), a message
// rate (600 a second sustained, bursts of 1200), Hello within 3 s, valid messages only, and at
// most `maxPeersPerAddress` connections from one address (a connect flood is refused as it comes,
// and its half-open connections go at the Hello deadline). A peer that breaks one is told why
// (Refused), logged, and dropped; honest peers are not disturbed. Messages to one peer are
// batched into one packet per channel per tick (stream batches of at most one datagram each);
// only the peers that have something are visited.
//
// A tick reads until the sockets are empty before it sends, for at most as long as its last send
// took (at least 1 ms, at most `batchSeconds`): a server that keeps up answers as soon as it has
// read what came, while a saturated one reads for longer between its sends and so packs more
// updates into each datagram (each datagram costs the kernel far more than the bytes in it). One ENet host holds at most 4095 connections; `sockets` of them, on consecutive
// ports, hold more in one server and one lobby (a room may have players on any of them).
//
// Local peers have no connection: they are fed bytes directly and what the server says to them
// goes to `localSink`. The fuzz target of the decoders speaks through them, and the load tool
// opens its thousands of idle rooms with them (one ENet host holds at most 4095 connections).

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/RoomDirectory.h"
#include "platform/net/Wire.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace engine::net {

// A batch of stream updates to one peer stays within one datagram: ENet cuts a larger unreliable
// packet into fragments, and one fragment lost loses every update in it.
constexpr size_t kStreamBatchBytes = 1350;

struct RoomServerOptions {
    std::string bindAddress = "127.0.0.1";
    uint16_t port = 0;  // 0: any free port (see port() after Start)
    size_t maxPeers = 4000;
    double peerTimeoutSeconds = 8;
    double helloTimeoutSeconds = 3;
    double messagesPerSecond = 600;
    double messageBurst = 1200;
    size_t maxObjectsPerPeer = 64;
    size_t maxPeersPerAddress = 32;  // 0: no limit (the load tool's clients all come from loopback)
    size_t sockets = 1;              // on port, port + 1, ...; each holds maxPeers (at most 4095); at most 16
    double batchSeconds = 0.05;      // the longest a tick ever reads before it sends what it has
    int socketBufferBytes = 4 << 20; // asked of the kernel for each socket (net.core.rmem_max caps it)
};

class RoomServer {
  public:
    // Without a directory, the lobby is this process's alone.
    explicit RoomServer(RoomServerOptions options = {}, std::unique_ptr<RoomDirectory> directory = nullptr);
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Binds the socket and opens the directory; false with `error` when either cannot.
    bool Start(std::string* error = nullptr);
    uint16_t port() const { return ports_.empty() ? 0 : ports_.front(); }
    const std::vector<uint16_t>& ports() const { return ports_; }
    // One tick: takes the waiting packets (waiting up to `timeoutMs` for the first; reading on
    // while the sockets hold a backlog, as above), handles them, checks the Hello deadlines, and
    // sends the batches.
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
        uint64_t relayed = 0;   // stream updates handed to the peers they were relayed to
    };
    Stats stats() const;

    // A peer without a connection, as if it had just connected with this protocol; returns its
    // handle. Only from the thread that runs Service.
    int AddLocalPeer();
    // Bytes from a local peer, handled as a packet from a connection on `channel`.
    void ReceiveLocal(int peer, const uint8_t* data, size_t size, uint8_t channel = kControlChannel);
    // Takes each batch the server sends to a local peer (none: they are thrown away).
    std::function<void(int peer, int channel, const std::vector<uint8_t>& batch)> localSink;
    // Sends what is waiting to every peer (Service does this at the end of each tick).
    void Flush();
    // Rooms, players and objects agree with each other and with the limits; false with `why`.
    bool CheckConsistency(std::string* why) const;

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

    bool Readable(int timeoutMs) const;
    size_t Drain(ENetHost* host);
    void OnConnect(ENetPeer* p, uint32_t data);
    void OnReceive(Peer& peer, const uint8_t* data, size_t size, uint8_t channel);
    void OnDisconnect(ENetPeer* p);
    bool Handle(Peer& peer, Reader& r, MessageType type, std::string& why);
    void Drop(Peer& peer, RefuseCode code, const std::string& why, bool log = true);

    void JoinRoom(Peer& peer, Room& room);
    void LeaveRoom(Peer& peer, bool tellPeer);
    void JoinRandom(Peer& peer, const Properties& expected, uint8_t maxPlayers);
    void JoinHeld(Peer& peer, uint32_t roomId, const std::string& ticket);
    void JoinFailed(Peer& peer, int32_t code, const std::string& message);
    static Properties Listed(const Room& room);

    void Send(Peer& to, const Writer& message, int channel = kControlChannel);
    void SendToRoom(Room& room, const Writer& message, const Peer* except, int channel = kControlChannel);
    void SendBatch(Peer& to, int channel);
    double Now() const;

    RoomServerOptions options_;
    std::vector<ENetHost*> hosts_;
    std::vector<uint16_t> ports_;
    std::map<ENetPeer*, std::unique_ptr<Peer>> peers_;
    std::vector<std::unique_ptr<Peer>> localPeers_;
    std::vector<Peer*> waiting_;  // peers with a batch to send this tick
    std::map<uint32_t, size_t> perAddress_;  // connections per IPv4 address
    double floodLoggedAt_ = -1e9;
    double nextHelloCheck_ = 0;
    double lastSendSeconds_ = 0;  // how long the last tick's sending took
    // Kept from one message to the next so that relaying allocates nothing once warm.
    std::vector<std::pair<const uint8_t*, size_t>> splitScratch_;
    std::vector<uint8_t> streamScratch_;
    Writer relayScratch_;
    uint64_t floodRefused_ = 0;
    std::map<uint32_t, std::unique_ptr<Room>> rooms_;  // by id: oldest first
    std::unique_ptr<RoomDirectory> directory_;
    int32_t nextActor_ = 1;
    Stats stats_;
    std::atomic<bool> threadStop_{false};
    std::thread thread_;
    mutable std::atomic<size_t> statPeers_{0}, statRooms_{0};
    std::atomic<uint64_t> statDropped_{0}, statMessages_{0}, statRelayed_{0};
};

}  // namespace engine::net
