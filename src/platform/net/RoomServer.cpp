/*
 * Runs a room server over one or more ENet hosts: peers say Hello, create or join rooms, and have
 * their properties, objects and streams passed on to the others there. Service is one tick: it
 * waits for input, drains the hosts through OnReceive into Handle, drops peers that are late with
 * Hello, ticks the directory, then sends. Replies collect per peer and channel in Send, and Flush
 * hands them to ENet when the tick ends. Rooms and the waiting list hold plain pointers to peers,
 * so a peer must leave both before it is freed.
 */
#include "platform/net/RoomServer.h"

#include <enet/enet.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/net/PropertyRules.h"

namespace engine::net {

namespace {

std::once_flag g_enetInit;

// Also the size of the poll array in Readable, so Start refuses a larger count.
constexpr size_t kMaxHosts = 16;
constexpr enet_uint32 kEnetReceiveRound = 256;  // datagrams enet_host_service reads at most per call

// Runs once per process, however many servers are built in it. A failure is logged and the
// constructor goes on.
void InitEnet() {
    std::call_once(g_enetInit, [] {
        if (enet_initialize() != 0) Log::Error("Rooms: the network library could not start");
    });
}

// Each message built here starts with its type byte, the same byte OnReceive reads off an incoming
// message before Handle sees the rest.
Writer Message(MessageType t) {
    Writer w;
    w.U8(static_cast<uint8_t>(t));
    return w;
}

}  // namespace

// One player, from OnConnect or AddLocalPeer until OnDisconnect or Stop frees it. room and inRoom
// change together: 0 and null in the lobby, both set while in a room, as CheckConsistency demands.
struct RoomServer::Peer {
    ENetPeer* enet = nullptr;
    // Given out from nextActor_ when Hello is accepted; 0 before that.
    int32_t actor = 0;
    bool hello = false;
    std::string gameVersion;
    double connectedAt = 0;
    // Messages this peer may still send. OnReceive refills it by the time passed since tokensAt,
    // up to the burst.
    double tokens = 0;
    double tokensAt = 0;
    uint32_t room = 0;  // 0: in the lobby
    Room* inRoom = nullptr;  // that room, while in one (rooms close only when empty)
    Properties props;
    // Kept in step with Room::objects, so that Stream and Destroy can check ownership here without
    // searching the whole room.
    std::vector<uint32_t> objects;  // ids this peer owns in its room
    std::vector<uint8_t> batch[2];  // outgoing, per channel
    // Set by Drop and not cleared again. From then on Send, Flush and the receive paths pass this
    // peer over, though the object itself lives on for a while.
    bool dropping = false;
    bool waiting = false;  // in waiting_
    bool local = false;    // no connection (see AddLocalPeer)
    int localIndex = -1;
    uint32_t host = 0;     // IPv4 address, counted in perAddress_
    std::string address;
};

// An open room hosted by this process, owned by rooms_ under its id. It opens with its creator
// inside and LeaveRoom closes it when the last player goes, so Peer::inRoom stays good for as long
// as anyone is in it.
struct RoomServer::Room {
    uint32_t id = 0;
    std::string gameVersion;
    uint8_t maxPlayers = 0;  // 0: no limit
    Properties props;
    // Names of the properties that Listed shows to the directory. A key may be named here while
    // props does not hold it.
    std::vector<std::string> lobbyKeys;
    std::vector<Peer*> players;  // in the order they joined
    std::vector<Object> objects; // in the order they were made
    bool full() const { return maxPlayers != 0 && players.size() >= maxPlayers; }
};

RoomServer::RoomServer(RoomServerOptions options, std::unique_ptr<RoomDirectory> directory)
    : options_(std::move(options)), directory_(std::move(directory)) {
    // Without a directory from the caller the server keeps its own lobby in memory, so the rest of
    // the code uses directory_ without a null test.
    if (!directory_) directory_ = std::make_unique<InProcessRoomDirectory>();
    InitEnet();
}

RoomServer::~RoomServer() {
    // The service thread has to be joined before Stop frees the hosts and peers it works on.
    StopThread();
    Stop();
}

double RoomServer::Now() const {
    using namespace std::chrono;
    // Seconds on a clock that never runs backwards. Only the difference between two readings means
    // anything, not the value itself.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Opens the sockets first and the directory last. A failure at either step goes through `fail`,
// which destroys the hosts opened so far, so Start may be tried again. On a server that is already
// listening it answers true and changes nothing.
bool RoomServer::Start(std::string* error) {
    if (!hosts_.empty()) return true;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        for (ENetHost* h : hosts_) enet_host_destroy(h);
        hosts_.clear();
        ports_.clear();
        return false;
    };
    ENetAddress address{};
    if (options_.bindAddress.empty() || options_.bindAddress == "0.0.0.0") {
        address.host = ENET_HOST_ANY;
    } else if (enet_address_set_host_ip(&address, options_.bindAddress.c_str()) != 0) {
        return fail("bad bind address " + options_.bindAddress);
    }
    const size_t count = std::max<size_t>(1, options_.sockets);
    if (count > kMaxHosts) return fail("at most " + std::to_string(kMaxHosts) + " sockets");
    // Ports run upward from the first: 65530 with 6 sockets ends at 65535 and passes, with 7 it is
    // refused.
    if (options_.port != 0 && options_.port + count - 1 > 65535) return fail("not enough ports above " + std::to_string(options_.port));
    for (size_t i = 0; i < count; ++i) {
        // With port 0 the system picks a port for each socket, so the numbers need not follow one
        // another; ports_ records the real ones.
        address.port = options_.port == 0 ? 0 : static_cast<enet_uint16>(options_.port + i);
        // The two channels match Peer::batch: one for control messages, one for streams.
        ENetHost* host = enet_host_create(&address, options_.maxPeers, 2, 0, 0);
        if (!host) return fail("cannot listen on " + options_.bindAddress + ":" + std::to_string(address.port));
        hosts_.push_back(host);
        host->maximumPacketSize = kMaxPacketBytes;
        // Room for the bursts a busy tick leaves waiting (ENet asks for 256 KB).
        enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, options_.socketBufferBytes);
        enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, options_.socketBufferBytes);
        // The port the system chose, when asked for any.
        ENetAddress bound{};
        ports_.push_back(enet_socket_get_address(host->socket, &bound) == 0 ? bound.port : address.port);
    }
    if (!directory_->Open(error)) return fail(error ? *error : "the lobby cannot open");
    std::string list;
    for (uint16_t p : ports_) list += (list.empty() ? "" : ", ") + std::to_string(p);
    Log::Info("Rooms: listening on " + options_.bindAddress + (ports_.size() > 1 ? " ports " : ":") + list);
    return true;
}

