// Renders the showcase street off-screen at dawn, noon and night and compares the frames with the
// reference pictures in tests/fixtures/screenshots. The renderer repeats itself almost exactly (a
// difference of 1 on a few pixels), so the tolerance is tight, with room for another CPU's rounding:
// over the whole frame and over each named region (showcase_regions.json: the cars, the television,
// the flag, the pedestrian), so that one thing changing fails even when the rest matches.
// Set BOULEVARD_UPDATE_SCREENSHOTS=1 to write new references instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <array>
#include <map>

#include "content/Showcase.h"
#include "content/GameSetup.h"
#include "environment/RegisterRender.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/system/ScreenCapture.h"
#include "support/Devices.h"
#include "vehicle/RegisterRender.h"

namespace {

struct Region;

struct Frame {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    std::map<std::string, std::array<int, 4>> onScreen;  // named objects' projected bounds: x, y, w, h
};

// The objects the named regions follow.
const char* const kRegionObjects[] = {"ParkedCar", "PoliceCar", "Television", "Flag", "Pedestrian"};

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

// A named rectangle of the frame, in pixels from the top-left.
struct Region {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};

std::vector<Region> ReadRegions() {
    std::ifstream in(std::string(BOULEVARD_FIXTURES_DIR) + "/screenshots/showcase_regions.json");
    const engine::Json doc = engine::Json::parse(in, nullptr, false);
    std::vector<Region> out;
    if (!doc.is_object()) return out;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const auto& r = it.value();
        if (r.is_array() && r.size() == 4) out.push_back({it.key(), r[0], r[1], r[2], r[3]});
    }
    return out;
}

// How far two frames of one size differ, over a rectangle (the whole frame when empty).
struct Difference {
    double mean = 0;      // mean absolute difference per colour channel, 0..255
    double offShare = 0;  // share of pixels with a channel off by more than kOffBy
    int largest = 0;
};

constexpr int kOffBy = 8;
// Whole frame / one region: renders on one machine repeat their references almost exactly; the room
// left is for another CPU's rounding.
constexpr double kFrameMean = 1.0, kFrameOffShare = 0.001;
constexpr double kRegionMean = 1.5, kRegionOffShare = 0.005;

Difference Compare(const Frame& a, const Frame& b, Region r = {}) {
    if (r.width <= 0 || r.height <= 0) r = {"", 0, 0, a.width, a.height};
    const int x0 = std::clamp(r.x, 0, a.width), y0 = std::clamp(r.y, 0, a.height);
    const int x1 = std::clamp(r.x + r.width, 0, a.width), y1 = std::clamp(r.y + r.height, 0, a.height);
    Difference d;
    double sum = 0;
    size_t off = 0, pixels = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const size_t i = (static_cast<size_t>(y) * a.width + x) * 4;
            int worst = 0;
            for (int k = 0; k < 3; ++k) {
                const int diff = std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k]));
                sum += diff;
                worst = std::max(worst, diff);
            }
            d.largest = std::max(d.largest, worst);
            if (worst > kOffBy) ++off;
            ++pixels;
        }
    if (pixels == 0) return d;
    d.mean = sum / (pixels * 3.0);
    d.offShare = static_cast<double>(off) / static_cast<double>(pixels);
    return d;
}

// Empty when the frame matches the reference; otherwise what differs.
std::string Mismatch(const Frame& frame, const Frame& ref, const std::vector<Region>& regions) {
    std::string out;
    const auto describe = [](const std::string& what, const Difference& d) {
        return what + ": mean difference " + std::to_string(d.mean) + ", " + std::to_string(d.offShare * 100) +
               "% of pixels off by more than " + std::to_string(kOffBy) + " (largest " + std::to_string(d.largest) +
               "); ";
    };
    const Difference whole = Compare(frame, ref);
    if (whole.mean > kFrameMean || whole.offShare > kFrameOffShare) out += describe("the frame", whole);
    for (const Region& r : regions) {
        const Difference d = Compare(frame, ref, r);
        if (d.mean > kRegionMean || d.offShare > kRegionOffShare) out += describe("the region '" + r.name + "'", d);
    }
    return out;
}

