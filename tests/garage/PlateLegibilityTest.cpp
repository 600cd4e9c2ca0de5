// A car's rear number plate seen from the far chase view (10 m behind, 3.5 m up) at 1280x720: the
// glyph strokes must come out dark on the light backing, with light gaps between the characters,
// not as a pale smear. With BOULEVARD_SCREENSHOT_DIR set a 960x540 cut of the frame round the car
// is written there (plate-chase-10m.png).

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "GarageFixture.h"
#include "content/GameSetup.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SceneRenderSettings.h"
#include "platform/render/TextMesh.h"
#include "platform/system/ScreenCapture.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;
namespace render = engine::render;

namespace {

// Renders the saloon off-screen and judges its rear plate by measuring pixels. PlateShot builds
// the scene and camera; the test then sets a text, steps once, reads the frame back, projects the
// plate's corners to find its pixel box, and compares luminances inside it. The first pass finds
// the lightest and darkest pixel, the second counts dark column runs against the lightest. The
// frame size here is also the row stride used when indexing pixels, so the size read back has to
// match it.
constexpr int kWidth = 1280, kHeight = 720;

// If the car template cannot be loaded the constructor returns early, and car, camera and renderer
// stay null. Callers have to check car and ready() before using the rest.
struct PlateShot {
    engine::Engine e{{BOULEVARD_ASSETS_DIR}};
    GameObject* car = nullptr;
    render::Camera* camera = nullptr;
    render::RenderSystem* renderer = nullptr;

    PlateShot() {
        game::ConfigureScenes(e);
        GameObject* sun = e.CreateGameObject("Sun");
        sun->transform().SetLocalEulerAngles(Vector3(50, -30, 0));
        auto* light = sun->AddComponent<render::Light>();
        light->type = render::LightType::Directional;
        light->shadows = render::LightShadows::Soft;
        GameObject* settings = e.CreateGameObject("Settings");
        // The object stays inactive until ambient light, sky and sun are filled in, so the
        // component is first enabled with its final values.
        settings->SetActive(false);
        auto* rs = settings->AddComponent<render::SceneRenderSettings>();
        rs->ambientLight = Color(0.45f, 0.47f, 0.52f, 1);
        rs->skybox = std::make_shared<render::Material>("Skybox/Procedural", "Sky");
        rs->sun = light;
        settings->SetActive(true);
        GameObject* road = e.CreateGameObject("Road");
        road->AddComponent<render::MeshFilter>()->sharedMesh = render::Primitives::Plane({40, 80});
        auto asphalt = std::make_shared<render::Material>("Standard", "Asphalt");
        asphalt->SetColor(Color(0.2f, 0.2f, 0.22f, 1));
        road->AddComponent<render::MeshRenderer>()->SetSharedMaterial(asphalt);
        GameObject* ground = e.CreateGameObject("Ground");
        ground->SetActive(false);  // the collider takes its size when it is enabled
        auto* box = ground->AddComponent<engine::BoxCollider>();
        box->size = Vector3(40, 1, 80);
        // A box 1 high centred at -0.5 has its top at y = 0, level with the road and the height at
        // which the car is placed.
        box->center = Vector3(0, -0.5f, 0);
        ground->SetActive(true);

        GameObject* tmpl = e.resources().Load("Cars/Saloon");
        if (!tmpl) return;
        car = e.Instantiate(*tmpl, Vector3(0, 0, 0), engine::IdentityRotation());
        // The component is found by its registered type name, so this test needs no vehicle
        // header.
        for (auto& comp : car->components())
            if (comp->type() && comp->type()->name == "CarBehaviour") comp->SetEnabled(false);
        // Where the far chase view stands: 10 m behind, 3.5 m up, looking 1 m above the car.
        GameObject* cam = e.CreateGameObject("Camera");
        // The camera stands at negative z and looks towards the origin, so it faces the car's
        // rear.
        cam->transform().SetPosition(Vector3(0, 3.5f, -10));
        cam->transform().LookAt(Vector3(0, 1, 0));
        camera = cam->AddComponent<render::Camera>();
        render::RendererOptions o;
        o.mode = render::RendererOptions::Mode::Offscreen;
        o.width = kWidth;
        o.height = kHeight;
        renderer = render::RenderSystem::Install(e, o);
    }
    // The order guards the null cases: hasGpu() is asked only once a renderer exists.
    bool ready() const { return car && renderer && renderer->hasGpu(); }
    // Needs a non-null car; the test asserts that the result is not null before using it.
    engine::Transform* rearPlate() const { return car->transform().Find("Plates/Rear"); }
};

// The weights add up to 1, so the result stays within 0 to 255, and alpha is ignored. Pixel (2, 1)
// starts at byte (1 * 1280 + 2) * 4 = 5128. x and y are not checked here; the caller makes sure
// the box lies inside the frame.
float Luminance(const std::vector<uint8_t>& rgba, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * kWidth + x) * 4;
    return 0.3f * rgba[i] + 0.59f * rgba[i + 1] + 0.11f * rgba[i + 2];
}

}  // namespace

