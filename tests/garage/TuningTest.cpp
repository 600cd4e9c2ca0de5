// Tuning over small fixture cars: the stored configuration per car, purchases against the money,
// what each part behaviour does with "OnBtnPart", previews that are never stored, stored entries
// that do not fit, and the real cars' tuning fitted as a level spawns the player's car.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/GameSetup.h"
#include "garage/CarLocked.h"
#include "garage/CarPainter.h"
#include "garage/CarPartCategory.h"
#include "garage/CommonPart.h"
#include "garage/GarageGUIController.h"
#include "garage/LengthSetting.h"
#include "garage/MaterialPart.h"
#include "garage/OriginalPart.h"
#include "garage/PartIcon.h"
#include "garage/PartPurchase.h"
#include "garage/ReplaceablePart.h"
#include "garage/TexturedPart.h"
#include "garage/TuningController.h"
#include "garage/WheelPart.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/PlayerMoney.h"
#include "profile/Utilities.h"
#include "vehicle/DamageParts.h"

using engine::Color;
using engine::GameObject;
using engine::Prefs;
using engine::Vector3;
namespace render = engine::render;

namespace {

// Drives tuning the way the garage buttons do and checks three outcomes together: what the car
// shows, what the panels show and what the preference store holds. Car() builds a car with three
// categories and Garage() builds the panels, wallet and shop around a TuningController;
// SetCurrentCarGarage then joins the two, while FitStoredParts fits a car without any garage. The
// store is the shared state: InstalledParts plus the car number holds one digit per category, and
// LockedParts plus car and category numbers holds one flag per part. Unlock flags must be stored
// before a car is built, because its categories read them on waking.
const Color kFrame(1, 1, 1, 1), kLocked(1, 0.5f, 0.25f, 1), kUnlocked(0.25f, 0.5f, 1, 1);

// With tpl set the object becomes a template and parent is ignored. The material is new for each
// call and named after the object, so no two meshes share paint.
GameObject* MeshObject(engine::Engine& e, const std::string& name, engine::Transform* parent, bool tpl = false) {
    GameObject* go = tpl ? e.CreateTemplateObject(name) : e.CreateGameObject(name, parent);
    go->AddComponent<render::MeshFilter>()->sharedMesh = render::Primitives::Box(Vector3(0.5f));
    go->AddComponent<render::MeshRenderer>()->SetSharedMaterial(std::make_shared<render::Material>("Standard", name));
    return go;
}

}  // namespace

class Tuning : public testing::Test {
  protected:
    // The icon cache outlives a single test, so it is emptied here; otherwise the counts in the
    // icon test would depend on which tests ran before.
    void SetUp() override {
        game::RegisterGameTypes();
        Prefs::SetCurrent(engine::PrefsStore::Open(":memory:"));
        PartIcon::ClearCache();
    }
    // The fixture's engine member is destroyed after this, at a point where no store is set any
    // more.
    void TearDown() override { Prefs::SetCurrent(nullptr); }

