#pragma once
// The showcase street (`--scene Showcase`, outside the build list): a lit street with buildings,
// parked cars, street lamps (one faulty), a police light bar, a TV screen with a slide show, and a
// fast day-time cycle. The geometry is built here; the sun, the cycle, the camera and the render
// settings live in assets/scenes/Showcase.json.

#include "platform/core/Engine.h"

namespace game {

// Adds the scene by name and its builder ("showcase"), and registers the showcase's components.
void RegisterShowcase(engine::Engine& engine);
// Builds the street into the current scene.
void BuildShowcase(engine::Engine& engine, const engine::Json& data);

}  // namespace game
