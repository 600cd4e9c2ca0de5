/*
 * Builds the garage scene in code: a "Garage" object that carries the controllers, still copies of
 * the catalogue cars, the main screen and its dialogs. BuildGarage, registered under the builder
 * name "garage", reads the car's spot and yaw from the scene data, makes the cars, then lays out
 * the canvas and has BuildTuningPanel add the tuning part. Kit creates the widgets. Control runs
 * back through the garage object: each button stores it with a method name as text, so a renamed
 * method must be changed here too. The controllers reach their widgets through the pointers set
 * while building.
 */
#include "content/GarageBuilder.h"

#include <set>
#include <string>

#include "app/RkResources.h"
#include "garage/AvailableColors.h"
#include "garage/ColorButton.h"
#include "garage/DialogHolder.h"
#include "garage/GarageController2.h"
#include "garage/GarageGUIController.h"
#include "garage/LengthSetting.h"
#include "garage/PartPurchase.h"
#include "garage/TimeDialogHolder.h"
#include "garage/TuningController.h"
#include "profile/PlayerMoney.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/ui/BackButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DefaultButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Json;
using engine::Vector2;
using engine::Vector3;
namespace ui = engine::ui;

namespace {

// What a display car keeps of its template: its looks, paint, plates and colour list.
const std::set<std::string> kDisplayKeeps = {"AvailableColors", "CarPainter", "CarNumberController", "CarNumber",
                                             "CarColorChanger", "CarLocked",  "MeshFilter",          "MeshRenderer",
                                             "TextMesh",        "Light",      "BillboardObject",     "LODGroup",
                                             // the tuning parts, previewed on the display car
                                             "CarPartCategory", "CommonPart", "OriginalPart", "ReplaceablePart",
                                             "WheelPart", "MaterialPart", "TexturedPart", "LengthSetting"};

// A missing key, or data that is not an object, gives the default silently. A value of the wrong
// shape also gives the default but is logged, so a bad scene file still yields a garage.
Vector3 Vec3(const Json& data, const char* key, Vector3 def) {
    if (!data.is_object() || !data.contains(key)) return def;
    const Json& v = data[key];
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
        engine::Log::Error(std::string("garage: \"") + key + "\" must be three numbers; using the default");
        return def;
    }
    return Vector3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
}

float Num(const Json& data, const char* key, float def) {
    if (!data.is_object() || !data.contains(key)) return def;
    if (!data[key].is_number()) {
        engine::Log::Error(std::string("garage: \"") + key + "\" must be a number; using the default");
        return def;
    }
    return data[key].get<float>();
}

// Carries the engine and the shared panel sprite to the widget helpers. The sprite may be null, in
// which case boxes have only their colour. The objects made belong to the scene, not to the Kit,
// so a Kit can be a local that ends with the build.
struct Kit {
    engine::Engine& e;
    std::shared_ptr<ui::Sprite> panel;

