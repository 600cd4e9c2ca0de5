#pragma once
// The online half of free ride, as the free-ride controller sees it: a component beside
// GameController3 (the game's OnlineFreeRide) connects to the room service at scene start, runs the
// nickname entry and matchmaking, and creates the player's car through the service so every
// player in the room gets a copy. Without one, an online start plays offline.

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

class GameController3;

class FreeRideOnline {
  public:
    virtual ~FreeRideOnline() = default;
    // Starts connecting; false when there is no room service.
    virtual bool StartOnline(GameController3& game) = 0;
    virtual void StopOnline() = 0;
    // The player's car, made through the room service (the local copy exists at once).
    virtual engine::GameObject* CreateOnlineCar(engine::GameObject& carTemplate, const engine::Vector3& position,
                                                const engine::Quaternion& rotation) = 0;
};