// Peers are disconnected at once, without waiting for an answer, while the hosts they belong to
// still exist; the hosts go last. The directory hears one Close instead of a Left for each player.
// After RunInThread, call StopThread first, since Stop frees what the thread uses.
void RoomServer::Stop() {
    if (hosts_.empty()) return;
    for (auto& [p, peer] : peers_) {
        p->data = nullptr;
        enet_peer_disconnect_now(p, 0);
    }
    peers_.clear();
    localPeers_.clear();
    waiting_.clear();
    perAddress_.clear();
    rooms_.clear();
    directory_->Close();
    for (ENetHost* h : hosts_) enet_host_destroy(h);
    hosts_.clear();
    ports_.clear();
}

void RoomServer::RunInThread() {
    // Cleared so that the server can run again after StopThread. An earlier thread must have been
    // joined by then, because assigning over a joinable std::thread ends the program.
    threadStop_ = false;
    thread_ = std::thread([this] {
        while (!threadStop_) Service(5);
    });
}

// Fine to call when no thread was started, as the destructor does. The loop looks at the flag
// between two Service calls, so the join waits for the current tick to finish.
void RoomServer::StopThread() {
    threadStop_ = true;
    if (thread_.joinable()) thread_.join();
}

// The counters are read one by one, so they need not stem from the same moment. Peers and rooms
// are as the last Flush left them.
RoomServer::Stats RoomServer::stats() const {
    Stats s;
    s.peers = statPeers_;
    s.rooms = statRooms_;
    s.dropped = statDropped_;
    s.messages = statMessages_;
    s.relayed = statRelayed_;
    return s;
}

// Sleeps until a socket has something to read or the time is up. Service ignores the answer and
// uses the call purely as its wait.
bool RoomServer::Readable(int timeoutMs) const {
    pollfd fds[kMaxHosts];
    const size_t n = std::min(hosts_.size(), kMaxHosts);
    for (size_t i = 0; i < n; ++i) fds[i] = pollfd{hosts_[i]->socket, POLLIN, 0};
    return poll(fds, static_cast<nfds_t>(n), timeoutMs) > 0;
}

