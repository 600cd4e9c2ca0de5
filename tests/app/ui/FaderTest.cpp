/*
 * Steps small scenes at 60 frames a second and checks how a logo fades in, holds, is skipped and
 * hands over to the next scene, with two short tests for a quality label and a link opener. The
 * fader tests share a fixture that starts in one named scene and switches a prepared logo on; the
 * image colour, the up flag and the active scene's name then tell how far it has come. Frame
 * counts carry the meaning, because the fade follows the engine's running time while the hold
 * counts from the logo's creation.
 */
#include <gtest/gtest.h>

#include "app/GraphicQuality.h"
#include "app/ScreenFader.h"
#include "app/ScreenFader1.h"
#include "app/URLLinker.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/QualitySettings.h"
#include "platform/input/InputSystem.h"
#include "platform/system/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using namespace engine;

namespace {

class FaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine.scenes().AddExtraScene({"Menu", ""});
        engine.scenes().AddExtraScene({"Init", ""});
        engine.scenes().LoadSceneNow("Init");
    }
    // The logo is built switched off so that its image and next scene are in place when it wakes;
    // its starting colour can then be read before any frame runs. The scene owns the result, so
    // the pointer must not be used after a scene load.
    template <class F>
    F* Fader(const std::string& next) {
        GameObject* go = engine.CreateGameObject("Logo");
        go->SetActive(false);
        go->AddComponent<ui::Image>();
        auto* f = go->AddComponent<F>();
        f->nextLevelName = next;
        go->SetActive(true);
        return f;
    }
    // Colours are compared as bytes, which hides float noise. ScreenFader1 converts to
    // ScreenFader, so one helper serves both.
    Color32 Now(ScreenFader* f) { return Color32::FromColor(f->image->color); }
    void Frames(int n) { engine.RunFrames(n, 1.0 / 60); }

    // Declared before the engine, so it is built first and destroyed last and captures the
    // engine's own start and end too.
    ScopedLogCapture log;
    Engine engine;
};

}  // namespace

TEST_F(FaderTest, LogoFadesInHoldsThenVanishesAndLoadsTheNextScene) {
    ScreenFader* f = Fader<ScreenFader>("Menu");
    EXPECT_EQ(Now(f), (Color32{255, 255, 255, 0}));
    Frames(1);  // f = 1.5 × 1/60: 255 × 0.025 = 6.4 -> 6
    EXPECT_EQ(Now(f).a, 6);
    Frames(1);  // 6 + 249 × 0.05 = 18.45 -> 18
    EXPECT_EQ(Now(f).a, 18);
    // At frame 42 the factor is 1.5 × 0.7 = 1.05, past 1, so the alpha lands on 255 instead of
    // only nearing it.
    Frames(40);  // 0.7 s: fully opaque
    EXPECT_EQ(Now(f), (Color32{255, 255, 255, 255}));
    Frames(255);  // 4.95 s: still shown
    EXPECT_TRUE(f->up);
    EXPECT_EQ(Now(f).a, 255);
    EXPECT_EQ(engine.scenes().activeScene().name, "Init");
    // The scene load destroys the logo, so the raw pointer can't be asked whether it still lives;
    // the Ref turns false instead.
    Ref<ScreenFader> ref(f);
    int frames = 0;
    // 297 frames have run, so 5 s falls on frame 300. The cap of 10 makes a fader that never fires
    // fail the test instead of hanging it.
    while (ref->up && frames < 10) {
        Frames(1);
        ++frames;
    }
    EXPECT_LE(frames, 3);  // the routine fires once 5 s of game time have passed
    EXPECT_EQ(engine.scenes().activeScene().name, "Init");
    // The next frame turns the image back to transparent at once, and the scene loads in that frame.
    Frames(1);
    EXPECT_EQ(engine.scenes().activeScene().name, "Menu");
    EXPECT_FALSE(ref);  // the logo went with the old scene
}

