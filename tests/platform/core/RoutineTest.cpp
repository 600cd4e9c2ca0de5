// Frame-stepped routines: the wait kinds, time scales, and stopping with their object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"

using namespace engine;

namespace {

struct Host : Behaviour {};

// The engine has to come before host: members are built in declaration order, and host's
// initializer calls into the engine.
struct RoutineTest : ::testing::Test {
    Engine engine;
    Host* host = engine.CreateGameObject("Host")->AddComponent<Host>();
};

// The counter is taken by reference and written after the wait, so it must outlive the routine; s
// is copied into the coroutine frame.
Routine WaitScaled(float s, int& done) {
    co_await WaitForSeconds{s};
    ++done;
}
// Counts before it waits, so the number runs one ahead of the frames stepped: 1 right after
// StartRoutine, 2 after one Step.
Routine CountFrames(int& ticks) {
    while (true) {
        ++ticks;
        co_await NextFrame{};
    }
}
Routine WaitReal(float s, int& done) {
    co_await WaitForSecondsRealtime{s};
    ++done;
}

TEST_F(RoutineTest, ScaledVersusRealTimeAtTimeScales) {
    struct Case {
        float timeScale;
        bool scaledDone;  // after 2 real seconds, waiting 1 second
        bool realDone;
    };
    // Two real seconds at scale 1e-9 come to 2e-9 scaled seconds, far short of the 1 second waited
    // for. The realtime wait must end in all three cases, even at scale 0.
    for (const Case c : {Case{1.f, true, true}, Case{1e-9f, false, true}, Case{0.f, false, true}}) {
        Engine e;
        auto* h = e.CreateGameObject("H")->AddComponent<Host>();
        e.time().timeScale = c.timeScale;
        int scaled = 0, real = 0;
        h->StartRoutine(WaitScaled(1.f, scaled));
        h->StartRoutine(WaitReal(1.f, real));
        for (int i = 0; i < 100; ++i) e.Step(0.02);
        EXPECT_EQ(scaled == 1, c.scaledDone) << "time scale " << c.timeScale;
        EXPECT_EQ(real == 1, c.realDone) << "time scale " << c.timeScale;
    }
}

TEST_F(RoutineTest, ScaledWaitResumesOnTheFrameItElapses) {
    int done = 0;
    host->StartRoutine(WaitScaled(0.1f, done));
    // Four steps of 0.025 add up to the 0.1 s on the fourth, so a wait that resumed one frame late
    // would leave done at 0. Three steps, below, reach 0.075 and must not be enough.
    for (int i = 0; i < 4; ++i) engine.Step(0.025);
    EXPECT_EQ(done, 1);
    int late = 0;
    host->StartRoutine(WaitScaled(0.1f, late));
    for (int i = 0; i < 3; ++i) engine.Step(0.025);
    EXPECT_EQ(late, 0);
}

TEST_F(RoutineTest, RunsSynchronouslyToFirstWaitThenOncePerFrame) {
    std::vector<int64_t> frames;
    // The lambda is kept in a variable because a coroutine lambda reaches its captures through the
    // closure object, which has to outlive the routine.
    auto routine = [&]() -> Routine {
        for (int i = 0; i < 3; ++i) {
            frames.push_back(engine.time().frameCount);
            co_await NextFrame{};
        }
    };
    host->StartRoutine(routine());
    EXPECT_EQ(frames, (std::vector<int64_t>{0}));
    engine.Step(0.016);
    engine.Step(0.016);
    // The third step resumes the routine after its last wait; the loop ends without another entry,
    // and the finished routine leaves the engine's count.
    engine.Step(0.016);
    EXPECT_EQ(frames, (std::vector<int64_t>{0, 1, 2}));
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(RoutineTest, WaitUntilChildRoutinesEndOfFrameAndFixedStep) {
    bool flag = false;
    std::vector<std::string> log;
    auto child = [&]() -> Routine {
        co_await NextFrame{};
        log.push_back("child");
    };
    auto parent = [&]() -> Routine {
        co_await WaitUntil{[&] { return flag; }};
        log.push_back("until");
        // The parent stays suspended until the child has run to its end, so "child" is logged
        // before "after child".
        co_await child();
        log.push_back("after child");
        co_await WaitForEndOfFrame{};
        log.push_back("end of frame");
        co_await WaitForFixedUpdate{};
        log.push_back("fixed");
    };
    host->StartRoutine(parent());
    engine.Step(0.01);
    EXPECT_TRUE(log.empty());
    flag = true;
    for (int i = 0; i < 6; ++i) engine.Step(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"until", "child", "after child", "end of frame", "fixed"}));
}