    // A car with three categories (their numbers are not 0, 1, 2 on purpose):
    //   BumperFront (0): 0 stock bumper, 1 splitter 300, 2 sport bumper 500 (painted)
    //   Spoyler (3):     0 none, 1 wing 200
    //   Wheels (8):      0 stock wheels, 1 a wheel set 400
    GameObject* Car(int index) {
        // Several cars may be built with the same index. They are separate objects that read and
        // write the same stored entries, which is how the tests stand in for a later visit or for
        // the road.
        GameObject* car = e.CreateGameObject("Car" + std::to_string(index));
        car->AddComponent<CarLocked>()->carIndex = index;
        GameObject* body = MeshObject(e, "Body", &car->transform());
        // The painter starts with the body alone, so a painted part that joins later brings the
        // list to 2.
        car->AddComponent<CarPainter>()->renderers.emplace_back(body->GetComponent<render::MeshRenderer>());
        car->AddComponent<DamageParts>();
        GameObject* bumper = MeshObject(e, "BumperFront", &car->transform());
        GameObject* wheels = e.CreateGameObject("Wheels", &car->transform());
        std::vector<engine::Transform*> mounts;
        for (int i = 0; i < 4; ++i) {
            GameObject* w = e.CreateGameObject("Wheel" + std::to_string(i), &wheels->transform());
            // Even wheels go to x = -0.8 and odd ones to 0.8; the first two sit at z = 1.2 and the
            // last two at -1.2. The wheel test relies on 1 and 3 being on the same side.
            w->transform().SetLocalPosition(Vector3(i % 2 ? 0.8f : -0.8f, 0.3f, i < 2 ? 1.2f : -1.2f));
            MeshObject(e, "Stock", &w->transform());
            mounts.push_back(&w->transform());
        }
        GameObject* tuning = e.CreateGameObject("Tuning", &car->transform());
        tuning->SetTag("Tuning");
        auto category = [&](CarPartCategories which) {
            // The name carries the category number, which gives paths such as "Cat8/Set" for the
            // wheel set.
            GameObject* go = e.CreateGameObject("Cat" + std::to_string(static_cast<int>(which)), &tuning->transform());
            go->SetActive(false);  // woken once its parts are in, as a built car's categories are
            go->AddComponent<CarPartCategory>()->carPartCategoryName = which;
            return go;
        };
        auto part = [&](GameObject* cat, const std::string& name, int price) {
            GameObject* go = e.CreateGameObject(name, &cat->transform());
            auto* c = go->AddComponent<CommonPart>();
            // The new object is already a child when this is counted, so the first part gets 1 - 1
            // = 0. The order of the part() calls below therefore decides which stored digit means
            // which part.
            c->carPartIndex = static_cast<int>(cat->transform().childCount()) - 1;
            c->price = price;
            return go;
        };
        auto replaceable = [&](GameObject* p, const std::string& tplName, bool painted) {
            auto* r = p->AddComponent<ReplaceablePart>();
            // The part's mesh is a template, which the behaviour copies onto the mount when it is
            // first selected.
            r->tuningPart = MeshObject(e, tplName, nullptr, true);
            r->mountPoint = &body->transform();
            r->chassis = &body->transform();
            r->painted = painted;
        };
        GameObject* front = category(CarPartCategories::BumperFront);
        // The stock bumper hangs on the car itself, outside the Tuning branch; the part merely
        // points to it and shows or hides it.
        part(front, "Stock", 0)->AddComponent<OriginalPart>()->originalPart.emplace_back(&bumper->transform());
        replaceable(part(front, "Splitter", 300), "SplitterMesh", false);
        replaceable(part(front, "Sport", 500), "SportMesh", true);
        GameObject* spoiler = category(CarPartCategories::Spoyler);
        // This option has an empty originalPart list, so choosing it leaves the car without a
        // spoiler.
        part(spoiler, "None", 0)->AddComponent<OriginalPart>();
        replaceable(part(spoiler, "Wing", 200), "WingMesh", false);
        GameObject* rims = category(CarPartCategories::Wheels);
        auto* stock = part(rims, "Stock", 0)->AddComponent<OriginalPart>();
        // The part lists the Stock child of each mount and not the mount, so hiding the stock
        // wheels leaves the mounts active for the bought set.
        for (auto* m : mounts) stock->originalPart.emplace_back(m->Find("Stock"));
        auto* set = part(rims, "Set", 400)->AddComponent<WheelPart>();
        set->wheelPart = MeshObject(e, "RimMesh", nullptr, true);
        for (auto* m : mounts) set->mountPoints.emplace_back(m);
        for (GameObject* c : {front, spoiler, rims}) c->SetActive(true);
        return car;
    }

    // The garage's panels, labels, money and BUY around a TuningController in garage mode.
    void Garage(int money = 1000) {
        GameObject* g = e.CreateGameObject("Garage");
        GameObject* cats = e.CreateGameObject("Categories");
        // Nine cells cover category numbers 0 to 8, as many as a stored configuration has digits.
        for (int c = 0; c < 9; ++c)
            e.CreateGameObject("C" + std::to_string(c), &cats->transform())->AddComponent<engine::ui::Image>();
        GameObject* parts = e.CreateGameObject("Parts");
        // Ten cells match the ten values that one stored digit can take.
        for (int k = 0; k < 10; ++k) {
            GameObject* b = e.CreateGameObject("P" + std::to_string(k), &parts->transform());
            b->AddComponent<engine::ui::Image>();
            // The lock has to be made before the icon, because CellLocked reads child 0 of the
            // cell.
            e.CreateGameObject("Lock", &b->transform());
            e.CreateGameObject("Icon", &b->transform())->AddComponent<engine::ui::Image>();
        }
        gui = g->AddComponent<GarageGUIController>();
        auto label = [&](const std::string& n) {
            GameObject* go = e.CreateGameObject(n);
            go->AddComponent<engine::ui::Text>();
            return go;
        };
        gui->partPriceLbl = label("Price");
        gui->partBuyBtn = label("Buy");
        gui->partInstalledLbl = label("Installed");
        gui->message = label("Message")->GetComponent<engine::ui::Text>();
        gui->moneyTxt = label("Money")->GetComponent<engine::ui::Text>();
        tuning = g->AddComponent<TuningController>();
        tuning->isGarage = true;
        tuning->categoriesPanel = &cats->transform();
        tuning->partsPanel = &parts->transform();
        tuning->colorPanel = &e.CreateGameObject("Colours")->transform();
        wallet = g->AddComponent<PlayerMoney>();
        // The amount is set on the component directly and not through the store, so a later
        // "money" key can only come from a purchase.
        wallet->money = money;
        shop = g->AddComponent<PartPurchase>();
        shop->tuning = tuning;
        shop->gui = gui;
        shop->money = wallet;
        // Stepped last, so that the components have their first frame with the references above in
        // place.
        e.Step(0.02);
    }

