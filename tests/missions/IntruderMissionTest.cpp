// The police chase on the fixture lot, with the level's own mission template: the capture rule and
// its clocks, the siren it lends, the end panels and their reasons, the START and CLOSE keys, the
// mission's absence after closing, and levels that lack the intruder or its route. The intruder
// here is a bare computer driver whose measured speed the test sets.
#include "../modes/freeride/FreeRideFixture.h"
#include "missions/CoroutineHost.h"
#include "missions/IntruderMissionController.h"
#include "missions/MissionButtonKey.h"
#include "platform/ui/Button.h"
#include "missions/StopIntruderMission.h"
#include "modes/SmartAICarController.h"
#include "platform/ui/Text.h"
#include "vehicle/CarBehaviour.h"

using engine::GameObject;
using engine::Vector3;

// The fixture puts the capture chase together by hand. Place loads the lot, hangs the mission
// template under a host and hands the mission a driver; Start then begins the chase, and Hold
// moves it on frame by frame with a speed forced on the driver. Text, Shown and Logged read back
// what the screen and the error log say. Place has to come first, since the pointers below are
// null until it has run, and another Place loads the lot anew and replaces them.
class IntruderTest : public FreeRideTest {
  protected:
    // The lot with the mission below a CoroutineHost and the intruder `distance` metres ahead of
    // the player's car.
    void Place(float distance) {
        // The asserts in this helper leave Place alone and not the test that called it, which is
        // why it returns void. A caller goes on after a failure here.
        Load();
        ASSERT_NE(car, nullptr);
        GameObject* host = e.CreateGameObject("Missions");
        host->AddComponent<CoroutineHost>();
        const GameObject* tpl = e.resources().Load("Missions/IntruderMission");
        ASSERT_NE(tpl, nullptr);
        root = e.Instantiate(*tpl, &host->transform());
        m = root->GetComponent<StopIntruderMission>();
        ctl = root->GetComponent<IntruderMissionController>();
        ASSERT_TRUE(m && ctl);
        GameObject* go = e.CreateGameObject("Intruder");
        go->transform().SetPosition(car->transform().position() + Vector3(0, 0, distance));
        intruder = go->AddComponent<SmartAICarController>();
        intruder->waypoints = {go->transform().position(), go->transform().position() + Vector3(0, 0, 30),
                               go->transform().position() + Vector3(30, 0, 30)};
        // The intruder is handed over before any frame runs, because ready() is checked after the
        // two frames below and a mission without its car does not become ready.
        m->intruder = intruder;
        ctl->route.clear();  // the lot has no streets: the driver keeps its own chain
        Frames(2);
        ASSERT_TRUE(ctl->ready());
    }
    void Start() {
        ctl->OnMissionStart();  // what the prompt's button sends
        ASSERT_TRUE(m->IsActive());
    }
    // Holds the intruder at `speed` for `seconds` (a driver's reset zeroes what it measured).
    void Hold(float speed, float seconds) {
        // A frame is 0.02 s, so seconds times 50 gives the frames. The added half rounds to the
        // nearest count: 0.04 s gives 2.5 and runs 2 frames, 4.9 s runs 245.
        for (int f = 0; f < static_cast<int>(seconds * 50 + 0.5f); ++f) {
            // The speed is written before each frame, so the mission's update in that frame finds
            // the wanted value.
            intruder->speed = speed;
            Frames(1);
        }
    }
    // The fallback string makes a missing control or label fail a comparison with a readable value
    // instead of dereferencing null.
    std::string Text(const char* control) {
        GameObject* go = FindControl(control);
        auto* t = go ? go->GetComponentInChildren<engine::ui::Text>(true) : nullptr;
        return t ? t->text : "(no text)";
    }
    bool Logged(const std::string& part) {
        // Only error entries count, and a part of the message is enough. A warning with the same
        // words does not satisfy the check.
        for (const auto& entry : log.Entries())
            if (entry.level == engine::LogLevel::Error && entry.message.find(part) != std::string::npos) return true;
        return false;
    }
    // The control has to exist, as there is no fallback here. A control below a hidden parent
    // counts as not shown.
    bool Shown(const char* control) { return FindControl(control)->activeInHierarchy(); }

    GameObject* root = nullptr;
    StopIntruderMission* m = nullptr;
    IntruderMissionController* ctl = nullptr;
    SmartAICarController* intruder = nullptr;
};