TEST_F(RoutineTest, StopsWhenObjectIsDeactivatedOrDestroyed) {
    int ticks = 0;
    auto forever = [&] { return CountFrames(ticks); };
    host->StartRoutine(forever());
    engine.Step(0.01);
    host->gameObject().SetActive(false);
    const int atStop = ticks;
    engine.Step(0.01);
    engine.Step(0.01);
    EXPECT_EQ(ticks, atStop);
    host->gameObject().SetActive(true);
    host->StartRoutine(forever());
    engine.Destroy(&host->gameObject());
    engine.Step(0.01);
    // Read after one more step, which leaves open whether the routine still ticks in the step that
    // follows Destroy; from then on the count must stand still.
    const int atDestroy = ticks;
    engine.Step(0.01);
    EXPECT_EQ(ticks, atDestroy);
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(RoutineTest, DisablingTheBehaviourDoesNotStopItsRoutines) {
    int ticks = 0;
    auto forever = [&] { return CountFrames(ticks); };
    host->StartRoutine(forever());
    host->SetEnabled(false);
    engine.Step(0.01);
    engine.Step(0.01);
    EXPECT_EQ(ticks, 3);
}

TEST_F(RoutineTest, StopRoutineById) {
    int ticks = 0;
    auto forever = [&] { return CountFrames(ticks); };
    RoutineId id = host->StartRoutine(forever());
    engine.Step(0.01);
    host->StopRoutine(id);
    engine.Step(0.01);
    EXPECT_EQ(ticks, 2);
}

TEST_F(RoutineTest, RoutinesOnOneHostResumeInStartOrderAndOneStartedInsideWaitsForTheNextFrame) {
    std::vector<std::string> log;
    auto note = [&](const char* name) { log.push_back(name + std::to_string(engine.time().frameCount)); };
    auto simple = [&](const char* name) -> Routine {
        for (int i = 0; i < 3; ++i) {
            note(name);
            co_await NextFrame{};
        }
    };
    auto starter = [&]() -> Routine {
        note("B");
        co_await NextFrame{};
        note("B");
        host->StartRoutine(simple("D"));  // runs to its first wait here, then with the others
        co_await NextFrame{};
        note("B");
    };
    host->StartRoutine(simple("A"));
    host->StartRoutine(starter());
    host->StartRoutine(simple("C"));
    EXPECT_EQ(log, (std::vector<std::string>{"A0", "B0", "C0"})) << "each runs at once to its first wait";
    log.clear();
    engine.Step(0.016);
    // D is started while B is being resumed, so its first note lands between B and C. From the
    // next frame on it comes after C, in start order.
    EXPECT_EQ(log, (std::vector<std::string>{"A1", "B1", "D1", "C1"}));
    log.clear();
    engine.Step(0.016);
    EXPECT_EQ(log, (std::vector<std::string>{"A2", "B2", "C2", "D2"}));
    log.clear();
    engine.Step(0.016);
    // A and C resume from their third wait and end without a note. D began a frame later, so its
    // third and last note falls here.
    EXPECT_EQ(log, (std::vector<std::string>{"D3"}));
}

}  // namespace