    // The default "(none)" tells a car that has no entry from one whose entry is an empty string.
    std::string Stored(int car) { return Prefs::GetString("InstalledParts" + std::to_string(car), "(none)"); }
    // The path starts below Tuning, and a path that does not exist gives null instead of failing.
    GameObject* PartObject(GameObject* car, const std::string& path) {
        engine::Transform* t = car->transform().Find("Tuning/" + path);
        return t ? &t->gameObject() : nullptr;
    }
    // The fitted instance of a ReplaceablePart, if it was made and is shown.
    GameObject* Fitted(GameObject* car, const std::string& path) {
        // Null covers several cases alike: no such part, no ReplaceablePart on it, no instance
        // made yet, or an instance that is hidden. A null result therefore does not prove that the
        // part was never made.
        GameObject* p = PartObject(car, path);
        auto* r = p ? p->GetComponent<ReplaceablePart>() : nullptr;
        return r && r->installedPart && r->installedPart->activeInHierarchy() ? r->installedPart.get() : nullptr;
    }
    // The path starts at the car's root, and an inactive parent counts as hidden too.
    bool Shown(GameObject* car, const std::string& path) {
        engine::Transform* t = car->transform().Find(path);
        return t && t->gameObject().activeInHierarchy();
    }
    // Cell k shows the part with index k of the category on display; there must be such a child,
    // as nothing is checked here.
    engine::Transform* PartCell(int k) { return tuning->partsPanel->GetChild(static_cast<size_t>(k)); }
    Color CellTint(int k) { return PartCell(k)->gameObject().GetComponent<engine::ui::Image>()->color; }
    bool CellLocked(int k) { return PartCell(k)->GetChild(0)->gameObject().activeSelf(); }
    bool LabelShown(const engine::Ref<GameObject>& go) { return go && go->activeSelf(); }
    std::string LabelText(const engine::Ref<GameObject>& go) { return go->GetComponent<engine::ui::Text>()->text; }

    // The raw pointers below refer to components that live in this engine, and they stay null in
    // tests that do not call Garage().
    engine::Engine e;
    engine::ScopedLogCapture log;
    TuningController* tuning = nullptr;
    GarageGUIController* gui = nullptr;
    PlayerMoney* wallet = nullptr;
    PartPurchase* shop = nullptr;
};

