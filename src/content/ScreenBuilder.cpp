/*
 * Turns a scene's JSON into a canvas with a title, text and a column or row of buttons, in three
 * forms: a full screen, a loading screen or a corner overlay. The button entries are read and
 * checked first, because the title's place and each button's place depend on how many were kept.
 * The canvas root also carries the components that act for the screen, and each button stores a
 * call by method name aimed at that root. Bad entries are logged and dropped, so the screen is
 * still built.
 */
#include "content/ScreenBuilder.h"

#include "app/Level.h"
#include "app/LoadingProgress.h"
#include "app/SceneLinks.h"
#include "app/SelectLevelController.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/ui/BackButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Json;
using engine::Vector2;
namespace ui = engine::ui;

namespace {

// One accepted entry of "buttons". BuildScreen fills the first four fields by position, both from
// JSON and for the fallback back button, so their order must not change. A level of -1 means the
// button is not a level button.
struct ButtonSpec {
    std::string label;
    std::string scene;
    bool quit = false;
    bool back = false;
    int level = -1;  // a level button: its number in the screen's "levels"
    std::string unlockedBy;  // a locked level button: the level whose completion opens it
    std::string lockText;
};

// Reads a string without failing on bad data: def comes back when j is not an object, lacks the
// key or holds another type there. A stray number in "buttons" therefore yields empty strings and
// is rejected by the label check.
std::string Str(const Json& j, const char* key, const std::string& def = {}) {
    return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : def;
}

// Gives the object a fixed size: both anchors are the same point of the parent, so size does not
// follow the parent's size and pos is the offset from that point.
ui::RectTransform* Rect(GameObject* go, Vector2 anchor, Vector2 pos, Vector2 size) {
    auto* rt = go->AddComponent<ui::RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return rt;
}

// Puts the text on a child stretched over parent, so the caller sets the box by sizing parent and
// returns here only for the text. The raycast target is off so that a label never takes the click
// meant for the button under it.
ui::Text* Label(engine::Engine& e, GameObject* parent, const std::string& name, const std::string& text,
                int size, engine::ui::TextAnchor align) {
    GameObject* go = e.CreateGameObject(name, &parent->transform());
    go->AddComponent<ui::RectTransform>()->Stretch();
    auto* t = go->AddComponent<ui::Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = align;
    t->color = Color(1.f);
    t->raycastTarget = false;
    return t;
}

// The level choice: "levels" names the scene of each level button, in button order.
void AddLevelChoice(engine::Engine& e, GameObject& root, const Json& data, ui::Text* title, const std::string& where) {
    auto* choice = root.AddComponent<SelectLevelController>();
    choice->label = title;
    // The controller's own label is passed as the default, so a missing key leaves it as it was.
    choice->freeRideLabel = Str(data, "freeRideLabel", choice->freeRideLabel);
    choice->raceLabel = Str(data, "raceLabel", choice->raceLabel);
    if (!data["levels"].is_array()) {
        engine::Log::Error(where + ": levels must be a list of scene names");
        return;
    }
    for (const Json& name : data["levels"]) {
        // A value that is not a string gets -1 too and so shares the error path with an unknown
        // scene name; dump() can print either kind.
        const int index = name.is_string() ? e.scenes().IndexOf(name.get<std::string>()) : -1;
        if (index < 0) engine::Log::Error(where + ": " + name.dump() + " is not a scene of the game; skipped");
        else choice->levels.push_back(index);
    }
}

}  // namespace