// Everything one host has read (ENet takes up to 256 datagrams per call); returns the events.
size_t RoomServer::Drain(ENetHost* host) {
    size_t events = 0;
    ENetEvent ev;
    // enet_host_service does the socket work once and yields the first event;
    // enet_host_check_events below hands out what is already queued without reading more.
    // Servicing again inside the loop could keep one host reading past the time budget that
    // Service checks between rounds.
    int got = enet_host_service(host, &ev, 0);
    while (got > 0) {
        ++events;
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: OnConnect(ev.peer, ev.data); break;
            case ENET_EVENT_TYPE_RECEIVE: {
                // The ENet peer points at ours while it is connected (a map look-up per packet
                // was a few per cent of the server's time at 10,000 players).
                auto* peer = static_cast<Peer*>(ev.peer->data);
                if (peer && !peer->dropping) OnReceive(*peer, ev.packet->data, ev.packet->dataLength, ev.channelID);
                // After a receive event the packet belongs to the caller, so it is destroyed
                // whether or not its bytes were handled.
                enet_packet_destroy(ev.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: OnDisconnect(ev.peer); break;
            default: break;
        }
        got = enet_host_check_events(host, &ev);
    }
    return events;
}

void RoomServer::Service(int timeoutMs) {
    if (hosts_.empty()) return;
    // Each host is serviced at least once a tick (ENet's resends and pings), whether or not
    // anything came. ENet reads a socket until it is empty or it has taken 256 datagrams; only a
    // socket with a backlog fills such a round, and then reading goes on, for at most as long as
    // the last send took (at least 1 ms, at most the batch time). So a server that keeps up
    // sends what it read at once, while a saturated one, whose sends take long, reads everything
    // that came meanwhile and packs it instead of letting the backlog grow in its sockets.
    Readable(std::max(0, timeoutMs));
    const double started = Now();
    // With a batch time of 10 ms, a last send of 4 ms gives a budget of 4 ms, one of 30 ms gives
    // 10 ms and one of 0.2 ms gives 1 ms.
    const double budget = std::min(options_.batchSeconds, std::max(0.001, lastSendSeconds_));
    for (;;) {
        bool backlog = false;
        for (ENetHost* h : hosts_) {
            // The difference is taken unsigned, so it holds when the counter wraps: from
            // 4294967290 to 250 is still 256 datagrams.
            const enet_uint32 before = h->totalReceivedPackets;
            Drain(h);
            backlog = backlog || h->totalReceivedPackets - before >= kEnetReceiveRound;
        }
        if (!backlog || Now() - started >= budget) break;
    }
    // Hello deadlines, looked at ten times a second (a busy server ticks thousands of times).
    const double now = Now();
    if (now >= nextHelloCheck_) {
        nextHelloCheck_ = now + 0.1;
        // Collected first, so that the drops happen outside the walk over peers_. Local peers are
        // not in that map and have no deadline.
        std::vector<Peer*> late;
        for (auto& [p, peer] : peers_)
            if (!peer->hello && !peer->dropping && now - peer->connectedAt > options_.helloTimeoutSeconds)
                late.push_back(peer.get());
        for (Peer* p : late) Drop(*p, RefuseCode::NoHello, "no Hello in time");
    }
    if (directory_->Tick(now)) {
        // The list is rebuilt from rooms_, with the player counts of this moment, after all input
        // of the tick has been handled.
        std::vector<HostedRoom> hosted;
        for (const auto& [id, room] : rooms_)
            hosted.push_back({id, room->gameVersion, room->maxPlayers, static_cast<int>(room->players.size()), Listed(*room)});
        directory_->Relist(hosted);
    }
    const double sendStarted = Now();
    // What the tick produced goes out here. The time measured covers both packing and the socket
    // writes, and sets how long the next tick may go on reading.
    Flush();
    for (ENetHost* h : hosts_) enet_host_flush(h);
    lastSendSeconds_ = Now() - sendStarted;
}

// Files the peer before judging it. Even a connection refused below stands in peers_ and
// perAddress_, because Drop needs the peer to send the refusal, and OnDisconnect takes both
// entries back. It starts with a full allowance of messages.
void RoomServer::OnConnect(ENetPeer* p, uint32_t data) {
    auto peer = std::make_unique<Peer>();
    peer->enet = p;
    peer->connectedAt = Now();
    peer->tokens = options_.messageBurst;
    peer->tokensAt = peer->connectedAt;
    char ip[64] = "?";
    enet_address_get_host_ip(&p->address, ip, sizeof ip);
    peer->address = std::string(ip) + ":" + std::to_string(p->address.port);
    const auto timeoutMs = static_cast<enet_uint32>(options_.peerTimeoutSeconds * 1000);
    // The 0 keeps ENet's default retry limit. The minimum is 5 seconds but not above the maximum:
    // a timeout of 3 s gives 3000 and 3000, one of 30 s gives 5000 and 30000.
    enet_peer_timeout(p, 0, std::min<enet_uint32>(timeoutMs, 5000), timeoutMs);
    // ENet reads a round trip longer than the last as congestion and then drops unreliable
    // packets, both ways (the setting travels to the client). A busy server's round trips grow
    // because its ticks batch longer, not because a link is full, and every update dropped then
    // is one the server already paid to relay (measured at 10,000 players: 17 % of the updates
    // lost that way, none in a socket). Streams are a few KB/s per player: they are not throttled.
    enet_peer_throttle_configure(p, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
    peer->host = p->address.host;
    Peer& ref = *peer;
    p->data = peer.get();
    peers_[p] = std::move(peer);
    // This connection is already in the count, so a limit of 8 lets the eighth in and refuses the
    // ninth.
    const size_t fromThere = ++perAddress_[ref.host];
    // The connect data carries the protocol version, which settles a mismatch before any message.
    // Hello states it again, and for local peers, which do not come through here, that is the only
    // check.
    if (data != kProtocolVersion) {
        Drop(ref, RefuseCode::ProtocolMismatch, "protocol " + std::to_string(data));
    } else if (options_.maxPeersPerAddress != 0 && fromThere > options_.maxPeersPerAddress) {
        // A connect flood: refused as it comes, logged once a second rather than per connection.
        ++floodRefused_;
        const bool log = ref.connectedAt - floodLoggedAt_ >= 1;
        if (log) {
            Log::Warning("Rooms: refusing connections from " + std::string(ip) + " beyond " +
                         std::to_string(options_.maxPeersPerAddress) + " (" + std::to_string(floodRefused_) +
                         " refused so far)");
            floodLoggedAt_ = ref.connectedAt;
        }
        Drop(ref, RefuseCode::TooManyConnections, "too many connections from one address", false);
    }
}

// Ends the peer's life once ENet reports the connection gone, also after a Drop. The room and
// waiting_ must let go of the pointer before the erase frees the peer; the waiting flag spares the
// search when it is not queued.
void RoomServer::OnDisconnect(ENetPeer* p) {
    auto it = peers_.find(p);
    if (it == peers_.end()) return;
    p->data = nullptr;
    Peer& peer = *it->second;
    LeaveRoom(peer, false);
    if (peer.waiting) waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), &peer), waiting_.end());
    auto count = perAddress_.find(peer.host);
    // The count goes with the last connection from an address, so the map does not grow with
    // addresses that have left.
    if (count != perAddress_.end() && --count->second == 0) perAddress_.erase(count);
    peers_.erase(it);
}

