/*
 * Registers the multiplayer component types with the engine under string names. Types derived from
 * NetworkObject pass it as a second template argument, and it is registered ahead of them.
 */
#include "multiplayer/Register.h"

#include "multiplayer/MultiplayerSpawnController.h"
#include "multiplayer/NetworkCar.h"
#include "multiplayer/NetworkSun.h"
#include "multiplayer/NetworkTransform.h"
#include "multiplayer/NetworkView.h"
#include "multiplayer/OnlineFreeRide.h"
#include "platform/core/Reflection.h"

void RegisterMultiplayerTypes() {
    engine::RegisterType<NetworkView>("NetworkView");
    // NetworkObject is abstract, so it cannot be created itself; it stands here as the base of the
    // next three.
    engine::RegisterType<NetworkObject>("NetworkObject");
    engine::RegisterType<NetworkCar, NetworkObject>("NetworkCar");
    engine::RegisterType<NetworkSun, NetworkObject>("NetworkSun");
    engine::RegisterType<NetworkTransform, NetworkObject>("NetworkTransform");
    engine::RegisterType<MultiplayerSpawnController>("MultiplayerSpawnController");
    engine::RegisterType<OnlineFreeRide>("OnlineFreeRide");
}