GameObject* BuildScreen(engine::Engine& e, const Json& data) {
    const std::string where = "screen " + Str(data, "title", "(untitled)");
    const bool overlay = data.is_object() && data.value("overlay", false);
    // Overlay wins when both flags are set, so a loading screen always has the camera and title of
    // a full screen.
    const bool progress = !overlay && data.is_object() && data.value("progress", false);
    std::vector<ButtonSpec> buttons;
    if (data.is_object() && data.contains("buttons")) {
        if (!data["buttons"].is_array()) engine::Log::Error(where + ": buttons must be a list");
        else
            for (const Json& b : data["buttons"]) {
                ButtonSpec s{Str(b, "label"), Str(b, "scene"), b.is_object() && b.value("quit", false),
                             b.is_object() && b.value("back", false)};
                // A missing or non-integer "level" leaves -1, and the entry is then judged by its
                // scene or quit flag.
                if (b.is_object() && b.contains("level") && b["level"].is_number_integer()) s.level = b["level"].get<int>();
                s.unlockedBy = Str(b, "unlockedBy");
                s.lockText = Str(b, "lockText");
                // The scene may be empty only when something else gives the button an action. For
                // example, {"label": "ONE", "level": 0} is kept, while {"label": "ONE"} alone is
                // logged and skipped.
                if (s.label.empty() || (s.scene.empty() && !s.quit && s.level < 0)) {
                    engine::Log::Error(where + ": a button needs a label and a scene (or quit)");
                    continue;
                }
                buttons.push_back(s);
            }
    }
    bool hasBack = false;
    for (const ButtonSpec& b : buttons) hasBack |= b.back;
    // Added last, so it takes the bottom place of a full screen. It also guarantees at least one
    // button, which the size() - 1 sums below rely on: with an empty list the unsigned result
    // would wrap.
    if (!hasBack) buttons.push_back({"BACK TO THE MENU", "Menu", false, true});  // never a dead end

    GameObject* cam = nullptr;
    if (!overlay) {
        cam = e.CreateGameObject("Camera");
        auto* c = cam->AddComponent<engine::render::Camera>();
        c->clearFlags = engine::render::CameraClearFlags::SolidColor;
        c->backgroundColor = Color(0.07f, 0.08f, 0.1f, 1.f);
    }
    GameObject* root = e.CreateGameObject(overlay ? "BackOverlay" : "Screen");
    root->AddComponent<ui::RectTransform>()->Stretch();
    auto* canvas = root->AddComponent<ui::Canvas>();
    canvas->referenceResolution = Vector2(1280, 720);
    // A loading screen stays over the next scene's own screens while they are built.
    canvas->sortingOrder = progress ? 100 : overlay ? 10 : 0;
    root->AddComponent<SceneLinks>();
    auto panel = engine::render::LoadTextureAsset("textures/ui/panel.png");

    LoadingProgress* loading = nullptr;
    if (progress) {
        // A loading screen: opaque (the next scene is built behind it) with a bar that fills.
        GameObject* bg = e.CreateGameObject("Background", &root->transform());
        bg->AddComponent<ui::RectTransform>()->Stretch();
        bg->AddComponent<ui::Image>()->color = Color(0.07f, 0.08f, 0.1f, 1.f);
        loading = root->AddComponent<LoadingProgress>();
        // The camera is not a child of the canvas root, so it has to be handed over separately. It
        // is never null here, since progress excludes overlay.
        loading->keepAlso.emplace_back(cam);
        GameObject* bar = e.CreateGameObject("Bar", &root->transform());
        Rect(bar, {0.5f, 0.5f}, {0, -20}, {700, 28});
        auto* barImg = bar->AddComponent<ui::Image>();
        barImg->color = Color(0.2f, 0.22f, 0.26f, 1.f);
        barImg->raycastTarget = false;
        GameObject* fill = e.CreateGameObject("Fill", &bar->transform());
        // The fill is 6 units smaller than the 700 by 28 bar each way, which leaves a rim of 3.
        // The pivot at its left edge, set next, keeps that edge at x = 3 so that a change of width
        // moves only the right end.
        auto* fillRect = Rect(fill, {0.f, 0.5f}, {3, 0}, {694, 22});
        fillRect->SetPivot({0.f, 0.5f});
        auto* fillImg = fill->AddComponent<ui::Image>();
        fillImg->color = Color(0.85f, 0.45f, 0.12f, 1.f);
        fillImg->raycastTarget = false;
        loading->fill = fillRect;
        GameObject* pct = e.CreateGameObject("Percent", &root->transform());
        Rect(pct, {0.5f, 0.5f}, {0, -70}, {300, 40});
        loading->percentText = Label(e, pct, "Text", "0%", 26, ui::TextAnchor::MiddleCenter);
    }

    const std::string title = Str(data, "title");
    if (!overlay) {
        GameObject* t = e.CreateGameObject("Title", &root->transform());
        Rect(t, {0.5f, 1.f}, {0, -150}, {1100, 90});
        ui::Text* titleText = Label(e, t, "Text", title, 60, ui::TextAnchor::MiddleCenter);
        // Runs after the title is made because the level controller keeps a pointer to that text
        // to rewrite it.
        if (data.is_object() && data.contains("levels")) AddLevelChoice(e, *root, data, titleText, where);
        GameObject* body = e.CreateGameObject("Text", &root->transform());
        Rect(body, {0.5f, 1.f}, {0, -280}, {900, 150});
        auto* text = Label(e, body, "Text", Str(data, "text"), 24, ui::TextAnchor::UpperCenter);
        text->color = Color(0.85f, 0.87f, 0.9f, 1.f);
        if (loading) loading->idleObjects.emplace_back(body);
    } else if (!title.empty()) {
        GameObject* t = e.CreateGameObject("Title", &root->transform());
        // Starts the title just right of the last button. With two buttons the last is centred at
        // 220 and ends at 280; the title is centred at 450 with a width of 300, so it begins at
        // 300.
        Rect(t, {0.f, 1.f}, {320 + 130.f * static_cast<float>(buttons.size() - 1), -40}, {300, 40});
        Label(e, t, "Text", title, 24, ui::TextAnchor::MiddleLeft);
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
        const ButtonSpec& b = buttons[i];
        GameObject* go = e.CreateGameObject(b.back ? "Back" : "Button", &root->transform());
        const float n = static_cast<float>(i);
        // An overlay runs left to right with centres at 90, 220, 350, leaving gaps of 10. A full
        // screen stacks upwards from a last button at y = 80: three buttons stand at 260, 170 and
        // 80, with gaps of 20.
        if (overlay)
            Rect(go, {0.f, 1.f}, {90 + 130.f * n, -40}, {120, 50});
        else
            Rect(go, {0.5f, 0.f}, {0, 80 + 90.f * static_cast<float>(buttons.size() - 1) - 90.f * n}, {420, 70});
        auto* img = go->AddComponent<ui::Image>();
        if (panel) img->sprite = ui::Sprite::FromTexture(panel, "textures/ui/panel.png");
        img->color = b.back ? Color(0.3f, 0.33f, 0.38f, 0.95f) : Color(0.16f, 0.42f, 0.85f, 0.95f);
        auto* button = go->AddComponent<ui::Button>();
        ui::PersistentCall call;
        call.target = root;
        // Quit comes before level and level before scene, so an entry with several of them does
        // only the first. The argument set below follows the same order, and quitting takes none.
        call.method = b.quit ? "QuitGame" : b.level >= 0 ? "OnBtnLevelPressed" : "OpenScene";
        if (b.level >= 0) call.argument = b.level;
        else if (!b.quit) call.argument = b.scene;
        button->onClickCalls.push_back(call);
        if (b.back) go->AddComponent<ui::BackButton>();
        if (loading) loading->idleObjects.emplace_back(go);
        Label(e, go, "Label", b.label, overlay ? 18 : 26, ui::TextAnchor::MiddleCenter);
        // Lock data on a button without a level is ignored.
        if (b.level >= 0 && !b.unlockedBy.empty()) {
            // Locked until that level is completed: a shade with a padlock and the reason over the button.
            auto* lock = go->AddComponent<Level>();
            lock->levelName = b.label;
            lock->isLocked = true;
            lock->openingLevelName = b.unlockedBy;
            // Created after the label, so it comes later among the button's children and covers
            // the text.
            GameObject* shade = e.CreateGameObject("Lock", &go->transform());
            shade->AddComponent<ui::RectTransform>()->Stretch();
            auto* dim = shade->AddComponent<ui::Image>();
            dim->color = Color(0.f, 0.f, 0.f, 0.6f);
            dim->raycastTarget = false;
            // The padlock is three plain rectangles: a light square, a dark one inside it that
            // makes it look like a ring, and a body made last. The body reaches up to y = 4 and
            // the square down to -1, so the body hides the ring's lower edge.
            GameObject* shackle = e.CreateGameObject("Shackle", &shade->transform());
            Rect(shackle, {0.f, 0.5f}, {36, 8}, {18, 18});
            shackle->AddComponent<ui::Image>()->color = Color(0.95f, 0.95f, 0.95f, 1.f);
            GameObject* hole = e.CreateGameObject("Hole", &shackle->transform());
            Rect(hole, {0.5f, 0.5f}, {0, -2}, {9, 11});
            hole->AddComponent<ui::Image>()->color = Color(0.1f, 0.1f, 0.1f, 1.f);
            GameObject* body = e.CreateGameObject("Body", &shade->transform());
            Rect(body, {0.f, 0.5f}, {36, -6}, {28, 20});
            body->AddComponent<ui::Image>()->color = Color(0.95f, 0.95f, 0.95f, 1.f);
            // The padlock's images would otherwise catch clicks; with all of them off, a press on
            // the shade still reaches the button.
            for (auto* img : shade->GetComponentsInChildren<ui::Image>()) img->raycastTarget = false;
            if (!b.lockText.empty()) {
                GameObject* why = e.CreateGameObject("Why", &shade->transform());
                Rect(why, {0.5f, 0.f}, {0, 14}, {400, 22});
                Label(e, why, "Text", b.lockText, 16, ui::TextAnchor::MiddleCenter)->color = Color(1.f, 0.85f, 0.5f, 1.f);
            }
        }
    }
    return root;
}

void RegisterScreenBuilder(engine::Engine& engine) {
    engine.scenes().RegisterBuilder("screen", [](engine::Engine& e, const Json& data) { BuildScreen(e, data); });
}

}  // namespace game
