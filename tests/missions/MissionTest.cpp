// The mission framework and the delivery controller on a bare scene: flags and the objects they
// show, the start prompt, the messages, the delivery's timer, its end states and its return.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <string>
#include <vector>

#include "missions/CoroutineHost.h"
#include "missions/ExpandingMessages.h"
#include "missions/FloatingMessages.h"
#include "missions/FreightMissionController.h"
#include "missions/Mission.h"
#include "missions/MissionPointer.h"
#include "missions/MissionScreen.h"
#include "missions/TriggeredObject.h"
#include "environment/BillboardObject.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

using engine::GameObject;

namespace {
class RecordingMission : public Mission {
  public:
    std::vector<std::string> calls;
    // The end of a mission is protected in the base class, and this opens it to the tests. They
    // need a finished mission, not a particular result.
    void End() { OnMissionEnd(MissionResult::FAILURE); }

  protected:
    void OnMissionUpdate() override { calls.push_back("update"); }
    void OnMissionReset() override { calls.push_back("reset"); }
    void OnMissionStart() override { calls.push_back("start"); }
};
}  // namespace

// Each test gets its own engine with nothing in it, and time advances in frames of 0.02 s.
// Colliders, panels and triggers are there only if the test creates them.
class MissionTest : public ::testing::Test {
  protected:
    void Frames(int n) { e.RunFrames(n, 0.02); }
    engine::Engine e;
};

TEST_F(MissionTest, TheActiveFlagShowsAndHidesItsTwoListsOfObjects) {
    GameObject* shown = e.CreateGameObject("WhileActive");
    GameObject* hidden = e.CreateGameObject("WhileInactive");
    GameObject* host = e.CreateGameObject("Mission");
    // The host is inactive while the component is added, so the two lists are filled before the
    // mission wakes and applies them.
    host->SetActive(false);
    auto* m = host->AddComponent<RecordingMission>();
    m->objectsToActivate = {shown};
    m->objectToDisable = {hidden};
    host->SetActive(true);  // wake-up puts the objects in the inactive state
    EXPECT_FALSE(shown->activeSelf());
    EXPECT_TRUE(hidden->activeSelf());
    EXPECT_FALSE(m->IsActive());

    m->StartMission();
    EXPECT_TRUE(m->IsActive());
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_FALSE(hidden->activeSelf());
    // The list holds exactly one entry: waking up arranged the objects without calling the reset
    // hook, and no frame has run that could add an update.
    EXPECT_EQ(m->calls, (std::vector<std::string>{"start"}));

    m->calls.clear();
    m->SetMissionActive(false);
    EXPECT_FALSE(shown->activeSelf());
    EXPECT_TRUE(hidden->activeSelf());
    EXPECT_EQ(m->calls, (std::vector<std::string>{"reset"})) << "deactivating resets once";
}

