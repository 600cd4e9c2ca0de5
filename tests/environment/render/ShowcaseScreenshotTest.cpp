// Renders the showcase street off-screen at dawn, noon and night and compares the frames with the
// reference pictures in tests/fixtures/screenshots (within a tolerance for rasteriser differences).
// Set BOULEVARD_UPDATE_SCREENSHOTS=1 to write new references instead.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "content/Showcase.h"
#include "content/GameSetup.h"
#include "environment/RegisterRender.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/system/ScreenCapture.h"
#include "vehicle/RegisterRender.h"

namespace {

// Pixels are four bytes each, in the order r, g, b, a, so a 640 x 360 frame takes 921600 bytes.
// The loops below step through them by 4.
struct Frame {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
};

// The name is also part of the reference's file name and of the test's name, so renaming a moment
// means renaming its picture, and it may hold only letters, digits and underscores.
struct Moment {
    const char* name;
    float sunAngle;  // the sun's turn on its orbit (degrees about its own x axis)
};

// GoogleTest prints a test's parameter through this operator; without it a failure would show the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Moment& m) {
    return os << m.name;
}

// Mean of r, g, b over the frame, 0..255.
engine::Vector3 MeanColour(const Frame& f) {
    engine::Vector3 sum(0.f);
    for (size_t i = 0; i < f.rgba.size(); i += 4)
        sum += engine::Vector3(f.rgba[i], f.rgba[i + 1], f.rgba[i + 2]);
    // The frame needs at least one pixel, as the sum is divided by the pixel count.
    return sum / static_cast<float>(f.rgba.size() / 4);
}

class ShowcaseScreenshot : public ::testing::TestWithParam<Moment> {
  protected:
    // Renders the showcase at the given moment; false when there is no GPU renderer here.
    static bool Render(const Moment& m, Frame& out) {
        // Rendering several moments in one process repeats these registrations, so they have to
        // bear being called more than once.
        RegisterEnvironmentRenderTypes();
        RegisterVehicleLightTypes();
        game::RegisterGameTypes();  // the scene's UI overlay too (not drawn: no UI system here)
        engine::Engine e;
        // Starts before the renderer and the scene, so that errors from setting them up are
        // collected too and checked at the end.
        engine::ScopedLogCapture quiet;
        engine::render::RendererOptions o;
        o.mode = engine::render::RendererOptions::Mode::Offscreen;
        o.width = 640;
        o.height = 360;
        engine::render::RenderSystem* r = engine::render::RenderSystem::Install(e, o);
        if (!r->hasGpu()) return false;
        game::RegisterShowcase(e);
        EXPECT_TRUE(e.scenes().LoadSceneNow("Showcase"));
        engine::GameObject* sun = e.Find("Sun");
        EXPECT_NE(sun, nullptr);
        if (sun) sun->transform().SetLocalEulerAngles({m.sunAngle, 0, 0});
        // Half a second of game time in fixed steps, so the scene is read at the same moment in
        // each run.
        for (int i = 0; i < 10; ++i) e.Step(0.05);
        // The checks here are EXPECT, as ASSERT needs a function that returns void. A failed one
        // still leads to true; false is kept for the missing renderer, which callers turn into a
        // skip.
        EXPECT_TRUE(r->ReadPixels(out.rgba, out.width, out.height));
        for (const auto& entry : quiet.Entries())
            EXPECT_NE(entry.level, engine::LogLevel::Error)
                << "the showcase logs an error: " << entry.message;
        return true;
    }
};

