// The catalogue cars' tuning as the factory builds it from the tuning kit, and a stored
// configuration fitted to the player's car where the game spawns it: free ride and the races.
#include <gtest/gtest.h>

#include <string>

#include "app/RkResources.h"
#include "content/GameSetup.h"
#include "garage/CarPartCategory.h"
#include "garage/CommonPart.h"
#include "garage/MaterialPart.h"
#include "garage/ReplaceablePart.h"
#include "garage/TuningController.h"
#include "garage/WheelPart.h"
#include "modes/GameController.h"
#include "modes/GameController3.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "profile/PlayerInfo.h"

using namespace engine;

namespace {

// Runs the shipped content on a live engine and reads the object tree that results. SetUp swaps in
// an in-memory preferences store and registers the game's types before the scenes are configured;
// TearDown puts back the log level and clears the store, since both are set outside the fixture.
// One test walks the catalogue cars without loading a scene. The other writes a configuration,
// loads a scene and then looks through Fitted at what the spawned cars wear.
struct TuningLevel : ::testing::Test {
    Engine engine{{BOULEVARD_ASSETS_DIR}};
    void SetUp() override {
        Log::SetMinLevel(LogLevel::Warning);
        Prefs::SetCurrent(PrefsStore::Open(":memory:"));
        game::RegisterGameTypes();
        render::RenderSystem::Install(engine, {});
        PhysicsWorld::Get(engine);
        game::ConfigureScenes(engine);
    }
    void TearDown() override {
        Log::SetMinLevel(LogLevel::Info);
        Prefs::SetCurrent(nullptr);
    }
    static Transform* Category(const GameObject& car, const char* name) { return car.transform().Find(std::string("Tuning/") + name); }
    // Null covers several cases alike: no such option, no ReplaceablePart on it, nothing
    // installed, or an installed object that is hidden. A non-null result therefore means the part
    // is really showing on the car.
    static GameObject* Fitted(const GameObject& car, const std::string& part) {
        Transform* t = car.transform().Find("Tuning/" + part);
        auto* r = t ? t->gameObject().GetComponent<ReplaceablePart>() : nullptr;
        return r && r->installedPart && r->installedPart->activeInHierarchy() ? r->installedPart.get() : nullptr;
    }
};

}  // namespace

// Every car: the nine categories in order under "Tuning", each with a free stock part 0 and priced
// options; at least three wheel sets.
TEST_F(TuningLevel, EveryCarHasItsTuningFromTheKit) {
    const auto cars = Rk::RkResources::Cars::GetAll();
    ASSERT_EQ(cars.size(), 5u);
    for (GameObject* car : cars) {
        SCOPED_TRACE(car->name());
        Transform* tuning = car->transform().Find("Tuning");
        ASSERT_NE(tuning, nullptr);
        EXPECT_EQ(tuning->gameObject().tag(), "Tuning");
        // Asserted rather than expected, because the loop below asks for children 0 to 8.
        ASSERT_EQ(tuning->childCount(), 9u);
        for (size_t c = 0; c < 9; ++c) {
            auto* cat = tuning->GetChild(c)->gameObject().GetComponent<CarPartCategory>();
            ASSERT_NE(cat, nullptr);
            // A category's position under "Tuning" has to equal its enum value, so reordering
            // either one alone fails here.
            EXPECT_EQ(static_cast<size_t>(cat->carPartCategoryName), c);
            EXPECT_FALSE(cat->title.empty());
            const Transform* parts = tuning->GetChild(c);
            // Stock plus at least two options.
            ASSERT_GE(parts->childCount(), 3u);
            for (size_t k = 0; k < parts->childCount(); ++k) {
                auto* p = parts->GetChild(k)->gameObject().GetComponent<CommonPart>();
                ASSERT_NE(p, nullptr);
                // The index a part carries is its position among its siblings, so an option
                // inserted in the middle shifts the index of those after it.
                EXPECT_EQ(p->carPartIndex, static_cast<int>(k));
                if (k == 0) {
                    EXPECT_EQ(p->price, 0) << "the stock part is free";
                } else {
                    EXPECT_GT(p->price, 0);
                }
            }
        }
        int sets = 0;
        // Counted by component, so a child of "Wheels" without a WheelPart is not a set.
        for (Transform* p : Category(*car, "Wheels")->children()) sets += p->gameObject().GetComponent<WheelPart>() != nullptr;
        EXPECT_GE(sets, 3);
    }
}

