// The level's look helpers: layer cull distances, reflection templates, material swaps, emission
// and shader colours, scrolling textures.

#include <gtest/gtest.h>

#include "environment/DynamicMaterial.h"
#include "environment/DynamicMaterials.h"
#include "environment/DynamicShaderColors.h"
#include "environment/LayerCullDistances.h"
#include "environment/MovingTexture.h"
#include "environment/ReflectionManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

using engine::Color;
using engine::Engine;
using engine::GameObject;
namespace render = engine::render;

namespace {

// The camera's distances are read right after activation, with no frame stepped, so the helper has
// to write them while it is being enabled. It merges its entries into what the camera already
// holds and finds that camera on its own object.
TEST(LayerCullDistances, LaterEntriesWinAndOtherLayersKeepTheirDistance) {
    Engine e;
    GameObject* go = e.CreateGameObject("Camera");
    // Kept inactive during setup: on an active object the helper would be enabled inside
    // AddComponent, before its entries exist.
    go->SetActive(false);
    auto* cam = go->AddComponent<render::Camera>();
    // One slot per layer, 32 in all. Layer 7 gets a value that neither mask below covers, so a
    // helper that started from a cleared array would fail here.
    std::vector<float> before(32, 0.f);
    before[7] = 55.f;
    cam->SetLayerCullDistances(before);
    auto* lcd = go->AddComponent<LayerCullDistances>();
    // Bit n of a mask stands for layer n: the first entry covers layers 3 and 4, the second 4 and
    // 31. Layer 4 is in both, so it goes to 100 and then to 250. Layer 31 is the top bit of the
    // int.
    lcd->layerDistances = {{(1 << 3) | (1 << 4), 100.f}, {(1 << 4) | (1 << 31), 250.f}};
    go->SetActive(true);
    const auto& d = cam->layerCullDistances();
    EXPECT_EQ(lcd->cam.get(), cam);
    EXPECT_FLOAT_EQ(d[3], 100.f);
    EXPECT_FLOAT_EQ(d[4], 250.f) << "the later entry wins";
    EXPECT_FLOAT_EQ(d[31], 250.f);
    EXPECT_FLOAT_EQ(d[7], 55.f) << "layers in no mask keep their distance";
    EXPECT_FLOAT_EQ(d[0], 0.f);
}

TEST(LayerCullDistances, NoCameraIsReported) {
    Engine e;
    engine::ScopedLogCapture log;
    // The capture has to exist before this line: the object is active, so the warning is logged
    // during AddComponent and no frame follows.
    e.CreateGameObject("Empty")->AddComponent<LayerCullDistances>();
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "LayerCullDistances on Empty: no camera on the object"));
}

TEST(ReflectionManager, EachCallAddsAnInstanceWithTheTemplatesLocalPlacement) {
    Engine e;
    GameObject* tpl = e.CreateTemplateObject("Reflection");
    tpl->transform().SetLocalPosition({0, 1.5f, -0.2f});
    tpl->transform().SetLocalEulerAngles({0, 90, 0});
    auto* rm = e.CreateGameObject("MAIN")->AddComponent<ReflectionManager>();
    rm->sceneReflectionPrefab = tpl;
    GameObject* car = e.CreateGameObject("Car");
    // The car is moved and turned as well, so an instance that took the template's placement as a
    // world placement would fail the local checks below.
    car->transform().SetPosition({10, 0, 5});
    car->transform().SetEulerAngles({0, 45, 0});

    GameObject* a = rm->ApplyReflection(car);
    GameObject* b = rm->ApplyReflection(car);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(car->transform().childCount(), 2u);
    EXPECT_EQ(a->transform().parent(), &car->transform());
    EXPECT_NEAR(glm::distance(a->transform().localPosition(), engine::Vector3(0, 1.5f, -0.2f)), 0.f, 1e-5f);
    // A quaternion and its negation describe the same rotation, so the dot product may be 1 or -1;
    // the absolute value accepts both.
    EXPECT_NEAR(std::fabs(glm::dot(a->transform().localRotation(), engine::Euler(0, 90, 0))), 1.f, 1e-5f);
    EXPECT_EQ(rm->ApplyReflection(nullptr), nullptr);
    rm->sceneReflectionPrefab = nullptr;
    // A missing template gives null, just as a missing target does, and neither call may leave a
    // child behind: the count stays at 2.
    EXPECT_EQ(rm->ApplyReflection(car), nullptr);
    EXPECT_EQ(car->transform().childCount(), 2u);
}

TEST(DynamicMaterial, EnableShowsTheActiveMaterialAndDisableTheDefault) {
    Engine e;
    GameObject* go = e.CreateGameObject("Sign");
    auto* r = go->AddComponent<render::MeshRenderer>();
    auto active = std::make_shared<render::Material>();
    auto def = std::make_shared<render::Material>();
    auto* dm = go->AddComponent<DynamicMaterial>();
    // The object is active, so the component was already enabled once with empty fields. Switching
    // it off first makes the later SetEnabled(true) a real change that runs with the fields filled
    // in.
    dm->SetEnabled(false);
    dm->meshRenderer = r;
    dm->activeMaterial = active;
    dm->defaultMaterial = def;
    dm->SetEnabled(true);
    EXPECT_EQ(r->sharedMaterial(), active);
    dm->SetEnabled(false);
    EXPECT_EQ(r->sharedMaterial(), def);
    dm->meshRenderer = nullptr;
    dm->SetEnabled(true);  // no renderer: nothing to do
    EXPECT_EQ(r->sharedMaterial(), def);
}