// The steps build on one another and their order matters: the third needs the mission started by
// the second, and the fourth restarts what the third ended.
TEST_F(MissionTest, UpdatesRunOnlyWhileActiveAndUnfinished) {
    auto* m = e.CreateGameObject("Mission")->AddComponent<RecordingMission>();
    struct Step {
        const char* what;
        std::function<void()> act;
        bool updates;
    } steps[] = {
        {"inactive", [] {}, false},
        {"started", [&] { m->StartMission(); }, true},
        {"finished but active", [&] { m->End(); }, false},
        {"restarted", [&] { m->RestartMission(); }, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // The record is cleared after the action, so that updates from the step before are not
        // counted for this one.
        m->calls.clear();
        Frames(2);
        const bool updated = std::count(m->calls.begin(), m->calls.end(), "update") > 0;
        EXPECT_EQ(updated, s.updates);
    }
    EXPECT_TRUE(m->IsActive());
    EXPECT_FALSE(m->finished());
}

// The mission is ended first, so the restart has a finished flag to clear as well as hooks to
// call.
TEST_F(MissionTest, RestartResetsBeforeItStarts) {
    auto* m = e.CreateGameObject("Mission")->AddComponent<RecordingMission>();
    m->StartMission();
    m->End();
    m->calls.clear();
    m->RestartMission();
    EXPECT_EQ(m->calls, (std::vector<std::string>{"reset", "start"}));
    EXPECT_FALSE(m->finished());
}

TEST_F(MissionTest, AMissionsScreenIsOnOnlyWhileOneOfItsPanelsShows) {
    GameObject* mission = e.CreateGameObject("Mission");
    // This child has no canvas and comes before the screen, so taking simply the first child would
    // pick the wrong object.
    e.CreateGameObject("StartPoint", &mission->transform());
    GameObject* screen = e.CreateGameObject("Screen", &mission->transform());
    screen->AddComponent<engine::ui::Canvas>();
    GameObject* prompt = e.CreateGameObject("Prompt", &screen->transform());
    GameObject* result = e.CreateGameObject("Result", &screen->transform());
    prompt->SetActive(false);
    result->SetActive(false);
    // The component sits on the mission and not on the screen it switches, since it has to keep
    // running while the screen is off in order to turn it on again.
    auto* follow = mission->AddComponent<MissionScreen>();
    Frames(1);
    EXPECT_EQ(follow->screen.get(), screen) << "the child with the canvas";
    EXPECT_FALSE(screen->activeSelf()) << "nothing to show";
    prompt->SetActive(true);
    Frames(1);
    EXPECT_TRUE(screen->activeSelf());
    result->SetActive(true);
    prompt->SetActive(false);
    Frames(1);
    EXPECT_TRUE(screen->activeSelf()) << "one panel is enough";
    result->SetActive(false);
    Frames(1);
    EXPECT_FALSE(screen->activeSelf());
}

// The trigger calls are made directly, without physics, so the order in which the cars enter and
// leave is fixed.
TEST_F(MissionTest, TheStartPromptShowsWhileATaggedObjectIsInside) {
    GameObject* prompt = e.CreateGameObject("Prompt");
    GameObject* zone = e.CreateGameObject("StartPoint");
    auto* t = zone->AddComponent<TriggeredObject>();
    t->triggeredObjects = {prompt};
    Frames(1);
    EXPECT_FALSE(prompt->activeSelf()) << "hidden at start";

    GameObject* player = e.CreateGameObject("Car");
    player->SetTag("Player");
    GameObject* second = e.CreateGameObject("OtherPlayerCar");
    second->SetTag("Player");
    GameObject* traffic = e.CreateGameObject("Traffic");
    auto* pc = player->AddComponent<engine::BoxCollider>();
    auto* sc = second->AddComponent<engine::BoxCollider>();
    auto* tc = traffic->AddComponent<engine::BoxCollider>();

    t->OnTriggerEnter(*tc);
    EXPECT_FALSE(prompt->activeSelf()) << "untagged objects are ignored";
    t->OnTriggerEnter(*pc);
    EXPECT_TRUE(prompt->activeSelf());
    // Two tagged cars are inside now. The prompt keeps no count of them, which the exit of the
    // first one shows below.
    t->OnTriggerEnter(*sc);
    t->OnTriggerExit(*tc);
    EXPECT_TRUE(prompt->activeSelf());
    t->OnTriggerExit(*pc);
    EXPECT_FALSE(prompt->activeSelf()) << "the first tagged object out hides it, as designed";

    t->OnTriggerEnter(*pc);
    t->SetEnabled(false);
    EXPECT_FALSE(prompt->activeSelf()) << "disabling hides";
}

TEST_F(MissionTest, MessagesAnimateForTheirLifeTimeThenRemoveThemselves) {
    GameObject* floating = e.CreateGameObject("Floating");
    // A position away from zero is set on purpose, to show that the message replaces it with its
    // own start.
    floating->transform().SetLocalPosition({5, 7, 0});
    auto* ft = floating->AddComponent<engine::ui::Text>();
    floating->AddComponent<FloatingMessages>();
    GameObject* growing = e.CreateGameObject("Growing");
    auto* gt = growing->AddComponent<engine::ui::Text>();
    auto* grow = growing->AddComponent<ExpandingMessages>();
    grow->color = {1, 0, 0, 1};
    // These references turn false once their objects are destroyed, which makes them usable for
    // the check at the end, where the plain pointers would dangle.
    engine::Ref<GameObject> f(floating), g(growing);

    // After 25 frames, 0.5 s, the floating text has risen about 50 units at 100 a second. Its
    // alpha is 1 - 0.5 = 0.5, and the growing one's is 1 - 0.5 * 0.5 = 0.75.
    Frames(25);  // half a second
    ASSERT_TRUE(f && g);
    EXPECT_NEAR(floating->transform().localPosition().x, 0, 1e-4f) << "starts at the origin";
    EXPECT_NEAR(floating->transform().localPosition().y, 100 * 0.5f, 3.f);
    EXPECT_NEAR(ft->color.a, 0.5f, 0.05f) << "a floating message fades at 1 a second";
    EXPECT_NEAR(gt->color.a, 0.75f, 0.05f) << "a growing one at 0.5 a second";
    EXPECT_FLOAT_EQ(gt->color.r, 1);
    EXPECT_FLOAT_EQ(gt->color.g, 0);
    EXPECT_GT(growing->transform().localScale().x, 45.f);
    // At 75 frames, 1.5 s, the faster fade would stand at -0.5 if it were not held at zero.
    Frames(50);
    EXPECT_GE(ft->color.a, 0.f) << "never below transparent";
    ASSERT_TRUE(f && g) << "still there before two seconds";
    // The total is now 102 frames, or 2.04 s, just past the life time of two seconds.
    Frames(27);
    EXPECT_FALSE(f) << "gone after two seconds";
    EXPECT_FALSE(g);
}

// ---- the delivery ------------------------------------------------------------------------------

class FreightTest : public MissionTest {
  protected:
    // The delivery is assembled below a root that carries the coroutine host, while the mission
    // has an object of its own. The mission can therefore switch itself off and the wait for its
    // return still runs on the root. The two flags leave out the host or the destination.
    void Build(bool withHost = true, bool withDestination = true) {
        root = e.CreateGameObject("Missions");
        if (withHost) root->AddComponent<CoroutineHost>();
        start = e.CreateGameObject("StartPoint", &root->transform());
        end = withDestination ? e.CreateGameObject("Destination", &root->transform()) : nullptr;
        GameObject* go = e.CreateGameObject("FreightMission", &root->transform());
        // The mission stays inactive until its references are set, because it checks the
        // destination and hides its panels when it wakes.
        go->SetActive(false);
        m = go->AddComponent<FreightMissionController>();
        for (GameObject** p : {&missionUI, &successUI, &failUI, &indicator}) *p = e.CreateGameObject("Ui", &go->transform());
        timer = e.CreateGameObject("Timer", &missionUI->transform())->AddComponent<engine::ui::Text>();
        m->startTrigger = start;
        m->endTrigger = end;
        m->missionUI = missionUI;
        m->successUI = successUI;
        m->failUI = failUI;
        m->targetIndicator = indicator;
        m->timerText = timer;
        go->SetActive(true);
        Frames(1);
    }
    // Times are rounded to whole frames of 0.02 s, so 2.9 s is 145 frames.
    void Seconds(float s) { Frames(static_cast<int>(s * 50 + 0.5f)); }
    GameObject *root = nullptr, *start = nullptr, *end = nullptr;
    GameObject *missionUI = nullptr, *successUI = nullptr, *failUI = nullptr, *indicator = nullptr;
    engine::ui::Text* timer = nullptr;
    FreightMissionController* m = nullptr;
};

TEST_F(FreightTest, WaitingThenDeliveringShowsTheRightObjects) {
    Build();
    EXPECT_TRUE(start->activeSelf());
    for (GameObject* go : {end, missionUI, successUI, failUI, indicator}) EXPECT_FALSE(go->activeSelf()) << go->name();
    m->OnMissionStart();
    EXPECT_TRUE(m->isStarted);
    EXPECT_FLOAT_EQ(m->timer, 60);
    EXPECT_FALSE(start->activeSelf());
    for (GameObject* go : {end, missionUI, indicator}) EXPECT_TRUE(go->activeSelf()) << go->name();
    Frames(1);
    // One frame has already passed and 59.98 s are left, which one decimal rounds to 60.0.
    EXPECT_EQ(timer->text, "60.0 sec");
}

// The two middle cases close in on the threshold of 10 s: after 49.8 s there are 10.2 left and the
// text is white, after 50.2 s there are 9.8 left and it is red.
TEST_F(FreightTest, TheTimerTurnsRedAtTheThreshold) {
    struct Case {
        float elapsed;
        bool red;
    } cases[] = {{0.1f, false}, {49.8f, false}, {50.2f, true}, {59.f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        // Building again adds another mission to the same engine, and the fixture's fields then
        // point to the newest one.
        Build();
        m->OnMissionStart();
        Seconds(c.elapsed);
        EXPECT_NEAR(m->timer, 60 - c.elapsed, 0.03f);
        const engine::Color want = c.red ? engine::Color(1, 0, 0, 1) : engine::Color(1, 1, 1, 1);
        EXPECT_EQ(timer->color, want);
    }
}

TEST_F(FreightTest, RunningOutOfTimeFailsAndShowsTheStartPointAgain) {
    Build();
    // The time is changed before the start, which copies it into the timer.
    m->missionTime = 3;
    m->OnMissionStart();
    Seconds(2.9f);
    EXPECT_FALSE(failUI->activeSelf());
    // 2.9 s and 0.2 s make 3.1 s, so the end falls between the two groups of checks.
    Seconds(0.2f);
    EXPECT_FALSE(m->isStarted);
    EXPECT_TRUE(failUI->activeSelf());
    EXPECT_FALSE(successUI->activeSelf());
    EXPECT_FALSE(missionUI->activeSelf());
    EXPECT_FALSE(end->activeSelf()) << "the destination can no longer be reached";
    EXPECT_FALSE(indicator->activeSelf());
    EXPECT_TRUE(start->activeSelf());
}

TEST_F(FreightTest, ClosingThePanelTakesTheMissionAwayUntilTheDelayHasPassed) {
    Build();
    m->OnMissionStart();
    m->OnMissionSuccess();
    ASSERT_TRUE(successUI->activeSelf());
    m->OnMakeMissionInactive();
    EXPECT_FALSE(m->gameObject().activeSelf());
    EXPECT_FALSE(successUI->activeSelf());
    Seconds(119);
    EXPECT_FALSE(m->gameObject().activeSelf()) << "still away";
    // 119 s and 2 s put the checks on either side of the 120 s delay.
    Seconds(2);
    EXPECT_TRUE(m->gameObject().activeSelf()) << "back after 120 s";
    for (GameObject* go : {end, missionUI, successUI, failUI, indicator}) EXPECT_FALSE(go->activeSelf()) << go->name();

    // Paused (time scale near zero) the return waits.
    m->OnMakeMissionInactive();
    // At this scale 200 s of frames are worth 0.02 s of game time, far short of the delay.
    e.time().timeScale = 1e-4f;
    Seconds(200);
    EXPECT_FALSE(m->gameObject().activeSelf());
}

// The wait of 130 s is longer than the delay, so a mission that was going to return would have
// done so. The message must appear exactly once.
TEST_F(FreightTest, WithoutAHostTheMissionSaysSoAndStaysAway) {
    engine::ScopedLogCapture log;
    Build(false);
    m->OnMakeMissionInactive();
    Seconds(130);
    EXPECT_FALSE(m->gameObject().activeSelf());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, FreightMissionController::kNoHost), 1u);
}

