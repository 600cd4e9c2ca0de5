// Every car rendered off-screen on a road, in two colours, headlights and brake lamps on. The test
// checks that the paint and the lamps reach the picture; with BOULEVARD_SCREENSHOT_DIR set it also
// writes the pictures there (docs/screenshots keeps them).

#include <cstdlib>
#include <string>
#include <vector>

#include "GarageFixture.h"
#include "support/Devices.h"
#include "content/GameSetup.h"
#include "garage/AvailableColors.h"
#include "garage/CarPainter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SceneRenderSettings.h"
#include "platform/system/ScreenCapture.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;
namespace render = engine::render;

namespace {

// These set the off-screen picture size and also scale the paint check below: 960 * 540 / 50 gives
// a threshold of 10368 pixels.
constexpr int kWidth = 960, kHeight = 540;

// Holds one read-back of the view, four bytes per pixel, which is the layout Compare steps
// through.
struct Picture {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
};

// Pixels that differ between two pictures of the same view, and their mean colour in each.
struct Difference {
    // With no differing pixel the count and both means stay zero, so the colour checks that need a
    // margin of 40 fail as well.
    int pixels = 0;
    engine::Vector3 meanA{0.f}, meanB{0.f};
};

// Walks both buffers by byte offset and stops at the shorter one. Width and height are not
// consulted, so both pictures must share one size for the offsets to mean the same pixel.
Difference Compare(const Picture& a, const Picture& b) {
    Difference d;
    for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
        int delta = 0;
        for (int c = 0; c < 3; ++c) delta += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
        // The limit applies to the summed red, green and blue change, alpha left out: 8 + 8 + 8 =
        // 24 counts, 10 + 10 + 3 = 23 is dropped. Faint changes therefore neither raise the count
        // nor pull the means.
        if (delta < 24) continue;
        ++d.pixels;
        d.meanA += Vector3(a.rgba[i], a.rgba[i + 1], a.rgba[i + 2]);
        d.meanB += Vector3(b.rgba[i], b.rgba[i + 1], b.rgba[i + 2]);
    }
    if (d.pixels > 0) {
        d.meanA /= float(d.pixels);
        d.meanB /= float(d.pixels);
    }
    return d;
}

// The position goes into the mesh through centre, and the object's own transform is left as
// created. Each box gets a material of its own, so colour and gloss can differ per call.
GameObject* Box(engine::Engine& e, const std::string& name, const Vector3& size, const Vector3& centre,
                const Color& colour, float gloss = 0.15f) {
    GameObject* go = e.CreateGameObject(name);
    go->AddComponent<render::MeshFilter>()->sharedMesh = render::Primitives::Box(size, centre);
    auto m = std::make_shared<render::Material>("Standard", name);
    m->SetColor(colour);
    m->SetFloat("_Glossiness", gloss);
    go->AddComponent<render::MeshRenderer>()->SetSharedMaterial(m);
    return go;
}

