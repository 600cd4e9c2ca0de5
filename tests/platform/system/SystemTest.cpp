// System services: which links may be opened, quitting, screen capture to PNG.

#include <gtest/gtest.h>

#include "support/Devices.h"

#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/system/Application.h"
#include "platform/system/ScreenCapture.h"

namespace fs = std::filesystem;

namespace {

// Pairs of a link and whether it may be opened. The scheme is matched in any letter case, a web
// link needs a host, and blanks, line breaks and very long links are refused.
TEST(OpenURL, OnlyWebAndMailLinksAreHandedOn) {
    struct Case {
        std::string url;
        bool ok;
    };
    const Case cases[] = {
        {"https://example.org/boulevard", true},
        {"HTTP://example.org", true},
        {"mailto:team@example.org", true},
        {"https:///no-host", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},  // would be an option to the opener
        {"https://example.org/a b", false},
        {"https://example.org/\n", false},
        {"", false},
        {"https://" + std::string(3000, 'a') + ".org", false},
        {"market://details?id=x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::Application::IsOpenableUrl(c.url), c.ok) << c.url;
}

// A headless run still checks the link first: an allowed one is logged and reported as success, a
// refused one gives an error and false.
TEST(OpenURL, HeadlessRunsOnlyLogTheLink) {
    // Set before the first call, since otherwise the link would be handed on to the system.
    engine::Application::SetHeadless(true);
    engine::ScopedLogCapture log;
    EXPECT_TRUE(engine::Application::OpenURL("https://example.org/store"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "OpenURL: https://example.org/store"));
    EXPECT_FALSE(engine::Application::OpenURL("file:///etc/passwd"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "OpenURL: refused link \"file:///etc/passwd\""));
}

// Quit() takes no engine, so it has to find the one made here. It only raises a request; the
// engine goes on existing and can still be asked.
TEST(Application, QuitAsksTheCurrentEngine) {
    engine::Engine e;
    EXPECT_FALSE(e.quitRequested());
    engine::Application::Quit();
    EXPECT_TRUE(e.quitRequested());
    engine::Application::SetSleepTimeout(engine::Application::kNeverSleep);
    EXPECT_EQ(engine::Application::sleepTimeout(), engine::Application::kNeverSleep);
    // The timeout is static, so the test ends by setting it back to the system's own.
    engine::Application::SetSleepTimeout(engine::Application::kSystemSetting);
}

TEST(ScreenCapture, PngRoundTripAndNoHalfWrittenFiles) {
    const fs::path dir = fs::temp_directory_path() / "boulevard_capture_test";
    // Clears what an earlier run may have left behind if it stopped at an ASSERT before the
    // clean-up at the end.
    fs::remove_all(dir);
    // Four pixels by three, four bytes each: 48 bytes.
    std::vector<uint8_t> rgba(4 * 3 * 4);
    // Gives neighbouring bytes different values, so swapped channels or rows would be noticed.
    // From i = 37 on the product passes 255 and wraps: 37 * 7 = 259 is stored as 3.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7);
    // Makes every pixel opaque, so the exact comparison below covers the colours but no partial
    // transparency.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    // The folder "nested" does not exist yet; writing the picture has to create it.
    const std::string path = (dir / "nested" / "shot.png").string();
    ASSERT_TRUE(engine::ScreenCapture::WritePng(path, rgba, 4, 3));
    std::vector<uint8_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(engine::ScreenCapture::ReadImage(path, back, w, h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(back, rgba);

    engine::ScopedLogCapture log;
    // 5 x 3 pixels would need 60 bytes and there are 48. The size must be checked before the file
    // is opened, or the good picture from above would be lost.
    EXPECT_FALSE(engine::ScreenCapture::WritePng(path, rgba, 5, 3)) << "too few pixels for the size";
    ASSERT_TRUE(engine::ScreenCapture::ReadImage(path, back, w, h)) << "the earlier file is untouched";
    EXPECT_EQ(w, 4);
    // A directory in the way: refused, nothing left behind.
    const std::string blocked = (dir / "blocked").string();
    fs::create_directories(blocked);
    EXPECT_FALSE(engine::ScreenCapture::WritePng(blocked, rgba, 4, 3));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Screenshot: cannot write " + blocked));
    // The .part name is where an unfinished write would remain, so a refused one must leave
    // nothing there.
    EXPECT_FALSE(fs::exists(blocked + ".part"));
    fs::remove_all(dir);
}

// A step with the null renderer produces no pixels. The capture has to report that and return
// false instead of writing an empty picture.
TEST(ScreenCapture, WithoutAGpuFrameItFailsWithAClearError) {
    engine::Engine e;
    engine::render::RenderSystem::Install(e, {});  // the null renderer
    e.Step(0.02);
    engine::ScopedLogCapture log;
    EXPECT_FALSE(engine::ScreenCapture::CaptureScreenshot("/tmp/never.png"));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "Screenshot: no rendered frame to capture for /tmp/never.png"));
}

TEST(ScreenCapture, CapturesTheRenderedFrame) {
    engine::Engine e;
    engine::render::RendererOptions o;
    o.mode = engine::render::RendererOptions::Mode::Offscreen;
    o.width = 64;
    o.height = 32;
    engine::render::RenderSystem* r = nullptr;
    {
        engine::ScopedLogCapture quiet;
        r = engine::render::RenderSystem::Install(e, o);
    }
    if (!r->hasGpu()) BOULEVARD_SKIP_WITHOUT_DEVICE() << "off-screen OpenGL (EGL, Mesa surfaceless) cannot be created here";
    // The capture takes a finished frame, so one step must come first. No camera is needed: the
    // test checks the size of the picture, not what it shows.
    e.Step(0.02);
    const std::string path = (fs::temp_directory_path() / "boulevard_capture.png").string();
    ASSERT_TRUE(engine::ScreenCapture::CaptureScreenshot(path));
    std::vector<uint8_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(engine::ScreenCapture::ReadImage(path, back, w, h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    fs::remove(path);
}

}  // namespace
