// Painting, number plates, colour buttons and random colours.

#include <memory>
#include <string>
#include <vector>

#include "GarageFixture.h"
#include "garage/CarColorChanger.h"
#include "garage/CarColorRandomizer.h"
#include "garage/CarNumber.h"
#include "garage/CarNumberController.h"
#include "garage/CarPainter.h"
#include "garage/ColorButton.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"

using engine::Color;
using engine::GameObject;
using engine::render::Material;
using engine::render::MeshRenderer;
using engine::render::TextMesh;

namespace {

// Checks car painting, plates, colour buttons and random colours by building small cars in code,
// calling one component and reading the result back from the renderers' shared materials or the
// text meshes. PaintedCar wires a painter and a plate controller to parts and plates made on the
// spot; RandomCar does the same for the randomizer and its changers. The tests are plain TESTs
// that own their engines, so nothing passes from one to the next. Inside a test the order does
// matter, because several checks depend on what an earlier call left on the same material.
std::shared_ptr<Material> NamedMaterial(const std::string& name, float gloss) {
    auto m = std::make_shared<Material>("Standard", name);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

// A car with painted parts and two plates.
struct PaintedCar {
    // The engine is declared first because the member initialisers below create their objects in
    // it, and members are initialised in declaration order.
    engine::Engine e;
    GameObject* car = e.CreateGameObject("Car");
    std::shared_ptr<Material> factoryPaint = NamedMaterial("FactoryPaint", 0.5f);
    std::vector<MeshRenderer*> parts;
    std::vector<TextMesh*> plateTexts;
    CarPainter* painter = car->AddComponent<CarPainter>();
    CarNumberController* numbers = car->AddComponent<CarNumberController>();

    // The parts start out sharing one factoryPaint, so a test can tell whether painting gave them
    // separate instances. Passing 0 leaves the matching list empty, which the tests use for the
    // do-nothing paths.
    explicit PaintedCar(int partCount = 2, int plateCount = 2) {
        for (int i = 0; i < partCount; ++i) {
            auto* r = e.CreateGameObject("Part" + std::to_string(i), &car->transform())
                          ->AddComponent<MeshRenderer>();
            r->SetSharedMaterial(factoryPaint);
            parts.push_back(r);
            painter->renderers.emplace_back(r);
        }
        for (int i = 0; i < plateCount; ++i) {
            // The text sits on a child while the CarNumber and the backing renderer sit on the
            // plate object itself. Each backing gets its own material, so colouring one plate
            // cannot show on another through sharing.
            GameObject* plate = e.CreateGameObject("Plate" + std::to_string(i), &car->transform());
            auto* text = e.CreateGameObject("Text", &plate->transform())->AddComponent<TextMesh>();
            text->text = "PLAYER";
            auto* number = plate->AddComponent<CarNumber>();
            number->numberText = text;
            number->numberBackground = plate->AddComponent<MeshRenderer>();
            number->numberBackground->SetSharedMaterial(NamedMaterial("Plate", 0.2f));
            plateTexts.push_back(text);
            numbers->carNumbers.emplace_back(number);
        }
    }
};

// Fills in just the two fields that painting needs; the rest of the ColorState keeps its defaults.
AvailableColors::ColorState Colour(std::shared_ptr<Material> material, Color color) {
    AvailableColors::ColorState s;
    s.material = std::move(material);
    s.color = color;
    return s;
}

}  // namespace

TEST(CarPainter, EachPartGetsTheColoursMaterialAsItsOwnInstanceWithTheMaskColour) {
    struct Case {
        const char* name;
        std::shared_ptr<Material> material;
        Color color;
        std::string expectName;
        float expectGloss;
    };
    auto metallic = NamedMaterial("Metallic", 0.9f);
    auto matte = NamedMaterial("Matte", 0.2f);
    // The order counts, since the cases run on one car. The last case has no material and expects
    // "Metallic" with 0.9, which is what the third case left on the parts; only the mask colour
    // changes to yellow.
    const Case cases[] = {
        {"metallic red", metallic, Color(0.8f, 0.1f, 0.1f, 1), "Metallic", 0.9f},
        {"matte green", matte, Color(0.1f, 0.7f, 0.2f, 1), "Matte", 0.2f},
        {"metallic again, another colour", metallic, Color(0.1f, 0.2f, 0.9f, 1), "Metallic", 0.9f},
        {"no material: the finish stays", nullptr, Color(1, 1, 0, 1), "Metallic", 0.9f},
    };
    PaintedCar c;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.painter->SetColor(Colour(k.material, k.color));
        for (MeshRenderer* r : c.parts) {
            auto m = r->sharedMaterial();
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->name, k.expectName);
            EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), k.expectGloss);
            EXPECT_EQ(m->GetColor(CarPainter::MASK_COLOR), k.color);
            EXPECT_NE(m, k.material) << "the shared colour material itself must stay untouched";
        }
        // Both parts began with the same material, so this fails if the painter makes one copy per
        // call instead of one per part.
        EXPECT_NE(c.parts[0]->sharedMaterial(), c.parts[1]->sharedMaterial());
    }
    // After four paints the source materials still lack the mask colour, so it was written to the
    // copies. metallic was used twice, which also covers painting again from the same source.
    EXPECT_FALSE(metallic->HasColor(CarPainter::MASK_COLOR));
    EXPECT_FALSE(matte->HasColor(CarPainter::MASK_COLOR));
}