// One run crosses the whole capture rule. The mission clock goes from 120 to 103.4 s during 16.6 s
// of driving, stands during a broken hold of about 3 s, loses one more second when the car drives
// off, and stands again until the second hold ends in success at 102.4 s.
TEST_F(IntruderTest, AStandingIntruderNearbyIsCapturedWhileTheMissionClockStandsStill) {
    Place(40);
    Start();
    EXPECT_EQ(Text("intruderTimer"), "120.00");
    Hold(3, 0.04f);  // moving: the chase clock runs
    EXPECT_EQ(Text("intruderTimer"), "119.96") << "two frames off the two minutes";
    auto* lights = car->GetComponent<CarBehaviour>();
    ASSERT_NE(lights, nullptr);
    EXPECT_TRUE(lights->sirenTaked());
    EXPECT_NEAR(lights->sirenTimer, 120 - 0.04f, 0.05f) << "the siren for the mission's two minutes";
    EXPECT_TRUE(gui->sirenBtn->activeInHierarchy());

    Hold(3, 16.56f);
    EXPECT_FALSE(Shown("intruderCapture"));
    // The clock is kept here, after 0.04 + 16.56 = 16.6 s of chase, to be compared once three more
    // seconds have passed with the car standing.
    const float before = m->timer;
    EXPECT_NEAR(before, 103.4f, 0.05f);
    // A single frame at rest has to be enough to switch from the chase to the capture.
    Hold(0, 0.02f);
    EXPECT_TRUE(m->capturing);
    EXPECT_TRUE(Shown("intruderCapture"));
    EXPECT_EQ(Text("intruderCaptureText"), "5");
    Hold(0, 3);
    EXPECT_FLOAT_EQ(m->timer, before) << "the mission clock stands while capturing";
    EXPECT_NEAR(m->captureTimer, 2.f, 0.05f);
    EXPECT_EQ(Text("intruderCaptureText"), "2");
    auto* fill = FindControl("intruderCaptureFill")->GetComponent<engine::ui::RectTransform>();
    // The expected width is 240 * 2.02 / 5, about 97 units. One frame is worth 0.96 units, so the
    // tolerance of 1 allows the bar to be about a frame off.
    EXPECT_NEAR(fill->sizeDelta.x, 240 * 2.02f / 5, 1.f) << "the bar empties with the capture";

    Hold(3, 1);  // it drives off after 3 s: the next hold starts from 5 s
    EXPECT_FALSE(m->capturing);
    EXPECT_NEAR(m->captureTimer, 5.f, 1e-4f);
    // Had the broken hold counted, its 3 s and these 4.9 s would have passed 5 s long ago. The
    // next 0.3 s bring the new hold to 5.2 s.
    Hold(0, 4.9f);
    EXPECT_FALSE(m->finished()) << "4.9 s of the new hold is not yet 5";
    Hold(0, 0.3f);
    ASSERT_TRUE(m->finished());
    EXPECT_TRUE(Shown("intruderSuccess"));
    EXPECT_FALSE(Shown("intruderFailed"));
    EXPECT_FALSE(Shown("intruderObjectives"));
    EXPECT_EQ(Text("intruderFinalTime"), "102.4 seconds") << "the time left: one second of chase in between";
    EXPECT_FALSE(intruder->enabled()) << "the driver lets go of a caught car";
}

// Both cases keep the intruder at rest, so speed can't be what prevents the capture; the distance
// decides.
TEST_F(IntruderTest, TheChaseFailsWithItsReasonWhenTimeRunsOutOrTheIntruderGetsAway) {
    struct Case {
        float distance;
        float seconds;
        const char* reason;
    } cases[] = {
        {60, 7, "Time is up"},                             // standing, but 10 m too far to count
        {420, 0.1f, "It got more than 400 m away from you"},  // past the escape distance
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        Place(c.distance);
        // A tenth of a minute is 6 s. The first case waits 7 s and runs out of time, while the
        // second ends after 0.1 s, when the clock can't be the reason. It is set before Start, so
        // the chase begins with the short clock.
        m->availableMinutes = 0.1f;
        Start();
        Hold(0, c.seconds);
        ASSERT_TRUE(m->finished());
        EXPECT_FALSE(m->capturing);
        EXPECT_TRUE(Shown("intruderFailed"));
        EXPECT_FALSE(Shown("intruderSuccess"));
        EXPECT_EQ(Text("intruderFailReason"), c.reason);
    }
}