// Refuses a peer with a code and a reason. It leaves its room first, then what was queued for it
// is thrown away, so the refusal is all that remains to be sent. The peer is not freed here,
// because callers up the stack still hold a reference to it. A second call does nothing.
void RoomServer::Drop(Peer& peer, RefuseCode code, const std::string& why, bool log) {
    if (peer.dropping) return;
    if (log) Log::Warning("Rooms: dropping " + peer.address + " (actor " + std::to_string(peer.actor) + "): " + why);
    ++statDropped_;
    LeaveRoom(peer, false);
    Writer w = Message(MessageType::Refused);
    w.I32(static_cast<int32_t>(code));
    w.Text(why);
    peer.batch[0].clear();
    peer.batch[1].clear();
    Send(peer, w);
    // The refusal goes out at once; the connection closes after it.
    SendBatch(peer, kControlChannel);
    // Set only after the refusal has gone through Send, which ignores a peer that is dropping.
    peer.dropping = true;
    if (!peer.local) enet_peer_disconnect_later(peer.enet, static_cast<enet_uint32>(code));
}

// Splits a packet into its messages and runs them in order, each for one token. With 50 messages a
// second and a burst of 100, a peer left with 20 tokens has 45 after half a second: a packet of 45
// messages passes, and with 46 the last one drops the peer after the others have been handled.
void RoomServer::OnReceive(Peer& peer, const uint8_t* data, size_t size, uint8_t channel) {
    // One scratch vector serves every packet, so OnReceive must not be entered again while the
    // loop below runs, for instance from localSink.
    std::vector<std::pair<const uint8_t*, size_t>>& messages = splitScratch_;
    if (!SplitBatch(data, size, messages)) return Drop(peer, RefuseCode::Malformed, "broken packet framing");
    const double now = Now();
    peer.tokens = std::min(options_.messageBurst, peer.tokens + (now - peer.tokensAt) * options_.messagesPerSecond);
    peer.tokensAt = now;
    for (auto [bytes, n] : messages) {
        // A handler may have dropped the peer itself, as Hello does for another protocol; the rest
        // of the packet is then left unread.
        if (peer.dropping) return;
        peer.tokens -= 1;
        if (peer.tokens < 0) return Drop(peer, RefuseCode::Flooding, "too many messages");
        Reader r(bytes, n);
        uint8_t t = 0;
        r.U8(t);
        const auto type = static_cast<MessageType>(t);
        if (!peer.hello && type != MessageType::Hello) return Drop(peer, RefuseCode::NoHello, "a message before Hello");
        std::string why;
        ++statMessages_;
        if (!Handle(peer, r, type, why)) return Drop(peer, RefuseCode::Malformed, why.empty() ? "a malformed message" : why);
    }
}

