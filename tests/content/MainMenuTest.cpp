// The main menu from its scene file: what each button does, the exit dialog on Escape, the social
// links through the safe link opener, the stored input type and hand, and the market's buttons.
#include <gtest/gtest.h>

#include <string>

#include "ads/AdsManager.h"
#include "app/GameType.h"
#include "app/MainMenuController.h"
#include "app/SceneLoader.h"
#include "app/SceneTransaction.h"
#include "content/GameSetup.h"
#include "input/InputManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/input/InputSystem.h"
#include "platform/system/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "profile/PlayerInfo.h"

using namespace engine;
using engine::input::InputEvent;

namespace {

// Drives the menu scene through its own buttons and injected keys, then reads the outcome from
// what the player or the system would get: shown objects, the pending request in SceneLoader's
// Storage, stored settings and the captured log. A case normally calls Open for a fresh menu, then
// Click or Key, which run the frames that let the press take effect. Storage and Prefs are static
// state shared between cases, so SetUp and TearDown both reset them.
class MainMenu : public ::testing::Test {
  protected:
    void SetUp() override {
        Prefs::SetCurrent(PrefsStore::Open(":memory:"));
        Application::SetHeadless(true);
        game::RegisterGameTypes();
        input::InputOptions io;
        // With polling off, the key events come from Inject, so a real keyboard cannot disturb a
        // case.
        io.pollSdl = false;
        input_ = std::make_shared<input::InputSystem>(engine, io);
        engine.RegisterSubsystem(input_);
        engine.RegisterSubsystem(std::make_shared<ui::UiSystem>(engine));
        game::ConfigureScenes(engine);
        game::ServiceOptions services;
        services.engineClock = true;
        game::InstallServices(engine, services);
        Rk::SceneLoader::Storage::clear();
    }
    void TearDown() override {
        Rk::SceneLoader::Storage::clear();
        Prefs::SetCurrent(nullptr);
    }
    // Loads the menu anew and runs two frames before looking for its controller. The result is
    // null if the scene has none, so callers assert on it. The wait is capped at 40 frames, 0.8 s
    // of engine time, so a stuck load cannot hang the test.
    MainMenuController* Open() {
        // A load the last case started is let through first.
        for (int i = 0; i < 40 && engine.scenes().loadPending(); ++i) engine.RunFrames(1, 1.0 / 50);
        EXPECT_TRUE(engine.scenes().LoadSceneNow("Menu"));
        engine.RunFrames(2, 1.0 / 50);
        return engine.FindObjectOfType<MainMenuController>();
    }
    // The shown button with this label.
    ui::Button* ButtonLabelled(const std::string& label) {
        // The first match wins, and buttons without a text are passed over. A label used twice
        // would make the choice depend on the search order.
        for (ui::Button* b : engine.FindObjectsOfType<ui::Button>())
            if (auto* t = b->gameObject().GetComponentInChildren<ui::Text>(); t && t->text == label) return b;
        return nullptr;
    }
    // Presses the button directly, without a pointer event, then runs one frame. The assertion
    // leaves only this helper: after a missing label the calling test carries on, with a failure
    // recorded.
    void Click(const std::string& label) {
        ui::Button* b = ButtonLabelled(label);
        ASSERT_TRUE(b) << "no button " << label;
        b->Press();
        engine.RunFrames(1, 1.0 / 50);
    }
    // Press and release go into separate frames, so the key is seen down for a frame and is not
    // left held for the next call.
    void Key(input::Key key) {
        input_->Inject(InputEvent::KeyDownEvent(key));
        engine.RunFrames(1, 1.0 / 50);
        InputEvent up;
        up.type = InputEvent::Type::KeyUp;
        up.key = key;
        input_->Inject(up);
        engine.RunFrames(1, 1.0 / 50);
    }
    // A missing object counts as not shown, the same as one hidden by itself or by a parent.
    bool Shown(const char* name) {
        GameObject* go = engine.Find(name);
        return go && go->activeInHierarchy();
    }
    // The placeholder makes a missing label fail as a readable text mismatch instead of a null
    // dereference.
    std::string Label() {
        GameObject* go = engine.Find("Current");
        auto* t = go ? go->GetComponentInChildren<ui::Text>(true) : nullptr;
        return t ? t->text : "(none)";
    }

