// The OpenGL renderer off-screen (skipped when EGL cannot be created here): the colour pipeline,
// the 2D overlay with blending and clipping, mesh edits, render textures and bad meshes.

#include <gtest/gtest.h>

#include "support/Devices.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderWorld.h"
#include "platform/core/QualitySettings.h"

using engine::Color;
using engine::Engine;
using engine::GameObject;
using engine::Vector3;
namespace render = engine::render;

namespace {

// Off-screen scene shared by the tests: an engine, a 160 x 90 renderer and a camera clearing to
// black, so any colour in the picture comes from what a test adds. Frame() refreshes px, w and h,
// and At() reads them. The plain pointers r and cam are never deleted here.
struct Offscreen {
    Engine e;
    render::RenderSystem* r = nullptr;
    render::Camera* cam = nullptr;
    std::vector<uint8_t> px;
    int w = 0, h = 0;

    Offscreen() {
        render::RendererOptions o;
        o.mode = render::RendererOptions::Mode::Offscreen;
        o.width = 160;
        o.height = 90;
        // Lives until the constructor ends, so it captures what the install logs but nothing from
        // later frames.
        engine::ScopedLogCapture quiet;
        r = render::RenderSystem::Install(e, o);
        GameObject* c = e.CreateGameObject("Camera");
        cam = c->AddComponent<render::Camera>();
        cam->clearFlags = render::CameraClearFlags::SolidColor;
        cam->backgroundColor = Color(0, 0, 0, 1);
    }
    bool gpu() const { return r->hasGpu(); }
    // Places a square facing -z, towards the camera at the origin. At depth 3 with a 60° vertical
    // view one unit covers about 26 pixels: 45 / (3 * tan 30°).
    GameObject* Quad(const Vector3& at, const std::shared_ptr<render::Material>& m, float size = 1.f) {
        GameObject* go = e.CreateGameObject("Quad");
        go->transform().SetPosition(at);
        go->AddComponent<render::MeshFilter>()->sharedMesh = render::Primitives::Quad({size, size});
        go->AddComponent<render::MeshRenderer>()->SetSharedMaterial(m);
        return go;
    }
    // Must run before At(). A failed ASSERT leaves this function only: the failure is recorded and
    // the calling test carries on.
    void Frame() {
        e.Step(0.02);
        ASSERT_TRUE(r->ReadPixels(px, w, h));
    }
    // Rows run from the top, four bytes to a pixel. At(80, 45) in a 160 wide frame starts at byte
    // (45 * 160 + 80) * 4 = 29120. There is no range check, so x and y must lie inside the last
    // frame.
    Color At(int x, int y) const {
        const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        return Color(p[0], p[1], p[2], p[3]) / 255.f;
    }
};

// Used once the Offscreen exists, because gpu() asks the installed renderer, and before the first
// Frame(), which insists on readable pixels.
#define REQUIRE_GPU(o) \
    if (!(o).gpu()) BOULEVARD_SKIP_WITHOUT_DEVICE() << "off-screen OpenGL (EGL, Mesa surfaceless) cannot be created here"

// Compares red, green and blue; alpha is left out. One step of an 8-bit channel is about 0.004, so
// a tolerance of 0.01 allows two steps of rounding.
void ExpectColour(const Color& got, const Color& want, float tol, const char* what) {
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
}

TEST(GLRenderer, UnlitColoursComeOutAsAuthoredAndLitOnesFollowTheLight) {
    Offscreen o;
    REQUIRE_GPU(o);
    auto unlit = std::make_shared<render::Material>("Unlit");
    unlit->SetColor(Color(0.6f, 0.3f, 0.1f, 1));
    // Centred at 80 - 1.2 * 26, about x = 49, and 26 pixels wide, so x = 40 lies inside it. Its
    // partner at +1.2 covers x = 120 the same way, and x = 80 stays free between them.
    o.Quad({-1.2f, 0, 3}, unlit);
    auto lit = std::make_shared<render::Material>("Standard");
    lit->SetColor(Color(0.5f, 0.5f, 0.5f, 1));
    lit->SetFloat("_Glossiness", 0.f);
    o.Quad({1.2f, 0, 3}, lit);
    // Both ambient and reflected light have to go, or the lit quad would not be black before the
    // sun is added.
    render::RenderSettings::Of(o.e).ambientIntensity = 0;
    render::RenderSettings::Of(o.e).reflectionIntensity = 0;
    o.Frame();
    EXPECT_EQ(o.w, 160);
    ExpectColour(o.At(80, 45), Color(0, 0, 0, 1), 0.01f, "background between the quads");
    ExpectColour(o.At(40, 45), Color(0.6f, 0.3f, 0.1f, 1), 0.02f,
                 "an unlit colour survives the whole pipeline");
    ExpectColour(o.At(120, 45), Color(0, 0, 0, 1), 0.02f, "no light, no ambient: black");
    // A light straight onto the lit quad brightens it.
    GameObject* sun = o.e.CreateGameObject("Sun");
    // The sun is not turned, so it shines along +z, square onto a quad that faces -z. That is why
    // the full 0.5 grey is expected back.
    auto* l = sun->AddComponent<render::Light>();
    l->type = render::LightType::Directional;
    l->intensity = 1.f;
    o.Frame();
    ExpectColour(o.At(120, 45), Color(0.5f, 0.5f, 0.5f, 1), 0.03f,
                 "full light on a grey surface gives its colour");
    // Seen from behind (the quad faces the camera only from -z) nothing is drawn.
    o.cam->transform().SetPosition({0, 0, 6});
    // Turned round at z = 6, the camera is again 3 units from the quads but sees left and right
    // swapped: x = 40 now falls on the lit quad and x = 120 on the unlit one.
    o.cam->transform().SetEulerAngles({0, 180, 0});
    o.Frame();
    ExpectColour(o.At(40, 45), Color(0, 0, 0, 1), 0.01f, "back faces are culled");
    o.cam->invertCulling = true;
    o.Frame();
    // This is the back of the unlit quad, whose red of 0.6 is well over the limit and does not
    // depend on the sun.
    EXPECT_GT(o.At(120, 45).r, 0.2f) << "a mirror view draws the other side";
}

// Checks overlay quads at pixels chosen so that a wrong order, a wrong blend or an ignored clip
// each gives a different colour.
TEST(GLRenderer, OverlayBlendsInOrderAndClips) {
    Offscreen o;
    REQUIRE_GPU(o);
    auto& overlay = render::RenderWorld::Of(o.e).overlay();
    render::Quad2D red;
    red.min = {10, 10};
    red.max = {70, 50};
    red.color = Color(1, 0, 0, 1);
    overlay.Add(red);
    render::Quad2D half;
    half.min = {40, 10};
    half.max = {100, 50};
    half.color = Color(0, 0, 1, 0.5f);
    // Added after the red quad, which it overlaps from x = 40 to 70. In the opposite order the
    // opaque red would hide the blue there.
    overlay.Add(half);
    render::Quad2D clipped;
    clipped.min = {0, 60};
    clipped.max = {160, 90};
    clipped.color = Color(0, 1, 0, 1);
    clipped.hasClip = true;
    // The quad spans the full width from y = 60 down, but only 100 to 120 by 70 to 80 may show.
    // The point (50, 75) is inside the quad and outside this clip, so green there would mean the
    // clip was ignored.
    clipped.clipMin = {100, 70};
    clipped.clipMax = {120, 80};
    overlay.Add(clipped);
    o.Frame();
    ExpectColour(o.At(20, 20), Color(1, 0, 0, 1), 0.01f, "red alone (top-left origin)");
    ExpectColour(o.At(50, 20), Color(0.5f, 0, 0.5f, 1), 0.02f, "half blue over red");
    ExpectColour(o.At(90, 20), Color(0, 0, 0.5f, 1), 0.02f, "half blue over black");
    ExpectColour(o.At(110, 75), Color(0, 1, 0, 1), 0.01f, "inside the clip");
    ExpectColour(o.At(50, 75), Color(0, 0, 0, 1), 0.01f, "outside the clip");
    ExpectColour(o.At(20, 5), Color(0, 0, 0, 1), 0.01f, "above the quad");
}

// Draws a mesh once so that it has been uploaded, then edits its vertices in place and expects the
// next frame to show the new shape.
TEST(GLRenderer, EditedMeshesAreUploadedAgain) {
    Offscreen o;
    REQUIRE_GPU(o);
    auto m = std::make_shared<render::Material>("Unlit");
    GameObject* q = o.Quad({0, 0, 3}, m);
    o.Frame();
    EXPECT_GT(o.At(80, 45).r, 0.9f);
    render::Mesh* mesh = q->GetComponent<render::MeshFilter>()->mesh();
    // At depth 3 a shift of 1.5 units is 1.5 * 26 = 39 pixels, which moves the centre from x = 80
    // to 119. The quad then starts near x = 106, so x = 80 is left black.
    for (auto& p : mesh->positions) p.x += 1.5f;  // slide the quad to the right
    // The positions are a plain vector that can be changed without the mesh noticing; Touch() is
    // what marks the edit for a new upload.
    mesh->Touch();
    o.Frame();
    EXPECT_LT(o.At(80, 45).r, 0.1f);
    EXPECT_GT(o.At(119, 45).r, 0.9f);
}

TEST(GLRenderer, CameraIntoARenderTextureShownOnAScreen) {
    Offscreen o;
    REQUIRE_GPU(o);
    // A second camera sees a green quad and draws into a texture...
    auto green = std::make_shared<render::Material>("Unlit");
    // The two scenes stand 100 units apart so that neither camera sees the other's quad. At depth
    // 3 the square texture view reaches 1.73 units from its middle and the green quad 2, so green
    // fills the whole texture.
    green->SetColor(Color(0, 0.6f, 0, 1));
    GameObject* far = o.Quad({100, 0, 3}, green, 4.f);
    (void)far;
    GameObject* c2 = o.e.CreateGameObject("Mirror");
    c2->transform().SetPosition({100, 0, 0});
    auto* cam2 = c2->AddComponent<render::Camera>();
    // The lower depth puts this camera ahead of the main one. A single frame is run, so the
    // texture has to be filled before the screen quad samples it.
    cam2->depth = -1;
    cam2->targetTexture = std::make_shared<render::RenderTexture>(64, 64);
    // ...which the main camera shows on a screen.
    auto screen = std::make_shared<render::Material>("Unlit");
    screen->SetMainTexture(cam2->targetTexture->texture());
    o.Quad({0, 0, 3}, screen);
    o.Frame();
    ExpectColour(o.At(80, 45), Color(0, 0.6f, 0, 1), 0.02f, "the screen shows what the other camera sees");
}

TEST(GLRenderer, MeshWithIndicesOutsideItsVerticesIsReportedNotDrawn) {
    Offscreen o;
    REQUIRE_GPU(o);
    auto broken = std::make_shared<render::Mesh>();
    broken->name = "Broken";
    broken->positions = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};
    // Three vertices allow indices 0 to 2, so 7 points past the end.
    broken->indices = {0, 2, 7};
    GameObject* go = o.e.CreateGameObject("Bad");
    go->transform().SetPosition({0, 0, 3});
    go->AddComponent<render::MeshFilter>()->sharedMesh = broken;
    go->AddComponent<render::MeshRenderer>()->SetSharedMaterial(std::make_shared<render::Material>("Unlit"));
    // Spans both frames below: the mesh is refused in each of them, yet the error is expected once
    // rather than once a frame.
    engine::ScopedLogCapture log;
    o.Frame();
    o.Frame();
    EXPECT_EQ(log.Count(engine::LogLevel::Error,
                        "Renderer: mesh \"Broken\" has indices outside its vertices; not drawn"),
              1u);
    ExpectColour(o.At(80, 45), Color(0, 0, 0, 1), 0.01f, "nothing drawn");
    // Bottom left, top, bottom right: clockwise as the camera sees it, which makes this the front
    // of the triangle. The reverse order would face away and be culled.
    broken->indices = {0, 2, 1};
    broken->Touch();
    o.Frame();
    EXPECT_GT(o.At(80, 45).r, 0.9f) << "drawn once repaired";
}