class PlateLegibility : public GarageTest {
  protected:
    // The types are registered before any test body runs, because PlateShot loads a car from the
    // resources there.
    void SetUp() override {
        GarageTest::SetUp();
        game::RegisterGameTypes();
    }
};

TEST_F(PlateLegibility, StrokesStayDarkAndApartFromTheFarChaseView) {
    struct Case {
        const char* text;
        int minGlyphRuns;  // separate dark column runs across the plate
    };
    // PLAYER has six letters, so one pair may touch. The other two texts have 5 and 6 characters
    // without the spaces and need at least that many runs.
    const Case cases[] = {{"PLAYER", 5}, {"AB 123", 5}, {"H1 H1 H1", 6}};
    const char* out = std::getenv("BOULEVARD_SCREENSHOT_DIR");
    PlateShot shot;
    // A missing car is a failure, while a missing GPU only skips the test, so the car is checked
    // first.
    ASSERT_NE(shot.car, nullptr);
    if (!shot.ready()) GTEST_SKIP() << "no off-screen GPU renderer here";
    engine::Transform* plate = shot.rearPlate();
    ASSERT_NE(plate, nullptr);
    auto* text = plate->Find("Text") ? plate->Find("Text")->gameObject().GetComponent<render::TextMesh>() : nullptr;
    ASSERT_NE(text, nullptr);
    // 40 steps of 0.02 are 0.8 seconds of game time.
    for (int i = 0; i < 40; ++i) shot.e.Step(0.02);  // settle on the springs

    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        text->text = c.text;
        // The frame is read back after this step, so that it shows the new text and not the
        // previous case's.
        shot.e.Step(0.02);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(shot.renderer->ReadPixels(rgba, w, h));
        ASSERT_EQ(w, kWidth);
        // The backing's corners on the screen (0.52 x 0.12 m), one pixel in from its edges.
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (float sx : {-0.26f, 0.26f})
            for (float sy : {-0.06f, 0.06f}) {
                const Vector3 p = shot.camera->WorldToScreenPoint(plate->TransformPoint(Vector3(sx, sy, -0.01f)));
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
        // Rounds inwards and drops one more pixel, to keep blended edge pixels out. A box from
        // 622.3 to 658.6 becomes columns 624 to 657.
        const int left = static_cast<int>(std::ceil(x0)) + 1, right = static_cast<int>(std::floor(x1)) - 1;
        const int top = static_cast<int>(std::ceil(y0)) + 1, bottom = static_cast<int>(std::floor(y1)) - 1;
        ASSERT_GT(right - left, 20) << "the plate is about 36 px wide from here";
        ASSERT_GT(bottom - top, 3);
        // Must hold before the loops below, since Luminance indexes the buffer unchecked.
        ASSERT_TRUE(left >= 0 && right < kWidth && top >= 0 && bottom < kHeight);
        float backing = 0, darkest = 255;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) {
                backing = std::max(backing, Luminance(rgba, x, y));
                darkest = std::min(darkest, Luminance(rgba, x, y));
            }
        EXPECT_GT(backing, 140.f) << "the backing is light";
        // The limit follows the backing's own brightness: at 200 the darkest pixel must be under
        // 50.
        EXPECT_LT(darkest, backing * 0.25f) << "strokes are dark, not a pale grey";
        // Columns with a stroke, and the light gaps that keep the characters apart.
        int runs = 0;
        bool inRun = false;
        for (int x = left; x <= right; ++x) {
            // A column takes its darkest pixel, so a thin horizontal stroke such as the bar of an
            // H joins its two sides into one run.
            float column = 255;
            for (int y = top; y <= bottom; ++y) column = std::min(column, Luminance(rgba, x, y));
            const bool dark = column < backing * 0.55f;
            // Counts changes from light to dark: light, dark, dark, light, dark gives 2 runs. At a
            // backing of 200 a column is dark below 110.
            if (dark && !inRun) ++runs;
            inRun = dark;
        }
        EXPECT_GE(runs, c.minGlyphRuns) << "characters run together";
        // The variable may be unset or empty, and both mean no picture. The checks above are
        // EXPECTs, so the picture is also written when they fail.
        if (out && *out && std::string(c.text) == "PLAYER") {
            // A 960x540 cut of the frame round the car, pixels as rendered.
            const int cw = 960, ch = 540;
            // Centres the cut on the plate and keeps it inside the frame. A plate centre at x =
            // 640 gives 160, within the allowed 0 to 320.
            const int cx = std::clamp((left + right) / 2 - cw / 2, 0, kWidth - cw);
            const int cy = std::clamp((top + bottom) / 2 - ch / 2, 0, kHeight - ch);
            std::vector<uint8_t> cut(static_cast<size_t>(cw) * ch * 4);
            // Copied row by row because the strides differ: 1280 pixels in the frame, 960 in the
            // cut.
            for (int y = 0; y < ch; ++y)
                std::copy_n(rgba.begin() + ((static_cast<size_t>(y + cy) * kWidth + cx) * 4), cw * 4,
                            cut.begin() + static_cast<size_t>(y) * cw * 4);
            EXPECT_TRUE(engine::ScreenCapture::WritePng(std::string(out) + "/plate-chase-10m.png", cut, cw, ch));
        }
    }
}
