/*
 * Runs a room session over one ENet peer: outgoing calls append messages to a batch per channel,
 * and Service flushes the batches, then pumps ENet events. A received packet goes through Receive,
 * which splits it and hands each message to Handle, where the local copy of room, players and
 * objects is updated before the matching callback runs. Connect has to come first, and Service
 * must keep being called for anything to move. During a redirect the peer is swapped for another
 * server's, and redirect_.stage tells Handle and the failure path which leg is under way.
 */
#include "platform/net/RoomClient.h"

#include <enet/enet.h>

#include <chrono>
#include <mutex>

#include "platform/core/Log.h"

namespace engine::net {

namespace {

std::once_flag g_enetInit;

// Seconds on a monotonic clock with an arbitrary start, so only differences between two readings
// mean anything. A change of the system time does not disturb stream pacing.
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Writer Message(MessageType t) {
    Writer w;
    w.U8(static_cast<uint8_t>(t));
    return w;
}

}  // namespace

const char* Name(DisconnectCause c) {
    switch (c) {
        case DisconnectCause::None: return "None";
        case DisconnectCause::ExceptionOnConnect: return "ExceptionOnConnect";
        case DisconnectCause::ServerTimeout: return "ServerTimeout";
        case DisconnectCause::DisconnectByServer: return "DisconnectByServer";
        case DisconnectCause::DisconnectByClient: return "DisconnectByClient";
        case DisconnectCause::ProtocolMismatch: return "ProtocolMismatch";
        case DisconnectCause::Refused: return "Refused";
        case DisconnectCause::ServerSentGarbage: return "ServerSentGarbage";
    }
    return "None";
}

// Gives an empty string when the property is missing or holds something other than text.
std::string NetPlayer::NickName() const {
    auto it = props.find("nickname");
    if (it != props.end())
        if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return {};
}

std::string NetPlayer::ToString() const {
    return "#" + std::to_string(actor) + " '" + NickName() + "'";
}

std::string RoomInfo::ToString() const {
    return "Room #" + std::to_string(id) + " (" + std::to_string(players.size()) + "/" + std::to_string(maxPlayers) + ")";
}

RoomClient::RoomClient() {
    // ENet's initialisation is process-wide, so it runs once however many clients are created.
    std::call_once(g_enetInit, [] { enet_initialize(); });
}

RoomClient::~RoomClient() {
    // The server is told at once and ENet raises no event, so destruction calls no callback. The
    // peer lives in the host's memory and has to be dealt with before the host is destroyed.
    if (peer_) enet_peer_disconnect_now(peer_, 0);
    if (host_) enet_host_destroy(host_);
}

bool RoomClient::Connect(const std::string& host, uint16_t port, const std::string& gameVersion) {
    if (peer_) return false;
    // A flag left by an earlier Disconnect would make the next Service close this new attempt.
    closedWhileConnecting_ = false;
    gameVersion_ = gameVersion;
    redirect_ = {};
    return Open(host, port);
}

// Starts one connection attempt for Connect, FollowRedirect or OnConnectFailed. True means only
// that the attempt is under way: connected_ stays false until Welcome arrives. The ENet host is
// made on first use and kept for later attempts; it has room for one peer, so the previous peer
// must be gone by then.
bool RoomClient::Open(const std::string& host, uint16_t port) {
    if (!host_) {
        host_ = enet_host_create(nullptr, 1, 2, 0, 0);
        if (!host_) {
            Log::Error("Rooms client: cannot open a socket");
            return false;
        }
        host_->maximumPacketSize = kMaxPacketBytes;
    }
    ENetAddress address{};
    if (enet_address_set_host(&address, host.c_str()) != 0) {
        Log::Error("Rooms client: cannot resolve " + host);
        pendingCause_ = DisconnectCause::ExceptionOnConnect;
        return false;
    }
    address.port = port;
    peer_ = enet_host_connect(host_, &address, 2, protocolVersion);
    if (!peer_) {
        Log::Error("Rooms client: cannot start a connection");
        return false;
    }
    // Zero keeps ENet's default retry limit. A server that stops acknowledging is given up after 5
    // seconds at the earliest and about 8 at the latest.
    enet_peer_timeout(peer_, 0, 5000, 8000);
    serverHost_ = host;
    serverPort_ = port;
    return true;
}

void RoomClient::FollowRedirect() {
    // The lobby's server is left without a word to the caller; the room's server takes over.
    redirect_.stage = Redirect::Connecting;
    // Saved before Open overwrites serverHost_ and serverPort_ with the new address;
    // OnConnectFailed needs the origin to find the way back.
    redirect_.originHost = serverHost_;
    redirect_.originPort = serverPort_;
    // This form of disconnect raises no event, so leaving the lobby's server never reaches the
    // disconnect case in Service, and it frees the host's single peer slot for Open.
    if (peer_) enet_peer_disconnect_now(peer_, 0);
    peer_ = nullptr;
    connected_ = false;
    room_.reset();
    objects_.clear();
    streams_.clear();
    // Messages still queued were meant for the old server and must not reach the new one.
    batch_[0].clear();
    batch_[1].clear();
    Log::Info("Rooms client: the room is on " + redirect_.host + ":" + std::to_string(redirect_.port) + "; going there");
    if (!Open(redirect_.host, redirect_.port)) OnConnectFailed();
}

// Handles a failed attempt while a redirect is in progress. From Connecting it tries the origin
// once as Returning; if that cannot start, or later fails too, the stage no longer matches and the
// session closes with ExceptionOnConnect. The peer is only forgotten here, as ENet has already
// reset it or Open never made one.
void RoomClient::OnConnectFailed() {
    peer_ = nullptr;
    if (redirect_.stage == Redirect::Connecting) {
        Log::Warning("Rooms client: the room's server " + redirect_.host + ":" + std::to_string(redirect_.port) +
                     " did not answer; back to " + redirect_.originHost + ":" + std::to_string(redirect_.originPort));
        redirect_.stage = Redirect::Returning;
        if (Open(redirect_.originHost, redirect_.originPort)) return;
    }
    redirect_ = {};
    Close(DisconnectCause::ExceptionOnConnect);
}

void RoomClient::Disconnect() {
    if (!peer_) return;
    if (peer_->state != ENET_PEER_STATE_CONNECTED) {
        // ENet drops a connection still being made without an event: the next Service reports it.
        enet_peer_reset(peer_);
        peer_ = nullptr;
        closedWhileConnecting_ = true;
        return;
    }
    // Queued messages go out first, because enet_peer_disconnect discards what ENet still holds
    // for the peer. The session then stays up until the disconnect event arrives, and
    // pendingCause_ carries the reason to it.
    Flush();
    enet_peer_disconnect(peer_, 0);
    pendingCause_ = DisconnectCause::DisconnectByClient;
}

// Drops the connection without telling the server, clears the session and reports the cause.
// localProps_ and nextObjectId_ survive, so a later session starts with the same player properties
// and does not reuse object ids.
void RoomClient::Close(DisconnectCause cause) {
    ++closes_;
    if (peer_) enet_peer_reset(peer_);
    peer_ = nullptr;
    connected_ = false;
    room_.reset();
    objects_.clear();
    streams_.clear();
    batch_[0].clear();
    batch_[1].clear();
    actor_ = 0;
    pendingCause_ = DisconnectCause::None;
    redirect_ = {};
    // Runs last, when peer_ is already null, so the callback may call Connect right away.
    if (callbacks.disconnected) callbacks.disconnected(cause);
}

void RoomClient::Service() {
    if (!host_) return;
    if (closedWhileConnecting_) {
        closedWhileConnecting_ = false;
        return Close(DisconnectCause::DisconnectByClient);
    }
    // Streams due at the send rate.
    const double now = Now();
    // A sendRate of 10 gives 0.1 s between sends; zero or a negative rate falls back to the same
    // 0.1 s instead of dividing by it.
    const double interval = sendRate > 0 ? 1.0 / sendRate : 0.1;
    if (room_) {
        for (auto& [id, out] : streams_) {
            // The small tolerance keeps a frame that comes a hair early from losing its turn: at
            // 0.1 s, a gap of 0.09995 s passes the 0.0999 s test. A new stream has lastSent far in
            // the past and goes out at once.
            if (!out.pending || now - out.lastSent < interval - 1e-4) continue;
            Writer w = Message(MessageType::Stream);
            w.U32(id);
            w.Bytes(out.bytes);
            Send(w, kStreamChannel);
            out.pending = false;
            out.lastSent = now;
        }
    }
    Flush();
    ENetEvent ev;
    // The zero time-out means this never waits; the loop drains what has already arrived.
    while (host_ && enet_host_service(host_, &ev, 0) > 0) {
        switch (ev.type) {
            // Only the transport is up at this point. The session counts as connected once the
            // server answers this greeting with Welcome.
            case ENET_EVENT_TYPE_CONNECT: {
                Writer hello = Message(MessageType::Hello);
                hello.U16(static_cast<uint16_t>(protocolVersion));
                hello.Text(gameVersion_);
                Send(hello);
                Flush();
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE:
                Receive(ev.packet->data, ev.packet->dataLength);
                // The messages are read through raw pointers, so the packet has to outlive
                // Receive.
                enet_packet_destroy(ev.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT: {
                // A redirect leg that ends before Welcome with no known cause is a failed attempt,
                // not the end of the session. A cause already recorded, such as Refused, skips
                // this and is reported below.
                if (!connected_ && pendingCause_ == DisconnectCause::None && redirect_.stage != Redirect::None) {
                    OnConnectFailed();
                    break;
                }
                DisconnectCause cause = pendingCause_;
                // A recorded cause wins over what ENet reports. Without one, a connected session
                // with non-zero event data gives DisconnectByServer, with zero data ServerTimeout,
                // and one never welcomed gives ExceptionOnConnect.
                if (cause == DisconnectCause::None)
                    cause = connected_ ? (ev.data != 0 ? DisconnectCause::DisconnectByServer : DisconnectCause::ServerTimeout)
                                       : DisconnectCause::ExceptionOnConnect;
                peer_ = nullptr;  // ENet has reset it
                Close(cause);
                break;
            }
            default: break;
        }
        if (!peer_) break;
    }
}

void RoomClient::Receive(const uint8_t* data, size_t size) {
    std::vector<std::pair<const uint8_t*, size_t>> messages;
    // The whole packet is split before any message is handled, so broken framing changes no room
    // state.
    if (!SplitBatch(data, size, messages)) {
        Log::Error("Rooms client: the server sent a broken packet; disconnecting");
        return Close(DisconnectCause::ServerSentGarbage);
    }
    // Comparing the count catches a callback that closed the session and connected again at once;
    // peer_ would be non-null then and look unchanged.
    const uint32_t closes = closes_;
    for (auto [bytes, n] : messages) {
        Reader r(bytes, n);
        uint8_t t = 0;
        r.U8(t);
        if (!Handle(r, static_cast<MessageType>(t))) {
            Log::Error("Rooms client: the server sent a malformed message (type " + std::to_string(t) + "); disconnecting");
            return Close(DisconnectCause::ServerSentGarbage);
        }
        if (closes_ != closes) return;  // a callback closed the connection
        // Whatever else the lobby's server sent is no longer this client's business.
        if (redirect_.stage == Redirect::Received) return FollowRedirect();
    }
}

// Applies one message. False means malformed and makes Receive close the session; true also covers
// well-formed messages that no longer apply, such as a player update when there is no room.
bool RoomClient::Handle(Reader& r, MessageType type) {
    switch (type) {
        case MessageType::Welcome:
            // This number identifies the local player from here on; isLocal and mine are derived
            // by comparing with it.
            if (!r.I32(actor_) || !r.AtEnd()) return false;
            connected_ = true;
            if (redirect_.stage == Redirect::Connecting) {
                // Arrived at the room's server: who this player is, then the place held for him.
                if (!localProps_.empty()) {
                    Writer w = Message(MessageType::SetPlayerProps);
                    w.Props(localProps_);
                    Send(w);
                }
                Writer w = Message(MessageType::JoinHeld);
                w.U32(redirect_.room);
                w.Text(redirect_.ticket);
                Send(w);
                // The stage stays Connecting until Joined or JoinRandomFailed clears it. If the
                // link drops in between, connected_ is already true, so Service reports a
                // disconnect instead of going back to the origin.
                return true;
            }
            if (redirect_.stage == Redirect::Returning) {
                // Cleared before the callback, so a new join random made from it can be redirected
                // again.
                redirect_ = {};
                if (!localProps_.empty()) {
                    Writer w = Message(MessageType::SetPlayerProps);
                    w.Props(localProps_);
                    Send(w);
                }
                if (callbacks.joinRandomFailed) callbacks.joinRandomFailed(32758, "The room's server did not answer");
                return true;
            }
            if (callbacks.connectedToMaster) callbacks.connectedToMaster();
            return true;
        case MessageType::Redirect: {
            Redirect next;
            if (!r.Text(next.host, 255) || !r.U16(next.port) || !r.U32(next.room) || !r.Text(next.ticket, 64) ||
                !r.AtEnd() || next.host.empty() || next.port == 0)
                return false;
            if (!peer_) return true;  // no connection to move (bytes fed by a test)
            // Only a join random waiting in the lobby is sent on, and only once.
            if (!connected_ || redirect_.stage != Redirect::None) return false;
            // Only marks the redirect. Receive makes the move after this returns, and skips the
            // rest of the packet.
            next.stage = Redirect::Received;
            redirect_ = std::move(next);
            return true;
        }
        case MessageType::Refused: {
            int32_t code;
            std::string why;
            if (!r.I32(code) || !r.Text(why)) return false;
            Log::Warning("Rooms client: the server refused this client: " + why);
            // Records the cause only; the session ends when the server's disconnect event arrives
            // and Service picks this up.
            pendingCause_ = static_cast<RefuseCode>(code) == RefuseCode::ProtocolMismatch ? DisconnectCause::ProtocolMismatch
                                                                                         : DisconnectCause::Refused;
            return true;
        }
        case MessageType::Joined: {
            // Built aside and swapped in only after the whole message has parsed, so a malformed
            // one leaves the current room as it was.
            auto room = std::make_unique<RoomInfo>();
            uint16_t count;
            if (!r.U32(room->id) || !r.U8(room->maxPlayers) || !r.Props(room->props) || !r.U16(count)) return false;
            for (uint16_t i = 0; i < count; ++i) {
                NetPlayer p;
                if (!r.I32(p.actor) || !r.Props(p.props)) return false;
                p.isLocal = p.actor == actor_;
                room->players[p.actor] = std::move(p);
            }
            if (!r.AtEnd()) return false;
            redirect_ = {};
            room_ = std::move(room);
            objects_.clear();
            streams_.clear();
            // What this player set before joining is his in the room too.
            if (!localProps_.empty()) {
                Writer w = Message(MessageType::SetPlayerProps);
                w.Props(localProps_);
                Send(w);
            }
            if (callbacks.joinedRoom) callbacks.joinedRoom();
            return true;
        }
        case MessageType::JoinRandomFailed:
        case MessageType::CreateFailed: {
            int32_t code;
            std::string message;
            if (!r.I32(code) || !r.Text(message) || !r.AtEnd()) return false;
            // A refused join ends any redirect in progress; a failed creation has none to end.
            if (type == MessageType::JoinRandomFailed) redirect_ = {};
            auto& cb = type == MessageType::JoinRandomFailed ? callbacks.joinRandomFailed : callbacks.createRoomFailed;
            if (cb) cb(code, message);
            return true;
        }
        case MessageType::Left:
            if (!r.AtEnd()) return false;
            room_.reset();
            objects_.clear();
            streams_.clear();
            if (callbacks.leftRoom) callbacks.leftRoom();
            // Back in the lobby: the service counts that as being on the master server again.
            if (callbacks.connectedToMaster) callbacks.connectedToMaster();
            return true;
        case MessageType::PlayerEntered: {
            NetPlayer p;
            if (!r.I32(p.actor) || !r.Props(p.props) || !r.AtEnd()) return false;
            if (!room_) return true;
            p.isLocal = p.actor == actor_;
            room_->players[p.actor] = p;
            if (callbacks.playerEntered) callbacks.playerEntered(p);
            return true;
        }
        case MessageType::PlayerLeft: {
            int32_t actor;
            if (!r.I32(actor) || !r.AtEnd()) return false;
            if (!room_) return true;
            auto it = room_->players.find(actor);
            if (it == room_->players.end()) return true;
            // Copied before the erase, since the callback still needs the player.
            NetPlayer p = it->second;
            room_->players.erase(it);
            if (callbacks.playerLeft) callbacks.playerLeft(p);
            return true;
        }
        case MessageType::RoomProps: {
            Properties props;
            if (!r.Props(props) || !r.AtEnd()) return false;
            if (!room_) return true;
            room_->props = std::move(props);
            if (callbacks.roomPropertiesChanged) callbacks.roomPropertiesChanged();
            return true;
        }
        case MessageType::PlayerProps: {
            int32_t actor;
            Properties props;
            if (!r.I32(actor) || !r.Props(props) || !r.AtEnd()) return false;
            // The server's set replaces the local one outright, even outside a room, and is what
            // gets sent again on the next join.
            if (actor == actor_) localProps_ = props;
            if (!room_) return true;
            auto it = room_->players.find(actor);
            if (it == room_->players.end()) return true;
            it->second.props = std::move(props);
            if (callbacks.playerPropertiesChanged) callbacks.playerPropertiesChanged(it->second);
            return true;
        }
        case MessageType::Instantiated: {
            NetObject o;
            if (!r.I32(o.owner) || !r.U32(o.id) || !r.Text(o.prefab, 64) || !r.PoseOf(o.pose) || !r.Bytes(o.data, 1024) ||
                !r.AtEnd())
                return false;
            if (!room_) return true;
            o.mine = o.owner == actor_;
            // Clients number their objects independently from 1, so the owner is part of the key:
            // (1, 1) and (2, 1) are different objects.
            objects_[{o.owner, o.id}] = o;
            if (callbacks.objectCreated) callbacks.objectCreated(o);
            return true;
        }
        case MessageType::Destroyed: {
            int32_t owner;
            uint32_t id;
            if (!r.I32(owner) || !r.U32(id) || !r.AtEnd()) return false;
            auto it = objects_.find({owner, id});
            if (it == objects_.end()) return true;
            NetObject o = it->second;
            objects_.erase(it);
            // streams_ is keyed by id alone and holds this client's own objects. Without the
            // check, the end of another player's object 3 would stop the stream of this client's
            // object 3.
            if (o.mine) streams_.erase(id);
            if (callbacks.objectDestroyed) callbacks.objectDestroyed(o);
            return true;
        }
        case MessageType::StreamFrom: {
            int32_t owner;
            uint32_t id;
            std::vector<uint8_t> bytes;
            if (!r.I32(owner) || !r.U32(id) || !r.Bytes(bytes, 1024) || !r.AtEnd()) return false;
            auto it = objects_.find({owner, id});
            // Streams travel unreliably on their own channel, so one can arrive before its object
            // is created or after it is destroyed; it is dropped, as is an echo of the client's
            // own.
            if (it == objects_.end() || it->second.mine) return true;
            if (callbacks.stream) callbacks.stream(it->second, bytes);
            return true;
        }
        default:
            return false;
    }
}

void RoomClient::JoinRandomRoom(const Properties& expected, uint8_t maxPlayers) {
    Writer w = Message(MessageType::JoinRandom);
    w.Props(expected);
    w.U8(maxPlayers);
    Send(w);
}

void RoomClient::CreateRoom(const RoomOptions& options) {
    Writer w = Message(MessageType::CreateRoom);
    w.Props(options.props);
    // The count is one byte, and the loop below stops at the same limit: with 300 keys it writes
    // 255 and then the first 255 keys.
    w.U8(static_cast<uint8_t>(std::min<size_t>(options.lobbyKeys.size(), 255)));
    for (size_t i = 0; i < options.lobbyKeys.size() && i < 255; ++i) w.Text(options.lobbyKeys[i]);
    w.U8(options.maxPlayers);
    Send(w);
}

// The room stays in place locally until the server answers with Left.
void RoomClient::LeaveRoom() {
    Send(Message(MessageType::LeaveRoom));
}

// The local copy does not change here; it is replaced when the server sends RoomProps.
void RoomClient::SetRoomProperties(const Properties& update) {
    Writer w = Message(MessageType::SetRoomProps);
    w.Props(update);
    Send(w);
}

void RoomClient::SetPlayerProperties(const Properties& update) {
    // Remembered even without a connection, where Send drops the message, so that joining a room
    // later can send them.
    for (const auto& [k, v] : update) localProps_[k] = v;
    Writer w = Message(MessageType::SetPlayerProps);
    w.Props(update);
    Send(w);
}

// The id is returned before the server has answered; the object enters objects_ when Instantiated
// comes back. The counter starts at 1, which leaves 0 free to mean not in a room.
uint32_t RoomClient::Instantiate(const std::string& prefab, const Pose& pose, const std::vector<uint8_t>& data) {
    if (!room_) return 0;
    const uint32_t id = nextObjectId_++;
    Writer w = Message(MessageType::Instantiate);
    w.U32(id);
    w.Text(prefab);
    w.PoseOf(pose);
    w.Bytes(data);
    Send(w);
    return id;
}

void RoomClient::Destroy(uint32_t objectId) {
    Writer w = Message(MessageType::Destroy);
    w.U32(objectId);
    Send(w);
    // The stream stops at once, while the object itself stays in objects_ until Destroyed arrives.
    streams_.erase(objectId);
}

// Replaces any state not yet sent: three calls within one interval send only the third. lastSent
// is kept, so calling often does not raise the rate.
void RoomClient::SetStream(uint32_t objectId, std::vector<uint8_t> bytes) {
    Outgoing& out = streams_[objectId];
    out.bytes = std::move(bytes);
    out.pending = true;
}

// Only queues; without a peer the message is dropped. A message that would push the batch past the
// packet limit first flushes what is there, and the batches leave otherwise with the next Flush.
void RoomClient::Send(const Writer& message, int channel) {
    if (!peer_) return;
    auto& batch = batch_[channel];
    if (!batch.empty() && batch.size() + message.bytes().size() + 2 > kMaxPacketBytes) Flush();
    AppendToBatch(batch, message.bytes());
}

void RoomClient::Flush() {
    // Until ENet has finished connecting, the batches are kept for a later call.
    if (!peer_ || peer_->state != ENET_PEER_STATE_CONNECTED) return;
    for (int c = 0; c < 2; ++c) {
        if (batch_[c].empty()) continue;
        // ENet copies the bytes here, so the batch can be cleared straight after. Control packets
        // are reliable; stream packets are not resent, as a newer state replaces a lost one.
        ENetPacket* packet =
            enet_packet_create(batch_[c].data(), batch_[c].size(), c == kControlChannel ? ENET_PACKET_FLAG_RELIABLE : 0);
        enet_peer_send(peer_, static_cast<enet_uint8>(c), packet);
        batch_[c].clear();
    }
    enet_host_flush(host_);
}

// Bypasses the batches, so these bytes leave ahead of messages still queued.
void RoomClient::SendRawForTests(const std::vector<uint8_t>& packet, bool reliable) {
    if (!peer_ || peer_->state != ENET_PEER_STATE_CONNECTED) return;
    ENetPacket* p = enet_packet_create(packet.data(), packet.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    enet_peer_send(peer_, reliable ? kControlChannel : kStreamChannel, p);
    enet_host_flush(host_);
}

}  // namespace engine::net