// Return has three uses here, and one press must do one thing: continue a paused ride, start the
// chase from the prompt, or close the result panel.
TEST_F(IntruderTest, StartAndCloseHaveAKeyAndTheMissionComesBackAfterItsDelay) {
    Place(40);
    // The first object the mission hides while active is the start point, so the test drives to it
    // without looking it up by name.
    GameObject* start = m->objectToDisable.front().get();
    Teleport(start->transform().position() + Vector3(0, 0.3f, 0));
    Frames(3);
    ASSERT_TRUE(Shown("intruderPrompt"));
    EXPECT_EQ(Text("intruderStartBtn"), "START  (Enter)") << "the button names its key";
    gc->SetPause();
    Frames(1);
    // The prompt is still up under the pause menu, so this press has two possible takers. The next
    // one, with the pause gone, reaches START.
    Tap(engine::input::Key::Return);
    EXPECT_FALSE(gc->isPause) << "Return continued the ride";
    EXPECT_FALSE(m->IsActive()) << "and did not start the chase under the pause menu";
    Tap(engine::input::Key::Return);
    ASSERT_TRUE(m->IsActive());
    EXPECT_FALSE(start->activeInHierarchy()) << "the start point goes while the chase runs";
    EXPECT_FALSE(Shown("intruderPrompt"));

    // 420 m lies past the 400 m escape distance, which ends the chase at once and brings up the
    // panel with CLOSE.
    intruder->transform().SetPosition(car->transform().position() + Vector3(0, 0, 420));  // it got away
    Frames(2);
    ASSERT_TRUE(Shown("intruderFinish"));
    EXPECT_EQ(Text("intruderClose"), "CLOSE  (Enter)");
    Tap(engine::input::Key::Return);  // CLOSE
    EXPECT_FALSE(root->activeInHierarchy()) << "gone after closing";
    EXPECT_FALSE(m->IsActive());
    EXPECT_TRUE(intruder->enabled()) << "the intruder drives its route again";
    EXPECT_NEAR(glm::distance(intruder->transform().position(), car->transform().position()), 40.f, 1.f)
        << "back at its start pose";
    // The two waits bracket the delay: one second short of it the mission is still away, one
    // second past it the mission is back.
    Seconds(ctl->resetMissionTime - 1);
    EXPECT_FALSE(root->activeInHierarchy());
    Seconds(2);
    EXPECT_TRUE(root->activeInHierarchy()) << "back after the delay";
    EXPECT_TRUE(start->activeInHierarchy());
}

// The driver's object is switched off by distance only while the mission waits for its start. A
// running chase, a closed mission and an idle distance of zero each keep it on, and the test goes
// through them in that order.
TEST_F(IntruderTest, AnIdleIntruderFarFromThePlayerLeavesTheCityUntilHeComesNear) {
    Place(40);
    GameObject& go = intruder->gameObject();
    const Vector3 start = go.transform().position();
    // The intruder is moved and the player stays put. This also works while the intruder's object
    // is inactive, which is how it is brought nearer below.
    auto at = [&](float metres) { go.transform().SetPosition(car->transform().position() + Vector3(0, 0, metres)); };
    // The distances below depend on this default: 450 is outside, 380 lies in the band between 350
    // and 400 where an absent car stays absent, and 340 is inside the return distance.
    ASSERT_EQ(ctl->idleDistance, 400.f);
    Seconds(1);
    EXPECT_TRUE(go.activeSelf()) << "40 m away it drives";
    at(450);
    Seconds(1);
    EXPECT_FALSE(go.activeSelf()) << "beyond 400 m nobody sees it";
    EXPECT_TRUE(ctl->intruderIdle());
    at(380);
    Seconds(1);
    EXPECT_FALSE(go.activeSelf()) << "it comes back 50 m nearer, not at once";
    at(340);
    Seconds(1);
    EXPECT_TRUE(go.activeSelf());
    EXPECT_TRUE(intruder->enabled()) << "and drives on";

    at(450);
    Seconds(1);
    ASSERT_FALSE(go.activeSelf());
    // With the escape distance left at 400 m, the move to 450 m below would end the chase as a
    // failure before the check.
    m->escapeDistance = 0;  // the chase runs on however far it is
    Start();
    EXPECT_TRUE(go.activeSelf()) << "START brings it back first";
    EXPECT_NEAR(glm::distance(go.transform().position(), start), 0, 0.01f) << "at its start pose";
    at(450);
    Seconds(1);
    EXPECT_TRUE(go.activeSelf()) << "a chased intruder never leaves";

    // Closed far away: the mission goes for its delay and the intruder drives its route meanwhile.
    ctl->OnMakeMissionInactive();
    // The root is inactive now, so being 450 m away no longer takes the car off the road.
    at(450);
    Seconds(2);
    EXPECT_TRUE(go.activeSelf());
    Seconds(ctl->resetMissionTime);
    ASSERT_TRUE(root->activeInHierarchy());
    // The car has driven its route during the delay, so its distance has to be set again before
    // the idle rule can be checked.
    at(450);
    Seconds(1);
    EXPECT_FALSE(go.activeSelf()) << "once the mission is back, far means out again";
    ctl->idleDistance = 0;
    Seconds(1);
    EXPECT_TRUE(go.activeSelf()) << "with no idle distance it always drives";
}

