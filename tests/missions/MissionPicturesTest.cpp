// The missions on screen in Level_1, rendered off-screen at 960x540: the delivery's running screen
// with its pointer; the escort's prompt, its pointer back to the cortege with the countdown, and
// its result panels. With BOULEVARD_SCREENSHOT_DIR set the pictures are written there.
#include "../modes/freeride/FreeRideFixture.h"
#include "missions/FreightMissionController.h"
#include "missions/TupleMissionController.h"
#include "modes/SmartAICarController.h"
#include "platform/ai/AICarController.h"
#include "platform/render/Camera.h"
#include "vehicle/CarBehaviour.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/system/ScreenCapture.h"

#include <cstdlib>
#include <vector>

using engine::Vector3;

namespace {
constexpr int kWidth = 960, kHeight = 540;

struct Picture {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    // Pixels of the pointer's amber (bright, strongly yellow).
    int Amber() const {
        int n = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            n += rgba[i] > 200 && rgba[i + 1] > 140 && rgba[i + 1] < 225 && rgba[i + 2] < 60;
        return n;
    }
};
}  // namespace

class MissionPictures : public FreeRideTest {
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
        ui->SetScreenSize({kWidth, kHeight});
        engine::Log::SetMinLevel(engine::LogLevel::Warning);
    }
    void TearDown() override {
        engine::Log::SetMinLevel(engine::LogLevel::Info);
        FreeRideTest::TearDown();
    }
    Picture Render(const char* file) {
        Picture p;
        e.Step(0.02);
        renderer->ReadPixels(p.rgba, p.width, p.height);
        if (const char* out = std::getenv("BOULEVARD_SCREENSHOT_DIR"); out && *out) {
            EXPECT_TRUE(engine::ScreenCapture::WritePng(std::string(out) + "/" + file, p.rgba, p.width, p.height));
        }
        return p;
    }
};

TEST_F(MissionPictures, TheDeliveryPointsTheWayFromOverTheCar) {
    if (!renderer->hasGpu()) GTEST_SKIP() << "no off-screen GPU renderer here";
    ASSERT_TRUE(e.scenes().LoadSceneNow("Level_1"));
    Frames(3);
    Bind();
    auto* m = e.FindObjectOfType<FreightMissionController>();
    ASSERT_TRUE(m && car);
    Teleport(m->startTrigger->transform().position() + engine::Vector3(0, 0.3f, 0));
    car->transform().SetEulerAngles({0, 90, 0});  // across the street: the pointer shows the way round
    Frames(25);
    Click("freightStartBtn");
    ASSERT_TRUE(m->isStarted);
    Frames(25);
    const Picture running = Render("freight_mission_pointer.png");
    EXPECT_GT(running.Amber(), 300) << "the amber arrow under the timer";
}

namespace {
// The failure panel's dark red (0.25, 0.07, 0.07) over the street.
int FailPanel(const Picture& p) {
    int n = 0;
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4) n += p.rgba[i] > 45 && p.rgba[i] < 110 && p.rgba[i + 1] < 40 && p.rgba[i + 2] < 40;
    return n;
}
}  // namespace

// Time passes with the cameras off: only the pictures are drawn.
void Quickly(engine::Engine& e, int frames) {
    auto cams = e.FindObjectsOfType<engine::render::Camera>();
    for (auto* c : cams) c->SetEnabled(false);
    e.RunFrames(frames, 1.0 / 50);
    for (auto* c : cams) c->SetEnabled(true);
}

// The computer at the wheel of the player's car, on the cortege's route.
engine::AICarController* Escort(engine::GameObject& car, TupleMissionController& m, float maxSpeed) {
    if (auto* keys = car.GetComponent<VehicleStandardInput>()) keys->SetEnabled(false);
    car.GetComponent<engine::VehicleController>()->SetInputProvider(nullptr);
    auto* ai = car.AddComponent<engine::AICarController>();
    ai->waypoints = m.cars.front()->GetComponent<SmartAICarController>()->waypoints;
    ai->maxSpeed = maxSpeed;
    // An escort stays with the column through the lights it passes: held at a red the column got
    // through, it loses the cortege (whether it did hung on the timing of the city's signals).
    ai->stopLineLayers = 0;
    ai->followTime = 2.f;
    ai->stopGap = 6.f;
    ai->maxLaneOffset = 0.f;
    return ai;
}

TEST_F(MissionPictures, TheEscortsPromptPointerAndCrash) {
    if (!renderer->hasGpu()) GTEST_SKIP() << "no off-screen GPU renderer here";
    ASSERT_TRUE(e.scenes().LoadSceneNow("Level_1"));
    Frames(3);
    Bind();
    auto* m = e.FindObjectOfType<TupleMissionController>();
    ASSERT_TRUE(m && car);
    Teleport(m->startTrigger->transform().position() + Vector3(0, 0.3f, 0));
    car->transform().SetEulerAngles({0, 0, 0});
    Quickly(e, 40);
    ASSERT_TRUE(FindControl("cortegePrompt")->activeInHierarchy());
    Render("cortege_prompt.png");

    // Left behind: the pointer back to the cortege and the countdown.
    Click("cortegeStartBtn");
    ASSERT_TRUE(m->isStarted);
    auto* vc = car->GetComponent<engine::VehicleController>();
    for (int i = 0; i < 50 * 12 && !(m->outOfCortage && m->timer < 11.5f); ++i) {
        vc->brakeInput = 1;
        Quickly(e, 1);
    }
    ASSERT_TRUE(m->outOfCortage);
    const Picture lost = Render("cortege_lost.png");
    EXPECT_GT(lost.Amber(), 300) << "the amber pointer under the countdown";

    // Then blind into the back of the column.
    Escort(*car, *m, 16)->obstacleLayers = 0;
    for (int i = 0; i < 50 * 40 && m->isStarted; ++i) Quickly(e, 1);
    ASSERT_TRUE(m->failUI->activeSelf());
    Quickly(e, 10);
    const Picture failed = Render("cortege_crashed.png");
    EXPECT_GT(FailPanel(failed), 20000) << "the failure panel";
}

TEST_F(MissionPictures, TheEscortsEnd) {
    if (!renderer->hasGpu()) GTEST_SKIP() << "no off-screen GPU renderer here";
    ASSERT_TRUE(e.scenes().LoadSceneNow("Level_1"));
    Frames(3);
    Bind();
    auto* m = e.FindObjectOfType<TupleMissionController>();
    ASSERT_TRUE(m && car);
    Teleport(m->startTrigger->transform().position() + Vector3(0, 0.3f, 0));
    car->transform().SetEulerAngles({0, 0, 0});
    Quickly(e, 3);
    Click("cortegeStartBtn");
    ASSERT_TRUE(m->isStarted);
    auto* vc = car->GetComponent<engine::VehicleController>();
    engine::AICarController* ai = Escort(*car, *m, 9);
    const Vector3 end = m->endTrigger->transform().position();
    bool shotRunning = false;
    for (int i = 0; i < 50 * 300 && m->isStarted; ++i) {
        Quickly(e, 1);
        const Vector3 p = car->transform().position();
        if (!shotRunning && i > 50 * 30 && !m->outOfCortage) {
            shotRunning = true;
            Render("cortege_running.png");
        }
        if (ai->enabled() && glm::distance(Vector3(p.x, 0, p.z), Vector3(end.x, 0, end.z)) < 7.f) {
            ai->SetEnabled(false);
            vc->throttleInput = 0;
            vc->brakeInput = 1;
        }
    }
    ASSERT_TRUE(m->successUI->activeSelf());
    Quickly(e, 20);
    Render("cortege_success.png");
}
