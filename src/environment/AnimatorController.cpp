/*
 * Turns an animation file's JSON into an AnimatorController whose states, clips and parameters
 * refer to each other by index instead of by name. Parameters are read first, then clips, then
 * states, then transitions, because each stage looks names up in what the earlier ones stored.
 * Faults in entries are logged and usually cost only the entry or value concerned, so later stages
 * see just what was accepted. Load sits on top: it resolves the path, reads the file and keeps
 * each parsed result in a cache that its callers share.
 */
#include "environment/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/core/ContentReader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

using Json = engine::Json;
using C = AnimatorController;

// Only logs; leaving the entry out is up to the caller. Some callers drop just one value and keep
// the rest, as with a state's bad speed.
void Problem(const std::string& where, const std::string& what) {
    engine::Log::Error("Animation file " + where + ": " + what + "; skipped");
}

// An absent key counts as success and leaves `out` alone, so the caller's default stands. False
// means the key is there but is not a finite number within ±1,000,000; `out` is untouched then
// too.
bool ReadNumber(const Json& j, const char* key, float& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number()) return false;
    const double v = it->get<double>();
    if (!std::isfinite(v) || std::abs(v) > 1e6) return false;
    out = static_cast<float>(v);
    return true;
}

// The match is exact and case-sensitive. An empty text fails as well, which is how ReadParameters
// catches an entry that gave no type.
bool ParseParameterType(const std::string& text, C::ParameterType& out) {
    static const std::pair<const char*, C::ParameterType> kinds[] = {{"int", C::ParameterType::Int},
                                                                     {"float", C::ParameterType::Float},
                                                                     {"bool", C::ParameterType::Bool},
                                                                     {"trigger", C::ParameterType::Trigger}};
    for (const auto& [name, type] : kinds)
        if (text == name) {
            out = type;
            return true;
        }
    return false;
}

// "position.x", "rotation.z", "scale.y", "material._Color.r", "material._Glossiness".
bool ParseProperty(const std::string& text, C::Curve& c) {
    // Turns one letter into its place in `names`: "z" in "xyz" gives 2. strchr also matches the
    // terminating zero, so `!*at` refuses a string holding a single zero character.
    auto axis = [](const std::string& s, int& out, const char* names) {
        if (s.size() != 1) return false;
        const char* at = std::strchr(names, s[0]);
        if (!at || !*at) return false;
        out = static_cast<int>(at - names);
        return true;
    };
    const size_t dot = text.find('.');
    if (dot == std::string::npos) return false;
    const std::string head = text.substr(0, dot), rest = text.substr(dot + 1);
    if (head == "position" || head == "rotation" || head == "scale") {
        c.channel = head == "position" ? C::Channel::Position
                    : head == "rotation" ? C::Channel::Rotation
                                         : C::Channel::Scale;
        return axis(rest, c.component, "xyz");
    }
    if (head != "material" || rest.empty()) return false;
    // The last dot splits off the colour channel: "material._Color.g" gives property "_Color" and
    // component 1. With no further dot the whole rest names a float, as in "material._Glossiness".
    const size_t last = rest.rfind('.');
    if (last == std::string::npos) {
        c.channel = C::Channel::MaterialFloat;
        c.property = rest;
        return true;
    }
    c.channel = C::Channel::MaterialColor;
    c.property = rest.substr(0, last);
    return !c.property.empty() && axis(rest.substr(last + 1), c.component, "rgba");
}

// Keys without tangents get smooth ones (the slope through their neighbours; flat at the ends).
void Smooth(engine::render::AnimationCurve& curve) {
    auto keys = curve.keys();
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].hasTangents) continue;
        float slope = 0;
        // For keys (0, 0), (1, 3), (2, 4) the middle one gets slope (4 - 0) / (2 - 0) = 2. Slopes
        // use only times and values, so tangents already filled in by this loop do not affect
        // later keys.
        if (i > 0 && i + 1 < keys.size()) {
            const float span = keys[i + 1].time - keys[i - 1].time;
            // Neighbours at the same time would mean a division by zero; such a key stays flat.
            if (span > 0) slope = (keys[i + 1].value - keys[i - 1].value) / span;
        }
        keys[i].inTangent = keys[i].outTangent = slope;
        keys[i].hasTangents = true;
    }
    curve.SetKeys(std::move(keys));
}

