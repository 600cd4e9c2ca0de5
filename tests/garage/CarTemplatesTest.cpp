// The five car templates as the factory builds them from their files and the paint kit.

#include <set>
#include <string>

#include "GarageFixture.h"
#include "content/GameSetup.h"
#include "garage/AvailableColors.h"
#include "garage/CarLocked.h"
#include "garage/CarNumberController.h"
#include "garage/CarPainter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "profile/PlayerInfo.h"
#include "profile/ProfileHolder.h"

using engine::GameObject;

// Loads the car templates through the game's own type registration and scene setup and checks the
// component wiring that painting, plates, tuning and name tags depend on. One test inspects the
// templates themselves and then searches the captured log for errors about those parts. The other
// makes a copy, paints, labels and tags it, and confirms that the template keeps its paint.
// Templates may be loaded only after SetUp, when the types are registered.
class CarTemplates : public GarageTest {
  protected:
    void SetUp() override {
        GarageTest::SetUp();
        game::RegisterGameTypes();
        game::ConfigureScenes(e);
    }
    // Built before SetUp runs, but after the fake clock and log capture of GarageTest, and
    // destroyed before those two.
    engine::Engine e{{BOULEVARD_ASSETS_DIR}};
};

TEST_F(CarTemplates, EveryCarOffersItsColoursPlatesAndTag) {
    const auto cars = e.resources().LoadAll("Cars");
    ASSERT_EQ(cars.size(), 5u);
    for (size_t index = 0; index < cars.size(); ++index) {
        GameObject* car = cars[index];
        SCOPED_TRACE(car->name());

        auto* colors = car->GetComponent<AvailableColors>();
        ASSERT_NE(colors, nullptr);
        EXPECT_GE(colors->colors.size(), 8u);
        EXPECT_LE(colors->colors.size(), 12u);
        // An ASSERT, unlike the size checks above, because reading colour 0 of an empty list would
        // be out of bounds.
        ASSERT_FALSE(colors->colors.empty());
        EXPECT_EQ(colors->colors[0].lockType, LockType::None) << "colour 0 is the fallback";
        std::set<LockType> locks;
        for (const auto& c : colors->colors) {
            locks.insert(c.lockType);
            EXPECT_NE(c.material, nullptr);
            // Lock hours lose their fraction, so 0.9 would count as 0 and open the colour one tick
            // after the first launch.
            if (c.lockType == LockType::ByTime) {
                EXPECT_GE(c.lockHours, 1.f);
            }
            // The same cut turns 0.5 minutes into 0, and the reward would end at the moment it is
            // given.
            if (c.lockType == LockType::Timed) {
                EXPECT_GE(c.unlockedMinutes, 1.f) << "a reward must give time";
            }
        }
        // Set equality works both ways: each car has to offer all four lock types and may use no
        // other.
        EXPECT_EQ(locks,
                  (std::set<LockType>{LockType::None, LockType::ByAd, LockType::ByTime, LockType::Timed}));

        auto* painter = car->GetComponent<CarPainter>();
        ASSERT_NE(painter, nullptr);
        // A set drops repeated names, so the check below says which parts are painted, not how
        // many renderers each has.
        std::set<std::string> painted;
        for (auto& r : painter->renderers) {
            ASSERT_TRUE(r);
            painted.insert(r->gameObject().name());
            // The template shows colour 0.
            EXPECT_EQ(r->sharedMaterial()->GetColor(CarPainter::MASK_COLOR), colors->colors[0].color);
        }
        EXPECT_EQ(painted, (std::set<std::string>{"Body", "Roof"}));

        auto* numbers = car->GetComponent<CarNumberController>();
        ASSERT_NE(numbers, nullptr);
        ASSERT_EQ(numbers->carNumbers.size(), 2u);
        for (auto& plate : numbers->carNumbers) {
            ASSERT_TRUE(plate);
            ASSERT_TRUE(plate->numberText);
            EXPECT_EQ(plate->numberText->gameObject().name(), "Text");
            EXPECT_TRUE(plate->numberBackground);
        }

        auto* locked = car->GetComponent<CarLocked>();
        ASSERT_NE(locked, nullptr);
        // The expected value is the car's position in the LoadAll result, so a change in that
        // order has to be matched in the carIndex of the templates.
        EXPECT_EQ(locked->carIndex, static_cast<int>(index)) << "the tuning keys use the catalogue index";

        auto* profile = car->GetComponent<ProfileHolder>();
        ASSERT_NE(profile, nullptr);
        EXPECT_FALSE(profile->enabled()) << "the tag is only for other players' cars, shown by online play";
        ASSERT_TRUE(profile->billboardCanvas);
        EXPECT_EQ(profile->billboardCanvas->name(), "NameTag");
        EXPECT_TRUE(profile->nicknameText);
    }
    // Nothing of the paint kit or the colour lists may be refused.
    for (const auto& entry : log.Entries()) {
        if (entry.level != engine::LogLevel::Error) continue;
        for (const char* mine : {"paint.json", "AvailableColors", "CarPainter", "CarNumber", "CarLocked",
                                 "ProfileHolder", "BillboardObject", "Plates", "NameTag"})
            EXPECT_EQ(entry.message.find(mine), std::string::npos) << entry.message;
    }
}

