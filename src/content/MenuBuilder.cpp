/*
 * Assembles the main menu from scene data and wires its buttons by target object and method name.
 * RegisterMenuBuilder ties the "menu" builder name to BuildMenu, which makes the controller's
 * object first because the buttons and panels made later refer to it. Kit carries the engine and
 * the panel sprite and makes text, buttons and overlays; three builders fill overlays with it and
 * hand their roots to the controller. The controller's object stays inactive until its indices,
 * links and panels are set, so switching it on must remain the last step.
 */
#include "content/MenuBuilder.h"

#include <string>

#include "app/MainMenuController.h"
#include "app/SceneLinks.h"
#include "input/InputManager.h"
#include "input/InputTypeLabel.h"
#include "input/RadioGroup.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/ui/BackButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DefaultButton.h"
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

const Color kBlue(0.16f, 0.42f, 0.85f, 0.95f), kOrange(0.85f, 0.45f, 0.12f, 0.95f), kGrey(0.3f, 0.33f, 0.38f, 0.95f),
    kPanel(0.1f, 0.11f, 0.14f, 0.96f);

// A missing key, a value that is not a string, or j not being an object all give def without a log
// line; callers that need the value check for an empty result.
std::string Str(const Json& j, const char* key, const std::string& def = {}) {
    return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : def;
}

// Only a real JSON true counts: the string "true" or the number 1 reads as false.
bool Flag(const Json& j, const char* key) { return j.is_object() && j.contains(key) && j[key].is_boolean() && j[key].get<bool>(); }

// Holds the engine by reference, so a Kit must not outlive it. The sprite may be null, and the
// images are then made without one.
struct Kit {
    engine::Engine& e;
    std::shared_ptr<ui::Sprite> sprite;

