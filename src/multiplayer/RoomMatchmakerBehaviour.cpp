/*
 * Turns the room service's callbacks into matchmaker events and keeps one pending request in the
 * temp fields. JoinRace and CreateRace record the request before they contact the service, so
 * OnConnectedToMaster can repeat it after a room is left and OnJoinRandomFailed can create a
 * matching room from it. The request is cleared once a room is joined or creation has been asked
 * for. The service has a single listener, so the last component to call Listen receives the
 * callbacks.
 */
#include "multiplayer/RoomMatchmakerBehaviour.h"

#include "multiplayer/MultiplayerService.h"
#include "platform/core/Log.h"

using engine::Log;

MultiplayerService* RoomMatchmakerBehaviour::service() const {
    return MultiplayerService::Of(engine());
}

void RoomMatchmakerBehaviour::OnEnable() {
    Listen();
}

void RoomMatchmakerBehaviour::Listen() {
    MultiplayerService* s = service();
    if (!s) return;
    // The callbacks hold a Ref and test it on each call, because the service's listener may still
    // be called when this component is gone.
    engine::Ref<RoomMatchmakerBehaviour> self(this);
    auto& l = s->listener;
    l.joinedRoom = [self] { if (self) self->OnJoinedRoom(); };
    l.leftRoom = [self] { if (self) self->OnLeftRoom(); };
    l.connectedToMaster = [self] { if (self) self->OnConnectedToMaster(); };
    l.disconnected = [self](engine::net::DisconnectCause c) {
        if (!self) return;
        // A disconnect not asked for by the client yields two events, CONNECTION_LOST and then
        // DISCONNECTED; the client's own yields only the second. The Ref is tested again because
        // the first handler may have destroyed the component.
        if (c != engine::net::DisconnectCause::DisconnectByClient) self->OnConnectionFail(c);
        if (self) self->OnDisconnected();
    };
    l.joinRandomFailed = [self](int32_t, const std::string&) { if (self) self->OnJoinRandomFailed(); };
    l.createRoomFailed = [self](int32_t, const std::string&) { if (self) self->OnCreateRoomFailed(); };
    l.playerEntered = [self](const engine::net::NetPlayer& p) { if (self) self->OnPlayerConnected(p); };
    l.playerLeft = [self](const engine::net::NetPlayer& p) { if (self) self->OnPlayerDisconnected(p); };
    listening_ = true;
}

void RoomMatchmakerBehaviour::OnDisable() {
    // Without this test, a component that never took the callbacks would clear those of another.
    if (!listening_) return;
    if (MultiplayerService* s = service()) s->listener = {};
    listening_ = false;
}

bool RoomMatchmakerBehaviour::Connect() {
    MultiplayerService* s = service();
    if (!s) {
        Log::Error("Matchmaker: no multiplayer service");
        return false;
    }
    // The callbacks must be in place before the connection starts, or its outcome could go
    // unheard.
    if (!listening_) Listen();
    return s->Connect(RoomMatchmaker::GAME_VERSION);
}

void RoomMatchmakerBehaviour::Disconnect() {
    if (MultiplayerService* s = service()) s->Disconnect();
}

// The map id passed in has no effect: these rooms are searched for and created under
// "map_undefined" with a limit of 20.
void RoomMatchmakerBehaviour::JoinFreeRide(const std::string&) {
    JoinRace(RoomType::FREE_RIDE, RoomMatchmaker::MAP_PROPERTY_UNDEFINED, RoomMatchmaker::FREE_RIDE_PLAYERS_COUNT);
}

void RoomMatchmakerBehaviour::JoinRace(RoomType type, const std::string& mapId, uint8_t maxPlayers) {
    Log::Info(std::string("Joining race ") + RoomTypeName(type) + " map " + mapId);
    // Overwrites any earlier request, so only the latest one is carried through a room change.
    tempRoomType = type;
    tempRoomMap = mapId;
    tempMaxPlayers = maxPlayers;
    MultiplayerService* s = service();
    if (!s) return;
    if (s->client().inRoom()) {
        // Sent before leaving, so the subclass can change its screens first. The join itself waits
        // for OnConnectedToMaster, which calls JoinRace again, this time outside a room.
        OnMatchmakerEvent(MatchmakerEventType::SWITCH_ROOM_STARTED);
        s->client().LeaveRoom();
        return;
    }
    s->client().JoinRandomRoom(RoomMatchmaker::GenerateRoomProperties(type, mapId), maxPlayers);
}