TEST(CarPainter, SkipsDestroyedPartsAndDoesNothingWithoutParts) {
    PaintedCar c;
    // The destroyed part's entry is still in painter->renderers. The step lets the destruction
    // take effect before SetColor walks the list, and the second part must still be painted.
    c.e.Destroy(&c.parts[0]->gameObject());
    c.e.Step(0.02);
    const auto paint = Colour(NamedMaterial("Paint", 0.5f), Color(0, 0, 1, 1));
    c.painter->SetColor(paint);
    EXPECT_EQ(c.parts[1]->sharedMaterial()->GetColor(CarPainter::MASK_COLOR), paint.color);

    // With 0 parts and 0 plates both component lists are empty, and the two calls have to pass
    // over them without touching the paint's material.
    PaintedCar bare(0, 0);
    bare.painter->SetColor(paint);
    bare.numbers->SetNumber("X");
    EXPECT_FALSE(paint.material->HasColor(CarPainter::MASK_COLOR));
}

TEST(CarNumberController, EveryPlateShowsTheTextUnchanged) {
    // "PLAYER" equals the text the plates start with, so the empty string right after it is the
    // first real change and must clear the plates. The others would show up trimming, cutting at a
    // length, loss of non-ASCII bytes or stripping of tags.
    const std::string texts[] = {
        "PLAYER", "", "A 123 BC 77", "МОСКВА 777", "  spaced  ", std::string(300, '8'), "<b>tag</b>"};
    PaintedCar c(1, 3);
    for (const std::string& t : texts) {
        SCOPED_TRACE(t);
        c.numbers->SetNumber(t);
        for (TextMesh* plate : c.plateTexts) EXPECT_EQ(plate->text, t);
    }
}

TEST(CarNumber, SettersChangeTheirTargetAndIgnoreUnsetOnes) {
    PaintedCar c(0, 1);
    CarNumber* plate = c.numbers->carNumbers[0];
    plate->SetTextColor(Color(1, 0, 0, 1));
    EXPECT_EQ(c.plateTexts[0]->color, Color(1, 0, 0, 1));
    plate->SetBackgroundColor(Color(1, 1, 0, 1));
    EXPECT_EQ(plate->numberBackground->sharedMaterial()->color(), Color(1, 1, 0, 1));

    // A sprite's part of a texture (v pointing down) becomes the backing's offset and scale.
    auto sprite = std::make_shared<engine::ui::Sprite>();
    sprite->texture = std::make_shared<engine::render::Texture>();
    // The four numbers act as left, top, right and bottom. The scale is (0.75 - 0.25, 0.75 - 0.5)
    // = (0.5, 0.25).
    sprite->uv = engine::Vector4(0.25f, 0.5f, 0.75f, 0.75f);
    plate->SetBackground(sprite);
    auto m = plate->numberBackground->sharedMaterial();
    EXPECT_EQ(m->mainTexture(), sprite->texture);
    EXPECT_EQ(m->GetTextureScale("_MainTex"), engine::Vector2(0.5f, 0.25f));
    // The vertical offset counts from the other edge: 1 - 0.75 = 0.25. Without the flip it would
    // be 0.5, the sprite's top.
    EXPECT_EQ(m->mainTextureOffset(), engine::Vector2(0.25f, 0.25f));
    plate->SetBackground(nullptr);
    // m was taken before the call, so the texture has to be cleared on that same material;
    // swapping in a new one would leave the old texture here.
    EXPECT_EQ(m->mainTexture(), nullptr);

    // This CarNumber has neither a text nor a backing assigned, so the four setters must return
    // without reaching for either.
    CarNumber* empty = c.car->AddComponent<CarNumber>();
    empty->SetText("A");
    empty->SetTextColor(Color(0, 0, 0, 1));
    empty->SetBackground(sprite);
    empty->SetBackgroundColor(Color(0, 0, 0, 1));
    EXPECT_EQ(c.plateTexts[0]->text, "PLAYER") << "an unset plate touches nothing";
}