    // Declared before input_ and log, so it is destroyed after them; input_ is constructed on this
    // engine.
    Engine engine{{BOULEVARD_ASSETS_DIR}};
    std::shared_ptr<input::InputSystem> input_;
    ScopedLogCapture log;
};

TEST_F(MainMenu, EachButtonDoesItsJob) {
    AdsManager* ads = AdsManager::Instance();
    ASSERT_TRUE(ads);
    // Rows leave out the trailing fields they don't need, and the defaults then mean no load, no
    // link and no panel. A loads of -1 is checked too: such a button must leave no load request
    // behind.
    const struct {
        const char* label;
        int loads = -1;              // the scene the loading screen then loads
        const char* opens = nullptr;  // a link handed to the system
        const char* shows = nullptr;  // a panel or dialog
    } cases[] = {
        {"PLAY", 2},
        {"FREE RIDE", 3},
        {"GARAGE", 2},
        {"RATE", -1, "market"},
        {"MORE GAMES", -1, "maker"},
        {"COMMUNITY", -1, "https://example.org/boulevard/community"},
        {"NEWS", -1, "https://example.org/boulevard/news"},
        {"TEST DRIVE", -1, nullptr, "TestDrive"},
        {"CONTROLS", -1, nullptr, "Controls"},
        {"EXIT", -1, nullptr, "ExitDialog"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row starts from a cleared request, a fresh menu and an empty log, so nothing the
        // previous button did can satisfy this row.
        Rk::SceneLoader::Storage::clear();
        ASSERT_TRUE(Open());
        log.sink().Clear();
        Click(c.label);
        auto storage = Rk::SceneLoader::Storage::Instance();
        EXPECT_EQ(storage->loadScene, c.loads >= 0);
        if (c.loads >= 0) {
            EXPECT_EQ(storage->sceneIndex, c.loads);
            EXPECT_TRUE(Shown("Loading")) << "the loading label";
            EXPECT_FALSE(Shown("Buttons")) << "the menu's buttons go";
        }
        if (c.opens) {
            // "market" and "maker" stand for addresses asked of AdsManager at run time; other
            // entries are compared as written. The std::string wrapping makes == compare
            // characters, not pointers.
            const std::string url = std::string(c.opens) == "market"  ? ads->MarketUrl()
                                    : std::string(c.opens) == "maker" ? ads->DeveloperProfileUrl()
                                                                      : c.opens;
            // An empty address would reduce the search below to the bare "OpenURL: " prefix, which
            // matches whatever link was opened.
            ASSERT_FALSE(url.empty());
            EXPECT_TRUE(log.Contains(LogLevel::Info, "OpenURL: " + url)) << url;
        }
        if (c.shows) {
            EXPECT_TRUE(Shown(c.shows));
        }
        EXPECT_FALSE(engine.quitRequested());
    }
}

TEST_F(MainMenu, FreeRideIsOfflineAfterAnOnlineSession) {
    SceneTransaction::Instance().Put(SceneTransaction::GAME_TYPE_TAG, GameType::MULTIPLAYER_FREE_RIDE);
    ASSERT_TRUE(Open());
    Click("FREE RIDE");
    // RACE, the fallback, differs from both the value put in and the one expected, so a missing
    // entry cannot pass.
    EXPECT_EQ(SceneTransaction::Instance().Get<GameType>(SceneTransaction::GAME_TYPE_TAG, GameType::RACE),
              GameType::FREE_RIDE);
}

TEST_F(MainMenu, EscapeOpensTheExitDialogWhichEscapeClosesAndYesQuits) {
    ASSERT_TRUE(Open());
    Key(input::Key::Escape);
    EXPECT_TRUE(Shown("ExitDialog"));
    Key(input::Key::Escape);
    EXPECT_FALSE(Shown("ExitDialog")) << "NO is the dialog's back button";
    EXPECT_EQ(engine.scenes().activeScene().name, "Menu");
    EXPECT_FALSE(engine.quitRequested());
    Click("EXIT");
    log.sink().Clear();
    // The dialog has to survive this click, because YES is pressed in it next.
    Click("OUR GAMES");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "OpenURL: " + AdsManager::Instance()->DeveloperProfileUrl()));
    Click("YES");
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(MainMenu, SocialLinksAreSettingsOpenedOnlyWhenSafe) {
    MainMenuController* menu = Open();
    ASSERT_TRUE(menu);
    // The links are replaced on the live controller after the scene has loaded, and the handlers
    // are called directly.
    menu->vkLink = "";
    menu->fbLink = "file:///home/player/.ssh/id_rsa";
    log.sink().Clear();
    menu->OnBtnVk();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Social Group Link not defined"));
    menu->OnBtnFb();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "OpenURL: refused link \"file:///home/player/.ssh/id_rsa\""));
    // The refusal reads "OpenURL: refused link", so this text would appear only if the address
    // itself had been logged as opened.
    for (const auto& e : log.Entries()) EXPECT_EQ(e.message.find("OpenURL: file"), std::string::npos) << e.message;
}

