#pragma once
// Builds a level's main object with its driving screen from a compact layout file
// (assets/Resources/Hud/<Name>.json, "factory": "hud"): the object's components as in any template,
// and a list of controls, each a few words instead of a tree of UI components:
//
//   { "factory": "hud", "name": "Main", "tag": "MAIN", "referenceResolution": [1280, 720],
//     "components": [ {"type": "GuiController3", "btnPause": "pause", ...}, ... ],
//     "controls": [
//       {"id": "pause", "kind": "button", "at": "top-right", "pos": [-56, -56], "size": [84, 84],
//        "sprite": "button", "label": "II", "click": "SetPause"},
//       {"id": "gas", "kind": "hold", "at": "bottom-right", ..., "down": "OnGasDown", "up": "OnGasUp"},
//       {"id": "pauseMenu", "kind": "panel", "at": "fill", "color": [0, 0, 0, 0.6], "active": false,
//        "children": [ ... ]} ],
//     "canvases": [ {"name": "PauseScreen", "navigation": true, "sortingOrder": 10, "controls": [...]} ] }
//
// "controls" make the driving screen's canvas, whose keys drive the car (no menu navigation);
// each of "canvases" is one more canvas over it, for menus that the arrows and Return may walk.
// Kinds: panel and image (a picture or a plain colour), text, button (click), hold (pointer down
// and up), toggle (a switch with a check mark; "changed" gets its state, "group" names a toggle
// group control), group (an empty rectangle). Anchors: fill, center, top, bottom, left, right and
// the four corners. Messages go to the main object unless a call names another "target" id.
// Components may name controls by their id; a control may carry extra "components" of its own.
//
// The expansion is a plain document transform, so the result loads like any other template.

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace game {

// The object document the layout stands for; problems are logged with `where` and the offending
// control is left out.
engine::Json ExpandHudLayout(const engine::Json& layout, const std::string& where);

// Registers the "hud" template factory.
void RegisterHudFactory(engine::Engine& engine);

}  // namespace game
