// The missions on screen in Level_1, rendered off-screen at 960x540: the delivery's running screen
// with the pointer over the car. With BOULEVARD_SCREENSHOT_DIR set the pictures are written there.
#include "../modes/freeride/FreeRideFixture.h"
#include "missions/FreightMissionController.h"
#include "platform/system/ScreenCapture.h"

#include <cstdlib>
#include <vector>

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
