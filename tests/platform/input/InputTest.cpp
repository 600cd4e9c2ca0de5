/*
 * Checks input from raw events to what a game reads in a frame. Events are injected or come from a
 * timed text script, and are applied to an Input state between one BeginFrame and the next.
 * BeginFrame ends the previous frame's edges and movement but keeps what is held, so each test
 * calls it before applying events. The last test runs the whole path, with Engine::Step driving
 * the subsystem.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"

using namespace engine;
using namespace engine::input;
using T = InputEvent::Type;

TEST(InputState, KeyAndButtonEdgesLastOneFrame) {
    Input in;
    in.BeginFrame();
    in.Apply(InputEvent::KeyDownEvent(Key::Escape));
    // No button is named, and the event counts as button 0.
    in.Apply(InputEvent::Pointer(T::PointerDown, {10, 20}));
    EXPECT_TRUE(in.GetKeyDown(Key::Escape));
    EXPECT_TRUE(in.backPressed());
    EXPECT_TRUE(in.GetKey(Key::Escape));
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    in.BeginFrame();
    EXPECT_FALSE(in.GetKeyDown(Key::Escape));
    EXPECT_TRUE(in.GetKey(Key::Escape));
    EXPECT_FALSE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButton(0));
    in.Apply(InputEvent::KeyUpEvent(Key::Escape));
    in.Apply(InputEvent::KeyUpEvent(Key::Escape));  // a repeated release is not a second edge
    EXPECT_TRUE(in.GetKeyUp(Key::Escape));
    EXPECT_FALSE(in.GetKey(Key::Escape));
    // Down and up inside one frame: both edges are seen.
    in.BeginFrame();
    // The button is still held from the first frame, so this release comes first, then a full
    // press and release. The down edge must survive although the button ends the frame up.
    in.Apply(InputEvent::Pointer(T::PointerUp, {10, 20}));
    in.Apply(InputEvent::Pointer(T::PointerDown, {10, 20}));
    in.Apply(InputEvent::Pointer(T::PointerUp, {10, 20}));
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_FALSE(in.GetMouseButton(0));
}

TEST(InputState, MouseActsAsOneTouchWithPhasesAndDeltas) {
    Input in;
    in.BeginFrame();
    in.Apply(InputEvent::Pointer(T::PointerDown, {100, 100}));
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.GetTouch(0).fingerId, 0);
    in.BeginFrame();
    // A held touch that has not moved in the new frame turns from Began to Stationary.
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    in.Apply(InputEvent::Pointer(T::PointerMove, {110, 95}));
    in.Apply(InputEvent::Pointer(T::PointerMove, {120, 90}));
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    // Moves within a frame add up: (100,100) to (110,95) to (120,90) gives (20,-10), not just the
    // last step of (10,-5).
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2(20, -10));
    EXPECT_EQ(in.mouseDelta(), Vector2(20, -10));
    in.BeginFrame();
    in.Apply(InputEvent::Pointer(T::PointerUp, {120, 90}));
    // An ended touch can still be read in the frame of its release; the next BeginFrame removes
    // it.
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    in.BeginFrame();
    EXPECT_EQ(in.touchCount(), 0);
    // Moving the mouse with no button held makes no touch.
    in.Apply(InputEvent::Pointer(T::PointerMove, {50, 50}));
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputState, FirstFingerDrivesThePointerOthersDoNot) {
    Input in;
    in.BeginFrame();
    // Finger 3 comes down first and so becomes the pointer. The ids are arbitrary and need not
    // start at 0.
    in.Apply(InputEvent::TouchEvent(T::TouchDown, 3, {10, 10}));
    in.Apply(InputEvent::TouchEvent(T::TouchDown, 4, {300, 300}));
    EXPECT_EQ(in.touchCount(), 2);  // real fingers, no extra emulated touch from the pointer
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_EQ(in.mousePosition(), Vector2(10, 10));
    in.BeginFrame();
    // Finger 4 moves, but the pointer stays at finger 3's (10,10).
    in.Apply(InputEvent::TouchEvent(T::TouchMove, 4, {310, 300}));
    EXPECT_EQ(in.mousePosition(), Vector2(10, 10));
    in.Apply(InputEvent::TouchEvent(T::TouchUp, 3, {12, 10}));
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    ASSERT_NE(in.FindTouch(4), nullptr);
    EXPECT_EQ(in.FindTouch(4)->deltaPosition, Vector2(10, 0));
    // Unknown fingers are ignored rather than invented.
    in.Apply(InputEvent::TouchEvent(T::TouchMove, 99, {0, 0}));
    // Finger 3 has ended and is dropped here. Finger 4 remains, and the move of finger 99 added
    // nothing, so one touch is left.
    in.BeginFrame();
    EXPECT_EQ(in.touchCount(), 1);
}

TEST(InputScript, ParsesTimedEventsAndFlipsTopLeftCoordinates) {
    ScopedLogCapture log;
    // A plain number is a time in seconds and an f prefix a frame number. The coords line affects
    // the lines after it, so the same 100 20 is read in two ways.
    const char* text =
        "# sample\n"
        "0.5 key down Escape\n"
        "1 pointer down 100 20\n"
        "coords bottom-left\n"
        "1 touch move 2 100 20\n"
        "f10 click 5 5 right\n"
        "2 text Hello  world\n"
        "3 tilt 0.25 0 -1\n"
        "4 pad axis LeftX 0.5\n";
    InputScript s = InputScript::Parse(text, "t.script");
    EXPECT_EQ(s.errorCount(), 0u);
    std::vector<InputEvent> out;
    s.Poll(0.4, 1, 720, out);
    EXPECT_TRUE(out.empty());
    // Poll adds all events that have come due to out. Here those are the ones at 0.5 and the two
    // at 1, with the earliest first.
    s.Poll(1.0, 2, 720, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].type, T::KeyDown);
    EXPECT_EQ(out[0].key, Key::Escape);
    // Written as 20 from the top of a 720 high window, which is 720 - 20 = 700 from the bottom.
    EXPECT_EQ(out[1].position, Vector2(100, 700));  // from the top edge
    EXPECT_EQ(out[2].position, Vector2(100, 20));   // bottom-left as written
    EXPECT_EQ(out[2].id, 2);
    out.clear();
    s.Poll(1.1, 10, 720, out);  // the click's down; its up comes one poll later
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, T::PointerDown);
    EXPECT_EQ(out[0].button, MouseButton::Right);
    out.clear();
    // The delayed release from the click comes first, then the events at 2, 3 and 4, which makes
    // four.
    s.Poll(5.0, 11, 720, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].type, T::PointerUp);
    // The double space is kept: the text is the rest of the line, not words joined again.
    EXPECT_EQ(out[1].text, "Hello  world");
    EXPECT_EQ(out[2].vector, Vector3(0.25f, 0, -1));
    EXPECT_EQ(out[3].value, 0.5f);
    EXPECT_TRUE(s.finished());
}

TEST(InputScript, MalformedLinesAreLoggedAndSkipped) {
    ScopedLogCapture log;
    const char* bad[] = {
        "x key down A",
        "1 key down NoSuchKey",
        "1 pointer down 10",
        "1 touch down -1 0 0",
        "1 tilt a b c",
        "1 explode",
        "-2 quit",
        "f 1 quit",
        "1 pointer down nan 3",
        "1 pointer down 1e39 3",  // beyond float: would have become infinity
        "1 tilt 0 0 -1e39",
        "1 pad axis LeftX 1e300",
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        std::string text = std::string("0 key down A\n") + line + "\n2 quit\n";
        InputScript s = InputScript::Parse(text, "bad.script");
        EXPECT_EQ(s.errorCount(), 1u);
        EXPECT_EQ(s.entries().size(), 2u);
    }
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, std::string("bad.script:2: unknown key: 1 key down NoSuchKey")));
    InputScript s;
    EXPECT_FALSE(InputScript::Load("/nonexistent/input.script", s));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Input script not found: /nonexistent/input.script"));
}

TEST(InputSystem, InjectedAndScriptedEventsReachTheFrameAndTiltIsEmulated) {
    ScopedLogCapture log;
    Engine engine;
    auto sys = std::make_shared<InputSystem>(engine);
    engine.RegisterSubsystem(sys);
    sys->SetScript(InputScript::Parse("f5 quit\n"));  // frames count from 1
    EXPECT_EQ(&InputSystem::Of(engine), &sys->state());

    sys->Inject(InputEvent::KeyDownEvent(Key::RightArrow));
    engine.Step(0.1);
    // The reference stays valid over the steps below and shows the state of the latest frame.
    const Input& in = InputSystem::Of(engine);
    EXPECT_TRUE(in.GetKeyDown(Key::RightArrow));
    EXPECT_NEAR(in.acceleration().x, 0.25f, 1e-4);  // 2.5 g/s for 0.1 s
    engine.Step(0.5);
    // Another 0.5 s at 2.5 g/s would bring 0.25 to 1.5, so the cap of 0.6 applies.
    EXPECT_NEAR(in.acceleration().x, 0.6f, 1e-4);  // held at the emulated maximum
    sys->Inject(InputEvent::KeyUpEvent(Key::RightArrow));
    sys->Inject(InputEvent::TiltEvent({-0.1f, 0, -1}));
    engine.Step(0.1);
    EXPECT_FLOAT_EQ(in.acceleration().x, -0.1f);  // a real sensor wins over the emulation
    EXPECT_FALSE(engine.quitRequested());
    // The steps so far were frames 1 to 3. These two are frames 4 and 5, and the scripted quit is
    // due on the fifth.
    engine.Step(0.1);
    engine.Step(0.1);
    EXPECT_TRUE(engine.quitRequested());

    Engine bare;
    EXPECT_EQ(InputSystem::Of(bare).touchCount(), 0);  // no subsystem: an idle state
}
