#pragma once
// Simple screens from a few lines of scene data, for scenes that are not built yet and for the
// way back out of the showcase scenes. The "screen" builder reads
//
//   {"builder": "screen", "title": "GARAGE", "text": "What will be here ...",
//    "buttons": [{"label": "BACK TO THE MENU", "scene": "Menu", "back": true}],
//    "overlay": false}
//
// A full screen (the default) has its own camera, a dark background, the title and text in the
// middle and the buttons under them. An overlay puts only a small title and the buttons in the top
// left corner over the scene's own view. A button opens its "scene" (or quits with "quit": true);
// one with "level": N is level button N of the screen's "levels" (scene names, loaded through the
// loading screen; the title then reads "freeRideLabel" or "raceLabel" by the kind of play);
// the one marked "back" is the screen's back button (Escape, the Back key, the gamepad's East).
// With "progress": true the screen is the loading screen: an opaque page with a bar that follows
// the preloader's load; its text and buttons show only when nothing is loading.

#include "platform/core/Engine.h"

namespace game {

void RegisterScreenBuilder(engine::Engine& engine);

// Builds the screen into the current scene; returns its canvas object. Bad entries are logged and
// skipped; a screen always gets at least a back button to the menu.
engine::GameObject* BuildScreen(engine::Engine& engine, const engine::Json& data);

}  // namespace game