// Runs one message. False means it broke the rules, and OnReceive drops the peer with `why`. True
// also covers requests that are turned down, with an answer or silently, and the peer stays
// connected. Each case reads its message to the end before it changes peer or room, so one that
// fails to parse leaves nothing half done.
bool RoomServer::Handle(Peer& peer, Reader& r, MessageType type, std::string& why) {
    switch (type) {
        case MessageType::Hello: {
            uint16_t protocol;
            std::string version;
            // A second Hello counts as malformed, so an actor number stays the same for the whole
            // connection.
            if (peer.hello || !r.U16(protocol) || !r.Text(version, 32) || !r.AtEnd()) return false;
            if (protocol != kProtocolVersion) {
                Drop(peer, RefuseCode::ProtocolMismatch, "protocol " + std::to_string(protocol));
                return true;
            }
            peer.hello = true;
            peer.gameVersion = version;
            peer.actor = nextActor_++;
            Writer w = Message(MessageType::Welcome);
            w.I32(peer.actor);
            Send(peer, w);
            return true;
        }
        case MessageType::JoinRandom: {
            Properties expected;
            uint8_t maxPlayers;
            if (!r.Props(expected) || !r.U8(maxPlayers) || !r.AtEnd()) return false;
            if (!CleanProperties(expected, why)) return false;
            // The old room is left only once the request has proved sound, and is given up even
            // when no match is found. If others remain in it, the search may pick it again.
            LeaveRoom(peer, false);
            JoinRandom(peer, expected, maxPlayers);
            return true;
        }
        case MessageType::JoinHeld: {
            uint32_t roomId;
            std::string ticket;
            if (!r.U32(roomId) || !r.Text(ticket, 64) || !r.AtEnd()) return false;
            LeaveRoom(peer, false);
            JoinHeld(peer, roomId, ticket);
            return true;
        }
        case MessageType::CreateRoom: {
            auto room = std::make_unique<Room>();
            uint8_t keyCount;
            if (!r.Props(room->props) || !r.U8(keyCount)) return false;
            for (uint8_t i = 0; i < keyCount; ++i) {
                std::string key;
                if (!r.Text(key, kMaxKeyBytes)) return false;
                room->lobbyKeys.push_back(key);
            }
            if (!r.U8(room->maxPlayers) || !r.AtEnd()) return false;
            if (!CleanProperties(room->props, why) || keyCount > kMaxProperties) return false;
            LeaveRoom(peer, false);
            room->gameVersion = peer.gameVersion;
            // The directory hands out the id and counts the creator from the start, so JoinRoom
            // below does not report him.
            room->id = directory_->Create(room->gameVersion, room->maxPlayers, Listed(*room));
            // An id already in rooms_ would replace a living room, whose players point at it. In
            // both cases the peer has left its old room and stays in the lobby.
            if (room->id == 0 || rooms_.count(room->id)) {
                Writer w = Message(MessageType::CreateFailed);
                w.I32(32766);
                w.Text("The lobby cannot take new rooms now");
                Send(peer, w);
                return true;
            }
            // Taken before the move, which leaves `room` empty.
            Room& ref = *room;
            rooms_[room->id] = std::move(room);
            JoinRoom(peer, ref);
            return true;
        }
        case MessageType::LeaveRoom:
            if (!r.AtEnd()) return false;
            LeaveRoom(peer, true);
            return true;
        case MessageType::SetRoomProps:
        case MessageType::SetPlayerProps: {
            Properties update;
            if (!r.Props(update) || !r.AtEnd()) return false;
            const bool roomProps = type == MessageType::SetRoomProps;
            auto room = rooms_.find(peer.room);
            if (roomProps && room == rooms_.end()) return true;  // not in a room: nothing to change
            Properties& stored = roomProps ? room->second->props : peer.props;
            // The merge goes into a separate set, so a refused update leaves the stored one as it
            // was.
            Properties merged;
            std::string refused;
            if (!CleanProperties(update, refused) || !MergeProperties(stored, update, merged, refused)) {
                // Refused whole; the sender hears what is stored.
                Log::Warning("Rooms: refused a property update from actor " + std::to_string(peer.actor) + ": " + refused);
                Writer w = Message(roomProps ? MessageType::RoomProps : MessageType::PlayerProps);
                if (!roomProps) w.I32(peer.actor);
                w.Props(stored);
                Send(peer, w);
                return true;
            }
            // Taken before the new values go in, for the comparison below. If only "map" is a
            // lobby key, a change to "score" is told to the room and not to the directory.
            const Properties listedBefore = roomProps ? Listed(*room->second) : Properties{};
            stored = std::move(merged);
            // join random matches on the listed ones: the lobby hears of a change to them
            if (roomProps && !(Listed(*room->second) == listedBefore))
                directory_->Update(room->second->id, Listed(*room->second));
            Writer w = Message(roomProps ? MessageType::RoomProps : MessageType::PlayerProps);
            if (!roomProps) w.I32(peer.actor);
            // The whole merged set is sent, not just the update, and the sender gets it too.
            w.Props(stored);
            // Player properties may be set in the lobby. Then only the sender hears of it, and
            // JoinRoom shows them to others later.
            if (room != rooms_.end())
                SendToRoom(*room->second, w, nullptr);
            else
                Send(peer, w);
            return true;
        }
        case MessageType::Instantiate: {
            Object o;
            if (!r.U32(o.id) || !r.Text(o.prefab, 64) || !r.PoseOf(o.pose) || !r.Bytes(o.data, 1024) || !r.AtEnd())
                return false;
            auto room = rooms_.find(peer.room);
            if (room == rooms_.end()) return true;
            // The client chooses the ids, and they are unique only within one owner. That is why
            // owner and id travel together and Destroy compares both.
            if (std::find(peer.objects.begin(), peer.objects.end(), o.id) != peer.objects.end()) {
                why = "an object id used twice";
                return false;
            }
            if (peer.objects.size() >= options_.maxObjectsPerPeer) {
                why = "too many objects";
                return false;
            }
            o.owner = peer.actor;
            peer.objects.push_back(o.id);
            Writer w = Message(MessageType::Instantiated);
            w.I32(o.owner);
            w.U32(o.id);
            w.Text(o.prefab);
            w.PoseOf(o.pose);
            w.Bytes(o.data);
            // The object is moved only after the message has been written from it.
            room->second->objects.push_back(std::move(o));
            SendToRoom(*room->second, w, nullptr);
            return true;
        }
        case MessageType::Destroy: {
            uint32_t id;
            if (!r.U32(id) || !r.AtEnd()) return false;
            auto owned = std::find(peer.objects.begin(), peer.objects.end(), id);
            auto room = rooms_.find(peer.room);
            // A Destroy may arrive after LeaveRoom has emptied the list, so an unknown id is
            // logged and the peer stays connected.
            if (owned == peer.objects.end() || room == rooms_.end()) {
                Log::Warning("Rooms: actor " + std::to_string(peer.actor) + " destroyed an object it does not own; ignored");
                return true;
            }
            peer.objects.erase(owned);
            auto& objs = room->second->objects;
            objs.erase(std::remove_if(objs.begin(), objs.end(),
                                      [&](const Object& o) { return o.owner == peer.actor && o.id == id; }),
                       objs.end());
            Writer w = Message(MessageType::Destroyed);
            w.I32(peer.actor);
            w.U32(id);
            SendToRoom(*room->second, w, nullptr);
            return true;
        }
        // Passes one object's state on to the others in the room and stores nothing, so a late
        // joiner sees the pose from Instantiate until the next Stream. The scratch buffers are
        // shared by all peers, which works because one message is handled at a time.
        case MessageType::Stream: {
            uint32_t id;
            std::vector<uint8_t>& bytes = streamScratch_;
            if (!r.U32(id) || !r.Bytes(bytes, 1024) || !r.AtEnd()) return false;
            Room* room = peer.inRoom;
            // Someone else's object, or none: dropped without a word (it may have just gone).
            if (!room || std::find(peer.objects.begin(), peer.objects.end(), id) == peer.objects.end()) return true;
            Writer& w = relayScratch_;
            // The writer is reused, so bytes left from the last relay would otherwise go out ahead
            // of this message.
            w.bytes().clear();
            w.U8(static_cast<uint8_t>(MessageType::StreamFrom));
            w.I32(peer.actor);
            w.U32(id);
            w.Bytes(bytes);
            SendToRoom(*room, w, &peer, kStreamChannel);
            // The sender is among the players, so the subtraction cannot fall below 0: a room of
            // 10 adds 9.
            statRelayed_.fetch_add(room->players.size() - 1, std::memory_order_relaxed);
            return true;
        }
        default:
            why = "unknown message type " + std::to_string(static_cast<int>(type));
            return false;
    }
}

