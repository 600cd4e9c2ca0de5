#pragma once
// The main menu's screen from a few lines of scene data:
//
//   {"builder": "menu", "title": "BOULEVARD",
//    "playLevel": "Garage", "freeRideLevel": "Level_1", "garageLevel": "Garage",
//    "vkLink": "https://...", "fbLink": "https://...",
//    "buttons": [{"label": "PLAY", "call": "OnBtnPlay", "loading": true, "accent": true},
//                {"label": "TEST DRIVE", "panel": "TestDrive"}, {"label": "EXIT", "call": "OnBtnExit", "back": true},
//                {"label": "MORE GAMES", "call": "OnBtnMore", "tryOurGames": true}, ...],
//    "social": [{"label": "GROUP", "call": "OnBtnVk"}, {"label": "PAGE", "call": "OnBtnFb"}],
//    "testDrive": [{"label": "TEST TRACK", "scene": "TestTrack"}, ...]}
//
// It makes the menu canvas with a MainMenuController on the "Main" object (tag MAIN): the button
// column, the two social buttons, the loading label, the exit dialog (OK, TRY OUR GAMES, NO), the
// TEST DRIVE sub-menu (scenes by name), and the CONTROLS panel: an InputManager with the input-type
// radio buttons (arrows, steering wheel, tilt: the stored "input_type") and the left/right-hand
// panel that opens for arrows and the wheel. A "call" names a MainMenuController handler; a
// "panel" opens that sub-menu; "loading" also shows the loading label; "back" makes the button the
// one Escape and the Back key press.

#include "platform/core/Engine.h"

namespace game {

void RegisterMenuBuilder(engine::Engine& engine);

// Builds the menu into the current scene; returns the controller's object.
engine::GameObject* BuildMenu(engine::Engine& engine, const engine::Json& data);

}  // namespace game
