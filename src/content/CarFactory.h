#pragma once
// Builds car templates from their data files (assets/Resources/Cars/<Name>.json, "factory": "car").
//
// The factory makes the structure every car shares, from the car's dimensions: the painted body,
// glass and trim, four wheels, a rigid body with colliders, the vehicle controller with its
// handling, the lamps (headlights with spot lights, brake lamps, turn signals), the hidden police
// light bar, the driver's hands, two number plates, the name tag and the "Tuning" child with the
// car's tuning categories and parts (content/TuningBuilder.h).
// Behaviour comes from data: the shared kit (assets/Resources/CarKit/*.json, in name order, one file
// per subsystem) and the car's own file
// list components per part, by part path, with their settings:
//
//   { "factory": "car", "body": { "style": "hatchback", "length": 3.9, ... },
//     "paint": [0.8, 0.1, 0.1], "vehicle": { "enginePower": 80000, ... }, "mass": 1150,
//     "rearWheelDrive": false,
//     "components": { ".": [ {"type": "AvailableColors", "colors": [...]} ], "FrontLights": [...] } }
//
// A kit or car file may also add empty objects to the car, by path, for its components to use (the
// sound sources, for example): "objects": { "Sounds/EngineIdle": {"position": [0, 0.6, 1.3]} }.
// They are made before any component is added, so settings can refer to them.
//
// Part paths ("." is the car itself): Body, Glass, Trim, BumperFront, BumperRear, Sills,
// Wheels/WheelFL.. (each with its stock look in Stock), FrontLights,
// FrontLights/SpotLeft, FrontLights/SpotRight, StopLight, LeftLight, RightLight, PoliceBar,
// Hands, Plates/Front, Plates/Rear, NameTag, Tuning, Colliders/Body, Colliders/Cabin.

#include <string>

#include "platform/core/ContentReader.h"
#include "platform/core/Engine.h"

namespace game {

// Registers the "car" factory with the engine's resources.
void RegisterCarFactory(engine::Engine& engine);

// Builds a car template (in the template pool) from its data; none when the data is unusable
// (each problem logged with the file and the path in it).
engine::GameObject* BuildCarTemplate(engine::Engine& engine, const std::string& name,
                                     const engine::ContentReader& data);

}  // namespace game