// Builds the part of the room's properties that join random may match on. A lobby key without a
// value is left out, so an expectation on that key fails in ListedMatch.
Properties RoomServer::Listed(const Room& room) {
    Properties listed;
    for (const std::string& key : room.lobbyKeys) {
        auto it = room.props.find(key);
        if (it != room.props.end()) listed.insert(*it);
    }
    return listed;
}

// Answers a failed JoinRandom and a failed JoinHeld with the same message type. Handle has taken
// the peer out of its old room by then, so it is in the lobby.
void RoomServer::JoinFailed(Peer& peer, int32_t code, const std::string& message) {
    Writer w = Message(MessageType::JoinRandomFailed);
    w.I32(code);
    w.Text(message);
    Send(peer, w);
}

// Ends in one of three ways: a failure, a Redirect to another process, or JoinRoom here. The
// directory has taken the place before it answers, so a local place must either be used by
// JoinRoom or be given back through Left.
void RoomServer::JoinRandom(Peer& peer, const Properties& expected, uint8_t maxPlayers) {
    const auto placement = directory_->JoinRandom(peer.gameVersion, expected, maxPlayers);
    if (!placement) return JoinFailed(peer, 32760, "No match found");
    if (!placement->local()) {
        std::string host;
        uint16_t port = 0;
        if (!ParseHostPort(placement->host, host, port)) {
            Log::Error("Rooms: the lobby names a server at '" + placement->host + "', which is no address");
            return JoinFailed(peer, 32760, "No match found");
        }
        Log::Debug("Rooms: actor " + std::to_string(peer.actor) + " sent to room " + std::to_string(placement->room) +
                   " on " + placement->host);
        // The client goes to that server and shows room and ticket there in JoinHeld. Here it just
        // stays in the lobby.
        Writer w = Message(MessageType::Redirect);
        w.Text(host);
        w.U16(port);
        w.U32(placement->room);
        w.Text(placement->ticket);
        Send(peer, w);
        return;
    }
    auto it = rooms_.find(placement->room);
    if (it == rooms_.end() || it->second->full()) {
        // The lobby and this process disagree: the place taken goes back, and the answer is no.
        Log::Error("Rooms: the lobby offered room " + std::to_string(placement->room) + ", which this server does not have free");
        directory_->Left(placement->room);
        return JoinFailed(peer, 32760, "No match found");
    }
    JoinRoom(peer, *it->second);
}