// A street at dusk: asphalt with lane marks, kerbs, pavements and grass verges.
void BuildStreet(engine::Engine& e) {
    GameObject* sun = e.CreateGameObject("Sun");
    sun->transform().SetLocalEulerAngles(Vector3(28, -40, 0));
    auto* light = sun->AddComponent<render::Light>();
    light->type = render::LightType::Directional;
    light->color = Color(1.f, 0.88f, 0.74f, 1);
    light->intensity = 0.95f;
    light->shadows = render::LightShadows::Soft;
    GameObject* settings = e.CreateGameObject("Settings");
    // Kept inactive while the fields are filled, so the component becomes active with its ambient
    // light, fog, sky and sun already set.
    settings->SetActive(false);
    auto* rs = settings->AddComponent<render::SceneRenderSettings>();
    rs->ambientLight = Color(0.36f, 0.38f, 0.46f, 1);
    rs->fog = true;
    rs->fogColor = Color(0.62f, 0.62f, 0.7f, 1);
    rs->fogDensity = 0.006f;
    rs->skybox = std::make_shared<render::Material>("Skybox/Procedural", "Sky");
    rs->sun = light;
    settings->SetActive(true);

    // The slab is 0.1 thick and centred at -0.05, so its top lies at y = 0. The ground collider, 1
    // high and centred at -0.5, ends at the same height, which puts the wheels on the visible
    // road.
    Box(e, "Asphalt", Vector3(12, 0.1f, 120), Vector3(0, -0.05f, 20), Color(0.2f, 0.2f, 0.22f, 1));
    GameObject* ground = e.CreateGameObject("Ground");
    ground->SetActive(false);  // the collider takes its size when it is enabled
    auto* box = ground->AddComponent<engine::BoxCollider>();
    box->size = Vector3(60, 1, 120);
    box->center = Vector3(0, -0.5f, 20);
    ground->SetActive(true);
    for (int i = -10; i < 30; ++i)
        Box(e, "Dash", Vector3(0.15f, 0.01f, 2.5f), Vector3(0, 0.005f, i * 5.f), Color(0.9f, 0.9f, 0.85f, 1), 0.3f);
    // Mirrors the strips on both sides so that they meet without gaps: the pavement spans 7.95 ±
    // 1.75, or 6.2 to 9.7, and the verge starts at 24.7 - 15 = 9.7.
    for (float side : {-1.f, 1.f}) {
        Box(e, "EdgeLine", Vector3(0.12f, 0.01f, 120), Vector3(side * 5.6f, 0.005f, 20), Color(0.9f, 0.9f, 0.85f, 1));
        Box(e, "Kerb", Vector3(0.25f, 0.15f, 120), Vector3(side * 6.1f, 0.075f, 20), Color(0.62f, 0.62f, 0.6f, 1));
        Box(e, "Pavement", Vector3(3.5f, 0.14f, 120), Vector3(side * 7.95f, 0.07f, 20), Color(0.5f, 0.5f, 0.5f, 1));
        Box(e, "Verge", Vector3(30, 0.1f, 120), Vector3(side * 24.7f, 0.0f, 20), Color(0.22f, 0.36f, 0.16f, 1));
    }
}

// The two cars of one picture: one coming towards the camera, one driving away.
struct Shot {
    // Declared before the pointers below, which refer to objects made through this engine and are
    // used only while the Shot exists.
    engine::Engine e{{BOULEVARD_ASSETS_DIR}};
    GameObject* towards = nullptr;
    GameObject* away = nullptr;
    render::RenderSystem* renderer = nullptr;

    // An unknown car leaves every pointer null and skips the camera and renderer, so callers must
    // check towards before using the Shot.
    explicit Shot(const std::string& car) {
        game::ConfigureScenes(e);
        BuildStreet(e);
        GameObject* tmpl = e.resources().Load("Cars/" + car);
        if (!tmpl) return;
        towards = e.Instantiate(*tmpl, Vector3(-2.6f, 0, 1.5f), engine::Euler(0, 200, 0));
        away = e.Instantiate(*tmpl, Vector3(2.4f, 0, 3.5f), engine::Euler(0, 18, 0));
        // Switches the driving component off by its type name and leaves the cars' other
        // components as they are, so the cars can still settle in the steps below.
        for (GameObject* c : {towards, away})
            for (auto& comp : c->components())
                if (comp->type() && comp->type()->name == "CarBehaviour") comp->SetEnabled(false);
        GameObject* cam = e.CreateGameObject("Camera");
        cam->transform().SetLocalPosition(Vector3(0.4f, 2.1f, -6.5f));
        cam->transform().SetLocalEulerAngles(Vector3(11, 0, 0));
        cam->AddComponent<render::Camera>()->fieldOfView = 50;
        // Let the cars settle on their springs before anything is drawn.
        for (int i = 0; i < 60; ++i) e.Step(0.02);
        // Installed only after the 60 steps of 0.02 s, so those 1.2 seconds of settling run
        // without this renderer.
        render::RendererOptions o;
        o.mode = render::RendererOptions::Mode::Offscreen;
        o.width = kWidth;
        o.height = kHeight;
        renderer = render::RenderSystem::Install(e, o);
    }
    bool ready() const { return towards && renderer && renderer->hasGpu(); }
    void Paint(GameObject* car, const AvailableColors::ColorState& c) { car->GetComponent<CarPainter>()->SetColor(c); }
    // Find's result is used unchecked, so each car template must have both named children.
    void Lamps(bool on) {
        for (GameObject* c : {towards, away})
            for (const char* part : {"FrontLights", "StopLight"}) c->transform().Find(part)->gameObject().SetActive(on);
    }
    // Steps twice before reading, so a change of paint or lamps made just before the call has
    // frames in which to be drawn. Each call also moves the simulation on by 0.04 s, so compared
    // pictures match only if the cars have come to rest.
    Picture Render() {
        Picture p;
        e.Step(0.02);
        e.Step(0.02);
        renderer->ReadPixels(p.rgba, p.width, p.height);
        return p;
    }
};

