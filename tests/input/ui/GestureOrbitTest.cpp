/*
 * Feeds injected input events to the gesture detector and the orbiting camera, and steps an Engine
 * to check what they, and a component that mirrors a camera's projection, do with each frame. An
 * injected event takes effect in the next engine step, so the grouping of events into steps
 * decides which positions are compared with which. Gesture results arrive through subscriptions
 * that append to vectors, while the orbit and mirror results are read from public fields and
 * matrices. Objects are built inactive, wired up and then activated, so the references are in
 * place when the components come to life.
 */
#include <gtest/gtest.h>

#include "input/CameraInverter.h"
#include "input/GestureDetector.h"
#include "input/MouseOrbitImproved.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

#include <glm/gtc/matrix_transform.hpp>

using namespace engine;
using engine::input::InputEvent;
using T = InputEvent::Type;

namespace {

class GestureTest : public ::testing::Test {
  protected:
    // The object stays inactive here because Detector() still has to add the component and its
    // overlay. The Canvas sits on the same object, which makes an overlay created as its child a
    // descendant of a Canvas.
    void SetUp() override {
        input = std::make_shared<input::InputSystem>(engine);
        engine.RegisterSubsystem(input);
        engine.RegisterSubsystem(std::make_shared<ui::UiSystem>(engine));
        go = engine.CreateGameObject("Gestures");
        go->SetActive(false);
        go->AddComponent<ui::Canvas>();
    }
    // Call this once per test. The overlay is assigned before activation, and the handlers are
    // subscribed after it, so an event raised during activation would not be recorded. The
    // returned pointer belongs to the game object.
    Rk::GestureDetector* Detector(bool withOverlay) {
        auto* d = go->AddComponent<Rk::GestureDetector>();
        if (withOverlay) {
            // A 400 × 200 rectangle whose top-left corner is at (100, 500) on screen.
            GameObject* o = engine.CreateGameObject("Overlay", &go->transform());
            auto* rt = o->AddComponent<ui::RectTransform>();
            // With both anchors at the bottom-left corner and the pivot at the rectangle's own
            // top-left, the position is that corner's screen point. The area therefore spans x
            // from 100 to 500 and y from 300 to 500, with y pointing up.
            rt->anchorMin = rt->anchorMax = {0, 0};
            rt->pivot = {0, 1};
            rt->anchoredPosition = {100, 500};
            rt->sizeDelta = {400, 200};
            d->touchOverlay = rt;
        }
        go->SetActive(true);
        subs.push_back(d->onMove.Subscribe([this](Vector2 v) { moves.push_back(v); }));
        subs.push_back(d->onSwipe.Subscribe([this](Vector2 v) { swipes.push_back(v); }));
        subs.push_back(d->onZoom.Subscribe([this](float z) { zooms.push_back(z); }));
        return d;
    }
    // One event, one frame. When two events must fall into the same frame, the tests call Inject
    // for the first and Send for the last.
    void Send(InputEvent e) {
        input->Inject(e);
        engine.Step(1.0 / 60);
    }
    void Mouse(T t, Vector2 p) { Send(InputEvent::Pointer(t, p)); }

    Engine engine;
    std::shared_ptr<input::InputSystem> input;
    GameObject* go = nullptr;
    std::vector<Vector2> moves, swipes;
    std::vector<float> zooms;
    // Declared last so that it is destroyed first: the handlers capture this fixture and write to
    // the vectors above, so the subscriptions must not outlive them.
    std::vector<Subscription> subs;
};

}  // namespace

TEST_F(GestureTest, DragRaisesMovesThenASwipeAndATapSwipesZero) {
    Rk::GestureDetector* d = Detector(false);
    EXPECT_EQ(Rk::GestureDetector::Instance(), d);
    Mouse(T::PointerDown, {100, 100});
    // The first pressed frame has no earlier position to compare with, so it reports a zero move
    // instead of a jump from some stale point.
    EXPECT_EQ(moves, (std::vector<Vector2>{{0, 0}}));
    Mouse(T::PointerMove, {110, 100});
    Mouse(T::PointerMove, {130, 90});
    Mouse(T::PointerUp, {135, 90});
    // Each move is the difference to the previous frame: 110 - 100 = 10, then 130 - 110 = 20 and
    // 90 - 100 = -10. The release at 135 adds no fourth entry; its 5 units go to the swipe.
    EXPECT_EQ(moves, (std::vector<Vector2>{{0, 0}, {10, 0}, {20, -10}}));
    EXPECT_EQ(swipes, (std::vector<Vector2>{{5, 0}}));  // the movement since the previous frame
    EXPECT_FALSE(d->isPressed);
    // Down and up in one frame.
    input->Inject(InputEvent::Pointer(T::PointerDown, {300, 300}));
    input->Inject(InputEvent::Pointer(T::PointerUp, {300, 300}));
    engine.Step(1.0 / 60);
    // One step consumed both events, so no movement lies between press and release, and the swipe
    // is still raised, with a zero vector.
    EXPECT_EQ(swipes.back(), Vector2(0, 0));
    go->SetActive(false);
    // Deactivating the object clears the shared instance, so code that uses Instance() has to
    // expect null.
    EXPECT_EQ(Rk::GestureDetector::Instance(), nullptr);
}

