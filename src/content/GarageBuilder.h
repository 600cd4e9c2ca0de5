#pragma once
// The garage's cars and panels from a few lines of scene data. The showroom itself (floor, walls,
// lights, turntable, camera) is ordinary scene objects; the "garage" builder adds
//
//   {"builder": "garage", "spot": [0, 0.35, 0], "carYaw": 150}
//
// - "Cars": one display car per catalogue car (RkResources Cars, in catalogue order), standing on
//   `spot` and turned by `carYaw`; they keep their paint, plates and colour list and lose what
//   drives, sounds or spawns, so nothing moves but the camera;
// - the garage canvas: car name, Previous / Next, the colour panel with its spray button, the
//   plate field, PLAY, PLAY ONLINE, RATE, BACK and the four dialogs, all wired to a
//   GarageController2 on the "Garage" object.
// Keyboard and gamepad reach every button through the UI's focus navigation; Escape is BACK.

#include "platform/core/Engine.h"

namespace game {

void RegisterGarageBuilder(engine::Engine& engine);

// A still copy of a catalogue car (its looks, paint, plates and colour list; nothing that drives,
// sounds or spawns), standing at `spot` turned by `yaw` under `parent`, left inactive.
engine::GameObject* MakeDisplayCar(engine::Engine& engine, const engine::GameObject& tpl, engine::Transform* parent,
                                   engine::Vector3 spot, float yaw);

// Builds the garage into the current scene; returns the controller's object.
engine::GameObject* BuildGarage(engine::Engine& engine, const engine::Json& data);

}  // namespace game
