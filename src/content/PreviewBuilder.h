#pragma once
// The car preview: the player's chosen car (the stored car index) in its stored paint and plate,
// standing in a lit corner for the camera, with its name. The "preview" builder reads
//
//   {"builder": "preview", "spot": [0, 0.32, 0], "carYaw": 210}
//
// The scene's own objects give the floor, lights and camera; its "screen" overlay the way back.

#include "platform/core/Engine.h"

namespace game {

void RegisterPreviewBuilder(engine::Engine& engine);

// Places the chosen car; returns it (none when the catalogue is empty).
engine::GameObject* BuildPreview(engine::Engine& engine, const engine::Json& data);

}  // namespace game