TEST(DynamicMaterials, RestoresTheEmissionTheMaterialHadBefore) {
    Engine e;
    auto windows = std::make_shared<render::Material>();
    windows->SetColor("_EmissionColor", Color(0.2f, 0.1f, 0.0f, 1));
    GameObject* go = e.CreateGameObject("Lights");
    go->SetActive(false);
    auto* dm = go->AddComponent<DynamicMaterials>();
    DynamicMaterialEntry entry;
    entry.material = windows;
    entry.emissionColor.color = Color(1, 0.9f, 0.5f, 1);
    // The second entry has no material, so enabling and disabling both have to get past it.
    dm->dynamicMaterials = {entry, DynamicMaterialEntry{}};
    go->SetActive(true);
    EXPECT_EQ(windows->GetColor("_EmissionColor"), Color(1, 0.9f, 0.5f, 1))
        << "the shared material itself changes";
    // Someone else changes the material while enabled; disabling still restores the original.
    windows->SetColor("_EmissionColor", Color(0.5f));
    dm->SetEnabled(false);
    EXPECT_EQ(windows->GetColor("_EmissionColor"), Color(0.2f, 0.1f, 0.0f, 1));
    dm->SetEnabled(true);
    dm->SetEnabled(false);
    EXPECT_EQ(windows->GetColor("_EmissionColor"), Color(0.2f, 0.1f, 0.0f, 1)) << "captured only once";
}

TEST(DynamicShaderColors, ColoursTheRenderersOwnInstance) {
    Engine e;
    auto shared = std::make_shared<render::Material>();
    GameObject* go = e.CreateGameObject("Lamp");
    // Inactive until the shared material and the colour list are in place, because activation is
    // what applies them.
    go->SetActive(false);
    auto* r = go->AddComponent<render::MeshRenderer>();
    r->SetSharedMaterial(shared);
    auto* dsc = go->AddComponent<DynamicShaderColors>();
    dsc->renderer = r;
    // An entry holds the property name, the colour while enabled and the colour after disabling.
    dsc->colors = {{"_Glow", Color(1, 0, 0, 1), Color(0, 0, 1, 1)}, {"_Rim", Color(0, 1, 0, 1), Color(0.1f)}};
    go->SetActive(true);
    ASSERT_NE(r->sharedMaterial(), shared) << "a per-renderer instance";
    EXPECT_EQ(r->sharedMaterial()->GetColor("_Glow"), Color(1, 0, 0, 1));
    EXPECT_EQ(r->sharedMaterial()->GetColor("_Rim"), Color(0, 1, 0, 1));
    // Other renderers that use the shared material must not pick up the glow, so the property may
    // not even appear on it.
    EXPECT_FALSE(shared->HasColor("_Glow"));
    // Disabling writes the second colour of each entry; it neither brings the shared material back
    // nor removes the property.
    dsc->SetEnabled(false);
    EXPECT_EQ(r->sharedMaterial()->GetColor("_Glow"), Color(0, 0, 1, 1));
    EXPECT_EQ(r->sharedMaterial()->GetColor("_Rim"), Color(0.1f));
}

TEST(MovingTexture, ScrollsWithTimeOnlyWhileTheRendererIsEnabled) {
    Engine e;
    auto shared = std::make_shared<render::Material>();
    GameObject* go = e.CreateGameObject("Belt");
    auto* r = go->AddComponent<render::MeshRenderer>();
    r->SetSharedMaterial(shared);
    auto* mt = go->AddComponent<MovingTexture>();
    mt->scrollSpeed = 0.5f;
    // Eight steps of 0.125 s make 1 s, and 1 s at speed 0.5 gives -0.5 on y. The step is a binary
    // fraction, so adding it up brings no rounding error.
    e.RunFrames(8, 0.125);  // 1 s
    EXPECT_NEAR(r->sharedMaterial()->mainTextureOffset().y, -0.5f, 1e-5f);
    EXPECT_EQ(r->sharedMaterial()->mainTextureOffset().x, 0.f);
    EXPECT_EQ(shared->mainTextureOffset(), engine::Vector2(0.f)) << "the shared material is untouched";
    r->SetEnabled(false);
    // Game time runs on to 2 s here while the offset stays where it was.
    e.RunFrames(8, 0.125);
    EXPECT_NEAR(r->sharedMaterial()->mainTextureOffset().y, -0.5f, 1e-5f)
        << "a disabled renderer does not move";
    r->SetEnabled(true);
    // Time is now 2.125 s, so the offset jumps to -1.0625. Were it summed up frame by frame, it
    // would go on from -0.5 to -0.5625.
    e.Step(0.125);
    EXPECT_NEAR(r->sharedMaterial()->mainTextureOffset().y, -(2.125f * 0.5f), 1e-5f)
        << "the offset follows game time";
}

}  // namespace
