#pragma once
// Asks whether the room service can be reached before online play is chosen: connects the game's
// room client (starting the game's own server when none is configured), and answers true once the
// service has greeted us, false when the connection fails or `timeoutSeconds` of real time pass.
// The client is disconnected again either way (unless it was connected already), so the online
// level connects afresh. The answer comes on the main thread in a later frame; with no room
// service, or while another probe runs, it is false at once.

#include <functional>

#include "platform/core/Engine.h"

namespace RoomServiceProbe {

void Start(engine::Engine& engine, std::function<void(bool reachable)> answer, float timeoutSeconds = 5.f);

}  // namespace RoomServiceProbe