void RoomServer::JoinHeld(Peer& peer, uint32_t roomId, const std::string& ticket) {
    auto it = rooms_.find(roomId);
    if (it == rooms_.end() || it->second->gameVersion != peer.gameVersion) return JoinFailed(peer, 32758, "Game does not exist");
    // Claim is asked last, when nothing else can turn the player away, so a place that was claimed
    // is always followed by JoinRoom. The in-process directory grants no claims.
    if (it->second->full() || !directory_->Claim(roomId, ticket)) return JoinFailed(peer, 32765, "Game full");
    JoinRoom(peer, *it->second);
}

// Expects the peer to be out of its old room and its place in the directory already taken. The
// newcomer gets Joined with every player first and the objects after it, so he knows the owners
// before he hears of what they own.
void RoomServer::JoinRoom(Peer& peer, Room& room) {
    peer.room = room.id;
    peer.inRoom = &room;
    // Added before Joined is written, so the newcomer finds himself in the list, last.
    room.players.push_back(&peer);
    Writer joined = Message(MessageType::Joined);
    joined.U32(room.id);
    joined.U8(room.maxPlayers);
    joined.Props(room.props);
    joined.U16(static_cast<uint16_t>(room.players.size()));
    for (Peer* p : room.players) {
        joined.I32(p->actor);
        joined.Props(p->props);
    }
    Send(peer, joined);
    Writer entered = Message(MessageType::PlayerEntered);
    entered.I32(peer.actor);
    entered.Props(peer.props);
    SendToRoom(room, entered, &peer);
    // Late join: everything the others made so far.
    for (const Object& o : room.objects) {
        Writer w = Message(MessageType::Instantiated);
        w.I32(o.owner);
        w.U32(o.id);
        w.Text(o.prefab);
        w.PoseOf(o.pose);
        w.Bytes(o.data);
        Send(peer, w);
    }
}

// Takes the peer out of its room; in the lobby only the resets and the optional Left happen. He is
// removed from the players before anything is sent, so only those who stay hear it: first his
// objects go, then he does. Only a leave the client asked for is confirmed to him.
void RoomServer::LeaveRoom(Peer& peer, bool tellPeer) {
    // CreateRoom refuses id 0, so a peer in the lobby finds nothing here.
    auto it = rooms_.find(peer.room);
    peer.room = 0;
    peer.inRoom = nullptr;
    if (it != rooms_.end()) {
        Room& room = *it->second;
        room.players.erase(std::remove(room.players.begin(), room.players.end(), &peer), room.players.end());
        for (uint32_t id : peer.objects) {
            Writer w = Message(MessageType::Destroyed);
            w.I32(peer.actor);
            w.U32(id);
            SendToRoom(room, w, nullptr);
        }
        room.objects.erase(std::remove_if(room.objects.begin(), room.objects.end(),
                                          [&](const Object& o) { return o.owner == peer.actor; }),
                           room.objects.end());
        Writer left = Message(MessageType::PlayerLeft);
        left.I32(peer.actor);
        SendToRoom(room, left, nullptr);
        directory_->Left(room.id);
        // `room` refers to what this erases, so it comes after the last use.
        if (room.players.empty()) rooms_.erase(it);
    }
    peer.objects.clear();
    if (tellPeer) Send(peer, Message(MessageType::Left));
}

// Queues a message for the end of the tick and sends earlier only when the batch would outgrow its
// limit. With a limit of 1200 bytes, a batch of 1190 and a message of 20, the 1190 go out first
// and the message starts a new batch.
void RoomServer::Send(Peer& to, const Writer& message, int channel) {
    if (to.dropping) return;
    auto& batch = to.batch[channel];
    const size_t limit = channel == kStreamChannel ? kStreamBatchBytes : kMaxPacketBytes;
    if (!batch.empty() && batch.size() + message.bytes().size() + 2 > limit) SendBatch(to, channel);
    AppendToBatch(batch, message.bytes());
    // The flag keeps a peer in waiting_ once, however many messages it gets. It stays set when a
    // batch went out early; Flush may then find nothing to send, which SendBatch allows.
    if (!to.waiting) {
        to.waiting = true;
        waiting_.push_back(&to);
    }
}