// The type and hand are stored at once; opening the menu again shows them and keeps them (the
// radio buttons only paint the stored type, they never write it).
TEST_F(MainMenu, InputTypeAndHandAreStoredAndKept) {
    ASSERT_TRUE(Open());
    Click("CONTROLS");
    EXPECT_EQ(Label(), "TILT") << "the stored default";
    Click("ARROWS");
    EXPECT_EQ(InputManager::CurrentInputType(), 0);
    EXPECT_TRUE(Shown("Hand")) << "arrows ask for the hand";
    Click("LEFT HAND");
    EXPECT_EQ(InputManager::CurrentInputType(), 3);
    EXPECT_FALSE(Shown("Hand"));
    EXPECT_EQ(Label(), "ARROWS, LEFT HAND");

    ASSERT_TRUE(Open());
    Click("CONTROLS");
    EXPECT_EQ(InputManager::CurrentInputType(), 3) << "opening the menu keeps the left hand";
    EXPECT_EQ(Label(), "ARROWS, LEFT HAND");
    ui::Button* arrows = ButtonLabelled("ARROWS");
    ui::Button* tilt = ButtonLabelled("TILT");
    ASSERT_TRUE(arrows && tilt);
    EXPECT_NE(arrows->GetComponent<ui::Image>()->color, tilt->GetComponent<ui::Image>()->color)
        << "the stored type's button is the highlighted one";

    // The stored number joins type and hand: arrows 0, wheel 1 and tilt 2, with 3 added for the
    // left hand, so a left-handed wheel is 4. Tilt has no hand, hence the null.
    const struct {
        const char* type;
        const char* hand;
        int stored;
    } cases[] = {{"WHEEL", "RIGHT HAND", 1}, {"WHEEL", "LEFT HAND", 4}, {"ARROWS", "RIGHT HAND", 0}, {"TILT", nullptr, 2}};
    for (const auto& c : cases) {
        // The null hand is swapped for an empty text, since a std::string must not be built from a
        // null pointer.
        SCOPED_TRACE(std::string(c.type) + " " + (c.hand ? c.hand : ""));
        Click(c.type);
        EXPECT_EQ(Shown("Hand"), c.hand != nullptr);
        if (c.hand) Click(c.hand);
        EXPECT_EQ(InputManager::CurrentInputType(), c.stored);
    }
    Click("CLOSE");
    EXPECT_FALSE(Shown("Controls"));
}

TEST_F(MainMenu, TheTryOurGamesButtonFollowsTheMarket) {
    AdsManager* ads = AdsManager::Instance();
    ASSERT_TRUE(ads);
    // The market is set before Open, so the menu scene loads with it already in place.
    ads->market = Market::Amazon;
    ASSERT_TRUE(Open());
    EXPECT_FALSE(Shown("MORE GAMES"));
    log.sink().Clear();
    Click("RATE");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "OpenURL: " + ads->amazonUrl)) << "rate opens the configured market";
    ads->market = Market::GooglePlay;
    ASSERT_TRUE(Open());
    EXPECT_TRUE(Shown("MORE GAMES"));
}

TEST_F(MainMenu, TestDriveOpensTheDevelopmentScenesAndHasAWayBack) {
    ASSERT_TRUE(Open());
    Click("TEST DRIVE");
    Key(input::Key::Escape);
    EXPECT_FALSE(Shown("TestDrive")) << "Escape closes the sub-menu first";
    EXPECT_FALSE(Shown("ExitDialog"));
    Click("TEST DRIVE");
    // Click runs a single frame, so the gallery must be the active scene by the end of it.
    Click("CAR GALLERY");
    EXPECT_EQ(engine.scenes().activeScene().name, "CarGallery");
}

// The first start makes the profile's per-car arrays for the whole catalogue.
TEST_F(MainMenu, FirstStartSizesTheProfileToTheCatalogue) {
    ASSERT_TRUE(Open());
    const size_t cars = engine.resources().LoadAll("Cars").size();
    // With an empty catalogue the comparisons below would hold for empty arrays and prove nothing.
    ASSERT_GT(cars, 0u);
    EXPECT_EQ(PlayerInfo::CarNumbers(), std::vector<std::string>(cars, "PLAYER"));
    EXPECT_EQ(PlayerInfo::CarColorIndexes().size(), cars);
    EXPECT_NE(PlayerInfo::FirstLaunchDate(), 0);
}

}  // namespace