// The stored configuration is fitted as the player's car is spawned, in free ride and in a race,
// and only on the player's car.
TEST_F(TuningLevel, StoredPartsAreFittedWhereThePlayersCarIsSpawned) {
    for (const char* scene : {"Level_1", "Level_2"}) {
        SCOPED_TRACE(scene);
        // The car index and the parts string are both written before the scene loads, because
        // fitting happens at spawn. The 0 ending the key is this car index.
        PlayerInfo::SetCurrentCarIndex(0);
        // Nine digits for nine categories: the five that are not 0 account for the five parts
        // named here, and 0 leaves the stock part.
        Prefs::SetString("InstalledParts0", "200300121");  // sport bumper, wing, lowered, limo tint, five spokes
        ASSERT_TRUE(engine.scenes().LoadSceneNow(scene));
        engine.Step(0.02);
        GameObject* car = nullptr;
        std::vector<GameObject*> others;
        // Free ride and races have different controllers, so both are tried. Opponents are
        // collected only from a race, which leaves the list empty in free ride.
        if (auto* free = engine.FindObjectOfType<GameController3>(); free && free->car) car = &free->car->gameObject();
        if (auto* race = engine.FindObjectOfType<GameController>()) {
            car = race->playerCar();
            for (GameObject* c : race->carsInLevel)
                if (c && c != car) others.push_back(c);
        }
        ASSERT_NE(car, nullptr);
        GameObject* wing = Fitted(*car, "Spoyler/Wing");
        ASSERT_NE(wing, nullptr);
        // The wing hangs under the body rather than under its option, so it moves with the body
        // when that is lowered.
        EXPECT_EQ(wing->transform().parent(), car->transform().Find("Body"));
        EXPECT_NE(Fitted(*car, "BumperFront/Sport"), nullptr);
        // Fitting an option must also hide the stock part it replaces, or both would be drawn.
        EXPECT_FALSE(car->transform().Find("BumperFront")->gameObject().activeSelf());
        EXPECT_FALSE(car->transform().Find("Wheels/WheelFL/Stock")->gameObject().activeSelf());
        const auto* set = car->transform().Find("Tuning/Wheels/FiveSpoke")->gameObject().GetComponent<WheelPart>();
        // One wheel for each corner of the car.
        ASSERT_EQ(set->installedParts.size(), 4u);
        EXPECT_TRUE(set->installedParts[0]->activeInHierarchy());
        EXPECT_NEAR(car->transform().Find("Body")->localPosition().y, -0.03f, 1e-4f) << "lowered 3 cm";
        // Fitting again must not add to the first result: a second lowering would put the body at
        // -0.06.
        TuningController::FitStoredParts(*car);
        EXPECT_NEAR(car->transform().Find("Body")->localPosition().y, -0.03f, 1e-4f) << "fitted once";
        const auto* limo = car->transform().Find("Tuning/Tinting/Limo")->gameObject().GetComponent<MaterialPart>();
        // Compares the material objects themselves, so a copy that merely looks the same would
        // fail.
        EXPECT_EQ(car->transform().Find("Glass")->gameObject().GetComponent<render::MeshRenderer>()->sharedMaterial(),
                  limo->material);
        for (GameObject* other : others) EXPECT_EQ(Fitted(*other, "Spoyler/Wing"), nullptr) << other->name();
        if (std::string(scene) == "Level_2") {
            // Without opponents the loop above would check nothing in the race.
            EXPECT_FALSE(others.empty());
        }
    }
}
