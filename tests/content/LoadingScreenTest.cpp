// The loading screen from its scene file: its bar follows the load of the next scene, stays up
// while that scene is built, and goes when it is done; opened on its own it has a way back.
#include <gtest/gtest.h>

#include <vector>

#include "app/LoadingProgress.h"
#include "app/SceneLoader.h"
#include "content/GameSetup.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/ui/BackButton.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace {

// Loads scenes into a running engine and watches the LoadingProgress component from outside, frame
// by frame. One case asks SceneLoader for the garage from a loaded scene and samples the bar until
// the load ends; the other opens the preloader scene with no request waiting. SceneLoader's
// Storage is static state, so SetUp clears it before each case.
struct LoadingScreen : ::testing::Test {
    void SetUp() override {
        Prefs::SetCurrent(PrefsStore::Open(":memory:"));
        game::RegisterGameTypes();
        game::ConfigureScenes(engine);
        Rk::SceneLoader::Storage::clear();
    }
    void TearDown() override { Prefs::SetCurrent(nullptr); }
    Engine engine{{BOULEVARD_ASSETS_DIR}};
};

TEST_F(LoadingScreen, TheBarFollowsTheLoadAndTheScreenStaysUntilTheSceneIsBuilt) {
    ASSERT_TRUE(engine.scenes().LoadSceneNow("SelectLevel"));
    engine.RunFrames(2, 1.0 / 50);
    Rk::SceneLoader::LoadScene(Rk::RkScene::GARAGE, true, true);
    // Takes a value only when it differs from the last one kept: frames showing 0, 0, 0.4, 0.4, 1
    // leave 0, 0.4, 1. Repeated frames therefore cannot fail the strict rise checked below.
    std::vector<float> bar;
    bool shownWhileGarageBuilt = false;
    for (int i = 0; i < 30; ++i) {
        engine.RunFrames(1, 1.0 / 50);
        LoadingProgress* p = engine.FindObjectOfType<LoadingProgress>();
        if (p && (bar.empty() || bar.back() != p->shown())) bar.push_back(p->shown());
        // The scene's name changes before its building ends, and this overlap is the moment the
        // screen has to cover.
        if (p && engine.scenes().activeScene().name == "Garage" && engine.scenes().building()) {
            shownWhileGarageBuilt = true;
            // Over the screens of the scene being built.
            auto* own = p->GetComponent<ui::Canvas>();
            // Its own canvas is skipped, as the strict comparison would fail against itself.
            for (ui::Canvas* c : engine.FindObjectsOfType<ui::Canvas>())
                if (c != own) {
                    EXPECT_LT(c->sortingOrder, own->sortingOrder) << c->gameObject().name();
                }
        }
        if (!p && engine.scenes().activeScene().name == "Garage" && !engine.scenes().loadPending()) break;
    }
    EXPECT_EQ(engine.scenes().activeScene().name, "Garage");
    EXPECT_TRUE(shownWhileGarageBuilt) << "the screen outlives the preloader scene";
    ASSERT_GE(bar.size(), 3u) << "the bar moves through the load";
    for (size_t i = 1; i < bar.size(); ++i) EXPECT_GT(bar[i], bar[i - 1]);
    size_t between = 0;
    // Each comparison adds 0 or 1, so 0, 0.3, 0.7, 1 counts two; a bar that jumps from empty to
    // full counts none.
    for (float v : bar) between += v > 0.f && v < 1.f;
    EXPECT_GE(between, 2u);
    engine.RunFrames(2, 1.0 / 50);
    EXPECT_EQ(engine.FindObjectOfType<LoadingProgress>(), nullptr) << "gone with the load";
    EXPECT_EQ(engine.FindObjectsOfType<render::Camera>().size(), 1u) << "its camera went too: only the garage's";
}

TEST_F(LoadingScreen, OpenedOnItsOwnItSaysSoAndHasAWayBack) {
    ASSERT_TRUE(engine.scenes().LoadSceneNow("Preloader"));
    engine.RunFrames(3, 1.0 / 50);
    EXPECT_EQ(engine.scenes().activeScene().name, "Preloader");
    EXPECT_FALSE(engine.FindObjectsOfType<ui::BackButton>().empty());
    bool says = false;
    for (ui::Text* t : engine.FindObjectsOfType<ui::Text>()) says |= t->text == "Opened on its own, there is nothing to load.";
    EXPECT_TRUE(says);
}

}  // namespace
