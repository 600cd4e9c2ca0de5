#pragma once
// Object trees in JSON documents (scene files and template files):
//
//   { "id": "car", "name": "Car", "tag": "Player", "layer": 8, "active": true,
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "LevelLoader", "enabled": true, "levelName": "Menu" } ],
//     "children": [ ... ] }
//
// or { "template": "Cars/Hatchback", "name": ..., "position": ... } for a copy of a template.
// "rotation" is Euler degrees (z, then x, then y). References between objects name an "id",
// optionally followed by a child path ("car/Body/Glass"), or a path from the object itself ("./Body").

#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace engine {

class ContentReader;
class Engine;
class GameObject;

// Builds the trees into the template pool (nothing runs yet); the caller places them.
// Malformed parts are logged with `where` and skipped; what is well-formed is still built.
// Every value is read through ContentReader: errors name the file and the path in it.
std::vector<GameObject*> BuildObjects(Engine& engine, const Json& objects, const std::string& where);
GameObject* BuildObject(Engine& engine, const Json& doc, const std::string& where);
std::vector<GameObject*> BuildObjects(Engine& engine, const ContentReader& objects);
GameObject* BuildObject(Engine& engine, const ContentReader& doc);

// Writes an object tree back as a document (for the inspector and tools).
Json SaveObject(const GameObject& go);

}  // namespace engine