TEST(ColorButton, LockIconFollowsSetLockedAndTheEntryDiesWithItsCar) {
    engine::Engine e;
    GameObject* buttonObject = e.CreateGameObject("ColorButton");
    auto* button = buttonObject->AddComponent<ColorButton>();
    button->SetLocked(true);  // no lock icon: nothing to show

    GameObject* lock = e.CreateGameObject("Lock", &buttonObject->transform());
    button->lockObject = lock;
    // The repeated false checks that setting the same state twice does not toggle the icon.
    for (bool locked : {true, false, false, true}) {
        button->SetLocked(locked);
        EXPECT_EQ(lock->activeSelf(), locked);
    }

    GameObject* car = e.CreateGameObject("Car");
    auto* colors = car->AddComponent<AvailableColors>();
    // Three entries make 0 to 2 the valid indices. The list is sized before the button is bound,
    // because a later resize could move the entries and change the address compared below.
    colors->colors.resize(3);
    EXPECT_EQ(button->colorEntity(), nullptr);
    button->SetColorEntity(colors, 2);
    ASSERT_EQ(button->colorEntity(), &colors->colors[2]);
    // The garage lowers a rewarded ByAd lock in memory through the button's entry.
    colors->colors[2].lockType = LockType::ByAd;
    // Writing through the returned pointer must reach the car's own entry; a button that kept a
    // copy would leave ByAd in the list.
    button->colorEntity()->lockType = LockType::None;
    EXPECT_EQ(colors->colors[2].lockType, LockType::None);

    button->SetColorEntity(colors, 3);
    EXPECT_EQ(button->colorEntity(), nullptr) << "index outside the car's colours";
    // The button is bound to a valid entry again first. Otherwise the null below would be left
    // over from index 3 and say nothing about the destroyed car.
    button->SetColorEntity(colors, 0);
    e.Destroy(car);
    e.Step(0.02);
    EXPECT_EQ(button->colorEntity(), nullptr);
}

namespace {

struct RandomCar {
    engine::Engine e;
    GameObject* car = e.CreateGameObject("Car");
    std::vector<CarColorChanger*> changers;
    CarColorRandomizer* randomizer = nullptr;

    // `count` painted meshes on children (the last `inactive` of them hidden), the randomizer on
    // the car, all made while the car is inactive so that the first enable is the car's first.
    RandomCar(std::vector<Color> colours, int count, int inactive = 0) {
        // A fixed seed makes the draws repeat from run to run, so the checks on random colours
        // give the same result each time.
        e.SetRandomSeed(7);
        car->SetActive(false);
        randomizer = car->AddComponent<CarColorRandomizer>();
        randomizer->randomColors = std::move(colours);
        for (int i = 0; i < count; ++i) {
            GameObject* part = e.CreateGameObject("Mesh" + std::to_string(i), &car->transform());
            // Each mesh gets a material of its own, so a colour found on one cannot have come from
            // painting another.
            part->AddComponent<MeshRenderer>()->SetSharedMaterial(NamedMaterial("Mask", 0.5f));
            changers.push_back(part->AddComponent<CarColorChanger>());
            // With count 3 and inactive 1 the test is i >= 2, which hides Mesh2 alone.
            if (i >= count - inactive) part->SetActive(false);
        }
    }
    Color ChannelColour(int i, const char* channel) const {
        return changers[i]->gameObject().GetComponent<MeshRenderer>()->sharedMaterial()->GetColor(channel);
    }
};

}  // namespace

