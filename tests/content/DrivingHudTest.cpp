// The driving screen's read-outs on the test track: numbered gauges, light buttons tinted from the
// car's real state, the lap timer, and the frame-rate counter over every scene.
#include <gtest/gtest.h>

#include "content/GameSetup.h"
#include "modes/DrivingHud.h"
#include "modes/LapTimer.h"
#include "modes/TestTrackController.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefs.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/FrameRateCounter.h"
#include "platform/ui/UiSystem.h"
#include "vehicle/CarBehaviour.h"
#include "vehicle/GaugeNumbers.h"

using namespace engine;
using engine::input::InputEvent;
using engine::input::Key;

namespace {

// Runs the installed game with injected keys and fixed time steps, and compares the driving screen
// with the state of the car behind it. LoadTrack opens the scene and looks up the controller and
// the HUD, so a test has to call it before using either pointer. Tap and Frames then move the game
// on, since a key or a changed state shows only after a frame has run. The gauge, lap timer and
// time format tests call their classes directly and need no engine.
struct HudTest : ::testing::Test {
    // The in-memory store goes in before the game is installed, so a best lap saved on this
    // machine cannot show up in the tests.
    void SetUp() override {
        Prefs::SetCurrent(PrefsStore::Open(":memory:"));
        input = game::InstallGame(engine).input;
    }
    void LoadTrack() {
        ASSERT_TRUE(engine.scenes().LoadSceneNow("TestTrack"));
        controller = engine.FindObjectOfType<TestTrackController>(true);
        ASSERT_NE(controller, nullptr);
        // Written after the load but before the first two frames, so whatever the controller does
        // in those frames already sees zero.
        controller->computerCars = 0;
        hud = engine.FindObjectOfType<DrivingHud>(true);
        ASSERT_NE(hud, nullptr);
        Frames(2);
    }
    // Press and release go in separate frames, so one frame runs with the key held. A tap
    // therefore moves the game on by two frames, 0.04 s.
    void Tap(Key k) {
        for (bool down : {true, false}) {
            InputEvent e;
            e.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            e.key = k;
            input->Inject(e);
            Frames(1);
        }
    }
    void Frames(int n) { engine.RunFrames(n, 1.0 / 50); }
    // A missing screen or dial gives an empty list, so the caller fails on the name it looks for
    // instead of on a null pointer.
    std::vector<std::string> ChildNames(const char* path) {
        std::vector<std::string> names;
        GameObject* screen = engine.Find("DrivingScreen");
        Transform* dial = screen ? screen->transform().Find(path) : nullptr;
        if (dial)
            for (Transform* c : dial->children()) names.push_back(c->gameObject().name());
        return names;
    }