// A fresh profile: every category gets its stock part, part 0 alone is unlocked, the first save
// writes nine digits; choosing the wing (bought first) stores it at once, per car.
TEST_F(Tuning, StoredConfigurationPerCarIsReadBack) {
    GameObject* car0 = Car(0);
    GameObject* car1 = Car(1);
    Garage();
    // Nothing is stored for car 0 yet, so the stock bumper and wheels must show and the wing must
    // not.
    tuning->SetCurrentCarGarage(&car0->transform());
    EXPECT_TRUE(Shown(car0, "BumperFront"));
    EXPECT_TRUE(Shown(car0, "Wheels/Wheel0/Stock"));
    EXPECT_EQ(Fitted(car0, "Cat3/Wing"), nullptr);
    // The key is car 0, category 3. One flag per part: the first is the empty option, the second
    // the wing, and 1 means unlocked although the key speaks of locked parts.
    Prefs::SetString("LockedParts03", "11");
    GameObject* other = Car(0);  // categories wake with the stored unlocks
    tuning->SetCurrentCarGarage(&other->transform());
    tuning->OnBtnCategory(3);
    tuning->OnBtnPart(1);
    // The digit's position is the category: position 3 holds 1, the wing, and the other eight hold
    // 0 for stock.
    EXPECT_EQ(Stored(0), "000100000") << "an unlocked part chosen in the garage is kept at once";
    // The default of -1 shows that a colour entry was written along with the parts.
    EXPECT_EQ(Prefs::GetInt("CarColor0", -1), 0);

    tuning->SetCurrentCarGarage(&car1->transform());
    EXPECT_EQ(Stored(1), "(none)") << "showing a car stores nothing for it";
    tuning->OnBtnCategory(8);
    tuning->OnBtnPart(1);
    EXPECT_EQ(Stored(1), "(none)") << "car 1's wheel set is locked: previewed, not stored";
    tuning->SaveConfigByExit();
    // The wheel set was on the car as a preview, yet position 8 reads 0, the part that is really
    // installed.
    EXPECT_EQ(Stored(1), "000000000") << "leaving stores the installed parts";
    EXPECT_EQ(Stored(0), "000100000");

    // Read back in game mode: each car fits its own configuration (car 1's two "1" digits in a
    // row are both fitted), bought or not.
    Prefs::SetString("InstalledParts1", "200100001");
    GameObject* road0 = Car(0);
    GameObject* road1 = Car(1);
    // Works on the car alone and uses neither the garage's controller nor its panels.
    EXPECT_TRUE(TuningController::FitStoredParts(*road0));
    EXPECT_TRUE(TuningController::FitStoredParts(*road1));
    EXPECT_NE(Fitted(road0, "Cat3/Wing"), nullptr);
    EXPECT_TRUE(Shown(road0, "BumperFront"));
    EXPECT_NE(Fitted(road1, "Cat3/Wing"), nullptr);
    EXPECT_NE(Fitted(road1, "Cat0/Sport"), nullptr);
    EXPECT_FALSE(Shown(road1, "BumperFront")) << "the sport bumper stands in for the stock one";
    EXPECT_FALSE(Shown(road1, "Wheels/Wheel0/Stock"));
    const auto* set = PartObject(road1, "Cat8/Set")->GetComponent<WheelPart>();
    // An ASSERT, because the next line reads the first wheel of the list.
    ASSERT_EQ(set->installedParts.size(), 4u);
    EXPECT_TRUE(set->installedParts[0]->activeInHierarchy());
}

// BUY: too little money says so and changes nothing; enough takes the price (stored with its
// digest), unlocks and installs the part and stores the unlock flags and the configuration.
TEST_F(Tuning, BuyingAPartTakesItsPriceOrSaysTheMoneyIsShort) {
    GameObject* car = Car(1);
    Garage(450);
    tuning->SetCurrentCarGarage(&car->transform());
    // No category was picked before this, so index 2 also shows that a newly shown car opens on
    // category 0.
    tuning->OnBtnPart(2);  // the sport bumper, 500
    EXPECT_EQ(tuning->GetCurrentPartPrice(), 500);
    EXPECT_TRUE(LabelShown(gui->partPriceLbl));
    EXPECT_EQ(LabelText(gui->partPriceLbl), "price : 500");
    EXPECT_EQ(CellTint(2), kLocked);
    EXPECT_NE(Fitted(car, "Cat0/Sport"), nullptr) << "a locked part is previewed on the car";

    EXPECT_FALSE(shop->OnBtnBuyPart());
    // The message names the shortfall: 500 - 450 = 50.
    EXPECT_EQ(gui->message->text, "NOT ENOUGH MONEY: 50 MORE NEEDED");
    EXPECT_EQ(wallet->GetMoney(), 450);
    // A refused purchase writes neither the money nor the unlock flags, so both keys must still be
    // missing.
    EXPECT_FALSE(Prefs::HasKey("money"));
    EXPECT_FALSE(Prefs::HasKey("LockedParts10"));
    EXPECT_TRUE(CellLocked(2));

    tuning->OnBtnPart(1);  // the splitter, 300
    EXPECT_TRUE(shop->OnBtnBuyPart());
    // 450 - 300 = 150. The sport bumper looked at before costs nothing, since the price comes from
    // the part chosen last.
    EXPECT_EQ(wallet->GetMoney(), 150);
    EXPECT_EQ(Prefs::GetInt("money"), 150);
    // The digest is taken over the amount written as decimal text and has to be stored along with
    // it.
    EXPECT_EQ(Prefs::GetString(Utilities::moneyVerifyField), Utilities::Md5Sum("150"));
    // Car 1, category 0: flags 0 and 1 are set for the stock bumper and the splitter, and the
    // sport bumper stays locked. Nine flags are written although the category has three parts.
    EXPECT_EQ(Prefs::GetString("LockedParts10"), "110000000");
    // Position 0 now holds 1, the splitter.
    EXPECT_EQ(Stored(1), "100000000");
    EXPECT_FALSE(CellLocked(1));
    EXPECT_EQ(CellTint(1), kUnlocked);
    EXPECT_TRUE(LabelShown(gui->partInstalledLbl));
    EXPECT_FALSE(LabelShown(gui->partPriceLbl));
    EXPECT_FALSE(LabelShown(gui->partBuyBtn));
    // The second press must be turned down before any money is taken, so the 150 stays as it is.
    EXPECT_FALSE(shop->OnBtnBuyPart()) << "an installed part is not sold twice";
    EXPECT_EQ(wallet->GetMoney(), 150);
}