    // Both anchors are the same point, so the size delta is the plain size and pos is an offset
    // from that point. Anchor {0.5, 1} with pos {0, -40} means 40 units down from the middle of
    // the parent's top edge. It adds the RectTransform itself, so go must not have one yet.
    ui::RectTransform* Rect(GameObject* go, Vector2 anchor, Vector2 pos, Vector2 size) const {
        auto* rt = go->AddComponent<ui::RectTransform>();
        rt->SetAnchors(anchor, anchor);
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        return rt;
    }
    // The text goes on a child stretched over parent. It takes no raycasts, so a click on a
    // button's caption still lands on the button's image.
    ui::Text* Label(GameObject* parent, const std::string& name, const std::string& text, int size,
                    ui::TextAnchor align = ui::TextAnchor::MiddleCenter) const {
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
    // Makes two objects, a box placed by Rect and a stretched "Text" child inside it; the returned
    // component sits on the child.
    ui::Text* TextAt(GameObject* parent, const std::string& name, const std::string& text, int size, Vector2 anchor,
                     Vector2 pos, Vector2 box) const {
        GameObject* go = e.CreateGameObject(name, &parent->transform());
        Rect(go, anchor, pos, box);
        return Label(go, "Text", text, size);
    }
    // A button whose click sends each (target, method, argument) in turn.
    GameObject* Button(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
                       const std::string& label, Color color, std::vector<ui::PersistentCall> calls,
                       int fontSize = 26) const {
        GameObject* go = e.CreateGameObject(name, &parent->transform());
        Rect(go, anchor, pos, size);
        auto* img = go->AddComponent<ui::Image>();
        img->sprite = sprite;
        img->color = color;
        auto* button = go->AddComponent<ui::Button>();
        // The list order is the order of sending, and the callers rely on it.
        button->onClickCalls = std::move(calls);
        Label(go, "Label", label, fontSize);
        return go;
    }
    // A root canvas over the menu with a dimmed screen (which also takes the clicks meant for the
    // menu under it) and a centred panel; starts hidden.
    GameObject* Overlay(const std::string& name, int order, Vector2 panelSize, GameObject** panelOut) const {
        // Made without a parent, so the overlay has its own canvas and sorting order. It is still
        // active on return: each builder fills it and then switches it off.
        GameObject* root = e.CreateGameObject(name);
        root->AddComponent<ui::RectTransform>()->Stretch();
        auto* canvas = root->AddComponent<ui::Canvas>();
        canvas->referenceResolution = Vector2(1280, 720);
        canvas->sortingOrder = order;
        // The dim layer is made before the panel, which makes the panel the later sibling, in
        // front of it.
        GameObject* dim = e.CreateGameObject("Dim", &root->transform());
        dim->AddComponent<ui::RectTransform>()->Stretch();
        dim->AddComponent<ui::Image>()->color = Color(0.f, 0.f, 0.f, 0.55f);
        GameObject* p = e.CreateGameObject("Panel", &root->transform());
        Rect(p, {0.5f, 0.5f}, {0, 0}, panelSize);
        auto* img = p->AddComponent<ui::Image>();
        img->sprite = sprite;
        img->color = kPanel;
        *panelOut = p;
        return root;
    }
};

// The argument stays JSON null for handlers that take none. The method is held as text, so
// renaming a handler means changing the string here or in the scene data too.
ui::PersistentCall Call(GameObject* target, const std::string& method, Json arg = nullptr) {
    ui::PersistentCall c;
    c.target = target;
    c.method = method;
    c.argument = std::move(arg);
    return c;
}

// Turns a scene name from the data into its place in the build list. An absent name quietly keeps
// def, while an unknown one is logged first; BuildMenu passes the controller's own field value as
// def.
int SceneIndex(engine::Engine& e, const Json& data, const char* key, int def) {
    const std::string name = Str(data, key);
    if (name.empty()) return def;
    const int index = e.scenes().IndexOf(name);
    if (index < 0) {
        engine::Log::Error("menu: \"" + std::string(key) + "\" names no scene of the build list (" + name +
                           "); using scene " + std::to_string(def));
        return def;
    }
    return index;
}

// The CONTROLS panel: input type buttons in the order of the stored values 0, 1, 2 and the
// left/right-hand panel that the arrows and the wheel open.
GameObject* BuildControls(const Kit& kit, GameObject* main, MainMenuController& menu) {
    engine::Engine& e = kit.e;
    GameObject* panel = nullptr;
    GameObject* root = kit.Overlay("Controls", 15, {760, 430}, &panel);
    // The InputManager sits on the overlay's root, which is why the type and hand buttons below
    // send their calls to root.
    auto* input = root->AddComponent<InputManager>();
    kit.TextAt(panel, "Title", "CONTROLS", 36, {0.5f, 1.f}, {0, -40}, {700, 50});
    GameObject* now = e.CreateGameObject("Current", &panel->transform());
    kit.Rect(now, {0.5f, 1.f}, {0, -90}, {700, 36});
    auto* nowText = kit.Label(now, "Text", "", 22);
    nowText->color = Color(0.85f, 0.87f, 0.9f, 1.f);
    now->AddComponent<InputTypeLabel>();

    GameObject* types = e.CreateGameObject("Types", &panel->transform());
    kit.Rect(types, {0.5f, 1.f}, {0, -165}, {700, 70});
    const char* labels[] = {"ARROWS", "WHEEL", "TILT"};
    for (int i = 0; i < 3; ++i) {
        // The order matters: the new type is set first, and Refresh comes last so that the label
        // is refreshed after the change. Types 0 and 1 also send ShowControlTypeOptions in
        // between; type 2 has no left or right choice to make.
        std::vector<ui::PersistentCall> calls{Call(root, "OnInputTypeChanged", i)};
        if (i < 2) calls.push_back(Call(root, "ShowControlTypeOptions"));
        calls.push_back(Call(now, "Refresh"));
        // The centres fall at x = -230, 0 and 230; with buttons 210 wide that leaves gaps of 20.
        kit.Button(types, labels[i], {0.5f, 0.5f}, {-230.f + 230.f * static_cast<float>(i), 0}, {210, 64}, labels[i],
                   Color(1.f), std::move(calls));
    }
    // Added after the three buttons, so they are already children of this object. They are made
    // white, and the group holds the grey and orange for the unselected and selected states.
    auto* group = types->AddComponent<RadioGroup>();
    group->defaultColor = Color(0.3f, 0.33f, 0.38f, 0.95f);
    group->selectedColor = Color(0.85f, 0.45f, 0.12f, 0.95f);
    input->controlTypeRadioGroup = group;

    GameObject* hand = e.CreateGameObject("Hand", &panel->transform());
    kit.Rect(hand, {0.5f, 1.f}, {0, -265}, {700, 110});
    kit.TextAt(hand, "Question", "WHICH SIDE DO YOU STEER WITH?", 22, {0.5f, 1.f}, {0, -16}, {700, 30});
    kit.Button(hand, "Left", {0.5f, 0.f}, {-120, 34}, {210, 56}, "LEFT HAND", kBlue,
               {Call(root, "OnInputOptionChanged", 0), Call(now, "Refresh")});
    kit.Button(hand, "Right", {0.5f, 0.f}, {120, 34}, {210, 56}, "RIGHT HAND", kBlue,
               {Call(root, "OnInputOptionChanged", 1), Call(now, "Refresh")});
    // Hidden until a choice of type opens it; the InputManager gets the object to work on through
    // inputOptionsGraphic.
    hand->SetActive(false);
    input->inputOptionsGraphic = hand;

    // "Controls" must stay equal to the name given to Overlay above, and the "panel" entries in
    // the scene data use the same name.
    GameObject* close = kit.Button(panel, "Close", {0.5f, 0.f}, {0, 45}, {240, 56}, "CLOSE", kGrey,
                                   {Call(main, "HidePanel", "Controls")});
    close->AddComponent<ui::BackButton>();
    close->AddComponent<ui::DefaultButton>();
    root->SetActive(false);
    menu.panels.emplace_back(root);
    return root;
}

// One button for each usable entry, then BACK. The height counts every entry plus BACK: three
// entries give 150 + 70 * 4 = 430. Data that is not a list counts as no entries and leaves the
// title and BACK.
GameObject* BuildTestDrive(const Kit& kit, GameObject* main, MainMenuController& menu, const Json& entries) {
    const size_t n = entries.is_array() ? entries.size() : 0;
    GameObject* panel = nullptr;
    GameObject* root = kit.Overlay("TestDrive", 15, {520, 150.f + 70.f * static_cast<float>(n + 1)}, &panel);
    root->AddComponent<SceneLinks>();
    kit.TextAt(panel, "Title", "TEST DRIVE", 36, {0.5f, 1.f}, {0, -45}, {480, 50});
    float y = -115;
    // The step down is in the loop header, so it also runs on continue: a skipped entry leaves an
    // empty row, which the panel height has already counted.
    for (size_t i = 0; i < n; ++i, y -= 70) {
        const std::string label = Str(entries[i], "label"), scene = Str(entries[i], "scene");
        if (label.empty() || scene.empty()) {
            engine::Log::Error("menu: a test-drive entry needs a label and a scene; skipped");
            continue;
        }
        kit.Button(panel, "Entry", {0.5f, 1.f}, {0, y}, {420, 58}, label, kBlue, {Call(root, "OpenScene", scene)});
    }
    kit.Button(panel, "Close", {0.5f, 1.f}, {0, y - 10}, {420, 58}, "BACK", kGrey, {Call(main, "HidePanel", "TestDrive")})
        ->AddComponent<ui::BackButton>();
    root->SetActive(false);
    menu.panels.emplace_back(root);
    return root;
}

// This root goes into exitPanel rather than the panels list, and its order of 20 puts it above the
// other two overlays at 15. NO carries both the back and the default component, so leaving takes a
// deliberate YES.
GameObject* BuildExitDialog(const Kit& kit, GameObject* main, MainMenuController& menu) {
    GameObject* panel = nullptr;
    GameObject* root = kit.Overlay("ExitDialog", 20, {640, 300}, &panel);
    kit.TextAt(panel, "Title", "LEAVE THE GAME?", 36, {0.5f, 1.f}, {0, -55}, {600, 50});
    kit.Button(panel, "Ok", {0.5f, 0.f}, {-200, 60}, {180, 60}, "YES", kOrange, {Call(main, "OnBtnExitOk")});
    GameObject* tryGames = kit.Button(panel, "TryOurGames", {0.5f, 0.f}, {0, 60}, {180, 60}, "OUR GAMES", kBlue,
                                      {Call(main, "OnBtnExitTryOurGames")}, 22);
    (void)tryGames;
    GameObject* no = kit.Button(panel, "No", {0.5f, 0.f}, {200, 60}, {180, 60}, "NO", kGrey, {Call(main, "OnBtnExitCancel")});
    no->AddComponent<ui::BackButton>();
    no->AddComponent<ui::DefaultButton>();
    root->SetActive(false);
    menu.exitPanel = root;
    return root;
}

}  // namespace