void RoomServer::SendBatch(Peer& to, int channel) {
    auto& batch = to.batch[channel];
    if (batch.empty()) return;
    if (to.local) {
        if (localSink) localSink(to.localIndex, channel, batch);
    } else {
        // Control packets are resent until they arrive. Stream packets may be lost, and ENet
        // discards one that a later one has overtaken. The bytes are copied into the packet, so
        // the batch can be cleared and its memory used again.
        ENetPacket* packet =
            enet_packet_create(batch.data(), batch.size(), channel == kControlChannel ? ENET_PACKET_FLAG_RELIABLE : 0);
        enet_peer_send(to.enet, static_cast<enet_uint8>(channel), packet);
    }
    batch.clear();
}

void RoomServer::SendToRoom(Room& room, const Writer& message, const Peer* except, int channel) {
    for (Peer* p : room.players)
        if (p != except) Send(*p, message, channel);
}

void RoomServer::Flush() {
    for (Peer* peer : waiting_) {
        peer->waiting = false;
        // Drop has already sent the refusal, the last thing this peer gets.
        if (peer->dropping) continue;
        for (int c = 0; c < 2; ++c) SendBatch(*peer, c);
    }
    waiting_.clear();
    // Copied for stats, which reads these numbers instead of the maps.
    statPeers_ = peers_.size() + localPeers_.size();
    statRooms_ = rooms_.size();
}

// Adds a player without a connection: his batches go to localSink and his messages come in through
// ReceiveLocal. The index returned is his position in localPeers_, where he stays until Stop even
// when dropped, so it keeps its meaning. He must still say Hello before anything else.
int RoomServer::AddLocalPeer() {
    auto peer = std::make_unique<Peer>();
    peer->local = true;
    peer->localIndex = static_cast<int>(localPeers_.size());
    peer->connectedAt = Now();
    peer->tokens = options_.messageBurst;
    peer->tokensAt = peer->connectedAt;
    peer->address = "local " + std::to_string(peer->localIndex);
    localPeers_.push_back(std::move(peer));
    return localPeers_.back()->localIndex;
}

void RoomServer::ReceiveLocal(int peer, const uint8_t* data, size_t size, uint8_t channel) {
    if (peer < 0 || static_cast<size_t>(peer) >= localPeers_.size()) return;
    Peer& p = *localPeers_[static_cast<size_t>(peer)];
    if (!p.dropping) OnReceive(p, data, size, channel);
}

// Compares rooms and peers from both sides and reports the first mismatch. The walk over the rooms
// notes every listed player in `seen`; the walk over the peers then finds one who believes he is
// in a room that does not list him. It holds between messages, not halfway through JoinRoom or
// LeaveRoom.
bool RoomServer::CheckConsistency(std::string* why) const {
    auto fail = [&](const std::string& w) {
        if (why) *why = w;
        return false;
    };
    std::map<const Peer*, uint32_t> seen;
    for (const auto& [id, room] : rooms_) {
        const std::string name = "room " + std::to_string(id);
        if (room->id != id) return fail(name + " filed under another id");
        if (room->players.empty()) return fail(name + " open with nobody in it");
        if (room->maxPlayers != 0 && room->players.size() > room->maxPlayers) return fail(name + " over-filled");
        if (room->props.size() > kMaxProperties || room->lobbyKeys.size() > kMaxProperties)
            return fail(name + " holds too many properties");
        for (const Peer* p : room->players) {
            if (p->room != id || p->inRoom != room.get() || p->dropping) return fail(name + " lists a player who is not in it");
            // emplace refuses a key it already has, which catches a double entry in one room and a
            // player in two.
            if (!seen.emplace(p, id).second) return fail(name + " lists a player twice or in two rooms");
        }
        for (const Object& o : room->objects) {
            auto owner = std::find_if(room->players.begin(), room->players.end(),
                                      [&](const Peer* p) { return p->actor == o.owner; });
            if (owner == room->players.end()) return fail(name + " keeps an object whose owner is gone");
            if (std::find((*owner)->objects.begin(), (*owner)->objects.end(), o.id) == (*owner)->objects.end())
                return fail(name + " keeps an object its owner does not know");
        }
    }
    auto checkPeer = [&](const Peer& p) {
        if (p.props.size() > kMaxProperties) return fail(p.address + " holds too many properties");
        if (p.room != 0 && !seen.count(&p)) return fail(p.address + " is in a room that does not list it");
        if (p.room == 0 && !p.objects.empty()) return fail(p.address + " owns objects outside a room");
        // The two tests differ exactly when one of the fields is set without the other.
        if ((p.room == 0) != (p.inRoom == nullptr)) return fail(p.address + " is in a room only by half");
        if (p.objects.size() > options_.maxObjectsPerPeer) return fail(p.address + " owns too many objects");
        return true;
    };
    for (const auto& [e, p] : peers_)
        if (!checkPeer(*p)) return false;
    for (const auto& p : localPeers_)
        if (!checkPeer(*p)) return false;
    return true;
}

}  // namespace engine::net