// A locked part is only ever previewed: leaving its category, switching cars or leaving the
// garage puts the installed part back and stores that.
TEST_F(Tuning, PreviewsAreNeverStored) {
    GameObject* car0 = Car(0);
    GameObject* car1 = Car(1);
    Garage();
    tuning->SetCurrentCarGarage(&car0->transform());
    tuning->OnBtnPart(2);
    EXPECT_NE(Fitted(car0, "Cat0/Sport"), nullptr);
    // Moving to another category has to take the sport bumper off and bring the stock one back.
    tuning->OnBtnCategory(3);
    EXPECT_EQ(Fitted(car0, "Cat0/Sport"), nullptr) << "leaving the category reverts the preview";
    EXPECT_TRUE(Shown(car0, "BumperFront"));

    tuning->OnBtnPart(1);  // the wing, locked
    tuning->SetCurrentCarGarage(&car1->transform());
    // Car 0 was left with the wing on show, but position 3 is 0 because the preview is dropped
    // before the save.
    EXPECT_EQ(Stored(0), "000000000") << "switching cars stores what car 0 has installed";
    tuning->OnBtnCategory(8);
    tuning->OnBtnPart(1);
    // Leaving the garage has to drop the preview in the same way as switching cars does.
    tuning->SaveConfigByExit();
    EXPECT_EQ(Stored(1), "000000000");

    // The same part twice does nothing the second time.
    auto* sport = PartObject(car1, "Cat0/Sport")->GetComponent<CommonPart>();
    tuning->OnBtnCategory(0);
    tuning->OnBtnPart(2);
    EXPECT_TRUE(sport->selected);
    // The flag is cleared by hand as a probe. If the second press sent "OnBtnPart" again, the part
    // would set it back to true.
    sport->selected = false;
    tuning->OnBtnPart(2);
    EXPECT_FALSE(sport->selected);
}