TEST_F(GestureTest, TwoFingersZoomByTheirDistanceChange) {
    Detector(false);
    Send(InputEvent::TouchEvent(T::TouchDown, 0, {100, 100}));
    // The second finger lands in the same frame as an event for the first, so both are down when
    // the step runs, 200 units apart.
    input->Inject(InputEvent::TouchEvent(T::TouchDown, 1, {300, 100}));
    Send(InputEvent::TouchEvent(T::TouchMove, 0, {100, 100}));
    // The earlier frame with a single finger must not have raised a zoom, hence exactly one entry.
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_FLOAT_EQ(zooms[0], 0.f);  // a finger that just came down has not moved yet
    input->Inject(InputEvent::TouchEvent(T::TouchMove, 0, {120, 100}));
    Send(InputEvent::TouchEvent(T::TouchMove, 1, {280, 100}));
    // The fingers are now at 120 and 280, so the gap went from 200 to 160, and the value is old
    // minus new: 200 - 160 = 40.
    EXPECT_FLOAT_EQ(zooms.back(), 40.f);  // closing: positive
    input->Inject(InputEvent::TouchEvent(T::TouchMove, 1, {330, 100}));
    Send(InputEvent::TouchEvent(T::TouchMove, 0, {120, 100}));
    // The gap grows from 160 to 330 - 120 = 210, giving 160 - 210 = -50. The event for finger 0
    // repeats its old position and contributes nothing.
    EXPECT_FLOAT_EQ(zooms.back(), -50.f);
}

TEST_F(GestureTest, OverlayLimitsGesturesToItsRectangle) {
    Detector(true);
    // Starts outside (right of the rectangle): nothing at all, even when released inside.
    Mouse(T::PointerDown, {600, 400});
    Mouse(T::PointerMove, {300, 400});
    Mouse(T::PointerUp, {300, 400});
    // The press at x = 600 lies beyond the right edge at 500. Where a gesture starts decides its
    // fate, so the later positions inside the rectangle do not revive it.
    EXPECT_TRUE(moves.empty());
    EXPECT_TRUE(swipes.empty());
    // Inside, then leaving it: the press is cancelled without a swipe.
    Mouse(T::PointerDown, {300, 400});
    Mouse(T::PointerMove, {320, 400});
    Mouse(T::PointerMove, {320, 250});  // below the bottom edge (500 - 200)
    Mouse(T::PointerUp, {320, 250});
    // The step that leaves the rectangle (y = 250, below 300) raises no move, and by the time of
    // the release there is no press left to turn into a swipe.
    EXPECT_EQ(moves, (std::vector<Vector2>{{0, 0}, {20, 0}}));
    EXPECT_TRUE(swipes.empty());
}

// The log capture has to exist before SetActive(true), because activation is what triggers the
// warning. The overlay is a valid RectTransform; it just has no Canvas on its object or above it.
TEST(GestureDetector, OverlayWithoutACanvasIsReported) {
    ScopedLogCapture log;
    Engine engine;
    GameObject* go = engine.CreateGameObject("Gestures");
    go->SetActive(false);
    auto* d = go->AddComponent<Rk::GestureDetector>();
    d->touchOverlay = go->AddComponent<ui::RectTransform>();
    go->SetActive(true);
    EXPECT_TRUE(log.Contains(
        LogLevel::Warning,
        "GestureDetector have to be a child of Canvas for access to extended touch functionality."));
}

namespace {

class OrbitTest : public ::testing::Test {
  protected:
    // The camera's rotation is set before the orbit component is activated because the orbit takes
    // its starting angles from it: 30 becomes the elevation y and 90 the heading x.
    void SetUp() override {
        input = std::make_shared<input::InputSystem>(engine);
        engine.RegisterSubsystem(input);
        target = engine.CreateGameObject("Car");
        target->transform().SetPosition({10, 0, 0});
        cam = engine.CreateGameObject("Camera");
        cam->transform().SetEulerAngles({30, 90, 0});
        cam->SetActive(false);
        cam->AddComponent<render::Camera>();
        orbit = cam->AddComponent<MouseOrbitImproved>();
        orbit->target = &target->transform();
        orbit->useTouch = true;
        cam->SetActive(true);
    }
    // Frames last 0.1 s, so the automatic turn of 5 degrees per second advances 0.5 degrees in
    // each.
    void Frames(int n) { engine.RunFrames(n, 0.1); }
    Engine engine;
    std::shared_ptr<input::InputSystem> input;
    GameObject* target = nullptr;
    GameObject* cam = nullptr;
    MouseOrbitImproved* orbit = nullptr;
};

}  // namespace