// Each case has one defect: the first two have a usable route and the wrong car name, the last two
// a usable name and fewer than three corners. Whatever is missing, the chase is refused, the
// reason is logged and the player can still drive.
TEST_F(IntruderTest, ALevelWithoutTheIntruderOrItsRouteLogsItAndNeverStartsTheChase) {
    struct Case {
        const char* what;
        std::string car;
        std::vector<Vector3> route;
        const char* logged;
    } cases[] = {
        {"no car", "", {{0, 0, 0}, {0, 0, 50}, {50, 0, 50}}, "has no intruder"},
        {"unknown car", "Tractor", {{0, 0, 0}, {0, 0, 50}, {50, 0, 50}}, "no car \"Tractor\""},
        {"no route", "Hatchback", {}, "has no route for the intruder"},
        {"two corners", "Hatchback", {{0, 0, 0}, {0, 0, 50}}, "has no route for the intruder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load();
        GameObject* host = e.CreateGameObject("Missions");
        host->AddComponent<CoroutineHost>();
        // Place is not used here, because it supplies an intruder itself and empties the route.
        GameObject* go = e.Instantiate(*e.resources().Load("Missions/IntruderMission"), &host->transform());
        auto* controller = go->GetComponent<IntruderMissionController>();
        auto* mission = go->GetComponent<StopIntruderMission>();
        // The level's values go in before the first frame, where the controller makes its checks.
        controller->intruderCar = c.car;
        controller->route = c.route;
        // Clearing the log keeps messages from loading, or from the case before, from passing for
        // this one's.
        log.sink().Clear();
        Frames(2);
        EXPECT_FALSE(controller->ready());
        EXPECT_TRUE(Logged(c.logged));
        EXPECT_EQ(e.Find("Intruder"), nullptr) << "no car is left behind";
        controller->OnMissionStart();
        EXPECT_FALSE(mission->IsActive());
        EXPECT_TRUE(Logged("not started"));
        const Vector3 before = car->transform().position();
        KeyEvent(engine::input::Key::UpArrow, true);
        Seconds(1);
        // The key is released again so that the next case does not begin with the throttle held.
        KeyEvent(engine::input::Key::UpArrow, false);
        EXPECT_GT(glm::distance(car->transform().position(), before), 1.f) << "the level plays on";
    }
}

// The square is 400 m round, so a spacing of 8 m gives about 50 points before the corners are cut,
// and more than 40 must remain.
TEST(IntruderRouteTest, TheRouteIsFilledInEveryFewMetresAndRoundedAtItsCorners) {
    const std::vector<Vector3> square = {{0, 0, 0}, {0, 0, 100}, {100, 0, 100}, {100, 0, 0}};
    const auto pts = IntruderMissionController::Waypoints(square, 9, 8);
    ASSERT_GT(pts.size(), 40u);
    float longest = 0, farthestFromCorner = 1e9f;
    // The modulo pairs the last point with the first, which puts the closing leg under the same
    // limit of 10 m. The second value keeps the smallest distance from a point to the corner at
    // (100, 0, 100).
    for (size_t k = 0; k < pts.size(); ++k) {
        longest = std::max(longest, glm::distance(pts[k], pts[(k + 1) % pts.size()]));
        farthestFromCorner = std::min(farthestFromCorner, glm::distance(pts[k], square[2]));
    }
    EXPECT_LE(longest, 8 * 1.25f) << "no gap much longer than the spacing, the closing leg included";
    EXPECT_GT(farthestFromCorner, 2.f) << "corners are cut, not driven into";
    // Three corners with two in the same place leave two distinct ones, and no loop can be made of
    // them.
    EXPECT_TRUE(IntruderMissionController::Waypoints({{0, 0, 0}, {0, 0, 0}, {5, 0, 0}}, 9, 8).empty());
}

// A mission that ends at its start point shows its prompt under the result panel: Return closes
// the panel and leaves START alone.
TEST_F(FreeRideTest, WithAPromptUnderAResultPanelReturnPressesOnlyClose) {
    // Both buttons answer to the same key, and the higher priority takes the press: CLOSE with 1
    // before START with 0.
    Load();
    int starts = 0, closes = 0;
    // The helper returns the subscription, which the test keeps in a local until its end. The
    // counters are captured by reference, so they have to outlive it.
    auto button = [&](const char* name, int priority, int& count) {
        GameObject* go = e.CreateGameObject(name);
        auto* b = go->AddComponent<engine::ui::Button>();
        auto* key = go->AddComponent<MissionButtonKey>();
        key->priority = priority;
        return b->onClick.Subscribe([&count] { ++count; });
    };
    auto startSub = button("START", 0, starts);
    auto closeSub = button("CLOSE", 1, closes);
    Frames(1);
    Tap(engine::input::Key::Return);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(starts, 0);
    // The destroyed button gets a frame to go before the key is tapped again; after that START has
    // no rival.
    e.Destroy(e.Find("CLOSE"));
    Frames(1);
    Tap(engine::input::Key::Return);
    EXPECT_EQ(starts, 1) << "alone, the prompt answers";
}