class ShowcaseScreenshot : public ::testing::TestWithParam<Moment> {
  protected:
    // Renders the showcase at the given moment; false when there is no GPU renderer here.
    static bool Render(const Moment& m, Frame& out) {
        RegisterEnvironmentRenderTypes();
        RegisterVehicleLightTypes();
        game::RegisterGameTypes();  // the scene's UI overlay too (not drawn: no UI system here)
        engine::Engine e;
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
        for (int i = 0; i < 10; ++i) e.Step(0.05);
        EXPECT_TRUE(r->ReadPixels(out.rgba, out.width, out.height));
        // Where each named object is in the picture: its renderers' bounds through the camera.
        auto* camera = engine::render::Camera::main(e);
        for (const char* name : kRegionObjects) {
            engine::GameObject* go = e.Find(name);
            if (!go || !camera) continue;
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (auto* mr : go->GetComponentsInChildren<engine::render::MeshRenderer>()) {
                engine::Vector3 lo, hi;
                if (!mr->WorldBounds(lo, hi)) continue;
                for (int c = 0; c < 8; ++c) {
                    const engine::Vector3 corner(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z);
                    const engine::Vector3 p = camera->WorldToScreenPoint(corner);
                    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
                }
            }
            if (x1 > x0)
                out.onScreen[name] = {int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1 - x0)),
                                      int(std::ceil(y1 - y0))};
        }
        for (const auto& entry : quiet.Entries())
            EXPECT_NE(entry.level, engine::LogLevel::Error)
                << "the showcase logs an error: " << entry.message;
        return true;
    }
};

TEST_P(ShowcaseScreenshot, MatchesTheReference) {
    const Moment m = GetParam();
    Frame frame;
    if (!Render(m, frame))
        BOULEVARD_SKIP_WITHOUT_DEVICE() << "off-screen OpenGL (EGL, Mesa surfaceless) cannot be created here";
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 360);

    const std::string reference =
        std::string(BOULEVARD_FIXTURES_DIR) + "/screenshots/showcase_" + m.name + ".png";
    if (std::getenv("BOULEVARD_UPDATE_SCREENSHOTS")) {
        ASSERT_TRUE(engine::ScreenCapture::WritePng(reference, frame.rgba, frame.width, frame.height));
        GTEST_SKIP() << "wrote " << reference;
    }
    Frame ref;
    ASSERT_TRUE(engine::ScreenCapture::ReadImage(reference, ref.rgba, ref.width, ref.height)) << reference;
    ASSERT_EQ(ref.width, frame.width);
    ASSERT_EQ(ref.height, frame.height);

    // Each named region is where its object is drawn (so the check follows the object).
    const std::vector<Region> regions = ReadRegions();
    ASSERT_EQ(regions.size(), std::size(kRegionObjects));
    for (const Region& r : regions) {
        ASSERT_TRUE(frame.onScreen.count(r.name)) << r.name << " is not in the picture";
        const auto [x, y, w, h] = frame.onScreen.at(r.name);
        const int ox = std::max(0, std::min(x + w, r.x + r.width) - std::max(x, r.x));
        const int oy = std::max(0, std::min(y + h, r.y + r.height) - std::max(y, r.y));
        EXPECT_GE(ox * oy, 0.8 * w * h) << r.name << " is drawn at " << x << ", " << y << ", " << w << " x " << h;
        EXPECT_LE(r.width * r.height, 1.5 * w * h + 64) << r.name << "'s region is much larger than it";
    }
    const std::string problem = Mismatch(frame, ref, regions);
    if (!problem.empty()) {
        const auto out =
            std::filesystem::temp_directory_path() / (std::string("showcase_") + m.name + "_actual.png");
        engine::ScreenCapture::WritePng(out.string(), frame.rgba, frame.width, frame.height);
        ADD_FAILURE() << m.name << ": " << problem << "this frame is in " << out;
    }
}