TEST_F(FaderTest, AKeyAClickOrAGamepadButtonSkipsTheLogo) {
    using T = input::InputEvent::Type;
    auto in = std::make_shared<input::InputSystem>(engine, input::InputOptions{false});
    engine.RegisterSubsystem(in);
    auto event = [](T type) {
        input::InputEvent e;
        e.type = type;
        e.key = input::Key::Space;
        e.gamepadButton = input::GamepadButton::South;
        return e;
    };
    const struct {
        const char* what;
        T down, up;
        bool skippable;
        const char* after;
    } cases[] = {
        {"key", T::KeyDown, T::KeyUp, true, "Menu"},
        {"click", T::PointerDown, T::PointerUp, true, "Menu"},
        {"gamepad", T::GamepadButtonDown, T::GamepadButtonUp, true, "Menu"},
        {"a logo that must stay its time", T::KeyDown, T::KeyUp, false, "Init"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The skipping rows end in Menu, so each row has to go back to Init before it makes its
        // logo.
        engine.scenes().LoadSceneNow("Init");
        Fader<ScreenFader>("Menu")->skippable = c.skippable;
        // With the three frames below this makes 63, or 1.05 s, far short of the 5 s hold, so a
        // change of scene can only come from the input.
        Frames(60);  // a second of the logo
        EXPECT_EQ(engine.scenes().activeScene().name, "Init");
        in->Inject(event(c.down));
        Frames(1);
        in->Inject(event(c.up));
        Frames(2);
        EXPECT_EQ(engine.scenes().activeScene().name, c.after);
    }
}

TEST_F(FaderTest, SecondFaderStartsFromOpaqueBlack) {
    ScreenFader1* f = Fader<ScreenFader1>("");
    EXPECT_EQ(Now(f), (Color32{0, 0, 0, 255}));
    Frames(1);  // each channel 0 + 255 × 0.025 -> 6
    EXPECT_EQ(Now(f), (Color32{6, 6, 6, 255}));
    Frames(60);
    EXPECT_EQ(Now(f), (Color32{255, 255, 255, 255}));
}

TEST_F(FaderTest, EmptyNextSceneLeavesTheFadedImageAndLoadsNothing) {
    ScreenFader* f = Fader<ScreenFader>("");
    // 320 frames are 5.33 s, past the hold, so the fade-out has run and only the scene load is
    // left out.
    Frames(320);
    EXPECT_FALSE(f->up);
    EXPECT_EQ(Now(f), (Color32{255, 255, 255, 0}));
    EXPECT_EQ(engine.scenes().activeScene().name, "Init");
    EXPECT_TRUE(f->gameObject().activeInHierarchy());
}

TEST_F(FaderTest, FaderInALaterSceneShowsItsTargetAtOnce) {
    // After 10 s the factor is 1.5 × 10 = 15, far above 1, so the new logo reaches its target in
    // its first frame.
    Frames(600);
    ScreenFader* f = Fader<ScreenFader>("Menu");
    Frames(1);
    EXPECT_EQ(Now(f), (Color32{255, 255, 255, 255}));
    // Its own delay still counts from its creation.
    Frames(290);
    EXPECT_EQ(engine.scenes().activeScene().name, "Init");
    // The logo has lived 291 frames, or 4.85 s, at the check above; these 20 bring it to 311, or
    // 5.18 s, past the hold.
    Frames(20);
    EXPECT_EQ(engine.scenes().activeScene().name, "Menu");
}

TEST(GraphicQuality, LabelShowsTheQualityLevelOnlyWhenAsked) {
    Engine engine;
    for (bool shown : {true, false}) {
        GameObject* go = engine.CreateGameObject("Quality");
        go->SetActive(false);
        auto* text = go->AddComponent<ui::Text>();
        // A text that is already there shows that the label is cleared when not asked for, not
        // merely left alone.
        text->text = "x";
        go->AddComponent<GraphicQuality>()->isShown = shown;
        // Set before the object is switched on, because no frame follows and the label has to pick
        // the level up during activation.
        QualitySettings::SetQualityLevel(2);
        go->SetActive(true);
        EXPECT_EQ(text->text, shown ? "Quality level : 2" : "");
    }
}

TEST(URLLinker, ButtonBoundLinkIsHandedToTheSystem) {
    ScopedLogCapture log;
    Application::SetHeadless(true);
    Engine engine;
    GameObject* go = engine.CreateGameObject("Links");
    go->AddComponent<URLLinker>();
    EXPECT_TRUE(go->SendMessage("OpenLink", std::string("https://example.org/boulevard")));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "OpenURL: https://example.org/boulevard"));
    go->SendMessage("OpenLink", std::string("file:///etc/passwd"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "OpenURL: refused link \"file:///etc/passwd\""));
}