TEST_P(ShowcaseScreenshot, MatchesTheReference) {
    const Moment m = GetParam();
    Frame frame;
    if (!Render(m, frame)) GTEST_SKIP() << "off-screen OpenGL (EGL, Mesa surfaceless) cannot be created here";
    // The sizes must match before the comparison, because one index walks through both pixel
    // arrays.
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 360);

    const std::string reference =
        std::string(BOULEVARD_FIXTURES_DIR) + "/screenshots/showcase_" + m.name + ".png";
    // Being set is enough, whatever the value: even 0 writes new references. The test then ends as
    // skipped, since nothing was compared.
    if (std::getenv("BOULEVARD_UPDATE_SCREENSHOTS")) {
        ASSERT_TRUE(engine::ScreenCapture::WritePng(reference, frame.rgba, frame.width, frame.height));
        GTEST_SKIP() << "wrote " << reference;
    }
    Frame ref;
    ASSERT_TRUE(engine::ScreenCapture::ReadImage(reference, ref.rgba, ref.width, ref.height)) << reference;
    ASSERT_EQ(ref.width, frame.width);
    ASSERT_EQ(ref.height, frame.height);

    double sumDiff = 0;
    size_t bad = 0;
    for (size_t i = 0; i < frame.rgba.size(); i += 4) {
        // The largest difference among r, g and b decides whether a pixel is far off; alpha is
        // left out. A pixel that differs by (60, 0, 0) counts as bad, although it averages only 20
        // per channel.
        int worst = 0;
        for (int k = 0; k < 3; ++k) {
            const int d = std::abs(int(frame.rgba[i + k]) - int(ref.rgba[i + k]));
            sumDiff += d;
            worst = std::max(worst, d);
        }
        if (worst > 48) ++bad;
    }
    const size_t pixels = frame.rgba.size() / 4;
    const double meanDiff = sumDiff / (pixels * 3.0);
    const double badShare = static_cast<double>(bad) / static_cast<double>(pixels);
    // Two limits work together: the mean catches a slight shift of the whole picture, the share a
    // small area that is badly wrong. At 640 x 360 a share of 0.015 allows 3456 pixels.
    const bool ok = meanDiff <= 4.0 && badShare <= 0.015;
    if (!ok) {
        const auto out =
            std::filesystem::temp_directory_path() / (std::string("showcase_") + m.name + "_actual.png");
        engine::ScreenCapture::WritePng(out.string(), frame.rgba, frame.width, frame.height);
        ADD_FAILURE() << m.name << ": mean difference " << meanDiff << ", " << badShare * 100
                      << "% of pixels far off; this frame is in " << out;
    }
}

// The last argument names each case after its moment, as in MatchesTheReference/dawn. The look
// test below repeats these angles, so change them in both places.
INSTANTIATE_TEST_SUITE_P(Showcase, ShowcaseScreenshot,
                         ::testing::Values(Moment{"dawn", 172.f}, Moment{"noon", 90.f},
                                           Moment{"night", -60.f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Independent of the references: the look must follow the time of day.
TEST(ShowcaseLook, NoonIsBrightDawnIsWarmNightIsDarkWithLitWindows) {
    Frame dawn, noon, night;
    // Render is a protected static member, so a derived class is needed to reach it from a plain
    // TEST. TestBody is there because it is pure virtual in the base; no Probe is ever created.
    struct Probe : ShowcaseScreenshot {
        static bool Get(const Moment& m, Frame& f) { return Render(m, f); }
        void TestBody() override {}
    };
    if (!Probe::Get({"dawn", 172.f}, dawn))
        GTEST_SKIP() << "off-screen OpenGL (EGL, Mesa surfaceless) cannot be created here";
    Probe::Get({"noon", 90.f}, noon);
    Probe::Get({"night", -60.f}, night);
    const engine::Vector3 d = MeanColour(dawn), n = MeanColour(noon), k = MeanColour(night);
    // The weights add up to 1, so brightness stays on the same 0..255 scale as the channels.
    const auto lum = [](const engine::Vector3& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; };
    EXPECT_GT(lum(n), 90.f) << "noon is bright";
    EXPECT_LT(lum(k), 45.f) << "night is dark";
    EXPECT_GT(lum(k), 8.f) << "but not black: lamps and windows";
    EXPECT_GT(d.r, d.b * 1.1f) << "dawn is warm";
    // Lit windows at night: a good number of bright, warm pixels.
    size_t warm = 0;
    // Blue must lie below red, so that white or grey light does not count: (200, 150, 90) does,
    // (200, 200, 200) does not.
    for (size_t i = 0; i < night.rgba.size(); i += 4)
        if (night.rgba[i] > 170 && night.rgba[i + 1] > 120 && night.rgba[i + 2] < night.rgba[i]) ++warm;
    EXPECT_GT(warm, night.rgba.size() / 4 / 100) << "more than 1% of the night frame is lit windows";
}

}  // namespace