TEST(CarColorRandomizer, OneColourPaintsEveryActiveChangerInAllFourChannels) {
    const Color blue(0.1f, 0.2f, 0.9f, 1);
    // A list of one colour takes chance out of the draw, so the exact colour can be expected on
    // both active meshes.
    RandomCar c({blue}, 3, 1);
    c.car->SetActive(true);
    for (int i = 0; i < 2; ++i)
        for (const char* channel : CarColorChanger::CHANNELS)
            EXPECT_EQ(c.ChannelColour(i, channel), blue) << i;
    // The test is for the channel being absent, which also rules out that the hidden mesh was
    // painted with some other colour.
    EXPECT_FALSE(
        c.changers[2]->gameObject().GetComponent<MeshRenderer>()->sharedMaterial()->HasColor("_RedColor"))
        << "an inactive child keeps its colour";
}

TEST(CarColorRandomizer, DrawsAFreshColourPerChangerAtEveryEnable) {
    const std::vector<Color> palette = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
    RandomCar c(palette, 30);
    // Turns each mesh's colour into its index in the palette, or -1 if it is not there, so that
    // two draws can be compared as plain lists.
    auto draw = [&] {
        std::vector<int> picks;
        for (int i = 0; i < 30; ++i) {
            const Color got = c.ChannelColour(i, "_RedColor");
            int k = -1;
            for (int j = 0; j < 3; ++j)
                if (got == palette[j]) k = j;
            picks.push_back(k);
        }
        return picks;
    };
    c.car->SetActive(true);
    const std::vector<int> first = draw();
    int seen[3] = {0, 0, 0};
    for (int k : first) {
        // This must be an ASSERT: -1 would index outside seen on the next line.
        ASSERT_GE(k, 0) << "every changer gets a colour of the list";
        ++seen[k];
    }
    // With 30 even draws from three colours, a given colour is missing with a chance of (2/3)^30,
    // about 5 in a million.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    c.car->SetActive(false);
    // Hiding the car and showing it again is a new enable, and the generator has moved on since
    // the first draw.
    c.car->SetActive(true);
    EXPECT_NE(draw(), first) << "enabling again draws again";
}

TEST(CarColorRandomizer, EmptyListAndMissingRendererDoNothing) {
    RandomCar c({}, 1);
    c.car->SetActive(true);
    EXPECT_FALSE(
        c.changers[0]->gameObject().GetComponent<MeshRenderer>()->sharedMaterial()->HasColor("_RedColor"));

    engine::Engine e;
    engine::ScopedLogCapture log;
    auto* bare = e.CreateGameObject("NoMesh")->AddComponent<CarColorChanger>();
    EXPECT_FALSE(bare->meshRenderer);
    bare->SetColor(Color(1, 0, 0, 1));  // nothing to paint
    EXPECT_FALSE(bare->meshRenderer);
    // The changer is the one component on the object, so a count of 1 proves that no renderer was
    // added to make painting possible.
    EXPECT_EQ(bare->gameObject().components().size(), 1u) << "no renderer is made to paint";
    EXPECT_TRUE(log.Entries().empty());
    // The randomizer over it paints nothing either, and a painted sibling still gets its colour.
    RandomCar d({Color(0, 1, 0, 1)}, 1);
    // The car is still inactive here, as the RandomCar constructor leaves it, so the first enable
    // below meets both the bare changer and the painted one.
    auto* noMesh = d.e.CreateGameObject("NoMesh", &d.car->transform())->AddComponent<CarColorChanger>();
    d.car->SetActive(true);
    EXPECT_FALSE(noMesh->meshRenderer);
    EXPECT_EQ(d.ChannelColour(0, "_RedColor"), Color(0, 1, 0, 1));
}