// The last argument names each case after its moment, as in MatchesTheReference/dawn. The look
// test below repeats these angles, so change them in both places.
INSTANTIATE_TEST_SUITE_P(Showcase, ShowcaseScreenshot,
                         ::testing::Values(Moment{"dawn", 172.f}, Moment{"noon", 90.f},
                                           Moment{"night", -60.f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The comparison itself, on a reference picture and copies of it with one thing changed: it lets
// another CPU's rounding through and stops each of these.
TEST(ScreenshotComparison, PassesRoundingAndStopsARepaintedOrErasedThingOrAShiftedChannel) {
    Frame ref;
    ASSERT_TRUE(engine::ScreenCapture::ReadImage(std::string(BOULEVARD_FIXTURES_DIR) + "/screenshots/showcase_noon.png",
                                                 ref.rgba, ref.width, ref.height));
    const std::vector<Region> regions = ReadRegions();
    auto region = [&](const std::string& name) {
        for (const Region& r : regions)
            if (r.name == name) return r;
        ADD_FAILURE() << "no region " << name;
        return Region{};
    };
    auto each = [](Frame& f, const Region& r, auto&& change) {
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) change(&f.rgba[(static_cast<size_t>(y) * f.width + x) * 4]);
    };
    // The colour just left of a region, painted over it: the thing is gone.
    auto erase = [&](Frame& f, const Region& r) {
        const uint8_t* bg = &f.rgba[(static_cast<size_t>(r.y + r.height / 2) * f.width + std::max(0, r.x - 2)) * 4];
        const std::array<uint8_t, 3> c = {bg[0], bg[1], bg[2]};
        each(f, r, [&](uint8_t* p) { std::copy(c.begin(), c.end(), p); });
    };
    struct Case {
        const char* what;
        std::function<void(Frame&)> change;
        const char* reported;  // empty: must pass
    };
    const Case cases[] = {
        {"unchanged", [](Frame&) {}, ""},
        {"rounding: 1 up on every third channel value", [](Frame& f) {
             for (size_t i = 0; i < f.rgba.size(); i += 3) f.rgba[i] = uint8_t(std::min(255, f.rgba[i] + 1));
         }, ""},
        {"rounding: a few pixels along an edge far off", [&](Frame& f) {
             each(f, {"", 300, 200, 40, 1}, [](uint8_t* p) { p[1] = uint8_t(p[1] ^ 0x40); });
         }, ""},
        {"+12 on the red channel", [](Frame& f) {
             for (size_t i = 0; i < f.rgba.size(); i += 4) f.rgba[i] = uint8_t(std::min(255, f.rgba[i] + 12));
         }, "the frame"},
        {"the parked car repainted blue", [&](Frame& f) {
             each(f, region("ParkedCar"), [](uint8_t* p) {
                 if (p[0] > p[1] + 30) std::swap(p[0], p[2]);
             });
         }, "the region 'ParkedCar'"},
        {"the parked car erased", [&](Frame& f) { erase(f, region("ParkedCar")); }, "the region 'ParkedCar'"},
        {"the television erased", [&](Frame& f) { erase(f, region("Television")); }, "the region 'Television'"},
        {"the pedestrian erased", [&](Frame& f) { erase(f, region("Pedestrian")); }, "the region 'Pedestrian'"},
    };
    for (const Case& c : cases) {
        Frame changed = ref;
        c.change(changed);
        const std::string problem = Mismatch(changed, ref, regions);
        if (*c.reported == 0)
            EXPECT_EQ(problem, "") << c.what;
        else
            EXPECT_NE(problem.find(c.reported), std::string::npos) << c.what << ": " << problem;
    }
}

// Independent of the references: the look must follow the time of day.
TEST(ShowcaseLook, NoonIsBrightDawnIsWarmNightIsDarkWithLitWindows) {
    Frame dawn, noon, night;
    struct Probe : ShowcaseScreenshot {
        static bool Get(const Moment& m, Frame& f) { return Render(m, f); }
        void TestBody() override {}
    };
    if (!Probe::Get({"dawn", 172.f}, dawn))
        BOULEVARD_SKIP_WITHOUT_DEVICE() << "off-screen OpenGL (EGL, Mesa surfaceless) cannot be created here";
    Probe::Get({"noon", 90.f}, noon);
    Probe::Get({"night", -60.f}, night);
    const engine::Vector3 d = MeanColour(dawn), n = MeanColour(noon), k = MeanColour(night);
    const auto lum = [](const engine::Vector3& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; };
    EXPECT_GT(lum(n), 90.f) << "noon is bright";
    EXPECT_LT(lum(k), 45.f) << "night is dark";
    EXPECT_GT(lum(k), 8.f) << "but not black: lamps and windows";
    EXPECT_GT(d.r, d.b * 1.1f) << "dawn is warm";
    // Lit windows at night: a good number of bright, warm pixels.
    size_t warm = 0;
    for (size_t i = 0; i < night.rgba.size(); i += 4)
        if (night.rgba[i] > 170 && night.rgba[i + 1] > 120 && night.rgba[i + 2] < night.rgba[i]) ++warm;
    EXPECT_GT(warm, night.rgba.size() / 4 / 100) << "more than 1% of the night frame is lit windows";
}

}  // namespace
