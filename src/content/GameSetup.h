#pragma once
// Wiring of the whole game: component types, the scene build list, content factories.

#include "platform/core/Engine.h"

namespace game {

// Registers every component type of the game by its document name (idempotent).
void RegisterGameTypes();

// The nine scenes of the build list, in build-index order, plus the scenes reachable only by name.
void ConfigureScenes(engine::Engine& engine);

}  // namespace game