// Accepts the short form "state": "int" and the object form with "type" and "default". Any other
// shape leaves `type` empty and is reported by the type check below.
void ReadParameters(const Json& doc, C& out, const std::string& where) {
    auto it = doc.find("parameters");
    if (it == doc.end()) return;
    if (!it->is_object()) {
        Problem(where, "\"parameters\" is not an object");
        return;
    }
    for (auto p = it->begin(); p != it->end(); ++p) {
        C::Parameter param;
        param.name = p.key();
        std::string type;
        if (p->is_string()) {
            type = p->get<std::string>();
        } else if (p->is_object() && p->contains("type") && (*p)["type"].is_string()) {
            type = (*p)["type"].get<std::string>();
            const Json& d = p->value("default", Json());
            // Every default is stored as a float, so true becomes 1 and false 0. An explicit null
            // counts as no default; ReadNumber would refuse it.
            if (d.is_boolean()) param.defaultValue = d.get<bool>() ? 1.f : 0.f;
            else if (!d.is_null() && !ReadNumber(*p, "default", param.defaultValue)) {
                Problem(where, "bad default for parameter '" + param.name + "'");
                continue;
            }
        }
        if (!ParseParameterType(type, param.type)) {
            Problem(where, "parameter '" + param.name + "' has no type int, float, bool or trigger");
            continue;
        }
        // Int defaults are kept whole, halves rounding away from zero: 1.5 becomes 2.
        if (param.type == C::ParameterType::Int) param.defaultValue = std::round(param.defaultValue);
        out.parameters.push_back(std::move(param));
    }
}

void ReadClips(const Json& doc, C& out, const std::string& where) {
    auto it = doc.find("clips");
    if (it == doc.end()) return;
    if (!it->is_object()) {
        Problem(where, "\"clips\" is not an object");
        return;
    }
    engine::ObjectMap none;
    for (auto c = it->begin(); c != it->end(); ++c) {
        const std::string at = "clip '" + c.key() + "'";
        if (!c->is_object()) {
            Problem(where, at + " is not an object");
            continue;
        }
        C::Clip clip;
        clip.name = c.key();
        clip.loop = c->value("loop", true);
        float lastKey = 0;
        for (const Json& cj : c->value("curves", Json::array())) {
            C::Curve curve;
            const std::string prop = cj.is_object() ? cj.value("property", std::string()) : std::string();
            // An entry that is not an object has an empty `prop`, so it is reported here as an
            // unknown property too.
            if (!cj.is_object() || !ParseProperty(prop, curve)) {
                Problem(where, at + ": unknown property '" + prop + "'");
                continue;
            }
            curve.path = cj.value("path", std::string());
            // "." and "" both mean the animator's own object; storing only "" leaves later code
            // one spelling to handle.
            if (curve.path == ".") curve.path.clear();
            // A curve without keys is refused here, which is what lets back() be called on its
            // keys further down.
            if (!cj.contains("keys") ||
                !engine::FieldTraits<engine::render::AnimationCurve>::FromJson(cj["keys"], curve.keys, none) ||
                curve.keys.keys().empty()) {
                Problem(where, at + ": bad keys for '" + prop + "'");
                continue;
            }
            bool finite = true;
            for (const auto& k : curve.keys.keys())
                finite = finite && std::isfinite(k.time) && std::isfinite(k.value) && k.time >= 0;
            if (!finite) {
                Problem(where, at + ": bad keys for '" + prop + "'");
                continue;
            }
            // Runs after the finite check, so slopes are never worked out from infinite or NaN
            // keys.
            if (cj.value("smooth", false)) Smooth(curve.keys);
            // Only accepted curves count towards the length. With last keys at 2 and 3 seconds the
            // clip lasts 3 unless the file gives its own "length".
            lastKey = std::max(lastKey, curve.keys.keys().back().time);
            clip.curves.push_back(std::move(curve));
        }
        clip.length = lastKey;
        // ReadNumber has already written a negative length into the clip by the time it is
        // refused, hence the reset to the last key. This must come before the events, which are
        // checked against the final length.
        if (!ReadNumber(*c, "length", clip.length) || clip.length < 0) {
            Problem(where, at + ": bad length");
            clip.length = lastKey;
        }
        for (const Json& ej : c->value("events", Json::array())) {
            C::ClipEvent ev;
            // An event without "time" falls at 0, and one exactly at the clip's end is allowed: in
            // a clip of length 2, time 2 passes and 2.1 is refused.
            if (!ej.is_object() || !ej.contains("name") || !ej["name"].is_string() ||
                !ReadNumber(ej, "time", ev.time) || ev.time < 0 || ev.time > clip.length) {
                Problem(where, at + ": bad event " + ej.dump());
                continue;
            }
            ev.name = ej["name"].get<std::string>();
            clip.events.push_back(std::move(ev));
        }
        // A stable sort keeps events that share a time in file order.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const C::ClipEvent& a, const C::ClipEvent& b) { return a.time < b.time; });
        out.clips.push_back(std::move(clip));
    }
}

