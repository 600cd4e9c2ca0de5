// Culling and visibility callbacks (the null renderer runs the same culling as the GL one).

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/Primitives.h"

using engine::Engine;
using engine::GameObject;
using engine::Vector3;
namespace render = engine::render;

namespace {

// Counts the visibility callbacks that reach its object. Both start at zero, so a repeated or
// missing call shows up as a wrong number.
struct Watcher : engine::Component {
    int visible = 0, invisible = 0;
    void OnBecameVisible() override { ++visible; }
    void OnBecameInvisible() override { ++invisible; }
};

// An engine with the default renderer and one camera at the origin looking along +z, with a far
// plane at 200.
struct World {
    Engine e;
    render::Camera* cam = nullptr;
    World() {
        render::RenderSystem::Install(e, {});
        GameObject* c = e.CreateGameObject("Camera");
        cam = c->AddComponent<render::Camera>();
        cam->farClipPlane = 200.f;
    }
    // A unit cube without a material: a mesh and a renderer are enough for it to be culled and to
    // count as seen.
    GameObject* Box(const Vector3& at, int layer = 0) {
        GameObject* go = e.CreateGameObject("Box");
        go->SetLayer(layer);
        go->transform().SetPosition(at);
        go->AddComponent<render::MeshFilter>()->sharedMesh = render::Primitives::Box(Vector3(1.f));
        go->AddComponent<render::MeshRenderer>();
        return go;
    }
    bool Seen(GameObject* go) { return go->GetComponent<render::MeshRenderer>()->isVisible(); }
};

// Walks one box into view, out of it and back. The counts are compared after each step, so they
// also show that a steady state stays silent.
TEST(Visibility, CallbacksFireOnceWhenAnObjectEntersAndLeavesTheView) {
    World w;
    GameObject* box = w.Box({0, 0, 10});
    auto* watch = box->AddComponent<Watcher>();
    w.e.Step(0.02);
    EXPECT_TRUE(w.Seen(box));
    EXPECT_EQ(watch->visible, 1);
    w.e.RunFrames(3, 0.02);
    EXPECT_EQ(watch->visible, 1) << "only on change";
    box->transform().SetPosition({0, 0, -10});  // behind the camera
    w.e.Step(0.02);
    EXPECT_FALSE(w.Seen(box));
    EXPECT_EQ(watch->invisible, 1);
    // The box is back where it was seen before, so the disabled camera alone explains why it stays
    // unseen.
    box->transform().SetPosition({0, 0, 10});
    w.cam->SetEnabled(false);  // no camera at all: nothing is seen
    w.e.Step(0.02);
    EXPECT_FALSE(w.Seen(box));
    EXPECT_EQ(watch->visible, 1);
}

// The null renderer culls a mesh-only object when asked; one that gains a listener is culled with
// the frame from the next frame on, and back on demand once the listener has gone.
TEST(Visibility, AListenerAddedOrRemovedLaterIsHeard) {
    World w;
    GameObject* box = w.Box({0, 0, 10});
    w.e.RunFrames(3, 0.02);
    EXPECT_TRUE(w.Seen(box));
    // The box has been in view for three frames, yet a new listener still gets its first call. The
    // count is read without calling Seen() in between, so the frame itself must have done the
    // culling.
    auto* watch = box->AddComponent<Watcher>();
    w.e.Step(0.02);
    EXPECT_EQ(watch->visible, 1);
    box->transform().SetPosition({0, 0, -10});
    w.e.Step(0.02);
    EXPECT_EQ(watch->invisible, 1);
    // Destroyed while the box is out of view, so no listener hears it return. The pointer must not
    // be used after this.
    w.e.DestroyImmediate(watch);
    box->transform().SetPosition({0, 0, 10});
    w.e.Step(0.02);
    EXPECT_TRUE(w.Seen(box)) << "culled on demand again";
    // Again added to a box already in view; it starts from its own zero and hears both changes.
    auto* late = box->AddComponent<Watcher>();
    w.e.Step(0.02);
    EXPECT_EQ(late->visible, 1);
    box->transform().SetPosition({0, 0, -10});
    w.e.Step(0.02);
    EXPECT_EQ(late->invisible, 1);
}

TEST(Visibility, FrustumEdgesFarPlaneMaskAndLayerDistances) {
    World w;
    GameObject* inView = w.Box({0, 0, 50});
    GameObject* farAway = w.Box({0, 0, 250});
    // 60 to the side at depth 10 is about 80° off the view axis, far outside the frustum.
    GameObject* aside = w.Box({60, 0, 10});
    GameObject* poking =
        w.Box({6.2f, 0, 10});  // the edge of the 60° view at 10 m is ~5.8 m to the side (16:9)
    // Inside the frustum and well before the far plane, so only the 30 m limit of layer 9 can hide
    // it. Moved to 25 below, it is seen.
    GameObject* layered = w.Box({0, 0, 40}, 9);
    GameObject* masked = w.Box({0, 2, 20}, 12);
    // One distance for each of the 32 layers. Zero sets no limit of its own, which is why the box
    // at 50 in layer 0 is still seen.
    std::vector<float> d(32, 0.f);
    d[9] = 30.f;
    w.cam->SetLayerCullDistances(d);
    // Every bit is set except that of layer 12.
    w.cam->cullingMask = ~(1 << 12);
    w.e.Step(0.02);
    EXPECT_TRUE(w.Seen(inView));
    EXPECT_FALSE(w.Seen(farAway)) << "past the far plane";
    EXPECT_FALSE(w.Seen(aside));
    EXPECT_TRUE(w.Seen(poking)) << "partly inside the frustum counts";
    EXPECT_FALSE(w.Seen(layered)) << "its layer is culled beyond 30 m";
    EXPECT_FALSE(w.Seen(masked)) << "its layer is not in the camera's mask";
    layered->transform().SetPosition({0, 0, 25});
    w.e.Step(0.02);
    EXPECT_TRUE(w.Seen(layered));
}

// Both objects stand where an ordinary box is seen, so the disabled renderer and the missing mesh
// are the only reasons for being unseen.
TEST(Visibility, DisabledRenderersAndMissingMeshesAreNeverSeen) {
    World w;
    GameObject* box = w.Box({0, 0, 10});
    box->GetComponent<render::MeshRenderer>()->SetEnabled(false);
    GameObject* empty = w.e.CreateGameObject("NoMesh");
    empty->transform().SetPosition({0, 0, 10});
    auto* r = empty->AddComponent<render::MeshRenderer>();
    w.e.Step(0.02);
    EXPECT_FALSE(w.Seen(box));
    EXPECT_FALSE(r->isVisible());
}

TEST(Camera, ScreenPointsAndRaysRoundTrip) {
    World w;
    w.cam->transform().SetPosition({1, 2, 3});
    w.cam->transform().SetEulerAngles({10, 30, 0});
    const Vector3 p(4, 1, 20);
    const Vector3 s = w.cam->WorldToScreenPoint(p);
    // A positive z means the point is in front of the camera. The cross product below would also
    // be zero for a ray pointing the opposite way.
    EXPECT_GT(s.z, 0.f);
    const render::Ray ray = w.cam->ScreenPointToRay({s.x, s.y});
    // The ray through that pixel passes through the point.
    const Vector3 toP = p - ray.origin;
    // With both vectors of unit length this is the sine of the angle between them: 0.001 is about
    // 0.06°.
    EXPECT_NEAR(glm::length(glm::cross(ray.direction, glm::normalize(toP))), 0.f, 1e-3f);
    // The screen centre looks straight ahead; (0, 0) is the top-left corner.
    const render::Ray centre = w.cam->ScreenPointToRay({640, 360});
    EXPECT_NEAR(glm::dot(centre.direction, w.cam->transform().forward()), 1.f, 1e-4f);
    // One unit up at 5 ahead is 1 / (5 * tan 30°) = 0.35 of the half height. That gives about 0.67
    // in the viewport and 360 * (1 - 0.35), about 235, on the screen.
    const Vector3 up = w.cam->WorldToViewportPoint(
        w.cam->transform().position() + w.cam->transform().forward() * 5.f + w.cam->transform().up());
    EXPECT_GT(up.y, 0.5f) << "viewport y grows upwards";
    EXPECT_LT(w.cam
                  ->WorldToScreenPoint(w.cam->transform().position() + w.cam->transform().forward() * 5.f +
                                       w.cam->transform().up())
                  .y,
              360.f)
        << "screen y grows downwards";
}

// An override wins over the camera's own settings until it is reset. The second half covers how
// the main camera is chosen and how layer distances are tidied up.
TEST(Camera, ProjectionOverrideAndMain) {
    World w;
    const engine::Matrix4 m = glm::ortho(-5.f, 5.f, -5.f, 5.f, 0.1f, 50.f);
    w.cam->SetProjectionMatrix(m);
    EXPECT_TRUE(w.cam->hasProjectionOverride());
    EXPECT_EQ(w.cam->projectionMatrix(), m);
    w.cam->fieldOfView = 30;  // no effect while overridden
    EXPECT_EQ(w.cam->projectionMatrix(), m);
    // From here the matrix is built from the camera's own settings again, including the field of
    // view changed above.
    w.cam->ResetProjectionMatrix();
    EXPECT_NE(w.cam->projectionMatrix(), m);

    EXPECT_EQ(render::Camera::main(w.e), w.cam) << "the only camera";
    GameObject* tagged = w.e.CreateGameObject("Main");
    tagged->SetTag("MainCamera");
    auto* mainCam = tagged->AddComponent<render::Camera>();
    EXPECT_EQ(render::Camera::main(w.e), mainCam) << "the tagged one wins";
    // Too short and negative: the list is filled up to 32 entries and each -3 is read back as 0.
    std::vector<float> bad(5, -3.f);
    w.cam->SetLayerCullDistances(bad);
    EXPECT_EQ(w.cam->layerCullDistances().size(), 32u);
    EXPECT_EQ(w.cam->layerCullDistances()[0], 0.f) << "negative distances mean no limit";
}

}  // namespace
