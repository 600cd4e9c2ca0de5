// The police chase and the delivery's end panels on screen in Level_1, rendered off-screen at
// 960x540: the chase's prompt, its running screen with the capture under way, both of its end
// panels, and the delivery's two end panels. With BOULEVARD_SCREENSHOT_DIR set the pictures are
// written there.
#include "../modes/freeride/FreeRideFixture.h"
#include "missions/FreightMissionController.h"
#include "missions/IntruderMissionController.h"
#include "missions/StopIntruderMission.h"
#include "modes/SmartAICarController.h"
#include "platform/system/ScreenCapture.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "platform/vehicle/VehicleController.h"

#include <cstdlib>
#include <vector>

namespace {
// The same size is used for the off-screen target and for the interface's layout, so the panels
// fill the picture as they would a screen of that size.
constexpr int kWidth = 960, kHeight = 540;

struct Picture {
    std::vector<uint8_t> rgba;
    // Pixels close to a colour of the panels (each channel within 40).
    int Near(int r, int g, int b) const {
        int n = 0;
        // A pixel is four bytes and its alpha is skipped. The bytes are promoted to int before the
        // subtraction, so a difference may be negative, and the three tests together add 0 or 1 to
        // the count.
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            n += std::abs(rgba[i] - r) < 40 && std::abs(rgba[i + 1] - g) < 40 && std::abs(rgba[i + 2] - b) < 40;
        return n;
    }
};
}  // namespace

// The fixture swaps in an off-screen renderer and offers two helpers: Place sets the car and the
// camera, Render advances one frame and reads the pixels. The tests then count pixels near a
// panel's colour, which shows that the panel was drawn and not merely activated.
class MissionPanelPictures : public FreeRideTest {
  protected:
    engine::render::RendererOptions RendererOptions() override {
        engine::render::RendererOptions o;
        o.mode = engine::render::RendererOptions::Mode::Offscreen;
        o.width = kWidth;
        o.height = kHeight;
        return o;
    }
    void SetUp() override {
        FreeRideTest::SetUp();
        // The interface exists only once the base SetUp has run, so its size is set afterwards.
        ui->SetScreenSize({kWidth, kHeight});
        engine::Log::SetMinLevel(engine::LogLevel::Warning);
    }
    void TearDown() override {
        // The level is a static setting that would outlast this test, so it is put back for the
        // ones that follow.
        engine::Log::SetMinLevel(engine::LogLevel::Info);
        FreeRideTest::TearDown();
    }
    Picture Render(const char* file) {
        Picture p;
        int w = 0, h = 0;
        // The picture shows the state after one more step of 0.02 s, so rendering also moves the
        // mission's clocks on by a frame.
        e.Step(0.02);
        renderer->ReadPixels(p.rgba, w, h);
        // An unset variable and an empty one both mean that no file is written. A failed write
        // fails the test, but the pixels are still returned.
        if (const char* out = std::getenv("BOULEVARD_SCREENSHOT_DIR"); out && *out) {
            EXPECT_TRUE(engine::ScreenCapture::WritePng(std::string(out) + "/" + file, p.rgba, w, h));
        }
        return p;
    }
    void Place(const engine::Vector3& at, float yaw) {
        Teleport(at + engine::Vector3(0, 0.3f, 0));
        car->transform().SetEulerAngles({0, yaw, 0});
        // The camera jumps after the car has been moved and turned, so it does not have to travel
        // there during the half second of settling below.
        if (auto* cam = e.FindObjectOfType<engine::VehicleCameraController>()) cam->Snap();
        Frames(25);
    }
};

TEST_F(MissionPanelPictures, TheChaseFromItsPromptToBothOfItsEnds) {
    if (!renderer->hasGpu()) GTEST_SKIP() << "no off-screen GPU renderer here";
    ASSERT_TRUE(e.scenes().LoadSceneNow("Level_1"));
    Frames(3);
    Bind();
    auto* ctl = e.FindObjectOfType<IntruderMissionController>();
    ASSERT_TRUE(ctl && car && ctl->ready());
    StopIntruderMission* m = ctl->mission.get();
    const engine::Vector3 start = m->objectToDisable.front()->transform().position();
    Place(start, 0);
    const Picture prompt = Render("intruder-prompt.png");
    // The picture has 518,400 pixels, so 20,000 is just under 4% of it: enough for a panel, too
    // much for scattered pixels.
    EXPECT_GT(prompt.Near(16, 23, 51), 20000) << "the prompt's dark blue panel";

    Tap(engine::input::Key::Return);
    ASSERT_TRUE(m->IsActive());
    SmartAICarController* intruder = m->intruder.get();
    intruder->maxSpeed = 0;  // it is cut off 40 m up the street and stands
    // The picture is wanted with the bar partly empty. The loop stops at about 3.6 of the 5 s, or
    // gives up after 200 frames, which the assert below then reports.
    for (int f = 0; f < 200 && m->captureTimer > 3.6f; ++f) Frames(1);
    ASSERT_TRUE(m->capturing);
    const Picture running = Render("intruder-capture.png");
    EXPECT_GT(running.Near(77, 153, 255), 150) << "the capture bar's blue fill";

    for (int f = 0; f < 500 && !m->finished(); ++f) Frames(1);
    ASSERT_TRUE(m->finished());
    const Picture caught = Render("intruder-success.png");
    EXPECT_GT(caught.Near(128, 255, 140), 200) << "the green INTRUDER STOPPED!";

    // With its speed back the intruder drives off; standing still it would be captured again and
    // the clock would stop.
    intruder->maxSpeed = ctl->intruderSpeed;
    m->RestartMission();
    // The clock is shortened after the restart, which sets it anew. Half a second is 25 frames,
    // well within the 60 that follow.
    m->timer = 0.5f;
    Frames(60);
    ASSERT_TRUE(m->finished());
    const Picture escaped = Render("intruder-failure.png");
    EXPECT_GT(escaped.Near(255, 115, 102), 200) << "the red THE INTRUDER ESCAPED";
}

TEST_F(MissionPanelPictures, TheDeliveryEndsOnItsSuccessOrItsFailurePanel) {
    if (!renderer->hasGpu()) GTEST_SKIP() << "no off-screen GPU renderer here";
    ASSERT_TRUE(e.scenes().LoadSceneNow("Level_1"));
    Frames(3);
    Bind();
    auto* m = e.FindObjectOfType<FreightMissionController>();
    ASSERT_TRUE(m && car);
    Place(m->endTrigger->transform().position(), 0);
    m->OnMissionStart();
    Frames(5);
    m->OnMissionSuccess();
    Frames(2);
    const Picture delivered = Render("freight-success.png");
    EXPECT_GT(delivered.Near(20, 51, 26), 20000) << "the green panel";

    // The car waits 30 m from the start point and faces away from it, because the start point
    // shows again once the delivery has failed.
    Place(m->startTrigger->transform().position() + engine::Vector3(0, 0, -30), 180);
    m->Reset();
    m->OnMissionStart();
    // Starting fills the timer, so the short value has to come after it. 0.2 s is 10 of the 30
    // frames.
    m->timer = 0.2f;
    Frames(30);
    ASSERT_TRUE(m->failUI->activeInHierarchy());
    const Picture failed = Render("freight-failure.png");
    EXPECT_GT(failed.Near(64, 18, 18), 20000) << "the red panel";
}