// Pixels along row y from x0 to x1 whose red is neither background (< 0.05) nor the quad's (> 0.9).
int Blurred(const Offscreen& o, int y, int x0, int x1) {
    int n = 0;
    for (int x = x0; x <= x1; ++x) {
        const float r = o.At(x, y).r;
        n += r > 0.05f && r < 0.9f;
    }
    return n;
}

TEST(GLRenderer, RenderScaleDrawsTheViewSmallerAndTheOverlayAtFullSize) {
    Offscreen o;
    REQUIRE_GPU(o);
    auto white = std::make_shared<render::Material>("Unlit");
    o.Quad({0.37f, 0, 3}, white, 1.3f);  // edges off the pixel grid
    render::Quad2D line;  // a one pixel line of the HUD
    line.min = {20, 0};
    line.max = {21, 90};
    line.color = Color(1, 0, 0, 1);
    // Added once before the loop and expected after every frame in it, so the overlay keeps its
    // quads from frame to frame.
    render::RenderWorld::Of(o.e).overlay().Add(line);
    // A render scale with the fewest and most blended pixels accepted across the edge, both
    // inclusive. At 0.25 one pixel of the view covers four of the window, so stretching it back
    // blends several.
    struct Case {
        float scale;
        int minBlurredEdge, maxBlurredEdge;
    };
    const Case cases[] = {{1.f, 0, 1}, {0.5f, 2, 4}, {0.25f, 3, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        o.r->SetRenderScale(c.scale);
        o.Frame();
        // These are ASSERTs because the fixed pixel positions below mean nothing in a frame of
        // another size.
        ASSERT_EQ(o.w, 160) << "the frame keeps the window's size";
        ASSERT_EQ(o.h, 90);
        // The quad's centre is near 80 + 0.37 * 26, about x = 90, whatever the scale; x = 140 is
        // well to the right of it.
        EXPECT_GT(o.At(90, 45).r, 0.9f) << "the quad is where it was";
        EXPECT_LT(o.At(140, 45).r, 0.05f);
        // The quad's left edge (near x = 62) is spread over more pixels the smaller the view.
        const int edge = Blurred(o, 45, 40, 80);
        EXPECT_GE(edge, c.minBlurredEdge);
        EXPECT_LE(edge, c.maxBlurredEdge);
        // The HUD line is as sharp at every scale.
        ExpectColour(o.At(20, 10), Color(1, 0, 0, 1), 0.01f, "the overlay line");
        ExpectColour(o.At(21, 10), Color(0, 0, 0, 1), 0.01f, "right of the line");
        ExpectColour(o.At(19, 10), Color(0, 0, 0, 1), 0.01f, "left of the line");
    }
}

TEST(GLRenderer, QualityLevelsTurnTheSunsShadowOffHardOrSoft) {
    Offscreen o;
    REQUIRE_GPU(o);
    // The quality level is static and would carry over into later tests. The destructor puts it
    // back even when an assertion leaves the test early.
    struct Restore {
        int level = engine::QualitySettings::GetQualityLevel();
        ~Restore() { engine::QualitySettings::SetQualityLevel(level); }
    } restore;
    // A lit floor seen from above, a box over it in the sun; the shadow falls under the box.
    auto grey = std::make_shared<render::Material>("Standard");
    grey->SetColor(Color(0.8f, 0.8f, 0.8f, 1));
    grey->SetFloat("_Glossiness", 0.f);
    GameObject* floor = o.e.CreateGameObject("Floor");
    floor->AddComponent<render::MeshFilter>()->sharedMesh = render::Primitives::Plane({20, 20});
    floor->AddComponent<render::MeshRenderer>()->SetSharedMaterial(grey);
    GameObject* box = o.e.CreateGameObject("Box");
    box->transform().SetPosition({0, 1.5f, 0});
    box->AddComponent<render::MeshFilter>()->sharedMesh = render::Primitives::Box(Vector3(1.f, 0.2f, 1.f));
    box->AddComponent<render::MeshRenderer>()->SetSharedMaterial(grey);
    GameObject* sun = o.e.CreateGameObject("Sun");
    sun->transform().SetEulerAngles({60, 0, 0});  // down and along +z: the shadow falls 0.87 m ahead
    auto* l = sun->AddComponent<render::Light>();
    l->type = render::LightType::Directional;
    // The light asks for shadows in every case; between the cases only the quality level changes.
    l->shadows = render::LightShadows::Soft;
    // Ambient light reaches the shaded floor too, so the shadow is judged below as a share of the
    // open floor's brightness and not as black.
    render::RenderSettings::Of(o.e).ambientIntensity = 0.2f;
    o.cam->transform().SetPosition({4, 5, 0.87f});  // from the side, under the box's edge
    o.cam->transform().LookAt({0, 0, 0.87f});
    // Reads the last frame where a world point appears. Screen points and At() both count from the
    // top left, so the coordinates need only be cut to whole pixels. Red stands for brightness
    // because the surfaces are grey.
    const auto pixel = [&](const Vector3& world) {
        const Vector3 p = o.cam->WorldToScreenPoint(world);
        return o.At(static_cast<int>(p.x), static_cast<int>(p.y)).r;
    };
    struct Case {
        engine::QualityLevel level;
        bool shadowed;
    };
    const Case cases[] = {{engine::QualityLevel::VeryLow, false},
                          {engine::QualityLevel::Low, true},
                          {engine::QualityLevel::High, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.level));
        engine::QualitySettings::SetQualityLevel(static_cast<int>(c.level));
        o.Frame();
        // The box is 1 m wide, so its shadow reaches about half a metre around the first point.
        // The second lies well outside it, and the box hides neither from the camera.
        const float shade = pixel({0, 0, 0.87f}), open = pixel({-1.5f, 0, -1.5f});
        EXPECT_GT(open, 0.3f) << "the open floor is lit";
        if (c.shadowed)
            EXPECT_LT(shade, open * 0.6f) << "a shadow under the box";
        else
            EXPECT_GT(shade, open * 0.9f) << "no shadow at all";
    }
}

}  // namespace