    // Both anchors sit on the same point, so the size is absolute in canvas units and does not
    // stretch with the parent, and the position is an offset from that point. Anchor {1, 0} with
    // position {-140, 290} means 140 in from the right edge and 290 up from the bottom.
    ui::RectTransform* Rect(GameObject* go, Vector2 anchor, Vector2 pos, Vector2 size) const {
        auto* rt = go->AddComponent<ui::RectTransform>();
        rt->SetAnchors(anchor, anchor);
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        return rt;
    }
    // The parent must exist, as it is dereferenced. Pass false for `sprite` to get a plain
    // rectangle, as the padlock pieces do.
    GameObject* Box(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
                    Color color, bool sprite = true) const {
        GameObject* go = e.CreateGameObject(name, &parent->transform());
        Rect(go, anchor, pos, size);
        auto* img = go->AddComponent<ui::Image>();
        if (sprite) img->sprite = panel;
        img->color = color;
        return go;
    }
    ui::Text* Label(GameObject* parent, const std::string& name, const std::string& text, int size,
                    ui::TextAnchor align = ui::TextAnchor::MiddleCenter) const {
        GameObject* go = e.CreateGameObject(name, &parent->transform());
        // The text sits on its own child object stretched over the parent, so the parent's
        // rectangle sets the area in which the text is aligned.
        go->AddComponent<ui::RectTransform>()->Stretch();
        auto* t = go->AddComponent<ui::Text>();
        t->text = text;
        t->fontSize = size;
        t->alignment = align;
        t->color = Color(1.f);
        // Labels lie over buttons; as raycast targets they would catch the click meant for the
        // button below.
        t->raycastTarget = false;
        return t;
    }
    GameObject* Button(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
                       const std::string& label, Color color, GameObject* target, const std::string& method,
                       Json arg = nullptr, int fontSize = 24) const {
        GameObject* go = Box(parent, name, anchor, pos, size, color);
        auto* button = go->AddComponent<ui::Button>();
        // The call is stored as data: target object, method name and one JSON argument. The
        // argument lets several buttons share a method, such as the part buttons, which pass their
        // index.
        ui::PersistentCall call;
        call.target = target;
        call.method = method;
        call.argument = std::move(arg);
        button->onClickCalls.push_back(call);
        // No label object is made for an empty text. Callers that need to control a button's
        // children rely on this.
        if (!label.empty()) Label(go, "Label", label, fontSize);
        return go;
    }
    // A dialog on its own canvas over the garage: a dimmed screen and a centred panel.
    GameObject* Dialog(const std::string& name, const std::string& title, const std::string& text,
                       GameObject** panelOut) const {
        GameObject* root = e.CreateGameObject(name);
        root->AddComponent<ui::RectTransform>()->Stretch();
        auto* canvas = root->AddComponent<ui::Canvas>();
        canvas->referenceResolution = Vector2(1280, 720);
        // The garage screen leaves its sorting order at the default, so 20 puts the dialogs above
        // it.
        canvas->sortingOrder = 20;
        GameObject* dim = e.CreateGameObject("Dim", &root->transform());
        dim->AddComponent<ui::RectTransform>()->Stretch();
        dim->AddComponent<ui::Image>()->color = Color(0.f, 0.f, 0.f, 0.55f);
        GameObject* p = Box(root, "Panel", {0.5f, 0.5f}, {0, 0}, {620, 360}, Color(0.12f, 0.13f, 0.16f, 0.97f));
        GameObject* t = e.CreateGameObject("Title", &p->transform());
        Rect(t, {0.5f, 1.f}, {0, -40}, {560, 50});
        Label(t, "Text", title, 32);
        GameObject* body = e.CreateGameObject("Text", &p->transform());
        Rect(body, {0.5f, 1.f}, {0, -150}, {540, 110});
        Label(body, "Text", text, 22, ui::TextAnchor::UpperCenter)->color = Color(0.85f, 0.87f, 0.9f, 1.f);
        // Dialogs start hidden. The caller gets the panel through panelOut to add its own buttons,
        // and the returned root is what gets shown or hidden.
        root->SetActive(false);
        *panelOut = p;
        return root;
    }
};

}  // namespace

// A catalogue car made into a still display car: pool copy, driving parts removed, then placed.
GameObject* MakeDisplayCar(engine::Engine& e, const GameObject& tpl, engine::Transform* parent, Vector3 spot, float yaw) {
    // Works on a copy in the pool, so the catalogue template keeps its driving parts. The
    // stripping is finished before the car is placed in the scene.
    GameObject* copy = e.CloneToPool(tpl);
    // An explicit stack walks the whole tree, wheels and other nested objects included.
    std::vector<GameObject*> stack{copy};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        // Components to remove are gathered first and destroyed after the loop, because destroying
        // one while walking the component list would upset the iteration.
        std::vector<engine::Component*> drop;
        for (const auto& c : go->components()) {
            const engine::TypeInfo* type = c->type();
            if (auto* body = dynamic_cast<engine::Rigidbody*>(c.get())) {
                // Rigidbodies stay but become kinematic, so that gravity and forces do not move
                // the car on display.
                body->isKinematic = true;
                continue;
            }
            // Only behaviours whose type name is not on the keep list are removed. Other
            // components stay even when the list does not name them, so a new behaviour that a
            // display car needs has to be added to the list.
            if (!type || kDisplayKeeps.count(type->name) || !dynamic_cast<engine::Behaviour*>(c.get())) continue;
            drop.push_back(c.get());
        }
        for (engine::Component* c : drop) e.DestroyImmediate(c);
        for (engine::Transform* child : go->transform().children()) stack.push_back(&child->gameObject());
    }
    // A display car's ride height is set on the spot, wheels and all.
    for (LengthSetting* l : copy->GetComponentsInChildren<LengthSetting>(true)) l->isGarage = true;
    copy->transform().SetLocalPosition(spot);
    copy->transform().SetLocalRotation(engine::Euler(Vector3(0.f, yaw, 0.f)));
    // BuildGarage puts every car on the same spot, so each one enters the scene hidden; otherwise
    // they would all stand inside one another.
    copy->SetActive(false);
    e.PlaceInScene(copy, parent);
    return copy;
}