void ReadStates(const Json& doc, C& out, const std::string& where) {
    for (const Json& sj : doc.value("states", Json::array())) {
        if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string()) {
            Problem(where, "a state without a name");
            continue;
        }
        C::State state;
        state.name = sj["name"].get<std::string>();
        // States are looked up by name, so names must be unique; the first one in the file wins.
        if (out.FindState(state.name) >= 0) {
            Problem(where, "a second state '" + state.name + "'");
            continue;
        }
        const std::string clip = sj.value("clip", std::string());
        // An unknown clip does not cost the state: it stays with clip -1, just like a state that
        // names none, so transitions to it still resolve.
        if (!clip.empty()) {
            state.clip = out.FindClip(clip);
            if (state.clip < 0) Problem(where, "state '" + state.name + "' plays no clip '" + clip + "'");
        }
        if (!ReadNumber(sj, "speed", state.speed)) Problem(where, "bad speed for state '" + state.name + "'");
        state.speedParameter = sj.value("speedParameter", std::string());
        if (!state.speedParameter.empty()) {
            const int p = out.FindParameter(state.speedParameter);
            // An int parameter is refused too. Clearing the name leaves the state running on its
            // plain `speed`.
            if (p < 0 || out.parameters[p].type != C::ParameterType::Float) {
                Problem(where, "state '" + state.name + "': speed parameter '" + state.speedParameter +
                                   "' is not a float parameter");
                state.speedParameter.clear();
            }
        }
        out.states.push_back(std::move(state));
    }
}

// The parameter's declared type decides which keys of the condition are looked at. On false,
// `problem` holds the reason and the caller does the logging.
bool ReadCondition(const Json& cj, const C& out, C::Condition& cond, std::string& problem) {
    const std::string name = cj.is_object() ? cj.value("parameter", std::string()) : std::string();
    cond.parameter = out.FindParameter(name);
    if (cond.parameter < 0) {
        problem = "no parameter '" + name + "'";
        return false;
    }
    const C::ParameterType type = out.parameters[cond.parameter].type;
    if (type == C::ParameterType::Trigger) {
        cond.mode = C::ConditionMode::Trigger;
        return true;
    }
    if (type == C::ParameterType::Bool) {
        // Without "value" a bool condition tests for true, so {"parameter": "open"} is enough.
        const Json& v = cj.value("value", Json(true));
        if (!v.is_boolean()) {
            problem = "bool parameter '" + name + "' needs \"value\": true or false";
            return false;
        }
        cond.mode = v.get<bool>() ? C::ConditionMode::IsTrue : C::ConditionMode::IsFalse;
        return true;
    }
    static const std::pair<const char*, C::ConditionMode> modes[] = {{"equals", C::ConditionMode::Equals},
                                                                     {"notEqual", C::ConditionMode::NotEqual},
                                                                     {"greater", C::ConditionMode::Greater},
                                                                     {"less", C::ConditionMode::Less}};
    // The comparison's own key carries the number: {"parameter": "state", "equals": 2} gives
    // Equals with value 2. Only the first key present, in table order, is used, so a range such as
    // above 1 and below 5 takes two conditions.
    for (const auto& [key, mode] : modes) {
        if (!cj.contains(key)) continue;
        if (type == C::ParameterType::Float &&
            (mode == C::ConditionMode::Equals || mode == C::ConditionMode::NotEqual)) {
            problem = "float parameter '" + name + "' is compared only with greater or less";
            return false;
        }
        if (!ReadNumber(cj, key, cond.value)) {
            problem = "bad value for '" + name + "'";
            return false;
        }
        cond.mode = mode;
        return true;
    }
    problem = "parameter '" + name + "' needs equals, notEqual, greater or less";
    return false;
}

