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

using engine::Color;
using engine::Engine;
using engine::GameObject;
using engine::Vector3;
namespace render = engine::render;

namespace {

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
        engine::ScopedLogCapture quiet;
        r = render::RenderSystem::Install(e, o);
        GameObject* c = e.CreateGameObject("Camera");
        cam = c->AddComponent<render::Camera>();
        cam->clearFlags = render::CameraClearFlags::SolidColor;
        cam->backgroundColor = Color(0, 0, 0, 1);
    }
    bool gpu() const { return r->hasGpu(); }
    GameObject* Quad(const Vector3& at, const std::shared_ptr<render::Material>& m, float size = 1.f) {
        GameObject* go = e.CreateGameObject("Quad");
        go->transform().SetPosition(at);
        go->AddComponent<render::MeshFilter>()->sharedMesh = render::Primitives::Quad({size, size});
        go->AddComponent<render::MeshRenderer>()->SetSharedMaterial(m);
        return go;
    }
    void Frame() {
        e.Step(0.02);
        ASSERT_TRUE(r->ReadPixels(px, w, h));
    }
    Color At(int x, int y) const {
        const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        return Color(p[0], p[1], p[2], p[3]) / 255.f;
    }
};

#define REQUIRE_GPU(o) \
    if (!(o).gpu()) BOULEVARD_SKIP_WITHOUT_DEVICE() << "off-screen OpenGL (EGL, Mesa surfaceless) cannot be created here"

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
    o.Quad({-1.2f, 0, 3}, unlit);
    auto lit = std::make_shared<render::Material>("Standard");
    lit->SetColor(Color(0.5f, 0.5f, 0.5f, 1));
    lit->SetFloat("_Glossiness", 0.f);
    o.Quad({1.2f, 0, 3}, lit);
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
    auto* l = sun->AddComponent<render::Light>();
    l->type = render::LightType::Directional;
    l->intensity = 1.f;
    o.Frame();
    ExpectColour(o.At(120, 45), Color(0.5f, 0.5f, 0.5f, 1), 0.03f,
                 "full light on a grey surface gives its colour");
    // Seen from behind (the quad faces the camera only from -z) nothing is drawn.
    o.cam->transform().SetPosition({0, 0, 6});
    o.cam->transform().SetEulerAngles({0, 180, 0});
    o.Frame();
    ExpectColour(o.At(40, 45), Color(0, 0, 0, 1), 0.01f, "back faces are culled");
    o.cam->invertCulling = true;
    o.Frame();
    EXPECT_GT(o.At(120, 45).r, 0.2f) << "a mirror view draws the other side";
}

TEST(GLRenderer, OverlayBlendsInOrderAndClips) {
    Offscreen o;
    REQUIRE_GPU(o);
    auto& overlay = render::RenderWorld::Of(o.e).overlay;
    render::Quad2D red;
    red.min = {10, 10};
    red.max = {70, 50};
    red.color = Color(1, 0, 0, 1);
    overlay.Add(red);
    render::Quad2D half;
    half.min = {40, 10};
    half.max = {100, 50};
    half.color = Color(0, 0, 1, 0.5f);
    overlay.Add(half);
    render::Quad2D clipped;
    clipped.min = {0, 60};
    clipped.max = {160, 90};
    clipped.color = Color(0, 1, 0, 1);
    clipped.hasClip = true;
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

TEST(GLRenderer, EditedMeshesAreUploadedAgain) {
    Offscreen o;
    REQUIRE_GPU(o);
    auto m = std::make_shared<render::Material>("Unlit");
    GameObject* q = o.Quad({0, 0, 3}, m);
    o.Frame();
    EXPECT_GT(o.At(80, 45).r, 0.9f);
    render::Mesh* mesh = q->GetComponent<render::MeshFilter>()->mesh();
    for (auto& p : mesh->positions) p.x += 1.5f;  // slide the quad to the right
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
    green->SetColor(Color(0, 0.6f, 0, 1));
    GameObject* far = o.Quad({100, 0, 3}, green, 4.f);
    (void)far;
    GameObject* c2 = o.e.CreateGameObject("Mirror");
    c2->transform().SetPosition({100, 0, 0});
    auto* cam2 = c2->AddComponent<render::Camera>();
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
    broken->indices = {0, 2, 7};
    GameObject* go = o.e.CreateGameObject("Bad");
    go->transform().SetPosition({0, 0, 3});
    go->AddComponent<render::MeshFilter>()->sharedMesh = broken;
    go->AddComponent<render::MeshRenderer>()->SetSharedMaterial(std::make_shared<render::Material>("Unlit"));
    engine::ScopedLogCapture log;
    o.Frame();
    o.Frame();
    EXPECT_EQ(log.Count(engine::LogLevel::Error,
                        "Renderer: mesh \"Broken\" has indices outside its vertices; not drawn"),
              1u);
    ExpectColour(o.At(80, 45), Color(0, 0, 0, 1), 0.01f, "nothing drawn");
    broken->indices = {0, 2, 1};
    broken->Touch();
    o.Frame();
    EXPECT_GT(o.At(80, 45).r, 0.9f) << "drawn once repaired";
}

}  // namespace