namespace {

// Makes the template from which the garage's colour buttons come. It wires a ColorButton to its
// own button, face, lock and time text, so those pointers must stay within this object's tree.
GameObject* ColorButtonTemplate(engine::Engine& e, const Kit& kit) {
    GameObject* root = e.CreateTemplateObject("ColorButton");
    kit.Rect(root, {0.f, 0.5f}, {40, 0}, {64, 64});
    auto* img = root->AddComponent<ui::Image>();
    img->sprite = kit.panel;
    auto* button = root->AddComponent<ui::Button>();
    auto* cb = root->AddComponent<ColorButton>();
    cb->button = button;
    cb->image = img;
    GameObject* lock = e.CreateGameObject("Lock", &root->transform());
    lock->AddComponent<ui::RectTransform>()->Stretch();
    auto* shade = lock->AddComponent<ui::Image>();
    shade->color = Color(0.f, 0.f, 0.f, 0.45f);
    // The shade covers the whole button, so it and the padlock pieces let clicks through; a locked
    // colour can still be pressed.
    shade->raycastTarget = false;
    // A padlock: the shackle (a ring drawn as a light square with a dark middle) over the body.
    GameObject* shackle = kit.Box(lock, "Shackle", {0.5f, 0.5f}, {0, 9}, {16, 16}, Color(0.95f, 0.95f, 0.95f, 1.f), false);
    shackle->GetComponent<ui::Image>()->raycastTarget = false;
    GameObject* hole = kit.Box(shackle, "Hole", {0.5f, 0.5f}, {0, -2}, {8, 10}, Color(0.1f, 0.1f, 0.1f, 1.f), false);
    hole->GetComponent<ui::Image>()->raycastTarget = false;
    GameObject* body = kit.Box(lock, "Body", {0.5f, 0.5f}, {0, -2}, {26, 18}, Color(0.95f, 0.95f, 0.95f, 1.f), false);
    body->GetComponent<ui::Image>()->raycastTarget = false;
    // Shade, shackle and body all hang under this one object, so switching it switches the whole
    // lock. The time text is a child of the button itself and is not affected.
    cb->lockObject = lock;
    GameObject* time = e.CreateGameObject("Time", &root->transform());
    // Inside the button's foot, over the dimmed face: side by side, labels under the buttons ran
    // into their neighbours' ("23:59:2847:59:28").
    kit.Rect(time, {0.5f, 0.f}, {0, 9}, {64, 18});
    auto* text = kit.Label(time, "Text", "", 14);
    cb->timeText = text;
    return root;
}


// A padlock over a button: a dimmed face with a shackle and a body, all let through to the button.
GameObject* Padlock(engine::Engine& e, const Kit& kit, GameObject* button, float size) {
    GameObject* lock = e.CreateGameObject("Lock", &button->transform());
    lock->AddComponent<ui::RectTransform>()->Stretch();
    auto* shade = lock->AddComponent<ui::Image>();
    shade->color = Color(0.f, 0.f, 0.f, 0.35f);
    shade->raycastTarget = false;
    // The pieces are drawn for a 64 unit button and scaled from there. The part buttons pass 84,
    // so k is 1.3125 and the 12 unit shackle becomes 15.75. Unlike the lock on a colour button,
    // this one is anchored in the top right corner, which leaves the middle free for the icon.
    const float k = size / 64.f;
    GameObject* shackle = kit.Box(lock, "Shackle", {1.f, 1.f}, {-14 * k, -12 * k}, {12 * k, 12 * k}, Color(0.95f, 0.95f, 0.95f, 1.f), false);
    shackle->GetComponent<ui::Image>()->raycastTarget = false;
    GameObject* hole = kit.Box(shackle, "Hole", {0.5f, 0.5f}, {0, -2 * k}, {6 * k, 7 * k}, Color(0.1f, 0.1f, 0.1f, 1.f), false);
    hole->GetComponent<ui::Image>()->raycastTarget = false;
    GameObject* body = kit.Box(lock, "Body", {1.f, 1.f}, {-14 * k, -21 * k}, {20 * k, 13 * k}, Color(0.95f, 0.95f, 0.95f, 1.f), false);
    body->GetComponent<ui::Image>()->raycastTarget = false;
    return lock;
}

// The tuning panel: the categories down the left, the parts of the chosen one in a row over the
// colours, the selected part's name, its price with BUY or the installed label, the money, and
// the purchase messages. Wired to a TuningController, GarageGUIController and PartPurchase on
// the garage object.
void BuildTuningPanel(engine::Engine& e, const Kit& kit, GameObject* screen, GameObject* garage,
                      GarageController2* garageCtl) {
    const Color frame(0.16f, 0.17f, 0.2f, 0.92f), orange(0.85f, 0.45f, 0.12f, 0.95f);
    // The tuning components go on the garage object itself, because that is the target of the
    // buttons made below.
    auto* tuning = garage->AddComponent<TuningController>();
    tuning->isGarage = true;
    // The same colour the category and part buttons are built with, so an unselected button looks
    // alike before and after the controller colours it.
    tuning->colorNormal = frame;
    tuning->colorSelectedLocked = Color(0.85f, 0.42f, 0.14f, 0.95f);
    tuning->colorSelectedUnlocked = Color(0.2f, 0.45f, 0.9f, 0.95f);
    auto* gui = garage->AddComponent<GarageGUIController>();
    auto* money = garage->AddComponent<PlayerMoney>();
    // What a new player starts with (the store's amount wins once there is one).
    money->money = 1500;
    auto* shop = garage->AddComponent<PartPurchase>();
    // The purchase component works across the other three, so they are created first.
    shop->tuning = tuning;
    shop->gui = gui;
    shop->money = money;

    GameObject* heading = e.CreateGameObject("TuningTitle", &screen->transform());
    kit.Rect(heading, {0.f, 1.f}, {100, -112}, {180, 28});
    kit.Label(heading, "Text", "TUNING", 20)->color = Color(0.95f, 0.6f, 0.25f, 1.f);
    // The heading lies outside the categories and parts panels, so it is listed separately for the
    // controller.
    tuning->panelExtras.emplace_back(heading);
    GameObject* categories = e.CreateGameObject("Categories", &screen->transform());
    kit.Rect(categories, {0.f, 1.f}, {100, -340}, {180, 420});
    for (int c = 0; c < kCarPartCategoryCount; ++c) {
        // The rows go down in steps of 46 for a height of 40, which leaves gaps of 6: category 0
        // is at -22, category 2 at -114. The index c travels as the argument of OnBtnCategory.
        GameObject* b = kit.Button(categories, "Category" + std::to_string(c), {0.5f, 1.f}, {0, -22.f - 46.f * c}, {180, 40},
                                   "", frame, garage, "OnBtnCategory", c, 18);
        // Button makes no label for an empty text, so an empty one is added here to be filled in
        // later.
        kit.Label(b, "Label", "", 18);
    }
    tuning->categoriesPanel = &categories->transform();

    GameObject* parts = e.CreateGameObject("Parts", &screen->transform());
    kit.Rect(parts, {0.f, 0.f}, {470, 185}, {600, 88});
    for (int k = 0; k < 10; ++k) {
        // The empty label matters: with a text, Button would add a label object first and the
        // padlock would no longer be the first child. Slots are 92 apart for a width of 84, so
        // slot 0 is at 46 and slot 1 at 138.
        GameObject* b = kit.Button(parts, "Part" + std::to_string(k), {0.f, 0.5f}, {46.f + 92.f * k, 0}, {84, 84}, "",
                                   frame, garage, "OnBtnPart", k);
        // The padlock is the button's first child, as the tuning controller expects.
        Padlock(e, kit, b, 84);
        // Created after the padlock to keep the child order. At 78 units in an 84 unit button it
        // leaves a border of 3, where the button's selection colour still shows.
        GameObject* icon = e.CreateGameObject("Icon", &b->transform());
        kit.Rect(icon, {0.5f, 0.5f}, {0, 0}, {78, 78});
        icon->AddComponent<ui::Image>()->raycastTarget = false;
    }
    tuning->partsPanel = &parts->transform();
    // The colour panel stays the garage's own (PAINT shows and hides it), also for a car that
    // offers no tuning.

    GameObject* name = e.CreateGameObject("PartName", &screen->transform());
    kit.Rect(name, {0.f, 0.f}, {420, 248}, {500, 30});
    gui->partNameLbl = kit.Label(name, "Text", "", 22, ui::TextAnchor::MiddleLeft);
    GameObject* price = e.CreateGameObject("PartPrice", &screen->transform());
    kit.Rect(price, {0.f, 0.f}, {880, 212}, {200, 34});
    kit.Label(price, "Text", "", 22);
    // The price and the installed label are handed over as objects, so each can be switched on or
    // off as a whole; the part name is handed over as its text.
    gui->partPriceLbl = price;
    gui->partBuyBtn = kit.Button(screen, "BuyPart", {0.f, 0.f}, {880, 165}, {160, 48}, "BUY", orange, garage,
                                 "OnBtnBuyPart", nullptr, 24);
    GameObject* installed = e.CreateGameObject("PartInstalled", &screen->transform());
    kit.Rect(installed, {0.f, 0.f}, {880, 188}, {200, 40});
    kit.Label(installed, "Text", "INSTALLED", 22)->color = Color(0.45f, 0.9f, 0.5f, 1.f);
    gui->partInstalledLbl = installed;
    // Comes after the name, price, BUY button and installed label have been assigned, so that the
    // call finds them all.
    gui->HidePart();
    GameObject* msg = e.CreateGameObject("TuningMessage", &screen->transform());
    kit.Rect(msg, {0.5f, 1.f}, {0, -95}, {700, 30});
    gui->message = kit.Label(msg, "Text", "", 22);
    gui->message->color = Color(1.f, 0.45f, 0.35f, 1.f);
    gui->prefacePrice = "PRICE ";

    GameObject* moneyLabel = e.CreateGameObject("Money", &screen->transform());
    kit.Rect(moneyLabel, {1.f, 1.f}, {-140, -222}, {240, 34});
    shop->moneyFormat = "MONEY  {0}";
    gui->moneyTxt = kit.Label(moneyLabel, "Text", "", 24);
    gui->moneyTxt->color = Color(1.f, 0.85f, 0.3f, 1.f);
    // The last link: from here the garage controller can reach the tuning controller, which exists
    // only since this function ran.
    garageCtl->tuning = tuning;
}

}  // namespace

