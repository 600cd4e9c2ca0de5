// Level_1 on screen, rendered off-screen: the city by day from the chase camera, the same street at
// night with its windows and lamps lit, and a junction at red with traffic held at the stop line.
// With BOULEVARD_SCREENSHOT_DIR set the three pictures are written there (city-day.png,
// city-night.png, city-junction.png).
#include <gtest/gtest.h>

#include <cstdlib>

#include "content/GameSetup.h"
#include "input/InputManager3.h"
#include "modes/TrafficLightCycle.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/input/InputSystem.h"
#include "platform/paths/SplineMove.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/system/ScreenCapture.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/VehicleCameraController.h"

using namespace engine;

namespace {

constexpr int kWidth = 960, kHeight = 540;

struct Picture {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    float Mean() const {
        double s = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) s += (rgba[i] + rgba[i + 1] + rgba[i + 2]) / 3.0;
        return rgba.empty() ? 0.f : static_cast<float>(s / (rgba.size() / 4));
    }
    int Count(bool (*pred)(int r, int g, int b)) const {
        int n = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) n += pred(rgba[i], rgba[i + 1], rgba[i + 2]);
        return n;
    }
};

struct CityLooks : ::testing::Test {
    Engine e{{BOULEVARD_ASSETS_DIR}};
    render::RenderSystem* renderer = nullptr;
    std::shared_ptr<input::InputSystem> input;
    const char* out = std::getenv("BOULEVARD_SCREENSHOT_DIR");

    void SetUp() override {
        Log::SetMinLevel(LogLevel::Warning);
        Prefs::SetCurrent(PrefsStore::Open(":memory:"));
        game::GameOptions o;
        o.renderer.mode = render::RendererOptions::Mode::Offscreen;
        o.renderer.width = kWidth;
        o.renderer.height = kHeight;
        o.audio.mode = audio::AudioDeviceMode::None;
        const game::GameSubsystems game = game::InstallGame(e, o);
        renderer = game.renderer;
        input = game.input;
    }
    void TearDown() override { Log::SetMinLevel(LogLevel::Info); }
    // Time passes with the cameras off: only the pictures are drawn.
    void Seconds(float s) {
        auto cams = e.FindObjectsOfType<render::Camera>();
        for (auto* c : cams) c->SetEnabled(false);
        e.RunFrames(static_cast<int>(s * 25), 1.0 / 25);
        for (auto* c : cams) c->SetEnabled(true);
    }
    Picture Render(const char* file) {
        Picture p;
        e.Step(0.02);
        renderer->ReadPixels(p.rgba, p.width, p.height);
        if (out && *out) {
            EXPECT_TRUE(ScreenCapture::WritePng(std::string(out) + "/" + file, p.rgba, p.width, p.height));
        }
        return p;
    }
    void Key(input::Key k, bool down) {
        input::InputEvent ev;
        ev.type = down ? input::InputEvent::Type::KeyDown : input::InputEvent::Type::KeyUp;
        ev.key = k;
        input->Inject(ev);
    }
    void SetSun(float elevation) {
        if (GameObject* sun = e.Find("Sun")) sun->transform().SetEulerAngles({elevation, -30, 0});
    }
};

TEST_F(CityLooks, DayNightAndAJunctionAtRed) {
    if (!renderer->hasGpu()) GTEST_SKIP() << "no off-screen GPU renderer here";
    ASSERT_TRUE(e.scenes().LoadSceneNow("Level_1"));

    // Day: a few seconds up the first street behind the car.
    SetSun(48);
    Key(input::Key::W, true);
    Seconds(4.f);
    Key(input::Key::W, false);
    Key(input::Key::S, true);
    Seconds(1.f);
    Key(input::Key::S, false);
    SetSun(48);
    const Picture chase = Render("city-chase.png");
    EXPECT_GT(chase.Mean(), 70.f);

    // Night on the same street: darker, but windows and lamps glow warm.
    SetSun(-25);
    Seconds(0.4f);
    SetSun(-25);
    const Picture night = Render("city-night.png");
    EXPECT_LT(night.Mean(), chase.Mean() * 0.7f);
    const int warm = night.Count([](int r, int g, int b) { return r > 150 && g > 110 && b < g && r + g > 2 * b + 140; });
    EXPECT_GT(warm, kWidth * kHeight / 400) << "lit windows and lamps";

    // A junction held at red for the north-south traffic: queues form at the stop lines.
    SetSun(35);
    for (auto* c : e.FindObjectsOfType<TrafficLightCycle>()) {
        c->greenSeconds = 60;
        c->offset = c->CycleSeconds() * 0.5f + 0.1f;  // direction B green, A red
        c->Start();
    }
    Seconds(16);
    // The northbound traffic car with the most cars queued behind it, nearest its junction.
    SplineMove* best = nullptr;
    int bestQueue = -1;
    const auto cars = e.FindObjectsOfType<SplineMove>();
    for (auto* c : cars) {
        if (!c->paused() || c->transform().forward().z < 0.95f) continue;
        const Vector3 p = c->transform().position();
        if (p.x < 100 || p.x > 950) continue;  // a street between buildings, not the ring
        int queue = 0;
        for (auto* o : cars)
            if (o != c && o->paused()) {
                const Vector3 d = o->transform().position() - p;
                queue += std::abs(d.x) < 1.5f && d.z < 0 && d.z > -30;
            }
        if (queue > bestQueue) best = c, bestQueue = queue;
    }
    ASSERT_NE(best, nullptr) << "no traffic held at a red light";
    const Vector3 head = best->transform().position();
    GameObject* cam = nullptr;
    for (auto* vc : e.FindObjectsOfType<VehicleCameraController>()) {
        vc->SetEnabled(false);
        cam = &vc->gameObject();
    }
    ASSERT_NE(cam, nullptr);
    cam->transform().SetPosition(head + Vector3(-6.5f, 5.5f, -26.f));
    cam->transform().SetEulerAngles({9, 12, 0});
    const Picture junction = Render("city-junction.png");
    const int red = junction.Count([](int r, int g, int b) { return r > 190 && g < 90 && b < 90; });
    EXPECT_GT(red, 6) << "the red lens shows";

    // By day, above and behind a traffic car on a busy street.
    for (auto* c : e.FindObjectsOfType<TrafficLightCycle>()) {
        c->greenSeconds = 9;
        c->Start();
    }
    Seconds(6);
    SplineMove* lead = nullptr;
    int inView = -1;
    for (auto* c : cars) {
        const Vector3 p = c->transform().position(), f = c->transform().forward();
        if (p.x < 100 || p.x > 950 || p.z < 100 || p.z > 950) continue;
        int n = 0;
        for (auto* o : cars) {
            const Vector3 d = o->transform().position() - p;
            const float along = glm::dot(d, f);
            n += along > 5 && along < 120 && std::abs(glm::dot(d, Vector3(f.z, 0, -f.x))) < 0.35f * along;
        }
        if (n > inView) lead = c, inView = n;
    }
    ASSERT_NE(lead, nullptr);
    const Vector3 f = lead->transform().forward();
    cam->transform().SetPosition(lead->transform().position() - f * 16.f + Vector3(0, 6.5f, 0) + Vector3(f.z, 0, -f.x) * 1.5f);
    cam->transform().SetEulerAngles({12, std::atan2(f.x, f.z) * 57.2958f, 0});
    SetSun(48);
    Seconds(0.2f);
    SetSun(48);
    const Picture day = Render("city-day.png");
    EXPECT_GT(day.Mean(), 70.f);
}

}  // namespace
