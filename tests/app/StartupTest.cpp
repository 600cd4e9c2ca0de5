// Start-up components on small scenes: the version record, the build identity, the menu's
// development switch that erases the store, and a level button's lock.
#include <gtest/gtest.h>

#include "app/BuildBehaviour.h"
#include "app/Constants.h"
#include "app/Level.h"
#include "app/MainMenuController.h"
#include "app/Patches.h"
#include "app/Register.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/ui/Button.h"
#include "profile/PlayerInfo.h"

using namespace engine;

namespace {

// Each test gets a new fixture. The engine member is built before SetUp registers the types and
// installs an empty in-memory store, so nothing one test stores reaches the next. TearDown takes
// the store away while the engine and its objects still exist; the engine goes only with the
// fixture.
struct Startup : ::testing::Test {
    void SetUp() override {
        RegisterAppTypes();
        Prefs::SetCurrent(PrefsStore::Open(":memory:"));
    }
    void TearDown() override { Prefs::SetCurrent(nullptr); }
    // The code is set before the step, so the comparison with the stored code has to happen in
    // that frame. Objects from earlier calls stay in the scene.
    Patches* StartPatches(int32_t code) {
        auto* p = engine.CreateGameObject("Patches")->AddComponent<Patches>();
        p->newVersionCode = code;
        engine.Step(1.0 / 60);
        return p;
    }
    Engine engine{{BOULEVARD_ASSETS_DIR}};
};

TEST_F(Startup, VersionRecordKeepsThePreviousCodeAndStoresTheRunningOne) {
    const struct {
        int32_t running;
        int32_t previous;  // what the start before left
    } starts[] = {{7, 0}, {7, 7}, {9, 7}, {3, 9}};  // first start, same build, update, older build
    // The rows share one store, so their order matters: each previous code is the running code of
    // the row above, and 0 stands for nothing stored. The last row, 9 then 3, shows that an older
    // build overwrites a newer code too.
    for (const auto& s : starts) {
        SCOPED_TRACE(s.running);
        Patches* p = StartPatches(s.running);
        EXPECT_EQ(p->oldVersionCode, s.previous);
        // The fallback -1 is none of the codes in the table, so a missing entry can't pass for a
        // stored one.
        EXPECT_EQ(Prefs::GetInt(Constants::VERSION_CODE_PREF, -1), s.running);
    }
}

TEST_F(Startup, BuildIdentityIsEmptyUntilABuildBehaviourIsMade) {
    ScopedLogCapture log;
    auto* go = engine.CreateGameObject("Build");
    // Kept inactive until the fields are filled. No frame is stepped in this test, so switching
    // the object on must publish the identity by itself.
    go->SetActive(false);
    auto* b = go->AddComponent<BuildBehaviour>();
    b->bundleName = "org.boulevard.test";
    b->buildVersion = "2.3";
    b->code = 23;
    EXPECT_NE(Build::Version(), "2.3");
    go->SetActive(true);
    EXPECT_EQ(Build::BundleName(), "org.boulevard.test");
    EXPECT_EQ(Build::Version(), "2.3");
    EXPECT_EQ(Build::Code(), 23);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Build org.boulevard.test version 2.3 (23)"));
}

// The development switch erases money, options and profile alike; the menu then rebuilds the
// per-car arrays and a new first-launch time in the same start.
TEST_F(Startup, ClearPrefsErasesEverythingAndTheMenuRebuildsTheProfile) {
    Prefs::SetInt("money", 500);
    Prefs::SetInt("input_type", 3);
    // Neither value is one the menu would write, so an entry that survived the erasing can be told
    // from a rebuilt one.
    PlayerInfo::SetCarNumbers({"MINE"});
    PlayerInfo::SetFirstLaunchDate(42);
    auto* go = engine.CreateGameObject("Main");
    go->SetActive(false);
    go->AddComponent<MainMenuController>()->clearPrefs = true;
    go->SetActive(true);
    EXPECT_FALSE(Prefs::HasKey("money"));
    EXPECT_FALSE(Prefs::HasKey("input_type"));
    // The expected length comes from the assets, one "PLAYER" for each entry under Cars, so the
    // check holds when a car is added.
    const size_t cars = engine.resources().LoadAll("Cars").size();
    EXPECT_EQ(PlayerInfo::CarNumbers(), std::vector<std::string>(cars, "PLAYER"));
    EXPECT_NE(PlayerInfo::FirstLaunchDate(), 42);
    EXPECT_NE(PlayerInfo::FirstLaunchDate(), 0);
}

TEST_F(Startup, LevelLockOpensOnlyWhenTheOpeningLevelIsCompleted) {
    // A button not marked locked stays open with nothing stored. A marked one opens only for a
    // stored 1: the value 2 leaves it locked, just as a missing entry does.
    const struct {
        bool markedLocked;
        bool storeComplete;
        int stored;
        bool locked;
    } cases[] = {{false, false, 0, false}, {true, false, 0, true}, {true, true, 1, false}, {true, true, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.markedLocked << " " << c.stored);
        // Without this, a completion stored by one row would still be there for a later row that
        // expects none.
        Prefs::DeleteAll();
        if (c.storeComplete) Prefs::SetInt("Level_2Complete", c.stored);
        GameObject* go = engine.CreateGameObject("LevelButton");
        auto* button = go->AddComponent<ui::Button>();
        GameObject* lock = engine.CreateGameObject("Lock", &go->transform());
        GameObject* other = engine.CreateGameObject("Label", &go->transform());
        auto* level = go->AddComponent<Level>();
        level->isLocked = c.markedLocked;
        level->openingLevelName = "Level_2";
        engine.Step(1.0 / 60);
        EXPECT_EQ(level->isLocked, c.locked);
        EXPECT_EQ(lock->activeSelf(), c.locked);
        EXPECT_TRUE(other->activeSelf()) << "only the children named Lock";
        EXPECT_EQ(button->interactable, !c.locked);
        engine.Destroy(go);
        engine.Step(1.0 / 60);
    }
}

}  // namespace