// Every behaviour's answer to "OnBtnPart": selected shows it on the car, deselected takes it off.
TEST_F(Tuning, EachPartBehaviourAnswersOnBtnPart) {
    GameObject* car = Car(0);
    // Sends the message straight to the part's object, without the controller, so each behaviour
    // is tested without unlocks or stored state. The result tells whether some component took the
    // message.
    auto send = [&](const std::string& path, bool selected) {
        return PartObject(car, path)->SendMessage("OnBtnPart", selected, engine::SendMessageOptions::RequireReceiver);
    };
    // CommonPart and OriginalPart.
    ASSERT_TRUE(send("Cat0/Stock", false));
    EXPECT_FALSE(PartObject(car, "Cat0/Stock")->GetComponent<CommonPart>()->selected);
    EXPECT_FALSE(Shown(car, "BumperFront"));
    send("Cat0/Stock", true);
    EXPECT_TRUE(Shown(car, "BumperFront"));

    // ReplaceablePart: made once, on the car's body and layer 9, in the car's deformation and paint.
    auto* sport = PartObject(car, "Cat0/Sport")->GetComponent<ReplaceablePart>();
    send("Cat0/Sport", true);
    // Selecting again must not build a second instance. The counts below would show one: the
    // deformation list stays at 1 and the painter's list at 2, the body and the bumper.
    send("Cat0/Sport", true);
    ASSERT_TRUE(sport->installedPart);
    // The address is kept to check further down that taking the part off and putting it on again
    // reuses the instance.
    GameObject* made = sport->installedPart.get();
    EXPECT_EQ(made->transform().parent(), car->transform().Find("Body"));
    EXPECT_EQ(made->layer(), 9);
    EXPECT_EQ(car->GetComponent<DamageParts>()->deformMeshesList.size(), 1u);
    EXPECT_EQ(car->GetComponent<CarPainter>()->renderers.size(), 2u) << "a painted part takes the car's paint";
    send("Cat0/Sport", false);
    EXPECT_FALSE(made->activeSelf());
    send("Cat0/Sport", true);
    EXPECT_EQ(sport->installedPart.get(), made) << "the same instance is shown again";
    EXPECT_TRUE(made->activeSelf());
    EXPECT_EQ(car->GetComponent<DamageParts>()->deformMeshesList.size(), 1u);
    // The message carries no value, hence the empty any. A true result means that the part's
    // object has a receiver for it.
    EXPECT_TRUE(PartObject(car, "Cat0/Sport")->SendMessage("PaintPart", std::any{}, engine::SendMessageOptions::RequireReceiver));

    // WheelPart: one wheel per mount, under it; scale 0 keeps the template's size, 1.2 grows it.
    for (float scale : {0.f, 1.2f}) {
        // A new car for each scale, because the wheels are made on selection and then kept; scale
        // and rotation must be set before that.
        GameObject* c = Car(0);
        auto* set = PartObject(c, "Cat8/Set")->GetComponent<WheelPart>();
        set->scale = scale;
        // One rotation per mount, in mount order. Entries 1 and 3 belong to the wheels at x = 0.8,
        // which are turned half way round the vertical axis.
        set->rotation = {Vector3(0), Vector3(0, 180, 0), Vector3(0), Vector3(0, 180, 0)};
        PartObject(c, "Cat8/Set")->SendMessage("OnBtnPart", true);
        ASSERT_EQ(set->installedParts.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(set->installedParts[i]->transform().parent(), set->mountPoints[i].get());
            // 0 stands for the template's own size, so 1 is expected there and not a wheel shrunk
            // to nothing.
            EXPECT_FLOAT_EQ(set->installedParts[i]->transform().localScale().x, scale == 0.f ? 1.f : 1.2f);
        }
        // Half a turn about y is the quaternion (0, 1, 0, 0) or the same with its sign reversed.
        // Both mean the same rotation, so the sign is dropped.
        EXPECT_NEAR(std::fabs(set->installedParts[1]->transform().localRotation().y), 1.f, 1e-5f) << "turned round on the right";
        PartObject(c, "Cat8/Set")->SendMessage("OnBtnPart", false);
        EXPECT_FALSE(set->installedParts[0]->activeSelf());
    }

    // MaterialPart and TexturedPart apply on selection only; the next option applies its own.
    GameObject* glassPart = e.CreateGameObject("Tint", &PartObject(car, "Cat3")->transform());
    auto* tint = glassPart->AddComponent<MaterialPart>();
    tint->material = std::make_shared<render::Material>("Standard/Transparent", "Limo");
    tint->materialModel = &car->transform().Find("Body")->gameObject();
    auto* texture = glassPart->AddComponent<TexturedPart>();
    texture->tuningTexture = render::Texture::FromRGBA(1, 1, {10, 20, 30, 255});
    texture->texturingModel = &car->transform().Find("BumperFront")->gameObject();
    auto* bodyRenderer = tint->materialModel->GetComponent<render::MeshRenderer>();
    auto* lens = texture->texturingModel->GetComponent<render::MeshRenderer>();
    // Deselecting comes first, while nothing has been applied, to show that it does not apply the
    // material or the texture.
    glassPart->SendMessage("OnBtnPart", false);
    EXPECT_NE(bodyRenderer->sharedMaterial(), tint->material);
    EXPECT_EQ(lens->material()->mainTexture(), nullptr);
    glassPart->SendMessage("OnBtnPart", true);
    EXPECT_EQ(bodyRenderer->sharedMaterial(), tint->material);
    EXPECT_EQ(lens->material()->mainTexture(), texture->tuningTexture);
    // Deselecting does not undo the texture. An option of this kind stays on the model until
    // another one overwrites it.
    glassPart->SendMessage("OnBtnPart", false);
    EXPECT_EQ(lens->material()->mainTexture(), texture->tuningTexture);
}

// A car that offers no tuning (locked, or without a "Tuning" child) hides the panels and loads
// and stores nothing; the next car shows them again.
TEST_F(Tuning, ACarWithoutTuningHidesThePanels) {
    GameObject* locked = Car(0);
    // One way to offer no tuning is this flag on an otherwise complete car; the bare car below has
    // no Tuning child at all.
    locked->GetComponent<CarLocked>()->carLocked = true;
    GameObject* bare = e.CreateGameObject("Bare");
    bare->AddComponent<CarLocked>()->carIndex = 1;
    GameObject* open = Car(2);
    Garage();
    GameObject* heading = e.CreateGameObject("Heading");
    // Extra objects listed here have to be hidden along with the two panels.
    tuning->panelExtras.emplace_back(heading);
    for (GameObject* car : {locked, bare}) {
        SCOPED_TRACE(car->name());
        // The open car comes first in each round, so the panels really change from shown to
        // hidden. In the second round it also shows that they come back after the locked car.
        tuning->SetCurrentCarGarage(&open->transform());
        EXPECT_TRUE(tuning->partsPanel->gameObject().activeSelf());
        tuning->SetCurrentCarGarage(&car->transform());
        EXPECT_FALSE(tuning->categoriesPanel->gameObject().activeSelf());
        EXPECT_FALSE(tuning->partsPanel->gameObject().activeSelf());
        EXPECT_FALSE(heading->activeSelf());
        EXPECT_FALSE(tuning->initComplete);
        // The buttons and the save on leaving may still be called while no car is being tuned, and
        // they must not write an entry for car 0 or car 1.
        tuning->OnBtnCategory(0);
        tuning->OnBtnPart(1);
        tuning->SaveConfigByExit();
        EXPECT_FALSE(Prefs::HasKey("InstalledParts0"));
        EXPECT_FALSE(Prefs::HasKey("InstalledParts1"));
    }
}

