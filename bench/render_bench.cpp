// Off-screen rendering at 1280x720 on whatever OpenGL the machine has (Mesa's CPU rasteriser on
// the build machines): the showcase street, and 2,000 boxes lit by 8 point lights and the sun.
// Each iteration is one whole frame (game step + render), waited for with glFinish.
// Counters: fps (frames per second) and p95_ms (95th-percentile frame time).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "content/Showcase.h"
#include "environment/RegisterRender.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"
#include "vehicle/RegisterRender.h"

namespace {

using engine::Color;
using engine::Vector3;
namespace render = engine::render;

// Asking for this mode does not guarantee a GPU; RunFrames checks that before it measures.
render::RenderSystem* Offscreen(engine::Engine& e) {
    render::RendererOptions o;
    o.mode = render::RendererOptions::Mode::Offscreen;
    o.width = 1280;
    o.height = 720;
    return render::RenderSystem::Install(e, o);
}

// Shared measuring loop: the caller builds the scene, and this warms it up, times each frame and
// sets the counters. The engine must still be alive, since both the steps and the final statistics
// use it.
void RunFrames(benchmark::State& state, engine::Engine& e, render::RenderSystem* r) {
    if (!r->hasGpu()) {
        state.SkipWithError("off-screen OpenGL (EGL) is not available");
        return;
    }
    for (int i = 0; i < 5; ++i) e.Step(1.0 / 60.0);  // uploads and shader warm-up
    // Drains the warm-up work, so the first timed frame does not pay for it.
    r->Finish();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        e.Step(1.0 / 60.0);
        // OpenGL may queue commands and return early. Without this wait the time would cover
        // little more than handing the work over.
        r->Finish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    // kIsRate divides by the measured time, which is real time because both benchmarks ask for
    // UseRealTime.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Reads the sorted list by position: with 200 frames the index is 190, the 191st shortest
    // time. The empty test comes first because size() - 1 would wrap around on an empty list.
    state.counters["p95_ms"] = ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    // Read once after the loop, not averaged over the frames.
    state.counters["draws"] = r->stats().drawCalls;
}

// The render types and the showcase are registered before the scene is loaded by name. The library
// may call this function several times while it looks for an iteration count, so the engine is
// built anew on each call.
void BM_RenderShowcase720p(benchmark::State& state) {
    engine::ScopedLogCapture quiet;
    RegisterEnvironmentRenderTypes();
    RegisterVehicleLightTypes();
    engine::Engine e;
    render::RenderSystem* r = Offscreen(e);
    game::RegisterShowcase(e);
    if (!e.scenes().LoadSceneNow("Showcase")) {
        state.SkipWithError("the showcase scene did not load");
        return;
    }
    // Fixes the sun's angle when the scene has an object of that name; otherwise the scene is
    // measured as loaded.
    if (engine::GameObject* sun = e.Find("Sun")) sun->transform().SetLocalEulerAngles({90, 0, 0});
    RunFrames(state, e, r);
}
// The three-second minimum gives the percentile enough samples: about 180 frames at 60 fps.
BENCHMARK(BM_RenderShowcase720p)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The boxes share one mesh and eight materials, so the load comes from the number of objects and
// lights, not from the variety of assets.
void BM_RenderBoxes2000Lights8(benchmark::State& state) {
    engine::ScopedLogCapture quiet;
    engine::Engine e;
    render::RenderSystem* r = Offscreen(e);
    auto& rs = render::RenderSettings::Of(e);
    rs.skybox = std::make_shared<render::Material>("Skybox/Procedural");
    rs.fog = true;
    rs.fogDensity = 0.01f;
    auto box = render::Primitives::Box(Vector3(1.f));
    std::vector<std::shared_ptr<render::Material>> mats;
    // Steps colour and gloss so that no two materials match. The last, i = 7, gets colour (0.86,
    // 0.25, 0.44) and gloss 0.7.
    for (int i = 0; i < 8; ++i) {
        auto m = std::make_shared<render::Material>("Standard");
        m->SetColor(Color(0.3f + 0.08f * i, 0.6f - 0.05f * i, 0.4f + 0.04f * (i % 3), 1));
        m->SetFloat("_Glossiness", 0.1f * i);
        mats.push_back(m);
    }
    auto ground = e.CreateGameObject("Ground");
    ground->AddComponent<render::MeshFilter>()->sharedMesh = render::Primitives::Plane({200, 200});
    ground->AddComponent<render::MeshRenderer>()->SetSharedMaterial(mats[0]);
    for (int i = 0; i < 2000; ++i) {
        engine::GameObject* go = e.CreateGameObject("Box");
        // Lays the boxes out in 40 rows of 50, spaced 2.5 m apart. Box 1999 has x = 49 and z = 39,
        // which puts it at (60, 97.5) on the ground.
        const int x = i % 50, z = i / 50;
        go->transform().SetPosition({(x - 25) * 2.5f, 0.5f + 0.5f * (i % 3), z * 2.5f});
        // 37 and 360 share no factor, so 360 boxes in a row get different whole-degree headings
        // before the pattern repeats.
        go->transform().SetEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
        go->AddComponent<render::MeshFilter>()->sharedMesh = box;
        go->AddComponent<render::MeshRenderer>()->SetSharedMaterial(mats[static_cast<size_t>(i % 8)]);
    }
    for (int i = 0; i < 8; ++i) {
        engine::GameObject* go = e.CreateGameObject("Lamp");
        // Two rows of four lamps, at x = -30, -10, 10 and 30 and z = 10 and 45. The integer
        // division i / 4 picks the row.
        go->transform().SetPosition({(i % 4 - 1.5f) * 20.f, 3.f, 10.f + (i / 4) * 35.f});
        auto* l = go->AddComponent<render::Light>();
        l->type = render::LightType::Point;
        l->color = Color(1.f, 0.8f - 0.05f * i, 0.5f + 0.05f * i, 1);
        l->intensity = 3.f;
        l->range = 25.f;
    }
    engine::GameObject* sun = e.CreateGameObject("Sun");
    sun->transform().SetEulerAngles({50, 30, 0});
    auto* l = sun->AddComponent<render::Light>();
    l->type = render::LightType::Directional;
    // Shadows are requested here for the sun alone; the lamps keep the default setting.
    l->shadows = render::LightShadows::Soft;
    engine::GameObject* cam = e.CreateGameObject("Camera");
    cam->transform().SetPosition({0, 12, -20});
    cam->transform().SetEulerAngles({22, 0, 0});
    // The last row of boxes is 117.5 m ahead of the camera along z, so a far plane at 300 m does
    // not cut it off.
    cam->AddComponent<render::Camera>()->farClipPlane = 300.f;
    RunFrames(state, e, r);
}
BENCHMARK(BM_RenderBoxes2000Lights8)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
