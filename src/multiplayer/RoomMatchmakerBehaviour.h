#pragma once
// Join-or-create on the room service, with one pending request, every step logged, and one
// stream of matchmaker events for the subclass (the online free-ride controller).
//
// JoinRace asks for a random room with the given type and map; when none fits, one is created
// with the same properties and size. Asked while in a room, it leaves first (SWITCH_ROOM_STARTED)
// and goes on when the client is back on the master server. A first connection with nothing
// pending ends in FAIL_TO_JOIN_ROOM: the subclass uses it to ask for the nickname.

#include <any>
#include <string>

#include "multiplayer/RoomMatchmaker.h"
#include "platform/core/Component.h"

class MultiplayerService;

class RoomMatchmakerBehaviour : public engine::Behaviour {
  public:
    RoomType tempRoomType = RoomType::UNDEFINED;
    std::string tempRoomMap;
    uint8_t tempMaxPlayers = 0;

    void OnEnable() override;
    void OnDisable() override;

    virtual void OnMatchmakerEvent(MatchmakerEventType e, const std::any& arg) {}
    void OnMatchmakerEvent(MatchmakerEventType e) { OnMatchmakerEvent(e, std::any{}); }

    virtual bool Connect();
    virtual void Disconnect();
    virtual void JoinFreeRide(const std::string& mapId);
    virtual void JoinRace(RoomType type, const std::string& mapId, uint8_t maxPlayers);
    virtual void CreateRace(RoomType type, const std::string& mapId, uint8_t maxPlayers);

    MultiplayerService* service() const;

    // The service's callbacks (public so a test can drive them without a server).
    void OnJoinedRoom();
    void OnLeftRoom();
    void OnConnectedToMaster();
    void OnConnectionFail(engine::net::DisconnectCause cause);
    void OnDisconnected();
    void OnJoinRandomFailed();
    void OnCreateRoomFailed();
    void OnPlayerConnected(const engine::net::NetPlayer& p);
    void OnPlayerDisconnected(const engine::net::NetPlayer& p);

  protected:
    // Takes the service's callbacks (at enable, and at Connect when the service came later).
    void Listen();

  private:
    void ClearPending();
    bool listening_ = false;
};
