// The level choice scene from its file: the title by the kind of play, each level button loading
// its scene through the loading screen, and a level number outside the list.
#include <gtest/gtest.h>

#include <string>

#include "app/SceneLoader.h"
#include "app/SceneTransaction.h"
#include "app/SelectLevelController.h"
#include "content/GameSetup.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace {

// Opens the level choice scene, reads its title or presses a choice, and follows the request
// through to the level. SceneTransaction carries the kind of play into the screen, and
// SceneLoader::Storage carries the chosen scene index out to the loading screen. Both outlive a
// single test, so they are cleared before and after each one. Open loads the scene afresh and
// returns its controller, which means that pointers from an earlier call must not be used after
// it.
class LevelChoice : public ::testing::Test {
  protected:
    void SetUp() override {
        Prefs::SetCurrent(PrefsStore::Open(":memory:"));
        game::RegisterGameTypes();
        game::ConfigureScenes(engine);
        SceneTransaction::Instance().Clear();
        Rk::SceneLoader::Storage::clear();
    }
    void TearDown() override {
        SceneTransaction::Instance().Clear();
        Rk::SceneLoader::Storage::clear();
        Prefs::SetCurrent(nullptr);
    }
    SelectLevelController* Open() {
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value; callers check the returned pointer instead.
        EXPECT_TRUE(engine.scenes().LoadSceneNow("SelectLevel"));
        engine.RunFrames(2, 1.0 / 50);
        return engine.FindObjectOfType<SelectLevelController>();
    }
    // The screen's button with this label.
    ui::Button* ButtonLabelled(const std::string& label) {
        // The label must match exactly, and only the first Text found under a button is compared.
        // Null means that no button carries it.
        for (ui::Button* b : engine.FindObjectsOfType<ui::Button>())
            if (auto* t = b->gameObject().GetComponentInChildren<ui::Text>(); t && t->text == label) return b;
        return nullptr;
    }

    Engine engine{{BOULEVARD_ASSETS_DIR}};
    ScopedLogCapture log;
};

TEST_F(LevelChoice, TitleFollowsTheKindOfPlay) {
    // In the first row nothing is stored, so its type serves only the trace: a missing kind of
    // play has to read as a free ride.
    const struct {
        bool put;
        GameType type;
        const char* title;
    } cases[] = {
        {false, GameType::FREE_RIDE, "FREE RIDE: WHERE TO?"},
        {true, GameType::FREE_RIDE, "FREE RIDE: WHERE TO?"},
        {true, GameType::MULTIPLAYER_FREE_RIDE, "FREE RIDE: WHERE TO?"},
        {true, GameType::RACE, "RACE: WHERE TO?"},
        {true, GameType::MULTIPLAYER_RACE, "RACE: WHERE TO?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        SceneTransaction::Instance().Clear();
        if (c.put) SceneTransaction::Instance().Put(SceneTransaction::GAME_TYPE_TAG, c.type);
        SelectLevelController* choice = Open();
        ASSERT_TRUE(choice && choice->label);
        EXPECT_EQ(choice->label->text, c.title);
        // These are scene indices, in button order; index 3 is Level_1.
        EXPECT_EQ(choice->levels, (std::vector<int32_t>{3, 4, 5}));
        if (c.put) {
            // The screen reads the kind of play without taking it out, so it is still there for
            // whatever runs next.
            EXPECT_TRUE(SceneTransaction::Instance().ContainsKey(SceneTransaction::GAME_TYPE_TAG)) << "kept";
        }
    }
}

// Each button goes through the loading screen, which then opens the level.
TEST_F(LevelChoice, LevelButtonsLoadThroughTheLoadingScreen) {
    const struct {
        const char* label;
        const char* scene;
    } cases[] = {{"THE CITY", "Level_1"}, {"RACE: RIVERSIDE", "Level_2"}, {"RACE: OLD TOWN", "Level_3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Open();
        ui::Button* b = ButtonLabelled(c.label);
        ASSERT_TRUE(b);
        // Runs the calls wired to the button in the scene file, with no pointer input involved.
        ui::InvokeAll(b->onClickCalls);
        // No frame has run since the press, so the request must already be in the storage at this
        // point.
        EXPECT_EQ(Rk::SceneLoader::Storage::Instance()->sceneIndex, engine.scenes().IndexOf(c.scene));
        EXPECT_TRUE(Rk::SceneLoader::Storage::Instance()->loadScene);
        bool sawPreloader = false;
        // Allows up to 200 frames, 4 s of game time, and stops as soon as the level is active. The
        // scene name is sampled after each frame because the loading screen is active only for a
        // while.
        for (int i = 0; i < 200 && engine.scenes().activeScene().name != c.scene; ++i) {
            engine.RunFrames(1, 1.0 / 50);
            sawPreloader |= engine.scenes().activeScene().name == "Preloader";
        }
        EXPECT_TRUE(sawPreloader);
        EXPECT_EQ(engine.scenes().activeScene().name, c.scene);
    }
}

TEST_F(LevelChoice, NumberOutsideTheListLoadsTheFirstLevel) {
    // The argument is a position in the list, not a scene index. With three levels the valid
    // positions are 0 to 2, so 5 is outside even though 5 also occurs in the list as a scene
    // index.
    for (int level : {5, -1}) {
        SCOPED_TRACE(level);
        SelectLevelController* choice = Open();
        ASSERT_TRUE(choice);
        choice->OnBtnLevelPressed(level);
        // The fallback is the entry at position 0, scene index 3, and it goes through the same
        // storage as a valid choice.
        EXPECT_EQ(Rk::SceneLoader::Storage::Instance()->sceneIndex, 3);
        EXPECT_TRUE(Rk::SceneLoader::Storage::Instance()->loadScene);
        bool warned = false;
        for (const LogEntry& l : log.Entries()) warned |= l.message.find("loading the first") != std::string::npos;
        EXPECT_TRUE(warned);
        for (int i = 0; i < 200 && engine.scenes().activeScene().name != "Level_1"; ++i) engine.RunFrames(1, 1.0 / 50);
        EXPECT_EQ(engine.scenes().activeScene().name, "Level_1");
    }
}

}  // namespace
