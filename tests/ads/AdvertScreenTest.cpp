// The house advert on screen: its button, its keys, its clock, and the clicks it keeps from the game.

#include <filesystem>
#include <fstream>
#include <memory>

#include "AdsFixture.h"
#include "support/Devices.h"
#include "platform/input/InputEvent.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/render/RenderSystem.h"
#include "platform/system/ScreenCapture.h"

namespace adstest {

using engine::ads::AdvertScreen;
using engine::ads::ShowCompletionState;
using engine::input::InputEvent;

// Opens adverts directly on the engine, without asking a service for them, and drives them with
// injected keys, pad buttons and clicks. Open() passes a callback that writes how the show ended
// into a shared result, and the tests read it through `closed` and `state` after stepping frames.
// The rest of the file covers the settings read from JSON, a manager set up with an unknown
// placement, the drawn pixels, and who owns the Back key while an advert is up.
class AdvertScreenTest : public AdsFixture {
  protected:
    AdvertScreen* Open(bool rewarded, float seconds) {
        AdvertScreen::Content c{"TITLE", "line", Color(0.f, 0.f, 1.f, 1.f), Color(1.f, 0.f, 0.f, 1.f), seconds, rewarded};
        return AdvertScreen::Open(engine, c, [r = result](ShowCompletionState s) {
            r->closed = true;
            r->state = s;
        });
    }
    // Press and release go into separate frames, so the screen sees a whole key stroke and the key
    // is not left held for the next call.
    void Key(input::Key k) {
        input->Inject(InputEvent::KeyDownEvent(k));
        Frame();
        input->Inject(InputEvent::KeyUpEvent(k));
        Frame();
    }
    // An advert still open when the test ends closes as the engine is taken down, after this
    // object's own fields are gone: it reports into a result it shares.
    struct Result {
        bool closed = false;
        ShowCompletionState state = ShowCompletionState::Unknown;
    };
    std::shared_ptr<Result> result = std::make_shared<Result>();
    // These two refer into the shared result, so they have to be declared after `result`: members
    // are initialised in the order they are declared.
    bool& closed = result->closed;
    ShowCompletionState& state = result->state;
};

TEST_F(AdvertScreenTest, AnInterstitialCanOnlyBeClosedWhenItsTimeIsUp) {
    AdvertScreen* s = Open(false, 2.f);
    // The raw pointer dangles once the screen has been destroyed. The Ref turns false instead,
    // which is how the end of the test can ask whether the screen has gone.
    Ref<AdvertScreen> ref(s);
    Frame();
    EXPECT_FALSE(s->buttonShown());
    Key(input::Key::Escape);
    EXPECT_FALSE(closed);
    // Pressing directly goes round the hidden button, so this shows that the press itself is
    // refused before the time is up.
    s->PressButton();
    EXPECT_FALSE(closed);
    // Real time runs on while the game is paused.
    engine.time().timeScale = 0;
    // Three frames have already run, so these bring the total to 123/60, or 2.05 seconds, just
    // past the advert's two seconds.
    Frames(120);
    EXPECT_TRUE(s->buttonShown());
    EXPECT_EQ(s->buttonLabel(), "CLOSE");
    Key(input::Key::Escape);
    EXPECT_TRUE(closed);
    EXPECT_EQ(state, ShowCompletionState::Completed);
    Frame();
    EXPECT_FALSE(ref) << "the screen is gone after closing";
}

TEST_F(AdvertScreenTest, ARewardedAdvertSkipsAtOnceAndClosesWithTheRewardAtTheEnd) {
    struct Case {
        int framesBeforePress;
        ShowCompletionState expected;
    };
    // At 60 frames a second the three-second advert ends at frame 180: a press after 1 frame is a
    // skip, and one after 200 frames completes it.
    for (const Case c : {Case{1, ShowCompletionState::Skipped}, Case{200, ShowCompletionState::Completed}}) {
        // The result is shared by both passes, so a `closed` left true by the first would hide a
        // second advert that never closed.
        closed = false;
        AdvertScreen* s = Open(true, 3.f);
        Frames(c.framesBeforePress);
        EXPECT_TRUE(s->buttonShown());
        EXPECT_EQ(s->buttonLabel(), c.framesBeforePress < 180 ? "SKIP" : "CLOSE");
        InputEvent press;
        press.type = InputEvent::Type::GamepadButtonDown;
        press.gamepadButton = input::GamepadButton::East;
        input->Inject(press);
        Frame();
        // Without the release the button would still be held when the second case presses it.
        press.type = InputEvent::Type::GamepadButtonUp;
        input->Inject(press);
        Frame();
        EXPECT_TRUE(closed);
        EXPECT_EQ(state, c.expected);
    }
}

TEST_F(AdvertScreenTest, ClicksOnTheAdvertDoNotReachTheGameUnderneath) {
    // A game button in the middle of the screen, under the advert.
    GameObject* canvasObject = engine.CreateGameObject("GameCanvas");
    canvasObject->AddComponent<ui::Canvas>();
    GameObject* b = engine.CreateGameObject("Play", &canvasObject->transform());
    auto* rt = b->AddComponent<ui::RectTransform>();
    rt->sizeDelta = {400, 300};
    // Lays the rectangle out at once, so the button has its 400 by 300 area before the first click
    // is tested against it.
    rt->UpdateLayout();
    b->AddComponent<ui::Image>();
    int pressed = 0;
    auto sub = b->AddComponent<ui::Button>()->onClick.Subscribe([&] { ++pressed; });
    auto click = [&] {
        // (640, 360) is the middle of a 1280 by 720 screen, where the game button lies. Down and
        // up take a frame each, as a real click would.
        input->Inject(InputEvent::Pointer(InputEvent::Type::PointerDown, {640, 360}));
        Frame();
        input->Inject(InputEvent::Pointer(InputEvent::Type::PointerUp, {640, 360}));
        Frame();
    };
    click();
    ASSERT_EQ(pressed, 1) << "the button works without an advert";
    Open(true, 5.f);
    Frame();
    click();
    EXPECT_EQ(pressed, 1);
    // The click landed on the advert's picture and not on its button, so it is swallowed without
    // closing the advert either.
    EXPECT_FALSE(closed);
}

TEST_F(AdvertScreenTest, TakenDownWithoutAPressTheShowEndsUnknown) {
    AdvertScreen* s = Open(true, 5.f);
    Frame();
    // No frame follows, so the callback has to run during the destruction itself. Whoever asked
    // for the show still gets an answer, and it is neither a completion nor a skip.
    engine.DestroyImmediate(&s->gameObject());
    EXPECT_TRUE(closed);
    EXPECT_EQ(state, ShowCompletionState::Unknown);
}

TEST(HouseAdvertSettings, BadValuesAreLoggedAndTheDefaultsKept) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "boulevard_house_adverts_test";
    fs::create_directories(dir);
    struct Case {
        const char* name;
        const char* text;
        const char* error;  // part of the logged line; empty: no error
        std::function<void(const HouseAdvertSettings&)> check;
    };
    // The checks compare with a default-built object instead of fixed numbers, so they still hold
    // if the defaults are changed.
    const HouseAdvertSettings defaults;
    // A bad value costs only its own field or entry. A fill rate of 2, for example, is logged and
    // the default rate stays, while text that is not JSON leaves all the default placements in
    // place.
    const Case cases[] = {
        {"good", R"({"fillRate": 0.5, "loadDelay": 2, "fail": "show", "placements": [{"id": "v", "seconds": 7}]})", "",
         [](const HouseAdvertSettings& s) {
             EXPECT_DOUBLE_EQ(s.fillRate, 0.5);
             EXPECT_DOUBLE_EQ(s.loadDelay, 2);
             EXPECT_EQ(s.failure, HouseAdvertSettings::Failure::Show);
             ASSERT_EQ(s.placements.size(), 1u);
             EXPECT_EQ(s.placements[0].id, "v");
             EXPECT_FLOAT_EQ(s.placements[0].seconds, 7.f);
         }},
        {"rate", R"({"fillRate": 2})", "\"fillRate\" must be a number from",
         [&](const HouseAdvertSettings& s) { EXPECT_DOUBLE_EQ(s.fillRate, defaults.fillRate); }},
        {"delay", R"({"loadDelay": "soon"})", "\"loadDelay\" must be a number",
         [&](const HouseAdvertSettings& s) { EXPECT_DOUBLE_EQ(s.loadDelay, defaults.loadDelay); }},
        {"fail", R"({"fail": "sometimes"})", "\"fail\" must be one of none, init, load, show",
         [](const HouseAdvertSettings& s) { EXPECT_EQ(s.failure, HouseAdvertSettings::Failure::None); }},
        {"placement", R"({"placements": [{"seconds": 3}, {"id": "rewardedVideo", "rewarded": true, "seconds": -4}]})",
         "placements[0]: needs a text \"id\"",
         [](const HouseAdvertSettings& s) {
             // Of the two entries the one without an id is dropped. The other is kept, with its -4
             // seconds replaced by 5.
             ASSERT_EQ(s.placements.size(), 1u);
             EXPECT_TRUE(s.placements[0].rewarded);
             EXPECT_FLOAT_EQ(s.placements[0].seconds, 5.f);
         }},
        {"colour", R"({"adverts": [{"title": "X", "top": [3, 0, 0]}]})", "adverts[0]: \"top\" must be a colour",
         [&](const HouseAdvertSettings& s) {
             // The advert survives its bad colour: the title is taken from the file and the top
             // colour from the first default advert.
             ASSERT_EQ(s.adverts.size(), 1u);
             EXPECT_EQ(s.adverts[0].title, "X");
             EXPECT_EQ(s.adverts[0].top, defaults.adverts[0].top);
         }},
        {"notjson", "{fillRate: 1", "not a JSON object",
         [&](const HouseAdvertSettings& s) { EXPECT_EQ(s.placements.size(), defaults.placements.size()); }},
    };
    for (const Case& c : cases) {
        const fs::path file = dir / (std::string(c.name) + ".json");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is read back.
        std::ofstream(file) << c.text;
        ScopedLogCapture log;
        const HouseAdvertSettings s = HouseAdvertSettings::FromFile(file.string());
        // A case with no expected error must leave the log completely empty, so a stray warning
        // fails it too.
        if (*c.error)
            EXPECT_TRUE(Has(log, LogLevel::Error, c.error)) << c.name;
        else
            EXPECT_TRUE(log.Entries().empty()) << c.name;
        c.check(s);
    }
    ScopedLogCapture log;
    // A missing file is a normal state and not a mistake, so it is logged as a warning and not as
    // an error.
    HouseAdvertSettings::FromFile((dir / "missing.json").string());
    EXPECT_TRUE(Has(log, LogLevel::Warning, "using the default adverts"));
    fs::remove_all(dir);
}