// The ride height: in the garage 0.1 raises the wheels by 0.1 and lowers the car by 0.15, and the
// stock option puts both back; on the road the body parts go down by the offset.
TEST_F(Tuning, LengthSettingLowersTheCar) {
    for (bool garage : {true, false}) {
        GameObject* car = Car(0);
        // A start height of 1 makes the lowering easy to read off.
        car->transform().SetLocalPosition(Vector3(0, 1.f, 0));
        GameObject* cat = PartObject(car, "Cat3");
        auto add = [&](float delta) {
            GameObject* go = e.CreateGameObject("Low", &cat->transform());
            // Kept inactive until the offset, mode and lists are set, so the component wakes with
            // its final values.
            go->SetActive(false);
            auto* l = go->AddComponent<LengthSetting>();
            l->wheelDeltaPosY = delta;
            l->isGarage = garage;
            for (engine::Transform* w : car->transform().Find("Wheels")->children()) l->wheels.emplace_back(w);
            l->carParts.emplace_back(car->transform().Find("Body"));
            go->SetActive(true);
            return go;
        };
        // The stock option is the same component with an offset of 0.
        GameObject* stock = add(0.f);
        GameObject* low = add(0.1f);
        low->SendMessage("OnBtnPart", true);
        engine::Transform* wheel = car->transform().Find("Wheels/Wheel0");
        engine::Transform* body = car->transform().Find("Body");
        if (garage) {
            // The wheels start at 0.3, so 0.3 + 0.1 = 0.4; the car goes from 1 down to 1 - 0.15 =
            // 0.85.
            EXPECT_NEAR(wheel->localPosition().y, 0.4f, 1e-5f);
            EXPECT_NEAR(car->transform().localPosition().y, 0.85f, 1e-5f);
            low->SendMessage("OnBtnPart", false);
            EXPECT_NEAR(car->transform().localPosition().y, 0.85f, 1e-5f) << "deselection changes nothing";
            // An offset of 0 has to bring back 0.3 and 1, so heights are worked out from the
            // starting positions. Adding each offset to the current height would leave the car
            // low.
            stock->SendMessage("OnBtnPart", true);
            EXPECT_NEAR(wheel->localPosition().y, 0.3f, 1e-5f);
            EXPECT_NEAR(car->transform().localPosition().y, 1.f, 1e-5f);
        } else {
            // The body starts at 0 and goes down by the offset itself, without the garage's larger
            // drop; wheels and car keep their places.
            EXPECT_NEAR(body->localPosition().y, -0.1f, 1e-5f);
            EXPECT_NEAR(wheel->localPosition().y, 0.3f, 1e-5f) << "the physics keeps the wheels";
            EXPECT_NEAR(car->transform().localPosition().y, 1.f, 1e-5f);
        }
    }
}

