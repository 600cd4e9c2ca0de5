#pragma once
// Every car's tuning hierarchy, built by the car factory from the tuning kit
// (assets/Resources/Tuning/Kit.json) and the car's dimensions:
//
//   car -> "Tuning" -> one CarPartCategory per category -> one CommonPart per part, each with the
//   behaviour that fits it (OriginalPart, ReplaceablePart, WheelPart, MaterialPart, TexturedPart,
//   LengthSetting).
//
// The kit lists the categories and their parts in button order; part 0 of each category is what
// the car has from the factory. A part names what it is by one key:
//
//   {"stock": ["BumperFront"]}           the car's own geometry (paths under the car; [] = nothing)
//   {"mesh": "sportFront", "painted": true}   an extra body part, shaped for the car (names below)
//   {"wheel": {"spokes": 5, "rim": [r,g,b], "lip": [r,g,b], "dish": 0.3}}  a wheel set
//   {"wheel": "stock"}                   the car's own wheels
//   {"lens": "Headlamps", "texture": {"pattern": "rings", "base": [r,g,b], "accent": [r,g,b]}}
//   {"glass": [r, g, b, a]} or {"glass": "stock"}   the window material
//   {"lower": 0.04}                      ride height, metres lower
//
// with "name" (object name), "title" (shown in the garage) and "price". Body part shapes:
// splitterFront, sportFront, bullBar, diffuserRear, sportRear, sideSkirts, sideSteps, lipSpoiler,
// wing, ducktail. A car file may scale every price: "tuning": {"priceScale": 1.3}.
// Problems are logged with the file and the path in it; the faulty part (or category) is left out.

#include <memory>
#include <string>

#include "content/CarBodyBuilder.h"
#include "platform/core/Engine.h"
#include "platform/render/Material.h"

namespace game {

struct TuningMaterials {
    std::shared_ptr<engine::render::Material> paint, trim, glass, wheel;
};

// Fills `tuning` (the car's "Tuning" child) from the kit. Returns the number of parts made.
int BuildTuning(engine::Engine& e, engine::GameObject& car, engine::GameObject& tuning, const CarDimensions& d,
                const CarBody& body, const TuningMaterials& materials, const engine::Json& carData,
                const std::string& carFile);

}  // namespace game
