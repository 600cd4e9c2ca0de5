/*
 * Turns a compact layout into a full object document, then has the engine build a live object from
 * it when a "hud" template is loaded. ExpandHudLayout makes the root and wraps each control list
 * in a canvas; Children passes each entry to Control, which calls Children again for nested lists,
 * so the output tree follows the nesting of the input. The helpers return JSON fragments and keep
 * no state between calls. A control that can't be expanded is logged where the problem is found
 * and comes back as null, which Children drops, so one bad entry doesn't stop its siblings.
 */
#include "content/HudFactory.h"

#include <array>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/ObjectFile.h"

namespace game {
namespace {

using engine::Json;

// Both the root's id and the default target of messages. The two must stay equal, or a call
// without a "target" would no longer name the root object.
constexpr const char* kMainId = "main";

// A named point of the parent rectangle in fractions of its size: x runs from left (0) to right
// (1), y from bottom (0) to top (1).
struct Anchor {
    const char* name;
    float x, y;
};
constexpr std::array<Anchor, 9> kAnchors{{{"center", 0.5f, 0.5f},
                                          {"top", 0.5f, 1.f},
                                          {"bottom", 0.5f, 0.f},
                                          {"left", 0.f, 0.5f},
                                          {"right", 1.f, 0.5f},
                                          {"top-left", 0.f, 1.f},
                                          {"top-right", 1.f, 1.f},
                                          {"bottom-left", 0.f, 0.f},
                                          {"bottom-right", 1.f, 0.f}}};

Json Vec2(float x, float y) { return Json::array({x, y}); }

// Anchors on opposite corners with no offset and no extra size, so the rectangle follows its
// parent at any resolution.
Json RectFill() {
    return {{"type", "RectTransform"}, {"anchorMin", Vec2(0, 0)}, {"anchorMax", Vec2(1, 1)},
            {"anchoredPosition", Vec2(0, 0)}, {"sizeDelta", Vec2(0, 0)}};
}

// True for an array of exactly n numbers. A missing key arrives here as null and gives false,
// which lets callers test and fall back to a default in one step.
bool IsVec(const Json& j, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (const Json& v : j)
        if (!v.is_number()) return false;
    return true;
}

// A bare name such as "button" becomes "textures/ui/button.png"; a name with a slash is taken as a
// complete path and must bring its own extension.
std::string SpritePath(const std::string& s) {
    return s.find('/') == std::string::npos ? "textures/ui/" + s + ".png" : s;
}

// A message list: "Name", {"method": ..., "target": ..., "arg": ...} or an array of either.
Json Calls(const Json& spec, const std::string& where) {
    Json out = Json::array();
    // "SetPause" becomes {"target": "main", "method": "SetPause"}. An object keeps its other keys,
    // such as "arg", and its own target if it has one. A bad entry is logged and skipped while the
    // rest of the list survives.
    auto one = [&](const Json& c) {
        if (c.is_string()) {
            out.push_back({{"target", kMainId}, {"method", c}});
        } else if (c.is_object() && c.contains("method") && c["method"].is_string()) {
            Json call = c;
            if (!call.contains("target")) call["target"] = kMainId;
            out.push_back(call);
        } else {
            engine::Log::Error(where + ": a message must be a name or {\"method\": ...}");
        }
    };
    if (spec.is_array())
        for (const Json& c : spec) one(c);
    else
        one(spec);
    return out;
}

// The text fills its parent and ignores raycasts, so a press on the caption reaches the button or
// toggle beneath it. A null colour means opaque white.
Json Label(const std::string& text, int fontSize, const Json& color) {
    Json t = {{"type", "Text"}, {"text", text}, {"fontSize", fontSize}, {"alignment", 4}, {"raycastTarget", false}};
    t["color"] = color.is_null() ? Json::array({1, 1, 1, 1}) : color;
    return {{"name", "Label"}, {"components", Json::array({RectFill(), t})}};
}

// Declared ahead because Children and Control call each other.
Json Control(const Json& c, const std::string& where);

Json Children(const Json& list, const std::string& where) {
    Json out = Json::array();
    if (!list.is_array()) {
        engine::Log::Error(where + ": 'controls' and 'children' must be arrays");
        return out;
    }
    for (const Json& c : list) {
        Json built = Control(c, where);
        // Null marks a rejected control; its nested children go with it.
        if (!built.is_null()) out.push_back(std::move(built));
    }
    return out;
}

Json Control(const Json& c, const std::string& where) {
    if (!c.is_object()) {
        engine::Log::Error(where + ": a control must be an object");
        return nullptr;
    }
    const std::string id = c.value("id", std::string());
    const std::string kind = c.value("kind", std::string("group"));
    // Names the control in error messages by its id, or by its kind when it has none.
    const std::string here = where + " control '" + (id.empty() ? kind : id) + "'";
    Json go = Json::object();
    go["name"] = c.value("name", id.empty() ? kind : id);
    if (!id.empty()) go["id"] = id;
    if (c.contains("active")) go["active"] = c["active"];
    if (c.contains("rotation")) go["rotation"] = c["rotation"];
    if (c.contains("scale")) go["scale"] = c["scale"];

    // Placement.
    Json rect = {{"type", "RectTransform"}};
    const std::string at = c.value("at", std::string("center"));
    // "fill" takes the whole parent, so "pos", "size" and the anchor and pivot overrides are not
    // read in this case.
    if (at == "fill") {
        rect = RectFill();
    } else {
        const Anchor* anchor = nullptr;
        for (const Anchor& a : kAnchors)
            if (at == a.name) anchor = &a;
        if (!anchor) {
            engine::Log::Error(here + ": unknown anchor '" + at + "'");
            return nullptr;
        }
        // Both anchors sit on the same point, which gives a fixed size placed relative to that
        // point.
        rect["anchorMin"] = Vec2(anchor->x, anchor->y);
        rect["anchorMax"] = Vec2(anchor->x, anchor->y);
        rect["anchoredPosition"] = IsVec(c.value("pos", Json()), 2) ? c["pos"] : Vec2(0, 0);
        // The 100 by 100 default also applies when the anchors are overridden below, so a
        // stretched control has to give its own "size".
        rect["sizeDelta"] = IsVec(c.value("size", Json()), 2) ? c["size"] : Vec2(100, 100);
        // A bar's fill stretches from its parent's left edge: anchors and pivot of its own.
        for (const char* key : {"anchorMin", "anchorMax", "pivot"})
            if (IsVec(c.value(key, Json()), 2)) rect[key] = c[key];
    }
    // The rectangle is copied here, so it must be final by now; later changes to `rect` would not
    // reach the output.
    Json comps = Json::array({rect});
    Json children = Json::array();
    const Json color = c.value("color", Json());
    const int fontSize = c.value("fontSize", 18);

    // Shared by the kinds that have a picture. Without a colour the key is left out instead of
    // being written as a default.
    auto image = [&](bool raycast) {
        Json img = {{"type", "Image"}, {"raycastTarget", raycast}};
        if (c.contains("sprite") && c["sprite"].is_string()) img["sprite"] = SpritePath(c["sprite"].get<std::string>());
        if (!color.is_null()) img["color"] = color;
        comps.push_back(img);
    };
    if (kind == "panel" || kind == "image") {
        // A panel stops pointer events unless told otherwise and an image lets them through;
        // "blocks" overrides either.
        image(c.value("blocks", kind == "panel"));
    } else if (kind == "text") {
        Json t = {{"type", "Text"}, {"text", c.value("text", std::string())}, {"fontSize", fontSize},
                  {"alignment", c.value("align", 4)}, {"raycastTarget", false}};
        if (!color.is_null()) t["color"] = color;
        comps.push_back(t);
    } else if (kind == "button") {
        image(true);
        comps.push_back({{"type", "Button"}, {"onClick", Calls(c.value("click", Json::array()), here)}});
    } else if (kind == "hold") {
        // The image must be a raycast target, since it is what receives the pointer for the
        // triggers below.
        image(true);
        Json triggers = Json::array();
        if (c.contains("down")) triggers.push_back({{"eventID", "PointerDown"}, {"callback", Calls(c["down"], here)}});
        if (c.contains("up")) triggers.push_back({{"eventID", "PointerUp"}, {"callback", Calls(c["up"], here)}});
        comps.push_back({{"type", "EventTrigger"}, {"triggers", triggers}});
    } else if (kind == "toggle") {
        image(true);
        // The toggle refers to its check mark by id, derived from its own: "sound" gives
        // "sound.check". That makes the ".check" suffix reserved for ids in a layout. With no id
        // on the toggle, no "graphic" is written.
        const std::string checkId = id.empty() ? std::string() : id + ".check";
        Json check = {{"name", "Check"},
                      {"components", Json::array({{{"type", "RectTransform"}, {"anchorMin", Vec2(0, 0.5f)},
                                                   {"anchorMax", Vec2(0, 0.5f)}, {"anchoredPosition", Vec2(26, 0)},
                                                   {"sizeDelta", Vec2(28, 28)}},
                                                  {{"type", "Image"}, {"raycastTarget", false},
                                                   {"color", c.value("checkColor", Json::array({0.3, 0.9, 0.4, 1}))}}})}};
        if (!checkId.empty()) check["id"] = checkId;
        children.push_back(check);
        Json toggle = {{"type", "Toggle"}, {"isOn", c.value("isOn", false)}};
        if (!checkId.empty()) toggle["graphic"] = checkId;
        if (c.contains("group")) toggle["group"] = c["group"];
        if (c.contains("changed")) toggle["onValueChanged"] = Calls(c["changed"], here);
        comps.push_back(toggle);
    } else if (kind != "group") {
        engine::Log::Error(here + ": unknown kind '" + kind + "'");
        return nullptr;
    }
    // Works for any accepted kind. The label comes after a toggle's check mark and before the
    // nested children in the child list.
    if (c.contains("label") && c["label"].is_string())
        children.push_back(Label(c["label"].get<std::string>(), fontSize, c.value("labelColor", Json())));
    // Extra components follow the built-in ones and are copied as they are, without checks here.
    if (c.contains("components")) {
        if (c["components"].is_array())
            for (const Json& extra : c["components"]) comps.push_back(extra);
        else
            engine::Log::Error(here + ": 'components' must be an array");
    }
    // Nested controls get `where` and not `here`, so an error names the layout and the failing
    // control, not the chain of parents.
    if (c.contains("children"))
        for (Json& child : Children(c["children"], where)) children.push_back(std::move(child));
    go["components"] = comps;
    if (!children.empty()) go["children"] = children;
    return go;
}

}  // namespace

Json ExpandHudLayout(const Json& layout, const std::string& where) {
    Json root = Json::object();
    root["id"] = kMainId;
    root["name"] = layout.value("name", std::string("Main"));
    if (layout.contains("tag")) root["tag"] = layout["tag"];
    root["components"] = layout.value("components", Json::array());
    // One resolution serves all the canvases, so positions and sizes mean the same on each of
    // them.
    const Json res = IsVec(layout.value("referenceResolution", Json()), 2) ? layout["referenceResolution"]
                                                                          : Vec2(1280, 720);
    // `spec` is either the whole layout or one entry of "canvases"; both use the same keys for
    // order, navigation, id and controls.
    auto canvas = [&](const Json& spec, const std::string& name) {
        Json c = {{"name", name},
                  {"components", Json::array({RectFill(),
                                              {{"type", "Canvas"}, {"scaleMode", 1}, {"referenceResolution", res},
                                               {"matchWidthOrHeight", 0.5}, {"sortingOrder", spec.value("sortingOrder", 0)},
                                               // the arrows drive: no menu focus unless the layout asks
                                               {"navigation", spec.value("navigation", false)}}})}};
        if (spec.contains("canvasId")) c["id"] = spec["canvasId"];
        c["children"] = Children(spec.value("controls", Json::array()), where);
        return c;
    };
    Json canvases = Json::array();
    // The layout itself is the spec here, so its top-level "sortingOrder", "navigation" and
    // "canvasId" apply to the driving canvas. Without "controls" that canvas is not made.
    if (layout.contains("controls"))
        canvases.push_back(canvas(layout, layout.value("canvasName", std::string("DrivingScreen"))));
    if (layout.contains("canvases")) {
        if (layout["canvases"].is_array()) {
            for (const Json& spec : layout["canvases"])
                if (spec.is_object()) canvases.push_back(canvas(spec, spec.value("name", std::string("Screen"))));
                else engine::Log::Error(where + ": a canvas must be an object");
        } else {
            engine::Log::Error(where + ": 'canvases' must be an array");
        }
    }
    // The layout's own children come first, then the driving canvas, then the others in file
    // order. A "children" value that isn't an array is replaced by an empty one without a message.
    Json children = layout.value("children", Json::array());
    if (!children.is_array()) children = Json::array();
    for (Json& c : canvases) children.push_back(std::move(c));
    root["children"] = children;
    return root;
}

void RegisterHudFactory(engine::Engine& engine) {
    // The lambda captures nothing and uses the engine it is given at load time. Template "Main" is
    // reported as "Hud/Main" both by the expansion and by BuildObject.
    engine.resources().RegisterFactory("hud", [](engine::Engine& e, const std::string& name, const Json& data) {
        const std::string where = "Hud/" + name;
        engine::GameObject* root = engine::BuildObject(e, ExpandHudLayout(data, where), where);
        return root;
    });
}

}  // namespace game