// Stored entries that do not fit the catalogue are logged and answered with the car's stock
// state; nothing else in the profile changes.
TEST_F(Tuning, StoredEntriesThatDoNotFitGiveTheStockCar) {
    struct Case {
        const char* stored;
        bool wholeCarStock;  // else only the wheels (the out-of-range digit) go back to stock
        const char* logged;
    };
    // The first four entries have a character that is not a digit, or 4, 10 or 0 characters in
    // place of nine. The last one is well formed, but its digit 7 asks for a part that the wheels
    // category, with parts 0 and 1, does not have.
    const Case cases[] = {
        {"00x100000", true, "Tuning: the stored parts '00x100000' of car 0 are not one digit per category; the car gets its stock parts"},
        {"0001", true, "Tuning: the stored parts '0001' of car 0 are not one digit per category; the car gets its stock parts"},
        {"0001000001", true, "Tuning: the stored parts '0001000001' of car 0 are not one digit per category; the car gets its stock parts"},
        {"", true, "Tuning: the stored parts '' of car 0 are not one digit per category; the car gets its stock parts"},
        {"000100007", false, "Tuning: category 8 of car 0 has no part 7; fitting its stock part"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The store is shared by the cases, so it is cleared before each one and filled before the
        // car is built.
        Prefs::DeleteAll();
        Prefs::SetString("InstalledParts0", c.stored);
        Prefs::SetString("InstalledParts9", "111111111");  // a car the catalogue no longer has
        Prefs::SetInt("money", 77);
        // A capture for this case alone, so a warning logged by an earlier case cannot satisfy the
        // check.
        engine::ScopedLogCapture capture;
        GameObject* car = Car(0);
        TuningController::FitStoredParts(*car);
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, c.logged));
        // Each non-empty entry has a 1 at position 3, the wing. A loader that fitted what it could
        // read would show the wing in the malformed cases; the entry with the digit 7 must still
        // show it.
        EXPECT_EQ(Fitted(car, "Cat3/Wing") == nullptr, c.wholeCarStock);
        EXPECT_TRUE(Shown(car, "Wheels/Wheel0/Stock"));
        EXPECT_TRUE(Shown(car, "BumperFront"));
        // The entry is compared with what was stored, so a load that put a corrected configuration
        // in its place would fail.
        EXPECT_EQ(Prefs::GetString("InstalledParts0"), c.stored) << "loading rewrites nothing";
        EXPECT_EQ(Prefs::GetString("InstalledParts9"), "111111111");
        EXPECT_EQ(Prefs::GetInt("money"), 77);
    }

    // Unlock flags the game never writes: only the stock part is unlocked, the entry stays.
    for (const char* flags : {"", "01", "1x1"}) {
        SCOPED_TRACE(flags);
        // Car 0, category 0, the bumpers with their three parts.
        Prefs::SetString("LockedParts00", flags);
        engine::ScopedLogCapture capture;
        // The flags are read while the car is being built, when the category wakes. Both the entry
        // and the capture must therefore be in place before this line, and no garage is needed.
        GameObject* car = Car(0);
        auto* cat = PartObject(car, "Cat0")->GetComponent<CarPartCategory>();
        EXPECT_TRUE(cat->parts[0]->unlocked);
        // In "01" and "1x1" some flags are set, yet none of them is taken over. The stock part is
        // unlocked even though "01" says otherwise.
        EXPECT_FALSE(cat->parts[1]->unlocked);
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, std::string("Tuning: the stored unlocked parts '") + flags +
                                                                   "' (LockedParts00) do not fit; only the stock part is unlocked"));
        EXPECT_EQ(Prefs::GetString("LockedParts00"), flags);
    }
}

// The button pictures: drawn once per part and kept; a part on the car shows in its picture.
TEST_F(Tuning, PartIconsAreDrawnOnceAndShowThePart) {
    GameObject* car = Car(0);
    Garage();
    tuning->SetCurrentCarGarage(&car->transform());
    // Showing the car opens category 0, and just its three pictures are drawn; the other
    // categories wait until they are opened.
    EXPECT_EQ(PartIcon::CacheSize(), 3u) << "the shown category's three parts, no other";
    auto* sport = PartObject(car, "Cat0/Sport")->GetComponent<CommonPart>();
    ASSERT_TRUE(sport->carPartIcon);
    tuning->OnBtnCategory(3);
    tuning->OnBtnCategory(0);
    // 3 bumpers + 2 spoiler options = 5. Coming back to category 0 adds nothing.
    EXPECT_EQ(PartIcon::CacheSize(), 5u) << "the spoiler's two, and the bumpers' not again";
    GameObject* again = Car(0);  // the same car on the next garage visit
    tuning->SetCurrentCarGarage(&again->transform());
    EXPECT_EQ(PartIcon::CacheSize(), 5u) << "nothing drawn twice";
    // The parts are new objects but get the very same picture, so the cache does not go by the
    // object.
    EXPECT_EQ(PartObject(again, "Cat0/Sport")->GetComponent<CommonPart>()->carPartIcon, sport->carPartIcon);
    const auto& px = sport->carPartIcon->texture->pixels();
    int opaque = 0;
    // Every fourth byte from index 3 is a pixel's alpha. The comparison adds 1 for each pixel that
    // is more than half opaque.
    for (size_t i = 3; i < px.size(); i += 4) opaque += px[i] > 128;
    EXPECT_GT(opaque, 200) << "the picture is not empty";
    // Cell 2 belongs to part 2, the sport bumper, and has to show the cached picture after the
    // switch to the new car.
    EXPECT_EQ(PartCell(2)->Find("Icon")->gameObject().GetComponent<engine::ui::Image>()->sprite, sport->carPartIcon);
}