GameObject* BuildMenu(engine::Engine& e, const Json& data) {
    auto tex = engine::render::LoadTextureAsset("textures/ui/panel.png");
    Kit kit{e, tex ? ui::Sprite::FromTexture(tex, "textures/ui/panel.png") : nullptr};

    // The controller wakes (and brings the profile into line) once its settings are in.
    GameObject* main = e.CreateGameObject("Main");
    main->SetTag("MAIN");
    main->SetActive(false);
    auto* menu = main->AddComponent<MainMenuController>();
    // Each field passes its present value as the default, so a scene without the key keeps what
    // the controller was made with.
    menu->playLevel = SceneIndex(e, data, "playLevel", menu->playLevel);
    menu->freeRideLevel = SceneIndex(e, data, "freeRideLevel", menu->freeRideLevel);
    menu->garageLevel = SceneIndex(e, data, "garageLevel", menu->garageLevel);
    menu->vkLink = Str(data, "vkLink");
    menu->fbLink = Str(data, "fbLink");

    GameObject* root = e.CreateGameObject("MenuScreen");
    root->AddComponent<ui::RectTransform>()->Stretch();
    root->AddComponent<ui::Canvas>()->referenceResolution = Vector2(1280, 720);
    kit.TextAt(root, "Title", Str(data, "title", "BOULEVARD"), 72, {0.f, 1.f}, {330, -62}, {600, 84});

    GameObject* column = e.CreateGameObject("Buttons", &root->transform());
    column->AddComponent<ui::RectTransform>()->Stretch();
    // The title hangs on the screen's root, outside this column, so switching menuPanel off leaves
    // the title in place.
    menu->menuPanel = column;
    // The two branches differ in kind, so the result is a temporary copy, which the const
    // reference keeps alive to the end of the function.
    const Json& buttons = data.is_object() && data.contains("buttons") ? data["buttons"] : Json();
    if (!buttons.is_array() || buttons.empty()) engine::Log::Error("menu: \"buttons\" must be a list of buttons");
    bool hasBack = false;
    float y = 210;
    if (buttons.is_array())
        for (const Json& b : buttons) {
            const std::string label = Str(b, "label"), call = Str(b, "call"), panel = Str(b, "panel");
            if (label.empty() || (call.empty() && panel.empty())) {
                engine::Log::Error("menu: a button needs a label and a call or a panel; skipped");
                continue;
            }
            std::vector<ui::PersistentCall> calls;
            // The loading label is asked for before the real call, so it is already requested when
            // a handler starts to load a scene.
            if (Flag(b, "loading")) calls.push_back(Call(main, "LoadingScreen"));
            // When an entry has both a panel and a call, the panel wins and the call is dropped.
            calls.push_back(panel.empty() ? Call(main, call) : Call(main, "ShowPanel", panel));
            GameObject* go = kit.Button(column, label, {0.f, 0.5f}, {260, y}, {380, 56}, label,
                                        Flag(b, "accent") ? kOrange : Flag(b, "back") ? kGrey : kBlue, std::move(calls));
            // Only the first "back" entry gets the component, so the Back key has a single target;
            // later ones are just grey.
            if (Flag(b, "back") && !hasBack) {
                go->AddComponent<ui::BackButton>();
                hasBack = true;
            }
            if (Flag(b, "accent") && !go->GetComponent<ui::DefaultButton>()) go->AddComponent<ui::DefaultButton>();
            if (Flag(b, "tryOurGames")) menu->btnTryOurGames = go;
            // Reached only by entries that made a button, so skipped ones leave no gap. Rows run
            // 210, 146, 82 and so on, 8 apart for a height of 56.
            y -= 64;
        }
    if (!hasBack)  // Escape and the Back key always reach the exit dialog
        kit.Button(column, "EXIT", {0.f, 0.5f}, {260, y}, {380, 56}, "EXIT", kGrey, {Call(main, "OnBtnExit")})
            ->AddComponent<ui::BackButton>();

    const Json& social = data.is_object() && data.contains("social") ? data["social"] : Json();
    if (social.is_array())
        for (size_t i = 0; i < social.size(); ++i) {
            const std::string label = Str(social[i], "label"), call = Str(social[i], "call");
            if (label.empty() || call.empty()) continue;
            // Counted from the right edge, so the last entry stays at -90 however many there are:
            // two entries stand at -240 and -90.
            kit.Button(column, label, {1.f, 0.f}, {-90.f - 150.f * static_cast<float>(social.size() - 1 - i), 50},
                       {136, 48}, label, kGrey, {Call(main, call)}, 20);
        }

    GameObject* loading = e.CreateGameObject("Loading", &root->transform());
    kit.Rect(loading, {0.5f, 0.5f}, {0, 0}, {600, 80});
    kit.Label(loading, "Text", "LOADING...", 48);
    loading->SetActive(false);
    menu->loadingLbl = loading;

    BuildExitDialog(kit, main, *menu);
    BuildTestDrive(kit, main, *menu, data.is_object() && data.contains("testDrive") ? data["testDrive"] : Json());
    BuildControls(kit, main, *menu);
    // Switched on after every panel is registered, so the controller wakes with its fields
    // complete.
    main->SetActive(true);
    return main;
}

void RegisterMenuBuilder(engine::Engine& engine) {
    engine.scenes().RegisterBuilder("menu", [](engine::Engine& e, const Json& data) { BuildMenu(e, data); });
}

}  // namespace game