TEST_F(OrbitTest, TurnsByItselfFollowsAFingerAndResumesAfterTheDelay) {
    Frames(10);  // one second
    EXPECT_NEAR(orbit->x, 95.f, 1e-3);
    EXPECT_NEAR(orbit->y, 30.f, 1e-3);
    // The camera sits 1.5 units behind the target along its own view direction, so the offset is
    // rotated by the elevation and heading and then added to the target's position.
    const Vector3 expected = Vector3(10, 0, 0) + Euler(30, 95, 0) * Vector3(0, 0, -1.5f);
    EXPECT_NEAR(glm::length(cam->transform().position() - expected), 0, 1e-4);

    input->Inject(InputEvent::TouchEvent(T::TouchDown, 0, {100, 100}));
    Frames(1);
    input->Inject(InputEvent::TouchEvent(T::TouchMove, 0, {110, 102}));
    Frames(1);
    EXPECT_TRUE(orbit->isManualRotate);
    // The frame of the touch and the frame of the first move each still turn by 0.5. The finger
    // then adds 10 x 175 x 0.02 = 35, so x0 is 95 + 1 + 35 = 131. Moving up by 2 lowers the
    // elevation by 3, to 27.
    const float x0 = 95.f + 2 * 0.5f + 10 * 175 * 0.02f;  // two automatic steps, then the finger
    EXPECT_NEAR(orbit->x, x0, 1e-3);
    EXPECT_NEAR(orbit->y, 30.f - 2 * 75 * 0.02f, 1e-3);
    input->Inject(InputEvent::TouchEvent(T::TouchUp, 0, {110, 102}));
    Frames(49);  // 4.9 s after the last move: still waiting
    EXPECT_NEAR(orbit->x, x0, 1e-3);
    Frames(2);
    EXPECT_FALSE(orbit->isManualRotate);
    Frames(10);
    // The tolerance is smaller than one 0.5 degree step, so exactly ten steps must have been added
    // since x0.
    EXPECT_NEAR(orbit->x, x0 + 5.f, 0.11f);  // 5 degrees per second again
}

TEST_F(OrbitTest, ElevationIsClampedAndPinchChangesTheDistance) {
    // The angle is brought back by a full turn before it is clamped: 370 becomes 10, where
    // clamping alone would give 80. Likewise -400 becomes -40, which the limits 10 to 80 raise to
    // 10 but the limits -360 to 360 leave alone.
    struct Case {
        float angle, expected;
    } cases[] = {{100, 80}, {-400, 10}, {45, 45}, {370, 10}, {-10, 10}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(MouseOrbitImproved::ClampAngle(c.angle, 10, 80), c.expected) << c.angle;
    EXPECT_FLOAT_EQ(MouseOrbitImproved::ClampAngle(-400, -360, 360), -40);

    orbit->pinchSpeed = 1;
    input->Inject(InputEvent::TouchEvent(T::TouchDown, 0, {100, 100}));
    input->Inject(InputEvent::TouchEvent(T::TouchDown, 1, {200, 100}));
    // This frame gives the pinch its starting gap of 100; without it the next frame would have
    // nothing to compare with.
    Frames(1);
    input->Inject(InputEvent::TouchEvent(T::TouchMove, 0, {90, 100}));
    input->Inject(InputEvent::TouchEvent(T::TouchMove, 1, {210, 100}));
    Frames(1);
    EXPECT_NEAR(orbit->distance, 1.5f + 2.f, 1e-4);  // apart by 20 pixels: + 20 × 1 / 10
    input->Inject(InputEvent::TouchEvent(T::TouchMove, 1, {200, 100}));
    Frames(1);
    // The gap shrinks from 120 to 110, so the distance drops by 10 x 1 / 10 = 1.
    EXPECT_NEAR(orbit->distance, 3.5f - 1.f, 1e-4);
    EXPECT_NEAR(glm::length(cam->transform().position() - target->transform().position()), 2.5f, 1e-4);
}

TEST(CameraInverter, MirrorsTheProjectionAndCullsBackFaces) {
    Engine engine;
    GameObject* go = engine.CreateGameObject("Mirror");
    go->SetActive(false);
    auto* cam = go->AddComponent<render::Camera>();
    go->AddComponent<CameraInverter>();
    go->SetActive(true);
    // Taken before the first step, while the camera still has its own projection; read later, it
    // would already contain the mirror.
    const Matrix4 base = cam->projectionMatrix();
    engine.Step(1.0 / 60);
    // Mirroring x reverses the winding of every triangle on screen, so culling has to be inverted
    // along with it or the front faces would vanish.
    EXPECT_TRUE(cam->invertCulling);
    EXPECT_EQ(cam->projectionMatrix(), base * glm::scale(Matrix4(1.f), Vector3(-1, 1, 1)));
    // Still mirrored once, not flipped back, on later frames.
    engine.Step(1.0 / 60);
    // Multiplying the current matrix again each frame would undo the mirror every second time,
    // since -1 x -1 = 1. The component has to start from the unmirrored projection.
    EXPECT_EQ(cam->projectionMatrix(), base * glm::scale(Matrix4(1.f), Vector3(-1, 1, 1)));
    go->GetComponent<CameraInverter>()->SetEnabled(false);
    EXPECT_FALSE(cam->invertCulling);
    EXPECT_FALSE(cam->hasProjectionOverride());
}
