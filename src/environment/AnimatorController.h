#pragma once
// What an Animator plays, read from an animation file (assets/animations/<Name>.json):
//
//   { "parameters": { "state": "int", "speed": {"type": "float", "default": 1}, "wave": "trigger" },
//     "clips": {
//       "Sway": { "length": 2, "loop": true,
//                 "curves": [ {"path": "Cloth", "property": "rotation.y", "keys": [[0, -6], [1, 6], [2, -6]],
//                              "smooth": true},
//                             {"path": "Cloth", "property": "material._Color.g", "keys": [[0, 0.2], [2, 0.3]]} ],
//                 "events": [ {"time": 1, "name": "OnSwayTurn"} ] } },
//     "states": [ {"name": "Sway", "clip": "Sway", "speed": 1, "speedParameter": "speed"} ],
//     "defaultState": "Sway",
//     "transitions": [ {"from": "any", "to": "Wave", "duration": 0.2,
//                       "conditions": [ {"parameter": "wave"} ]},
//                      {"from": "Wave", "to": "Sway", "duration": 0.3, "exitTime": 1} ] }
//
// Curves animate one number each, on the animator's object ("path": "" or ".") or a descendant by
// path: "position.x|y|z", "rotation.x|y|z" (local Euler degrees), "scale.x|y|z", a material colour
// channel "material.<property>.r|g|b|a" or a material float "material.<property>" (the object's
// MeshRenderer, its own material instance). Keys are [time, value] or [time, value, inTangent,
// outTangent]; "smooth" gives keys without tangents smooth ones. A clip's length defaults to its last
// key. Conditions: "equals", "notEqual", "greater", "less" with "value" for ints and floats (floats:
// greater and less only), "value": true/false for bools, nothing for triggers (a trigger is used up
// by the transition it fires). A transition needs conditions or an "exitTime" (the "from" state's
// normalised time); "from": "any" leaves any other state.
//
// Whatever is malformed is logged with the file and skipped; the rest still plays.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/render/AnimationCurve.h"

// The data of one animation file, shared by every Animator that plays it.
struct AnimatorController {
    enum class ParameterType { Int, Float, Bool, Trigger };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Float;
        float defaultValue = 0;  // ints and bools too (0 / 1)
    };

    enum class Channel { Position, Rotation, Scale, MaterialColor, MaterialFloat };
    struct Curve {
        std::string path;  // "" for the animator's own object
        Channel channel = Channel::Position;
        int component = 0;     // x/y/z or r/g/b/a
        std::string property;  // material property name
        engine::render::AnimationCurve keys;
    };
    struct ClipEvent {
        float time = 0;
        std::string name;
    };
    struct Clip {
        std::string name;
        float length = 0;
        bool loop = true;
        std::vector<Curve> curves;
        std::vector<ClipEvent> events;  // sorted by time
    };

    struct State {
        std::string name;
        int clip = -1;  // index into clips; -1 holds the rest pose
        float speed = 1;
        std::string speedParameter;  // a float parameter multiplying `speed`
    };

    enum class ConditionMode { Equals, NotEqual, Greater, Less, IsTrue, IsFalse, Trigger };
    struct Condition {
        int parameter = -1;
        ConditionMode mode = ConditionMode::Trigger;
        float value = 0;
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = 0;
        float duration = 0;  // seconds of cross-fade
        bool hasExitTime = false;
        float exitTime = 1;
        std::vector<Condition> conditions;
    };

    std::string source;  // the file it came from, for messages
    std::vector<Parameter> parameters;
    std::vector<Clip> clips;
    std::vector<State> states;
    std::vector<Transition> transitions;
    int defaultState = 0;

    int FindParameter(const std::string& name) const;
    int FindState(const std::string& name) const;
    int FindClip(const std::string& name) const;

    // Reads a controller document; problems are logged against `where` and skipped.
    static std::shared_ptr<const AnimatorController> FromJson(const engine::Json& doc, const std::string& where);
    // Loads "animations/Flag" (assets/animations/Flag.json) or a path to a .json file; cached by
    // path. None (logged) when the file is missing or is not JSON.
    static std::shared_ptr<const AnimatorController> Load(const std::string& path);
};