    Engine engine{{BOULEVARD_ASSETS_DIR}};
    std::shared_ptr<input::InputSystem> input;
    // Both point at objects of the loaded scene and are not owned here; they stay null until
    // LoadTrack.
    TestTrackController* controller = nullptr;
    DrivingHud* hud = nullptr;
};

TEST(GaugeNumbersTest, LabelsStandWhereTheNeedlePointsAtTheirValue) {
    struct Case {
        float top, step, divisor;
        size_t count;
        size_t index;
        const char* label;
        Vector2 position;  // at distance 50
    };
    // Angles run clockwise from straight up, from -90° at zero to 180° at the top value. So 120 of
    // 270 gives -90 + 270 * 120 / 270 = 30°, which at distance 50 is (50 sin 30°, 50 cos 30°) =
    // (25, 43.30). Where the step does not divide the top, the labels end early: 250 in steps of
    // 40 gives seven, 0 to 240.
    const Case cases[] = {
        {270, 30, 1, 10, 0, "0", {-50, 0}},           // rest: pointing left
        {270, 30, 1, 10, 4, "120", {25, 43.30f}},     // 120 of 270: 30° right of straight up
        {270, 30, 1, 10, 9, "270", {0, -50}},         // full scale: pointing down
        {9000, 1000, 1000, 10, 3, "3", {0, 50}},      // rev counter in thousands, 3000 straight up
        {250, 40, 1, 7, 6, "240", {9.37f, -49.11f}},  // the last label that fits under the top
        {8000, 500, 1000, 17, 1, "0.5", {-47.85f, 14.51f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto marks = GaugeNumbers::Marks(c.top, c.step, c.divisor, -90, 180, 50);
        ASSERT_EQ(marks.size(), c.count);
        EXPECT_EQ(marks[c.index].label, c.label);
        EXPECT_NEAR(marks[c.index].position.x, c.position.x, 0.05f);
        EXPECT_NEAR(marks[c.index].position.y, c.position.y, 0.05f);
    }
    // A step of zero or below could never climb to the top value, so the answer is no marks at
    // all.
    EXPECT_TRUE(GaugeNumbers::Marks(270, 0, 1, -90, 180, 50).empty());
    EXPECT_TRUE(GaugeNumbers::Marks(270, -30, 1, -90, 180, 50).empty());
}

TEST(LapTimerTest, OnlyARoundTripOverTheLineIsALapAndTheBestIsKept) {
    // A 100 m square driven anticlockwise from (0, 0) up +z; the far corner is the halfway mark.
    // 400 m at 10 m/s, then a wait short of the line.
    auto round = [](LapTimer& t, double& time, double waitAtEnd) {
        bool lap = false;
        const Vector3 corners[] = {{0, 0, 0}, {0, 0, 100}, {-100, 0, 100}, {-100, 0, 0}, {0, 0, 0}};
        for (int side = 0; side < 4; ++side)
            for (int i = 1; i <= 100; ++i) {
                time += 0.1;
                // Update stands on the left of || on purpose: the other way round, the timer would
                // get no more positions once a lap had been counted. Each step is 1 m in 0.1 s.
                lap = t.Update(glm::mix(corners[side], corners[side + 1], i / 100.f), time) || lap;
            }
        // The wait passes without an Update, and because the car stands 5 m short of the line it
        // counts towards the lap that the next round completes.
        time += waitAtEnd;
        return lap;
    };
    LapTimer t;
    t.linePoint = Vector3(0, 0, 5);
    t.halfway = Vector3(-100, 0, 100);
    double time = 0;
    EXPECT_FALSE(t.Update(Vector3(0, 0, 0), time));
    // The line at z = 5 is crossed about 0.5 s into each round. This round has no earlier crossing
    // to measure from, so it gives no lap; its 5 s wait turns the next lap into 40 + 5 = 45 s.
    EXPECT_FALSE(round(t, time, 5));  // the first crossing only starts the clock
    EXPECT_TRUE(t.running());
    EXPECT_EQ(t.laps(), 0);
    EXPECT_TRUE(round(t, time, 0));
    ASSERT_TRUE(t.lastLap());
    EXPECT_NEAR(*t.lastLap(), 45.0, 1e-6);
    EXPECT_TRUE(round(t, time, 2));
    EXPECT_NEAR(*t.lastLap(), 40.0, 1e-6);
    EXPECT_TRUE(round(t, time, 0));
    // 40 s of driving plus the 2 s wait that ended the round before. The best stays at 40, so a
    // slower lap must not replace it.
    EXPECT_NEAR(*t.lastLap(), 42.0, 1e-6);
    EXPECT_NEAR(*t.bestLap(), 40.0, 1e-6);
    EXPECT_EQ(t.laps(), 3);
    // The car came round once more: the next crossing is a lap. Rocking back and forth over the
    // line after it restarts the clock but makes no lap.
    t.Update(Vector3(0, 0, 3), time += 1);
    EXPECT_TRUE(t.Update(Vector3(0, 0, 7), time += 1));
    // The halfway mark has not been passed again since the last lap, so these forward crossings
    // return false.
    for (float z : {3.f, 7.f, 3.f, 7.f}) EXPECT_FALSE(t.Update(Vector3(0, 0, z), time += 1));
    EXPECT_EQ(t.laps(), 4);
    // A crossing takes the time of the update that notices it. The step from z = 3 to 7 passes the
    // line at its midpoint, yet one second after that update the clock reads 1.0 and not 1.5.
    EXPECT_NEAR(t.currentLap(time + 1), 1.0, 1e-6);  // timed from the last forward crossing
    // Crossing beside the line (on the grass 20 m off) does not count either.
    LapTimer side = t;
    // Done on a copy, so t keeps its position and running clock for the check that follows.
    side.Update(Vector3(20, 0, 3), time);
    EXPECT_FALSE(side.Update(Vector3(20, 0, 7), time += 1));
    // Being put back elsewhere voids the lap under way.
    t.Update(Vector3(-100, 0, 90), time += 1);
    // A single update took the car about 130 m, from (0, 7) to (-100, 90). Such a jump stops the
    // clock, even though it ends near the halfway mark.
    EXPECT_FALSE(t.running());
}

TEST(LapTimerTest, LapTimesReadAsMinutesSecondsAndMilliseconds) {
    // Rounding to whole milliseconds has to come before the split into minutes: 59.9996 becomes
    // 60.000 and carries to 1:00.000, where splitting first would show 0:60.000. No time and a
    // negative time both read as dashes, while 0.0 is a real time.
    const std::pair<std::optional<double>, const char*> cases[] = {
        {std::nullopt, "-:--.---"}, {0.0, "0:00.000"}, {2.7204, "0:02.720"}, {62.3456, "1:02.346"},
        {59.9996, "1:00.000"},      {754.5, "12:34.500"}, {-1.0, "-:--.---"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(DrivingHud::FormatLapTime(seconds), text);
}

TEST_F(HudTest, LightButtonsShowTheCarsRealStateWhateverSwitchedIt) {
    LoadTrack();
    CarBehaviour* b = controller->playerBehaviour();
    ASSERT_NE(b, nullptr);
    struct Step {
        const char* what;
        std::function<void()> act;
        bool lights, hazard, left, right;
    };
    // The steps build on each other, so their order matters. The hazard lights from Z replace the
    // left signal, the right signal then replaces the hazard lights, and E switches off the right
    // signal that the game itself had put on.
    const Step steps[] = {
        {"L key", [&] { Tap(Key::L); }, true, false, false, false},
        {"Q key", [&] { Tap(Key::Q); }, true, false, true, false},
        {"Z key", [&] { Tap(Key::Z); }, true, true, false, false},
        {"the game switches the right signal", [&] { b->RightLight(true); Frames(1); }, true, false, false, true},
        {"the lights button", [&] { controller->gameObject().SendMessage("OnBtnLights"); Frames(1); }, false, false,
         false, true},
        {"E key", [&] { Tap(Key::E); }, false, false, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // Compared with the HUD's own colour fields, so choosing other colours for the screen does
        // not break the test.
        EXPECT_EQ(hud->frontLightBtn->color, s.lights ? hud->frontLightBtnColor : hud->inactiveBtnColor);
        EXPECT_EQ(hud->emergencyBtn->color, s.hazard ? hud->emergencyBtnColor : hud->inactiveBtnColor);
        EXPECT_EQ(hud->leftLightBtn->color, s.left ? hud->turnLightBtnColor : hud->inactiveBtnColor);
        EXPECT_EQ(hud->rightLightBtn->color, s.right ? hud->turnLightBtnColor : hud->inactiveBtnColor);
    }
    // Both gauges carry their numbers.
    const auto speed = ChildNames("Speedometer"), revs = ChildNames("Tachometer");
    for (const char* n : {"Number 0", "Number 120", "Number 270"})
        EXPECT_NE(std::find(speed.begin(), speed.end(), n), speed.end()) << n;
    for (const char* n : {"Number 0", "Number 5", "Number 9"})
        EXPECT_NE(std::find(revs.begin(), revs.end(), n), revs.end()) << n;
}

TEST_F(HudTest, TheBestLapIsReadBackFromTheProfile) {
    // Stored before the track loads so that the HUD finds it there: 83.5 s reads as 1:23.500. No
    // lap has been started, which leaves the other two times as dashes.
    Prefs::SetFloat("testtrack_best_lap", 83.5f);
    LoadTrack();
    ASSERT_NE(hud->lapText, nullptr);
    EXPECT_EQ(hud->lapText->text, "LAP -:--.---   LAST -:--.---   BEST 1:23.500");
}

TEST_F(HudTest, TheFrameRateCounterTogglesWithF3AndStaysOverEveryScene) {
    GameObject* go = game::AddFrameRateCounter(engine, false);
    auto* counter = go->GetComponent<ui::FrameRateCounter>();
    ASSERT_TRUE(counter && counter->text());
    ASSERT_TRUE(engine.scenes().LoadSceneNow("Menu"));
    Frames(30);
    EXPECT_FALSE(counter->text()->gameObject().activeInHierarchy());
    // The counter measures while hidden, so its text is already right when F3 first shows it.
    EXPECT_EQ(counter->text()->text, "50 fps");
    Tap(Key::F3);
    EXPECT_TRUE(counter->text()->gameObject().activeInHierarchy());
    LoadTrack();
    // The same pointer after two scene loads shows that the object was carried over and not
    // created again.
    ASSERT_EQ(engine.FindObjectOfType<ui::FrameRateCounter>(true), counter);
    // About 1.4 s at the new rate, long enough for the reading to leave the earlier 50 behind.
    engine.RunFrames(200, 1.0 / 144);
    EXPECT_EQ(counter->text()->text, "144 fps");
    Tap(Key::F3);
    EXPECT_FALSE(counter->text()->gameObject().activeInHierarchy());
}

TEST_F(HudTest, TheArrowsDriveButReturnPressesTheRestartPrompt) {
    LoadTrack();
    GameObject* car = controller->playerCar();
    ASSERT_NE(car, nullptr);
    auto* ui = engine.GetSubsystem<ui::UiSystem>();
    Tap(Key::UpArrow);
    EXPECT_EQ(ui->navigationFocus(), nullptr) << "the driving screen keeps the arrows";
    // The prompt as the water shows it: Return presses it (its default button).
    GameObject* screen = engine.Find("RestartScreen");
    ASSERT_NE(screen, nullptr);
    Transform* restartAt = screen->transform().Find("Restart");
    ASSERT_NE(restartAt, nullptr);
    GameObject* restart = &restartAt->gameObject();
    // Switched on by hand in place of driving into the water; the frame after it lets the UI take
    // notice before Return arrives.
    restart->SetActive(true);
    Frames(1);
    // The Ref turns false once its object is destroyed, whereas the raw car pointer would dangle
    // after the restart and must not be used.
    Ref<GameObject> old(car);
    Tap(Key::Return);
    EXPECT_FALSE(old) << "the swamped car is gone";
    EXPECT_NE(controller->playerCar(), nullptr) << "a fresh car at the start";
}

}  // namespace