TEST_F(AdsFixture, AManagerSettingForAPlacementTheServiceLacksIsLoggedAndANegativeIntervalIsZero) {
    StartService();
    ScopedLogCapture log;
    GameObject* go = engine.CreateGameObject("AdsManager");
    // Switched off while the component is added, so its start-up code waits until the fields below
    // are set. On an active object the bad values would come too late to be checked.
    go->SetActive(false);
    auto* m = go->AddComponent<AdsManager>();
    m->nimbraadsDefaultZone = "banner";
    m->delayBetweenAds = -5;
    go->SetActive(true);
    EXPECT_EQ(m->delayBetweenAds, 0.f);
    EXPECT_TRUE(Has(log, LogLevel::Warning, "delayBetweenAds is negative"));
    // Only the unknown placement fails; the rewarded advert goes on to load as usual.
    ASSERT_TRUE(FramesUntil([&] { return Has(log, LogLevel::Warning, "[NimbraAds] Load failed banner: INVALID_ARGUMENT"); }, 200));
    EXPECT_TRUE(FramesUntil([&] { return m->isRewardedLoaded; }, 100));
}

}  // namespace adstest

namespace adstest {

// Drawn off-screen: the advert covers the whole frame, with its tag, countdown and button; the
// picture is written to BOULEVARD_SCREENSHOT_DIR when that is set (for the docs).
TEST_F(AdvertScreenTest, TheAdvertCoversTheFrameWithItsTagAndButton) {
    render::RendererOptions ro;
    ro.mode = render::RendererOptions::Mode::Offscreen;
    ro.width = 960;
    ro.height = 540;
    render::RenderSystem* r = render::RenderSystem::Install(engine, ro);
    if (!r || !r->hasGpu()) BOULEVARD_SKIP_WITHOUT_DEVICE() << "no off-screen GPU renderer here";
    // The UI is given the same size as the off-screen picture, so that positions in the layout and
    // pixels in the picture match.
    ui->SetScreenSize({960, 540});
    AdvertScreen::Content c{"NIGHT RACES", "Three circuits through the city. Beat the grid.",
                            Color(0.08f, 0.1f, 0.3f, 1.f), Color(0.85f, 0.3f, 0.35f, 1.f), 10.f, true};
    AdvertScreen::Open(engine, c, [](ShowCompletionState) {});
    Frames(3);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(r->ReadPixels(px, w, h));
    ASSERT_EQ(w, 960);
    auto at = [&](int x, int yFromTop) {
        // Rows run from the top, with four bytes to a pixel: (480, 5) starts at byte (5 * 960 +
        // 480) * 4 = 21120.
        const uint8_t* p = &px[static_cast<size_t>((yFromTop * w + x) * 4)];
        return Color(p[0], p[1], p[2], 255) / 255.f;
    };
    // Top of the picture is the dark blue, the bottom corners are the red blend.
    EXPECT_LT(at(480, 5).r, 0.3f);
    EXPECT_GT(at(480, 5).b, at(480, 5).r);
    EXPECT_GT(at(5, 530).r, 0.5f);
    // The yellow "AD" tag in the top-left corner.
    const Color tag = at(30, 30);
    EXPECT_GT(tag.r, 0.7f);
    EXPECT_GT(tag.g, 0.6f);
    EXPECT_LT(tag.b, 0.4f);
    // The dark button in the bottom-right corner.
    const Color button = at(960 - 120, 540 - 60);
    // The sum of three channels that each go up to 1, so below 0.9 means an average under 0.3,
    // which the red picture behind the button would not give.
    EXPECT_LT(button.r + button.g + button.b, 0.9f);
    if (const char* dir = std::getenv("BOULEVARD_SCREENSHOT_DIR"))
        ScreenCapture::WritePng(std::string(dir) + "/advert-rewarded.png", px, w, h);
}

}  // namespace adstest

