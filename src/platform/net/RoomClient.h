#pragma once
// The room service's client: connect with a game version, join a random room by its listed
// properties or create one, leave back to the lobby, room and player properties, networked
// objects with an owner (replayed to late joiners, gone with their owner), per-object streams,
// and every way a connection can end with its cause.
//
// Nothing happens behind the caller's back: Service(), called once per frame on the main thread,
// sends what was asked, reads what arrived, and raises the callbacks from inside that call.
// Streams of an object go out at most `sendRate` times a second (10 unless set).
//
// When several server processes share one lobby, a join random may be answered with a Redirect to
// the process that hosts the room. The client follows it by itself: it connects there, claims the
// place held for it, and the caller hears joinedRoom (or joinRandomFailed) as for a room on the
// first server, with no connectedToMaster or disconnected in between. If that server does not
// answer, the client goes back to the one it came from and reports joinRandomFailed.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/Wire.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace engine::net {

enum class DisconnectCause {
    None,
    ExceptionOnConnect,  // no answer from the server
    ServerTimeout,       // the server stopped answering
    DisconnectByServer,
    DisconnectByClient,
    ProtocolMismatch,
    Refused,             // the server dropped this client (a broken rule; see the log)
    ServerSentGarbage,
};
const char* Name(DisconnectCause c);

struct NetPlayer {
    int32_t actor = 0;
    Properties props;
    bool isLocal = false;
    std::string ToString() const;  // "#<actor> '<nickname>'"
    std::string NickName() const;
};

struct RoomInfo {
    uint32_t id = 0;
    uint8_t maxPlayers = 0;
    Properties props;
    std::map<int32_t, NetPlayer> players;  // by actor, the local player included
    int playerCount() const { return static_cast<int>(players.size()); }
    std::string ToString() const;  // "Room #<id> (<count>/<max>)"
};

struct NetObject {
    int32_t owner = 0;
    uint32_t id = 0;
    std::string prefab;
    Pose pose;
    std::vector<uint8_t> data;
    bool mine = false;
};

struct RoomOptions {
    Properties props;
    std::vector<std::string> lobbyKeys;  // the properties join-random requests can match on
    uint8_t maxPlayers = 0;              // 0: no limit
};

class RoomClient {
  public:
    struct Callbacks {
        std::function<void()> connectedToMaster;
        std::function<void(DisconnectCause)> disconnected;
        std::function<void()> joinedRoom;
        std::function<void()> leftRoom;
        std::function<void(int32_t code, const std::string&)> joinRandomFailed;
        std::function<void(int32_t code, const std::string&)> createRoomFailed;
        std::function<void(const NetPlayer&)> playerEntered;
        std::function<void(const NetPlayer&)> playerLeft;
        std::function<void()> roomPropertiesChanged;
        std::function<void(const NetPlayer&)> playerPropertiesChanged;
        std::function<void(const NetObject&)> objectCreated;
        std::function<void(const NetObject&)> objectDestroyed;
        std::function<void(const NetObject&, const std::vector<uint8_t>&)> stream;
    };
    Callbacks callbacks;
    float sendRate = 10;  // streams per second per object
    uint32_t protocolVersion = kProtocolVersion;  // tests of the server's refusal set another

    RoomClient();
    ~RoomClient();
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    // Starts connecting; the answer comes through connectedToMaster or disconnected.
    bool Connect(const std::string& host, uint16_t port, const std::string& gameVersion);
    void Disconnect();
    void Service();

    bool connecting() const { return peer_ != nullptr && !connected_; }
    bool connected() const { return connected_; }
    bool inRoom() const { return room_ != nullptr; }
    const RoomInfo* room() const { return room_.get(); }
    int32_t localActor() const { return actor_; }
    const Properties& localProperties() const { return localProps_; }
    const std::map<std::pair<int32_t, uint32_t>, NetObject>& objects() const { return objects_; }

    void JoinRandomRoom(const Properties& expected, uint8_t maxPlayers);
    void CreateRoom(const RoomOptions& options);
    void LeaveRoom();
    void SetRoomProperties(const Properties& update);
    void SetPlayerProperties(const Properties& update);
    // A networked object owned by this client in the current room; 0 when not in a room.
    uint32_t Instantiate(const std::string& prefab, const Pose& pose, const std::vector<uint8_t>& data = {});
    void Destroy(uint32_t objectId);
    // Queues the object's latest state; sent when its turn at the send rate comes.
    void SetStream(uint32_t objectId, std::vector<uint8_t> bytes);

    // Sends raw bytes as one packet (tests of hostile clients only).
    void SendRawForTests(const std::vector<uint8_t>& packet, bool reliable = true);
    // Takes bytes as if the server had sent them (tests and the fuzz target of the decoders).
    void ReceiveForTests(const uint8_t* data, size_t size) { Receive(data, size); }

  private:
    void Send(const Writer& message, int channel = kControlChannel);
    void Flush();
    void Receive(const uint8_t* data, size_t size);
    bool Handle(Reader& r, MessageType type);
    void Close(DisconnectCause cause);
    bool Open(const std::string& host, uint16_t port);
    void FollowRedirect();
    void OnConnectFailed();

    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false;
    std::string serverHost_;
    uint16_t serverPort_ = 0;
    // A join random answered with a Redirect, followed until the room is joined or refused.
    struct Redirect {
        enum Stage { None, Received, Connecting, Returning } stage = None;
        std::string host, originHost;
        uint16_t port = 0, originPort = 0;
        uint32_t room = 0;
        std::string ticket;
    } redirect_;
    std::string gameVersion_;
    int32_t actor_ = 0;
    std::unique_ptr<RoomInfo> room_;
    Properties localProps_;
    std::map<std::pair<int32_t, uint32_t>, NetObject> objects_;  // (owner, id)
    uint32_t nextObjectId_ = 1;
    struct Outgoing {
        std::vector<uint8_t> bytes;
        bool pending = false;
        double lastSent = -1e9;
    };
    std::map<uint32_t, Outgoing> streams_;
    std::vector<uint8_t> batch_[2];
    DisconnectCause pendingCause_ = DisconnectCause::None;
    bool closedWhileConnecting_ = false;
    uint32_t closes_ = 0;  // counts Close calls (a batch stops being read after one)
};

}  // namespace engine::net