void RoomMatchmakerBehaviour::CreateRace(RoomType type, const std::string& mapId, uint8_t maxPlayers) {
    Log::Info(std::string("Creating race ") + RoomTypeName(type) + " map " + mapId);
    tempRoomType = type;
    tempRoomMap = mapId;
    tempMaxPlayers = maxPlayers;
    if (MultiplayerService* s = service()) s->client().CreateRoom(RoomMatchmaker::GenerateRoomOptions(type, mapId, maxPlayers));
}

void RoomMatchmakerBehaviour::ClearPending() {
    tempRoomType = RoomType::UNDEFINED;
    tempRoomMap = RoomMatchmaker::MAP_PROPERTY_UNDEFINED;
    tempMaxPlayers = 0;
}

void RoomMatchmakerBehaviour::OnJoinedRoom() {
    Log::Info("Room joined");
    // Cleared before the event, so a new request made by the ROOM_JOINED handler is not wiped.
    ClearPending();
    OnMatchmakerEvent(MatchmakerEventType::ROOM_JOINED);
}

void RoomMatchmakerBehaviour::OnLeftRoom() {
    Log::Info("Left room");
}

void RoomMatchmakerBehaviour::OnConnectedToMaster() {
    Log::Info("Connected to master");
    OnMatchmakerEvent(MatchmakerEventType::CONNECTED);
    if (tempRoomType != RoomType::UNDEFINED) {
        // The map is passed by reference to the very field JoinRace assigns; std::string allows
        // self-assignment, so the value survives.
        JoinRace(tempRoomType, tempRoomMap, tempMaxPlayers);
        return;
    }
    Log::Info("Failed to join room. Empty temp state! Exit matchmaker.");
    ClearPending();
    OnMatchmakerEvent(MatchmakerEventType::FAIL_TO_JOIN_ROOM);
}

void RoomMatchmakerBehaviour::OnJoinRandomFailed() {
    if (tempRoomType != RoomType::UNDEFINED) {
        Log::Info(std::string("Failed to join room. ") + RoomTypeName(tempRoomType) + " map " + tempRoomMap);
        CreateRace(tempRoomType, tempRoomMap, tempMaxPlayers);
    } else {
        Log::Info("Failed to join room. Empty temp state! Exit matchmaker.");
        OnMatchmakerEvent(MatchmakerEventType::FAIL_TO_JOIN_ROOM);
    }
    // CreateRace has just recorded the request again, so it is cleared after that call. The room
    // options hold their own copy of the map, and a later return to the master server does not
    // repeat the request.
    ClearPending();
}

void RoomMatchmakerBehaviour::OnCreateRoomFailed() {
    Log::Info("Failed to create room. Exit matchmaker.");
    OnMatchmakerEvent(MatchmakerEventType::FAIL_TO_CREATE_ROOM);
}

void RoomMatchmakerBehaviour::OnConnectionFail(engine::net::DisconnectCause cause) {
    // The cause travels inside the std::any, so a handler must cast it to DisconnectCause.
    OnMatchmakerEvent(MatchmakerEventType::CONNECTION_LOST, cause);
    Log::Info("Connection fail");
}

void RoomMatchmakerBehaviour::OnDisconnected() {
    Log::Info("Disconnected");
    OnMatchmakerEvent(MatchmakerEventType::DISCONNECTED);
}

void RoomMatchmakerBehaviour::OnPlayerConnected(const engine::net::NetPlayer& p) {
    Log::Info("Player connected " + p.ToString());
    // The std::any holds a copy of the player, so a handler casts to NetPlayer by value type and
    // not to a reference or pointer.
    OnMatchmakerEvent(MatchmakerEventType::PLAYER_CONNECTED, p);
}

void RoomMatchmakerBehaviour::OnPlayerDisconnected(const engine::net::NetPlayer& p) {
    Log::Info("Player disconnected " + p.ToString());
    OnMatchmakerEvent(MatchmakerEventType::PLAYER_DISCONNECTED, p);
}