TEST_F(FreightTest, WithoutADestinationTheMissionLogsAndNeverStarts) {
    // The capture is opened before Build, because the missing destination is reported while the
    // mission is being set up there.
    engine::ScopedLogCapture log;
    Build(true, false);
    bool logged = false;
    for (const auto& entry : log.Entries())
        logged |= entry.level == engine::LogLevel::Error && entry.message.find("has no destination") != std::string::npos;
    EXPECT_TRUE(logged);
    m->OnMissionStart();
    Seconds(1);
    EXPECT_FALSE(m->isStarted);
    EXPECT_TRUE(start->activeSelf());
    EXPECT_FALSE(missionUI->activeSelf());
    EXPECT_FALSE(failUI->activeSelf());
}

// The pointer has no target of its own to set: it takes the one its arrow looks at, so arrow and
// distance can't disagree about the destination.
TEST_F(MissionTest, ThePointerRidesOverTheCarAndTurnsToTheTarget) {
    GameObject* car = e.CreateGameObject("Car");
    GameObject* target = e.CreateGameObject("Destination");
    target->transform().SetPosition({100, 0, 0});
    auto* text = e.CreateGameObject("Distance")->AddComponent<engine::ui::Text>();
    GameObject* pointerGo = e.CreateGameObject("Pointer");
    // It is kept inactive until the text and the arrow below it exist, since it looks for them
    // when it wakes.
    pointerGo->SetActive(false);
    auto* pointer = pointerGo->AddComponent<MissionPointer>();
    pointer->distanceText = text;
    auto* arrow = e.CreateGameObject("Arrow", &pointerGo->transform())->AddComponent<BillboardObject>();
    arrow->lookTransform = &target->transform();
    pointerGo->SetActive(true);
    ASSERT_EQ(pointer->target(), &target->transform());
    pointer->SetPlayer(&car->transform());

    struct Case {
        engine::Vector3 car;
        const char* reads;
    } cases[] = {
        {{0, 0, 0}, "100 m"},        {{100, 0, 499.6f}, "499 m"}, {{100, 0, -500}, "0.5 km"},
        {{100, 0, 1234}, "1.2 km"},  {{-1900, 0, 0}, "2.0 km"},
    };
    // The target is at (100, 0, 0). Metres are cut and not rounded, so 499.6 reads 499 m; from 500
    // on the text is in kilometres with one decimal, so 1234 reads 1.2 km. The last car is 1900 +
    // 100 = 2000 m away.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reads);
        car->transform().SetPosition(c.car);
        Frames(2);
        const engine::Vector3 at = pointerGo->transform().position();
        EXPECT_NEAR(glm::distance(at, c.car + engine::Vector3(0, pointer->height, 0)), 0, 1e-3f) << "over the car";
        EXPECT_EQ(text->text, c.reads);
        // Level to the target: the arrow's forward is the flat direction to it (the pointer rides high).
        const engine::Vector3 fwd = arrow->transform().forward();
        engine::Vector3 want = target->transform().position() - at;
        // Height is dropped from both directions before they are normalised. A dot product above
        // 0.999 allows an error of about 2.5 degrees.
        EXPECT_GT(glm::dot(glm::normalize(engine::Vector3(fwd.x, 0, fwd.z)), glm::normalize(engine::Vector3(want.x, 0, want.z))),
                  0.999f);
    }
}