namespace adstest {

// While an advert shows, the Back key is the advert's: the game's own back handling (menus' back
// buttons, the race's and free ride's pause) sees the screen as open until it has gone.
TEST_F(AdvertScreenTest, TheAdvertOwnsTheBackKeyUntilItHasGone) {
    // A game part that handles Back, updated after the advert in the same frame.
    struct BackHandler : Behaviour {
        bool sawBack = false, sawModal = false;
        void Update() override {
            if (input::InputSystem::Of(engine()).backPressed()) {
                sawBack = true;
                // Sampled only in the frame that sees Back, since that is when a game menu decides
                // whether the key is meant for it.
                sawModal = input::InputSystem::ModalOpen(engine());
            }
        }
    };
    EXPECT_FALSE(input::InputSystem::ModalOpen(engine));
    Open(true, 1.f);
    // Created after the advert so that it updates after it. By then the advert has already taken
    // the key and reported its end, and the screen must still count as open.
    auto* game = engine.CreateGameObject("Game")->AddComponent<BackHandler>();
    EXPECT_TRUE(input::InputSystem::ModalOpen(engine));
    // Seventy frames take the one-second advert past its end.
    Frames(70);
    input->Inject(InputEvent::KeyDownEvent(input::Key::Escape));
    engine.Step(1.0 / 60.0);
    EXPECT_TRUE(closed) << "the advert closes on Escape";
    ASSERT_TRUE(game->sawBack);
    EXPECT_TRUE(game->sawModal) << "the game's back handling sees the advert still open that frame";
    // The hold on the key lasts to the end of that step and no longer, so the next Back press
    // reaches the game.
    EXPECT_FALSE(input::InputSystem::ModalOpen(engine)) << "and the key is the game's again once it has gone";
}

}  // namespace adstest
