/*
 * Turns a SteeringWheel by injected pointer events or direct writes to wheelAngle, then checks the
 * angle it holds, the input derived from it, the turn of its image, its fade and its log line. The
 * fixture runs a real engine with input and UI, and an event takes effect when the next frame is
 * stepped. A released wheel loses 10 degrees a frame, so the number of frames stepped is part of
 * the expected values.
 */
#include <gtest/gtest.h>

#include "input/DebugInfo.h"
#include "input/SteeringWheel.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

using namespace engine;
using engine::input::InputEvent;
using T = InputEvent::Type;

namespace {

class WheelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        input = std::make_shared<input::InputSystem>(engine);
        engine.RegisterSubsystem(input);
        engine.RegisterSubsystem(std::make_shared<ui::UiSystem>(engine));
        GameObject* canvas = engine.CreateGameObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
        GameObject* img = engine.CreateGameObject("Wheel", &canvas->transform());
        img->AddComponent<ui::RectTransform>()->sizeDelta = {200, 200};
        image = img->AddComponent<ui::Image>();
        GameObject* ctrl = engine.CreateGameObject("Controls");
        // The object stays inactive until the image is assigned, so activation finds the wheel
        // already wired.
        ctrl->SetActive(false);
        wheel = ctrl->AddComponent<SteeringWheel>();
        wheel->steeringWheel = image;
        ctrl->SetActive(true);
        Frame();
    }
    void Frame() { engine.Step(1.0 / 60); }
    // One call is one event plus one whole frame, so a release already includes the first frame of
    // springing back.
    void Pointer(T type, Vector2 p) {
        input->Inject(InputEvent::Pointer(type, p));
        Frame();
    }
    // Folds a z rotation above 180 to its negative equal, so 270 reads as -90. The image's angle
    // has the opposite sign to wheelAngle.
    float ImageAngle() const {
        float z = image->transform().localEulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
    const Vector2 c{640, 360};  // the wheel's centre on screen

    Engine engine;
    std::shared_ptr<input::InputSystem> input;
    ui::Image* image = nullptr;
    SteeringWheel* wheel = nullptr;
};

}  // namespace

TEST_F(WheelTest, InputAndAngleRules) {
    // The input is the angle over 500, rounded to two decimals: 7.5 gives 0.015 and so 0.02, while
    // 2.5 gives 0.005 and so 0. The whole angle is rounded down instead: -0.5 becomes -1 and 7.5
    // becomes 7.
    struct Case {
        float angle;
        float input;
        int whole;
    } cases[] = {{250, 0.5f, 250}, {500, 1.f, 500}, {1.25f, 0.f, 1}, {-3, -0.01f, -3},
                 {-0.5f, 0.f, -1}, {2.5f, 0.f, 2},  {7.5f, 0.02f, 7}};  // halves go to the even neighbour
    for (const auto& k : cases) {
        wheel->wheelAngle = k.angle;
        EXPECT_FLOAT_EQ(wheel->GetInput(), k.input) << k.angle;
        EXPECT_EQ(wheel->GetAngle(), k.whole) << k.angle;
    }
    EXPECT_EQ(wheel->wheelCenter, c);
    EXPECT_FLOAT_EQ(wheel->canvasGroup->alpha, 0.5f);
}

TEST_F(WheelTest, ReleasedWheelReturnsByAFixedStepPerFrame) {
    wheel->wheelAngle = 25;
    Frame();
    EXPECT_FLOAT_EQ(wheel->wheelAngle, 15);
    EXPECT_NEAR(ImageAngle(), -15, 1e-3);
    Frame();
    EXPECT_FLOAT_EQ(wheel->wheelAngle, 5);
    Frame();
    // A full step from 5 would overshoot to -5, so the angle stops at 0.
    EXPECT_FLOAT_EQ(wheel->wheelAngle, 0);
    EXPECT_NEAR(ImageAngle(), -5, 1e-3);  // the image catches up one frame later
    Frame();
    EXPECT_NEAR(ImageAngle(), 0, 1e-3);
    // The step does not depend on the frame time.
    wheel->wheelAngle = -40;
    // Twelve times the usual frame still moves the angle by 10 degrees, here up towards zero.
    engine.Step(0.2);
    EXPECT_FLOAT_EQ(wheel->wheelAngle, -30);
}