void ReadTransitions(const Json& doc, C& out, const std::string& where) {
    for (const Json& tj : doc.value("transitions", Json::array())) {
        const std::string at = "transition " + tj.dump();
        if (!tj.is_object()) {
            Problem(where, at + " is not an object");
            continue;
        }
        C::Transition t;
        const std::string from = tj.value("from", std::string("any"));
        // -1 stands for "any" but is also FindState's answer for an unknown name, so the check
        // below compares the text as well. Leaving out "from" means "any".
        t.from = from == "any" ? -1 : out.FindState(from);
        t.to = out.FindState(tj.value("to", std::string()));
        if ((from != "any" && t.from < 0) || t.to < 0) {
            Problem(where, at + " names a state that does not exist");
            continue;
        }
        // Without "duration" it stays 0, a switch with no cross-fade.
        if (!ReadNumber(tj, "duration", t.duration) || t.duration < 0) {
            Problem(where, at + ": bad duration");
            continue;
        }
        if (tj.contains("exitTime")) {
            t.hasExitTime = true;
            if (!ReadNumber(tj, "exitTime", t.exitTime) || t.exitTime < 0) {
                Problem(where, at + ": bad exitTime");
                continue;
            }
        }
        // One bad condition drops the whole transition. Keeping it with the remaining conditions
        // would let it fire in cases the file meant to exclude. The flag is needed because `break`
        // leaves only the inner loop.
        bool ok = true;
        for (const Json& cj : tj.value("conditions", Json::array())) {
            C::Condition cond;
            std::string problem;
            if (!ReadCondition(cj, out, cond, problem)) {
                Problem(where, at + ": " + problem);
                ok = false;
                break;
            }
            t.conditions.push_back(cond);
        }
        if (!ok) continue;
        // Nothing would hold such a transition back; it could fire as soon as its source state was
        // entered.
        if (t.conditions.empty() && !t.hasExitTime) {
            Problem(where, at + " has neither conditions nor an exitTime");
            continue;
        }
        // File order is kept because it is the priority: the first transition that holds is the
        // one taken.
        out.transitions.push_back(std::move(t));
    }
}

}  // namespace

// Returns the first match or -1. The index stays valid because entries are only ever appended
// while a file is being read.
int AnimatorController::FindParameter(const std::string& name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindClip(const std::string& name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

// Null comes back only when the document is not an object; anything less gives a controller,
// possibly one with no states.
std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const Json& doc, const std::string& where) {
    if (!doc.is_object()) {
        engine::Log::Error("Animation file " + where + " is not a JSON object");
        return nullptr;
    }
    auto out = std::make_shared<AnimatorController>();
    out->source = where;
    ReadParameters(doc, *out, where);
    ReadClips(doc, *out, where);
    ReadStates(doc, *out, where);
    // Must run before the transitions are read, so that they can name these generated states. Each
    // takes its clip's name and index.
    if (out->states.empty()) {
        // A file of one clip plays it: a state per clip, in name order.
        for (size_t i = 0; i < out->clips.size(); ++i) out->states.push_back({out->clips[i].name, static_cast<int>(i)});
    }
    ReadTransitions(doc, *out, where);
    if (doc.contains("defaultState")) {
        // A value that is not a string is treated like an unknown name: it is logged and
        // `defaultState` stays 0, the first state. With no states at all that index points at
        // nothing, so check `states` before using it.
        const int d = doc["defaultState"].is_string() ? out->FindState(doc["defaultState"].get<std::string>()) : -1;
        if (d < 0)
            Problem(where, "default state " + doc["defaultState"].dump() + " does not exist");
        else
            out->defaultState = d;
    }
    return out;
}

// Entries stay cached until the program ends, so a file changed on disk is not read again.
// Failures are not cached, and the next call tries once more.
std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& path) {
    static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
    std::string file = path;
    // An absolute path or one ending in ".json" is used as it stands. Any other is a resource
    // name: "animations/Flag" goes through FullPath, when an engine is running, and gets ".json"
    // added.
    const bool direct = std::filesystem::path(path).is_absolute() ||
                        (path.size() > 5 && path.compare(path.size() - 5, 5, ".json") == 0);
    if (!direct) {
        engine::Engine* e = engine::Engine::Current();
        file = (e ? e->resources().FullPath(path) : path) + ".json";
    }
    // The key is the resolved file, not the caller's text, so two spellings that resolve to the
    // same string share one controller.
    if (auto it = cache.find(file); it != cache.end()) return it->second;
    Json doc;
    if (!engine::ReadContentFile(file, "Animation file " + path, doc)) return nullptr;
    auto controller = FromJson(doc, path);
    if (controller) cache[file] = controller;
    return controller;
}