// Returns the garage object. Keys missing from the scene data fall back to the defaults below.
GameObject* BuildGarage(engine::Engine& e, const Json& data) {
    const Vector3 spot = Vec3(data, "spot", Vector3(0.f, 0.35f, 0.f));
    const float yaw = Num(data, "carYaw", 150.f);
    auto panelTex = engine::render::LoadTextureAsset("textures/ui/panel.png");
    // If the texture does not load the sprite is null and the screen is still built, with plain
    // coloured boxes.
    Kit kit{e, panelTex ? ui::Sprite::FromTexture(panelTex, "textures/ui/panel.png") : nullptr};

    GameObject* garage = e.CreateGameObject("Garage");
    garage->SetTag("MAIN");
    auto* ctl = garage->AddComponent<GarageController2>();

    // The cars hang under their own root object, apart from the object that holds the controllers.
    GameObject* cars = e.CreateGameObject("Cars");
    ctl->carContainer = &cars->transform();
    const std::vector<GameObject*> catalogue = Rk::RkResources::Cars::GetAll();
    // An empty catalogue is logged, but the screen is still built, so the player can go back.
    if (catalogue.empty()) engine::Log::Error("garage: the car catalogue is empty");
    // Null entries are skipped, so a car's place in the container can differ from its index in the
    // catalogue.
    for (GameObject* tpl : catalogue)
        if (tpl) MakeDisplayCar(e, *tpl, &cars->transform(), spot, yaw);

    GameObject* root = e.CreateGameObject("GarageScreen");
    root->AddComponent<ui::RectTransform>()->Stretch();
    // The same reference resolution as the dialogs use, so sizes mean the same on every canvas of
    // this scene.
    root->AddComponent<ui::Canvas>()->referenceResolution = Vector2(1280, 720);

    const Color blue(0.16f, 0.42f, 0.85f, 0.95f), orange(0.85f, 0.45f, 0.12f, 0.95f),
        grey(0.3f, 0.33f, 0.38f, 0.95f), dark(0.08f, 0.09f, 0.11f, 0.7f);

    GameObject* title = e.CreateGameObject("Title", &root->transform());
    kit.Rect(title, {0.f, 1.f}, {250, -50}, {440, 60});
    kit.Label(title, "Text", "GARAGE", 44, ui::TextAnchor::MiddleLeft);
    GameObject* name = e.CreateGameObject("CarName", &root->transform());
    kit.Rect(name, {0.5f, 1.f}, {0, -50}, {500, 50});
    ctl->carNameText = kit.Label(name, "Text", "", 34);

    ctl->btnPrevious = kit.Button(root, "Previous", {0.f, 0.5f}, {250, 40}, {80, 120}, "<", dark, garage, "Previous",
                                  nullptr, 54);
    ctl->btnNext = kit.Button(root, "Next", {1.f, 0.5f}, {-300, 40}, {80, 120}, ">", dark, garage, "Next", nullptr, 54);

    // The colour panel along the bottom, with the spray button that opens and closes it.
    GameObject* spray = kit.Button(root, "Spray", {0.f, 0.f}, {70, 70}, {84, 84}, "PAINT", Color(1.f), garage,
                                   "OnSprayButtonPressed", nullptr, 18);
    // This button's face is white, and labels are white by default, so the text is darkened to be
    // readable.
    spray->GetComponentInChildren<ui::Text>()->color = Color(0.5f, 0.5f, 0.5f, 1.f);
    ctl->sprayButton = spray->GetComponent<ui::Image>();
    GameObject* colors = kit.Box(root, "Colors", {0.f, 0.f}, {515, 70}, {780, 96}, dark);
    ctl->colorButtons = &colors->transform();
    ctl->colorButtonPrefab = ColorButtonTemplate(e, kit);
    // The template button is 64 wide, so a step of 76 leaves 12 between neighbours.
    ctl->buttonSpacing = 76.f;
    // Runs once the garage object, its controller and the screen exist, since it adds to all
    // three.
    BuildTuningPanel(e, kit, root, garage, ctl);

    // The plate editor and the way on or back, on the right.
    GameObject* plateLabel = e.CreateGameObject("PlateLabel", &root->transform());
    kit.Rect(plateLabel, {1.f, 1.f}, {-140, -120}, {240, 30});
    kit.Label(plateLabel, "Text", "NUMBER PLATE", 20);
    GameObject* plate = kit.Box(root, "Plate", {1.f, 1.f}, {-140, -165}, {240, 54}, Color(0.95f, 0.95f, 0.92f, 1.f));
    auto* field = plate->AddComponent<ui::InputField>();
    auto* plateText = kit.Label(plate, "Text", "", 28);
    plateText->color = Color(0.08f, 0.08f, 0.1f, 1.f);
    field->textComponent = plateText;
    field->characterLimit = 10;
    // The first call follows each change of the text, the second the end of editing. Both reach
    // the garage object by name and carry no argument of their own.
    ui::PersistentCall changed{garage, "OnCarNumberChanged", nullptr};
    ui::PersistentCall finished{garage, "OnCarNumberChangeFinished", nullptr};
    field->onValueChangedCalls.push_back(changed);
    field->onEndEditCalls.push_back(finished);
    ctl->numberField = field;

    // PLAY and PLAY ONLINE call the same method; the argument, false here and true below, tells it
    // which one was pressed.
    GameObject* play = kit.Button(root, "Play", {1.f, 0.f}, {-140, 290}, {240, 64}, "PLAY", orange, garage,
                                  "OnPlayButtonClick", false, 28);
    play->AddComponent<ui::DefaultButton>();
    GameObject* online = kit.Button(root, "PlayOnline", {1.f, 0.f}, {-140, 215}, {240, 58}, "PLAY ONLINE", blue,
                                    garage, "OnPlayButtonClick", true);
    // The label is kept as well as the button, so its text can be changed while the garage is
    // open.
    ctl->playOnlineLabel = online->GetComponentInChildren<ui::Text>();
    kit.Button(root, "Rate", {1.f, 0.f}, {-140, 145}, {240, 52}, "RATE", grey, garage, "OnRateButtonClick");
    kit.Button(root, "Back", {1.f, 0.f}, {-140, 75}, {240, 58}, "BACK", grey, garage, "OnBtnExit")
        ->AddComponent<ui::BackButton>();

    // The dialogs.
    GameObject* panel = nullptr;
    // Each Dialog call overwrites `panel`, so everything that belongs on this dialog has to be
    // added before the next one is made.
    GameObject* video = kit.Dialog("DialogShowVideo", "UNLOCK THIS COLOUR",
                                   "Watch a short video to unlock this colour.", &panel);
    GameObject* swatch = kit.Box(panel, "Colour", {0.5f, 0.5f}, {0, -10}, {90, 56}, Color(1.f));
    // The swatch starts white; the holder keeps its image so that the dialog can show the colour
    // in question.
    video->AddComponent<DialogHolder>()->image = swatch->GetComponent<ui::Image>();
    kit.Button(panel, "Watch", {0.5f, 0.f}, {-140, 60}, {240, 60}, "WATCH", orange, garage,
               "OnApplyWatchingRewardVideo")
        ->AddComponent<ui::DefaultButton>();
    kit.Button(panel, "Close", {0.5f, 0.f}, {140, 60}, {240, 60}, "CLOSE", grey, garage, "OnCloseDialog")
        ->AddComponent<ui::BackButton>();
    ctl->dialogShowVideo = video;

    GameObject* timeDialog = kit.Dialog("DialogTimeRemain", "COLOUR LOCKED",
                                        "This colour opens by itself after a while. Time left:", &panel);
    // This dialog has two changing parts, the swatch and the time left, so its holder points to
    // both. The time starts as an empty text.
    auto* holder = timeDialog->AddComponent<TimeDialogHolder>();
    holder->image = kit.Box(panel, "Colour", {0.5f, 0.5f}, {-120, -20}, {90, 56}, Color(1.f))->GetComponent<ui::Image>();
    GameObject* left = e.CreateGameObject("TimeLeft", &panel->transform());
    kit.Rect(left, {0.5f, 0.5f}, {70, -20}, {260, 56});
    holder->timeRemainingText = kit.Label(left, "Text", "", 38);
    GameObject* ok = kit.Button(panel, "Ok", {0.5f, 0.f}, {0, 60}, {240, 60}, "OK", grey, garage, "OnCloseDialog");
    ok->AddComponent<ui::BackButton>();
    ok->AddComponent<ui::DefaultButton>();
    ctl->dialogTimeRemain = timeDialog;

    // This dialog and the next show fixed text, so they need no holder component; the controller
    // only needs their root objects.
    GameObject* noVideo = kit.Dialog("DialogNoVideo", "NO VIDEO", "There is no video to watch right now. Try again later.",
                                     &panel);
    GameObject* ok2 = kit.Button(panel, "Ok", {0.5f, 0.f}, {0, 60}, {240, 60}, "OK", grey, garage, "OnCloseDialog");
    ok2->AddComponent<ui::BackButton>();
    ok2->AddComponent<ui::DefaultButton>();
    ctl->dialogNoVideo = noVideo;

    GameObject* noNet = kit.Dialog("DialogNoConnection", "NO CONNECTION",
                                   "The game cannot reach the network. Check the connection and try again.", &panel);
    GameObject* ok3 = kit.Button(panel, "Ok", {0.5f, 0.f}, {0, 60}, {240, 60}, "OK", grey, garage, "OnCloseDialog");
    ok3->AddComponent<ui::BackButton>();
    ok3->AddComponent<ui::DefaultButton>();
    ctl->dialogNoConnection = noNet;
    return garage;
}

void RegisterGarageBuilder(engine::Engine& engine) {
    // The returned garage object is dropped here, because the scene already holds it.
    engine.scenes().RegisterBuilder("garage", [](engine::Engine& e, const Json& data) { BuildGarage(e, data); });
}

}  // namespace game