TEST_F(WheelTest, FingerWindsTheWheelClockwiseAcrossTopAndBottomUpToTheLimit) {
    Pointer(T::PointerDown, c + Vector2(0, 100));  // top
    EXPECT_TRUE(wheel->isPressed());
    EXPECT_FLOAT_EQ(wheel->canvasGroup->alpha, 1.f);
    Pointer(T::PointerMove, c + Vector2(100, 0));  // right: a quarter turn clockwise
    EXPECT_NEAR(wheel->wheelAngle, 90, 1e-3);
    EXPECT_NEAR(ImageAngle(), -90, 1e-3);
    Pointer(T::PointerMove, c + Vector2(1, -100));  // bottom
    // Angles are measured from the top, 0 to 180 on either side. One unit beside the vertical at a
    // height of 100 is 0.573 degrees, so this point measures 179.427.
    EXPECT_NEAR(wheel->wheelAngle, 180 - 0.573f, 1e-2);
    Pointer(T::PointerMove, c + Vector2(-100, 0));  // left
    // The left point measures 90 again. On this side a shrinking measure winds further clockwise,
    // so the move adds 179.427 - 90 = 89.427.
    EXPECT_NEAR(wheel->wheelAngle, 270 - 2 * 0.573f, 1e-2);
    Pointer(T::PointerMove, c + Vector2(-1, 100));  // top again: nearly a full turn
    EXPECT_NEAR(wheel->wheelAngle, 360 - 3 * 0.573f, 1e-2);
    Pointer(T::PointerMove, c + Vector2(100, 0));
    Pointer(T::PointerMove, c + Vector2(1, -100));
    EXPECT_FLOAT_EQ(wheel->wheelAngle, 500);  // held at the limit
    EXPECT_FLOAT_EQ(wheel->GetInput(), 1.f);
    // Back anticlockwise a little.
    Pointer(T::PointerMove, c + Vector2(100, 0));
    // The excess above 500 was dropped, so turning back takes effect at once.
    EXPECT_NEAR(wheel->wheelAngle, 500 - 89.427f, 1e-2);
    Pointer(T::PointerUp, c + Vector2(100, 0));
    EXPECT_FALSE(wheel->isPressed());
    Frame();
    EXPECT_NEAR(wheel->wheelAngle, 500 - 89.427f - 20, 1e-2);  // springing back
    EXPECT_FLOAT_EQ(wheel->canvasGroup->alpha, 0.5f);
}

TEST_F(WheelTest, DeadZoneHoldsTheAngleAndTheNextStepStartsFromTheLastMeasured) {
    Pointer(T::PointerDown, c + Vector2(0, 100));
    Pointer(T::PointerMove, c + Vector2(100, 0));
    ASSERT_NEAR(wheel->wheelAngle, 90, 1e-3);
    Pointer(T::PointerMove, c + Vector2(3, -3));  // inside the 5-unit dead zone: angle 135 measured
    EXPECT_NEAR(wheel->wheelAngle, 90, 1e-3);
    // The point is 4.24 units from the centre. Its angle is stored although it is not applied;
    // otherwise leaving the zone at 135 would add 45 at once.
    EXPECT_NEAR(wheel->wheelTempAngle, 135, 1e-3);
    Pointer(T::PointerMove, c + Vector2(100, -100));  // out again at 135: no jump
    EXPECT_NEAR(wheel->wheelAngle, 90, 1e-3);
    Pointer(T::PointerMove, c + Vector2(1, -100));
    EXPECT_NEAR(wheel->wheelAngle, 90 + 45 - 0.573f, 1e-2);
}

TEST_F(WheelTest, PressWithoutDragStaysHeldUntilADragEnds) {
    wheel->wheelAngle = 30;
    Pointer(T::PointerDown, c + Vector2(50, 50));
    // With no move since the press, this release ends no drag, so the wheel stays pressed and does
    // not spring back.
    Pointer(T::PointerUp, c + Vector2(50, 50));
    Frame();
    EXPECT_TRUE(wheel->isPressed());
    EXPECT_FLOAT_EQ(wheel->wheelAngle, 30);
    EXPECT_FLOAT_EQ(wheel->canvasGroup->alpha, 1.f);
    // Not interactable: a held wheel keeps its angle even while the finger moves.
    wheel->Interactable = false;
    Pointer(T::PointerDown, c + Vector2(0, 100));
    Pointer(T::PointerMove, c + Vector2(100, 0));
    EXPECT_FLOAT_EQ(wheel->wheelAngle, 30);
    wheel->Interactable = true;
    Pointer(T::PointerUp, c + Vector2(100, 0));  // this release ends a drag
    EXPECT_FALSE(wheel->isPressed());
}

TEST_F(WheelTest, LogsItsStateAtDebugLevelOnlyAndDebugInfoShowsIt) {
    ScopedLogCapture log;
    GameObject* go = engine.CreateGameObject("Debug");
    go->SetActive(false);
    auto* text = go->AddComponent<ui::Text>();
    auto* info = go->AddComponent<DebugInfo>();
    info->debugText = text;
    info->steeringWheelController = wheel;
    go->SetActive(true);
    // At the default level the per-frame line is not written at all.
    wheel->wheelAngle = 260;
    Frame();
    EXPECT_TRUE(log.Entries().empty());
    // The text shows the angle after this frame's step back from 260, while the log line checked
    // below holds the 260 from before the step.
    EXPECT_EQ(text->text, "Input value: 0.5 Angle value: 250 Pressed: False");
    Log::SetMinLevel(LogLevel::Debug);
    wheel->wheelAngle = 260;
    Frame();
    EXPECT_TRUE(
        log.Contains(LogLevel::Debug, "Current input value: 0.5  Current angle value: 260 Is Pressed: False"));
    wheel->wheelAngle = -3;  // below one step: snaps to 0 in this frame
    Frame();
    // The level is set by a static call and not on this test's engine, so it is put back before
    // the checks.
    Log::SetMinLevel(LogLevel::Info);
    EXPECT_TRUE(
        log.Contains(LogLevel::Debug, "Current input value: 0.0  Current angle value: -3 Is Pressed: False"));
    EXPECT_EQ(text->text, "Input value: 0 Angle value: 0 Pressed: False");
}