AvailableColors::ColorState Pure(const Color& c) {
    AvailableColors::ColorState s;
    s.color = c;
    return s;
}

// The colour of the list that differs most from colour 0, for the second car of a picture.
size_t ContrastingColour(const std::vector<AvailableColors::ColorState>& colors) {
    // Returns 0 for a list with fewer than two entries. Starting the distance at -1 lets entry 1
    // win even when it equals colour 0, and ties keep the earlier entry.
    size_t best = 0;
    float bestDistance = -1;
    for (size_t i = 1; i < colors.size(); ++i) {
        const Vector3 d = Vector3(colors[i].color) - Vector3(colors[0].color);
        // Squared distance is enough for ranking: from red (1,0,0), yellow (1,1,0) scores 1 and
        // blue (0,0,1) scores 2, so blue is chosen.
        if (glm::dot(d, d) > bestDistance) {
            bestDistance = glm::dot(d, d);
            best = i;
        }
    }
    return best;
}

}  // namespace

class CarLooks : public GarageTest {
  protected:
    void SetUp() override {
        GarageTest::SetUp();
        // Done before the test body, so the game's types are registered by the time a Shot loads a
        // car.
        game::RegisterGameTypes();
    }
};

TEST_F(CarLooks, PaintAndLampsReachThePictureOfEveryCar) {
    const char* out = std::getenv("BOULEVARD_SCREENSHOT_DIR");
    for (const char* car : {"Hatchback", "Pickup", "PoliceSaloon", "Saloon", "SportsCoupe"}) {
        SCOPED_TRACE(car);
        Shot shot(car);
        // Checked ahead of the GPU test, so a car that cannot be loaded fails even on a machine
        // without a renderer.
        ASSERT_NE(shot.towards, nullptr);
        if (!shot.ready()) BOULEVARD_SKIP_WITHOUT_DEVICE() << "no off-screen GPU renderer here";

        // Paint: the same view painted pure red, then pure blue.
        shot.Lamps(false);
        for (GameObject* c : {shot.towards, shot.away}) shot.Paint(c, Pure(Color(1, 0, 0, 1)));
        const Picture red = shot.Render();
        for (GameObject* c : {shot.towards, shot.away}) shot.Paint(c, Pure(Color(0, 0, 1, 1)));
        const Picture blue = shot.Render();
        const Difference paint = Compare(red, blue);
        EXPECT_GT(paint.pixels, kWidth * kHeight / 50) << "the painted body covers a good part of the view";
        // The means cover only pixels that changed, so the street does not dilute them. On the 0
        // to 255 scale a mean of (150, 60, 50) passes, since 150 exceeds 50 + 40.
        EXPECT_GT(paint.meanA.x, paint.meanA.z + 40) << "painted red reads red";
        EXPECT_GT(paint.meanB.z, paint.meanB.x + 40) << "painted blue reads blue";

        // Lamps: the lit lenses and the headlight beams brighten the view.
        const Picture dark = shot.Render();
        // Both lamp pictures show the cars still painted blue, which leaves the lamps as the one
        // thing switched between them.
        shot.Lamps(true);
        const Picture lit = shot.Render();
        const Difference lamps = Compare(dark, lit);
        EXPECT_GT(lamps.pixels, 400);
        // The dot product with (1,1,1) adds the three channels, so this compares overall
        // brightness whatever the tint of the lamps.
        EXPECT_GT(glm::dot(lamps.meanB, Vector3(1)), glm::dot(lamps.meanA, Vector3(1)));

        // The picture: the car's own colour 0 and its most different colour.
        const auto& colors = shot.towards->GetComponent<AvailableColors>()->colors;
        // The lamps stay on from the check above, so the final picture shows them lit. Both cars
        // come from one template, so one colour list serves both.
        shot.Paint(shot.towards, colors[0]);
        shot.Paint(shot.away, colors[ContrastingColour(colors)]);
        const Picture final = shot.Render();
        // An unset or empty variable skips only the writing; the picture is rendered either way.
        if (out && *out) {
            EXPECT_TRUE(engine::ScreenCapture::WritePng(std::string(out) + "/car-" + car + ".png", final.rgba,
                                                        final.width, final.height));
        }
    }
}