TEST_F(CarTemplates, SpawnedCarIsPaintedAndLabelledAndShowsTheTagOnlyWhenAsked) {
    // Set before the copy is made, since the enable step loads the reward records of the stored
    // current car.
    ASSERT_TRUE(PlayerInfo::SetCurrentCarIndex(3));
    GameObject* tmpl = e.resources().Load("Cars/Saloon");
    ASSERT_NE(tmpl, nullptr);
    GameObject* car = e.Instantiate(*tmpl);
    auto* colors = car->GetComponent<AvailableColors>();
    EXPECT_EQ(colors->colors[5].colorNumber, 5) << "the copy ran its enable step";

    // Paints the copy with colour 4 while the template has to keep colour 0, which works only if
    // the copy's renderers get material instances of their own.
    car->GetComponent<CarPainter>()->SetColor(colors->colors[4]);
    for (const char* part : {"Body", "Roof"}) {
        auto* r = car->transform().Find(part)->gameObject().GetComponent<engine::render::MeshRenderer>();
        EXPECT_EQ(r->sharedMaterial()->GetColor(CarPainter::MASK_COLOR), colors->colors[4].color) << part;
    }
    auto* tmplBody =
        tmpl->transform().Find("Body")->gameObject().GetComponent<engine::render::MeshRenderer>();
    EXPECT_EQ(tmplBody->sharedMaterial()->GetColor(CarPainter::MASK_COLOR), colors->colors[0].color)
        << "painting a copy leaves the template alone";

    car->GetComponent<CarNumberController>()->SetNumber("B 777 OP");
    for (const char* path : {"Plates/Front/Text", "Plates/Rear/Text"})
        EXPECT_EQ(car->transform().Find(path)->gameObject().GetComponent<engine::render::TextMesh>()->text,
                  "B 777 OP");

    // The path is looked up before its object is taken, so a missing tag ends in the ASSERT below
    // and not in a null access.
    GameObject* tag =
        car->transform().Find("NameTag") ? &car->transform().Find("NameTag")->gameObject() : nullptr;
    ASSERT_NE(tag, nullptr);
    EXPECT_FALSE(tag->activeSelf());
    auto* profile = car->GetComponent<ProfileHolder>();
    // Enabling and disabling the holder is what switches the tag object on and off; the test never
    // touches the tag itself.
    profile->SetEnabled(true);
    EXPECT_TRUE(tag->activeSelf());
    profile->SetEnabled(false);
    EXPECT_FALSE(tag->activeSelf());
}
