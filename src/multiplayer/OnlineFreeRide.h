#pragma once
// Online free ride, beside GameController3 on the free-ride level's main object: connects to the
// room service at scene start ("Connecting..."), asks for the nickname (filled in from the
// profile), publishes the player's car, colour, plate and nickname, joins or creates a free-ride
// room of this scene, and puts the player's car on a free online spawn point through the service,
// so every player in the room sees it. The driving screen shows "players around : N". A lost
// connection ends online play in the garage; leaving by the pause menu disconnects first.

#include "modes/FreeRideOnline.h"
#include "multiplayer/RoomMatchmakerBehaviour.h"
#include "platform/core/Object.h"

class OnlineFreeRide : public RoomMatchmakerBehaviour, public FreeRideOnline {
  public:
    void Awake() override;
    void OnDestroy() override;

    bool StartOnline(GameController3& game) override;
    void StopOnline() override;
    engine::GameObject* CreateOnlineCar(engine::GameObject& carTemplate, const engine::Vector3& position,
                                        const engine::Quaternion& rotation) override;

    void OnMatchmakerEvent(MatchmakerEventType e, const std::any& arg) override;
    void OnNicknameEntered();

  private:
    GameController3* game() const { return game_.get(); }
    engine::Ref<GameController3> game_;
};
