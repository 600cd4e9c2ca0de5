// Every scene a player can open shows something, keeps its log quiet, and has a way back: Escape
// (the Back key) leaves it, and a back button is on screen.
#include <gtest/gtest.h>

#include "content/GameSetup.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/input/InputSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/BackButton.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using namespace engine;
using engine::input::InputEvent;

namespace {

TEST(WayBackTest, EverySceneShowsSomethingAndEscapeLeavesIt) {
    Prefs::SetCurrent(PrefsStore::Open(":memory:"));
    Engine engine{{BOULEVARD_ASSETS_DIR}};
    auto input = game::InstallGame(engine).input;

    const struct {
        const char* scene;
        const char* afterEscape;  // "quit": the game asks to quit
        bool backButton;  // a back button on screen (driving screens have their own keys)
        bool pausesFirst = false;  // free ride: Escape opens the pause menu, whose M key goes to the menu
    } scenes[] = {
        {"Init", "Menu", false},  // the logo: any key skips it
        {"Garage", "Menu", true},
        {"Level_1", "Menu", false, true},
        {"Level_2", "Level_1", false, true},  // a race: Escape pauses, M leaves for the city
        {"Level_3", "Level_1", false, true},
        {"Preview", "Menu", true},
        {"SelectLevel", "Garage", true},
        {"Preloader", "Menu", true},
        {"TestTrack", "Menu", true},
        {"CarGallery", "Menu", true},
        {"Showcase", "Menu", true},
        {"Menu", "Menu", true},  // Escape opens the exit dialog (its YES quits)
    };
    for (const auto& s : scenes) {
        SCOPED_TRACE(s.scene);
        ASSERT_TRUE(engine.scenes().LoadSceneNow(s.scene));
        engine.RunFrames(5, 1.0 / 50);
        {
            // A quiet log: a second of the scene writes a handful of lines, not one a frame.
            ScopedLogCapture log;
            engine.RunFrames(50, 1.0 / 50);
            EXPECT_LT(log.Entries().size(), 15u) << (log.Entries().empty() ? "" : log.Entries().back().message);
        }
        ASSERT_EQ(engine.scenes().activeScene().name, s.scene);
        // Never empty: words on screen or a world to look at.
        bool words = false;
        for (ui::Text* t : engine.FindObjectsOfType<ui::Text>()) words |= !t->text.empty();
        EXPECT_TRUE(words || !engine.FindObjectsOfType<render::MeshRenderer>().empty());
        if (s.backButton) {
            EXPECT_FALSE(engine.FindObjectsOfType<ui::BackButton>().empty()) << "no back button";
        }
        input->Inject(InputEvent::KeyDownEvent(input::Key::Escape));
        engine.RunFrames(1, 1.0 / 50);
        InputEvent up;
        up.type = InputEvent::Type::KeyUp;
        up.key = input::Key::Escape;
        input->Inject(up);
        engine.RunFrames(30, 1.0 / 50);  // the logo takes a few frames to fade out
        if (s.pausesFirst) {
            EXPECT_EQ(engine.scenes().activeScene().name, s.scene);
            input->Inject(InputEvent::KeyDownEvent(input::Key::M));
            engine.RunFrames(1, 1.0 / 50);
            InputEvent mUp;
            mUp.type = InputEvent::Type::KeyUp;
            mUp.key = input::Key::M;
            input->Inject(mUp);
            engine.RunFrames(30, 1.0 / 50);
        }
        const bool quit = std::string(s.afterEscape) == "quit";
        EXPECT_EQ(engine.quitRequested(), quit);
        if (!quit) {
            EXPECT_EQ(engine.scenes().activeScene().name, s.afterEscape);
        }
    }
}

}  // namespace
