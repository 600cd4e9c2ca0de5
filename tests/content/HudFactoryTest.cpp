// The driving-screen layout expansion: a control's few words become its UI components, messages go
// to the main object, and a bad control is named in the log and left out while the rest builds.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

#include "content/HudFactory.h"
#include "platform/core/Log.h"

using engine::Json;

namespace {

// Expands driving-screen layouts into a tree of JSON objects and inspects that tree without
// building a scene. FindNamed walks it depth first and returns the first object with the name, and
// Component then picks one of that object's components by type. Both return pointers into the
// expanded tree, or null, so the root has to outlive them. The first test uses a small layout with
// two faulty controls; the second expands the real free-ride file and checks that the names its
// components use exist as ids.
const Json* FindNamed(const Json& tree, const std::string& name) {
    if (tree.value("name", std::string()) == name) return &tree;
    if (tree.contains("children"))
        for (const Json& c : tree["children"])
            if (const Json* f = FindNamed(c, name)) return f;
    return nullptr;
}

// The object must have a "components" array, because reading a missing key through a const Json is
// not allowed.
const Json* Component(const Json& object, const std::string& type) {
    for (const Json& c : object["components"])
        if (c.value("type", std::string()) == type) return &c;
    return nullptr;
}

TEST(HudLayout, ControlsBecomeUiComponentsWithMessagesToTheMainObject) {
    // The last two controls of the main list are faulty in different ways, one by its kind and one
    // by its anchor, and stand beside good ones to show that an error stays with its own control.
    const Json layout = Json::parse(R"({
      "name": "Main", "tag": "MAIN",
      "components": [{"type": "GuiController3", "btnPause": "pause"}],
      "controls": [
        {"id": "pause", "kind": "button", "at": "top-right", "pos": [-50, -50], "size": [80, 80],
         "sprite": "button", "label": "II", "click": "SetPause"},
        {"id": "gas", "kind": "hold", "at": "bottom-right", "down": "OnGasDown", "up": "OnGasUp"},
        {"id": "gears", "kind": "toggle", "changed": {"method": "OnToggle", "target": "opts"}},
        {"id": "bad", "kind": "slider"},
        {"id": "lost", "kind": "image", "at": "middle-ish"}
      ],
      "canvases": [{"name": "PauseScreen", "navigation": true, "sortingOrder": 10,
                    "controls": [{"id": "menu", "kind": "panel", "at": "fill"}]}]
    })");
    engine::ScopedLogCapture log;
    const Json root = game::ExpandHudLayout(layout, "Hud/Test");
    // The layout gives the main object no id; the expansion adds "main", which is the target that
    // calls fall back to.
    EXPECT_EQ(root["id"], "main");
    EXPECT_EQ(root["tag"], "MAIN");
    EXPECT_EQ(root["components"][0]["btnPause"], "pause") << "components pass through, naming controls by id";

    const Json* pause = FindNamed(root, "pause");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->value("id", std::string()), "pause");
    const Json* rect = Component(*pause, "RectTransform");
    ASSERT_NE(rect, nullptr);
    // "top-right" turns into the anchor (1, 1), and the position is passed on as an offset from
    // it, here 50 units in from both edges.
    EXPECT_EQ((*rect)["anchorMin"], Json::array({1.0, 1.0}));
    EXPECT_EQ((*rect)["anchoredPosition"], Json::array({-50, -50}));
    EXPECT_EQ((*Component(*pause, "Image"))["sprite"], "textures/ui/button.png");
    // The bare string "SetPause" is short for a list with one call whose target is the main
    // object.
    const Json& click = (*Component(*pause, "Button"))["onClick"];
    ASSERT_EQ(click.size(), 1u);
    EXPECT_EQ(click[0]["target"], "main");
    EXPECT_EQ(click[0]["method"], "SetPause");
    ASSERT_NE(FindNamed(*pause, "Label"), nullptr);

    // A hold control puts both messages into one EventTrigger, press first and release second.
    const Json& triggers = (*Component(*FindNamed(root, "gas"), "EventTrigger"))["triggers"];
    ASSERT_EQ(triggers.size(), 2u);
    EXPECT_EQ(triggers[0]["eventID"], "PointerDown");
    EXPECT_EQ(triggers[1]["callback"][0]["method"], "OnGasUp");

    const Json* toggle = Component(*FindNamed(root, "gears"), "Toggle");
    ASSERT_NE(toggle, nullptr);
    // The check mark is a part the expansion makes itself, with an id formed from the control's id
    // plus ".check".
    EXPECT_EQ((*toggle)["graphic"], "gears.check");
    EXPECT_EQ((*toggle)["onValueChanged"][0]["target"], "opts") << "a call may name its own target";

    // Two canvases: the driving screen without menu navigation, the pause screen above it with.
    const Json* driving = FindNamed(root, "DrivingScreen");
    const Json* pauseScreen = FindNamed(root, "PauseScreen");
    ASSERT_TRUE(driving && pauseScreen);
    // The top-level "controls" land on a canvas named DrivingScreen, which the layout never
    // mentions. Its navigation is off, while an entry in "canvases" brings its own setting.
    EXPECT_EQ((*Component(*driving, "Canvas"))["navigation"], false);
    EXPECT_EQ((*Component(*pauseScreen, "Canvas"))["navigation"], true);
    EXPECT_EQ((*Component(*pauseScreen, "Canvas"))["sortingOrder"], 10);
    EXPECT_NE(FindNamed(*pauseScreen, "menu"), nullptr);

    // The bad ones are named and left out; everything else was built.
    EXPECT_EQ(FindNamed(root, "bad"), nullptr);
    EXPECT_EQ(FindNamed(root, "lost"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Hud/Test control 'bad': unknown kind 'slider'"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Hud/Test control 'lost': unknown anchor 'middle-ish'"));
}

TEST(HudLayout, TheFreeRideScreenLoadsWithEveryReferenceResolved) {
    // Every id the main object's components name must be a control of the layout.
    std::ifstream in(BOULEVARD_ASSETS_DIR "/Resources/Hud/FreeRide.json");
    // Parsing with exceptions off turns a missing or broken file into a discarded value, which the
    // next line reports as an ordinary failure.
    const Json layout = Json::parse(in, nullptr, false);
    ASSERT_FALSE(layout.is_discarded());
    engine::ScopedLogCapture log;
    const Json root = game::ExpandHudLayout(layout, "Hud/FreeRide");
    // A control with a fault is dropped with an error, so one error here means that the real
    // screen lacks something.
    for (const auto& entry : log.Entries()) EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.message;
    std::set<std::string> ids;
    // A std::function rather than auto, because the lambda has to call itself by name.
    std::function<void(const Json&)> collect = [&](const Json& t) {
        if (t.contains("id")) ids.insert(t["id"].get<std::string>());
        if (t.contains("children"))
            for (const Json& c : t["children"]) collect(c);
    };
    collect(root);
    for (const Json& c : root["components"])
        for (const auto& [field, value] : c.items()) {
            if (field == "type") continue;
            auto check = [&](const Json& v) {
                // Any string in a component of the main object is taken to be a control id, and
                // numbers and flags are skipped. A new field that holds plain text has to be
                // excepted here, as playersTextFormat is, or the test will look for a control of
                // that name.
                if (!v.is_string() || field == "playersTextFormat") return;
                EXPECT_TRUE(ids.count(v.get<std::string>())) << c["type"] << "." << field << " = " << v;
            };
            if (value.is_array()) {
                for (const Json& v : value) check(v);
            } else {
                check(value);
            }
        }
}

}  // namespace
