// Every car's body shell dents where it hits a wall (its wheels, plates and lamps do not), and the
// repair message takes the dents away. With BOULEVARD_SCREENSHOT_DIR set, the saloon is pictured
// dented and repaired (docs/screenshots keeps them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <map>
#include <set>

#include "content/GameSetup.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/SceneRenderSettings.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"
#include "platform/system/ScreenCapture.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleDamage.h"
#include "support/Devices.h"
#include "vehicle/DamageParts.h"

using namespace engine;

namespace {

const char* const kCars[] = {"Hatchback", "Pickup", "PoliceSaloon", "Saloon", "SportsCoupe"};
// Paths relative to the car's root, as PathOf builds them. The first test compares them with the
// deformed meshes as an exact set, so a part that starts or stops denting must be changed here
// too.
const char* const kShell[] = {"Body", "Glass", "Roof", "Trim", "BumperFront", "BumperRear", "Sills"};

// One car and its test yard in an engine of its own. The constructor records the template's shapes
// before the car exists, DriveIntoTheWall makes the dents, and Moved compares the car with that
// record.
struct Crash {
    Engine e{{BOULEVARD_ASSETS_DIR}};
    GameObject* car = nullptr;
    VehicleDamage* damage = nullptr;
    // Every mesh of the car as the template has it, by part path.
    std::map<std::string, std::vector<Vector3>> shapes;

    // Passing a renderer pointer installs the off-screen renderer before any object is made and
    // hands it back; without one nothing is drawn. If the template does not load, car and damage
    // stay null, so tests check them before driving.
    explicit Crash(const std::string& name, render::RenderSystem** renderer = nullptr) {
        game::ConfigureScenes(e);
        if (renderer) {
            render::RendererOptions o;
            o.mode = render::RendererOptions::Mode::Offscreen;
            o.width = 640;
            o.height = 360;
            *renderer = render::RenderSystem::Install(e, o);
        }
        auto box = [&](const char* n, Vector3 size, Vector3 at, Color c) {
            GameObject* go = e.CreateGameObject(n);
            go->transform().SetPosition(at);
            auto* col = go->AddComponent<BoxCollider>();
            col->size = size;
            // The size is set after the collider was added, so the collider is rebuilt to take it
            // on.
            col->Rebuild();
            go->AddComponent<render::MeshFilter>()->sharedMesh = render::Primitives::Box(size);
            auto m = std::make_shared<render::Material>();
            m->SetColor(c);
            go->AddComponent<render::MeshRenderer>()->SetSharedMaterial(m);
        };
        // Daylight, a yard and a concrete post that the left half of the nose runs into.
        GameObject* sun = e.CreateGameObject("Sun");
        sun->transform().SetLocalEulerAngles(Vector3(40, -30, 0));
        auto* light = sun->AddComponent<render::Light>();
        light->type = render::LightType::Directional;
        light->intensity = 1.1f;
        light->shadows = render::LightShadows::Soft;
        GameObject* settings = e.CreateGameObject("Settings");
        // Kept inactive while its fields are filled, so the settings become active only when
        // complete.
        settings->SetActive(false);
        auto* rs = settings->AddComponent<render::SceneRenderSettings>();
        rs->ambientLight = Color(0.45f, 0.47f, 0.52f, 1);
        rs->skybox = std::make_shared<render::Material>("Skybox/Procedural", "Sky");
        rs->sun = light;
        settings->SetActive(true);
        // The box is placed by its centre: 1 high at y -0.5 puts the top at y 0. Along z it runs
        // from -30 to 50, which holds both the start at -6 and the post at 18.
        box("Ground", {60, 1, 80}, {0, -0.5f, 10}, Color(0.34f, 0.34f, 0.36f, 1));
        // Spans x -0.8 to -0.2 with its near face at z 17.7, so a car driving straight along x 0
        // meets it on one side only.
        box("Post", {0.6f, 1.6f, 0.6f}, {-0.5f, 0.8f, 18}, Color(0.72f, 0.7f, 0.64f, 1));
        GameObject* tmpl = e.resources().Load("Cars/" + name);
        if (!tmpl) return;
        // The positions are copied, so later changes to a mesh cannot alter the record.
        for (auto* f : tmpl->GetComponentsInChildren<render::MeshFilter>(true))
            if (f->sharedMesh) shapes[PathOf(f->gameObject(), *tmpl)] = f->sharedMesh->positions;
        car = e.Instantiate(*tmpl, Vector3(0, 0, -6), IdentityRotation());  // a run-up to the post
        damage = car->GetComponent<VehicleDamage>();
    }
    // Walks up from the object and puts each parent's name in front, stopping before the root: a
    // Lens under Lamp gives "Lens", then "Lamp/Lens". The root's own name is left out, so template
    // and instance give the same paths.
    static std::string PathOf(const GameObject& go, const GameObject& root) {
        std::string path;
        for (const Transform* t = &go.transform(); t && &t->gameObject() != &root; t = t->parent())
            path = t->gameObject().name() + (path.empty() ? "" : "/" + path);
        return path;
    }
    void DriveIntoTheWall() {
        auto* vc = car->GetComponent<VehicleController>();
        for (int i = 0; i < 50; ++i) e.Step(0.02);  // settle on the springs
        vc->throttleInput = 1;
        // Full throttle until the first applied impact, for at most 200 steps of 0.02 s, or 4 s.
        // If none comes the loop just ends, and the caller has to check impactsApplied.
        for (int i = 0; i < 200 && damage->impactsApplied() == 0; ++i) e.Step(0.02);
        vc->throttleInput = 0;
        vc->brakeInput = 1;
        // Another 0.6 s under braking, in which further impacts can still add to the dents.
        for (int i = 0; i < 30; ++i) e.Step(0.02);
    }
    // How far each mesh of the car moved, at most: the deformed ones as the damage measures it (a
    // dented mesh has more vertices than the template's), the others from the template's shape.
    std::map<std::string, float> Moved() const {
        // Vertex positions are compared within each mesh, so the car driving off or a wheel
        // turning does not count as movement.
        std::map<std::string, float> out;
        const auto deformed = damage->deformedMeshes();
        for (auto* f : car->GetComponentsInChildren<render::MeshFilter>(true)) {
            const std::string path = PathOf(f->gameObject(), *car);
            float moved = 0;
            if (std::find(deformed.begin(), deformed.end(), f) != deformed.end()) {
                moved = damage->Displacement(f);
            } else {
                auto it = shapes.find(path);
                // A mesh the template did not have offers nothing to compare with and is left out
                // of the result.
                if (it == shapes.end() || !f->sharedMesh) continue;
                if (f->sharedMesh->positions.size() != it->second.size()) {
                    // A different vertex count cannot be compared point by point. The huge value
                    // fails both the zero check and the maxDisplacement check.
                    moved = 1e9f;  // reshaped
                } else {
                    for (size_t i = 0; i < it->second.size(); ++i)
                        moved = std::max(moved, glm::distance(f->sharedMesh->positions[i], it->second[i]));
                }
            }
            // A new entry starts at 0, and meshes that share a path keep the largest movement.
            out[path] = std::max(out[path], moved);
        }
        return out;
    }
};

struct CarDamage : ::testing::Test {
    void SetUp() override {
        Prefs::SetCurrent(PrefsStore::Open(":memory:"));
        game::RegisterGameTypes();
    }
    void TearDown() override { Prefs::SetCurrent(nullptr); }
    // Captures from before SetUp until the test ends, so errors raised while loading or stepping a
    // car are seen as well.
    ScopedLogCapture log;
};

TEST_F(CarDamage, EveryCarDentsItsBodyShellWhereItHitsAndTheRepairMessageUndoesIt) {
    for (const char* name : kCars) {
        SCOPED_TRACE(name);
        // A new Crash for each car, so impacts and dents start from nothing.
        Crash crash(name);
        ASSERT_NE(crash.car, nullptr);
        ASSERT_NE(crash.damage, nullptr);
        ASSERT_NE(crash.car->GetComponent<DamageParts>(), nullptr);
        // One step lets the new car's components run before its deformed meshes are read.
        crash.e.Step(0.02);
        std::set<std::string> deformed;
        for (auto* f : crash.damage->deformedMeshes()) deformed.insert(Crash::PathOf(f->gameObject(), *crash.car));
        EXPECT_EQ(deformed, (std::set<std::string>(std::begin(kShell), std::end(kShell))))
            << "the body shell, and nothing else";

        crash.DriveIntoTheWall();
        // Stops here if the car never hit, because the checks below would then measure an
        // undamaged car.
        ASSERT_GE(crash.damage->impactsApplied(), 1) << "the car reached the post";
        const auto moved = crash.Moved();
        EXPECT_GT(moved.at("Body"), 0.03f) << "the bonnet and wings are dented";
        EXPECT_GT(moved.at("BumperFront"), 0.03f) << "the front bumper is dented";
        for (const auto& [path, m] : moved) {
            const bool shell = std::find(std::begin(kShell), std::end(kShell), path) != std::end(kShell);
            if (!shell) {
                EXPECT_EQ(m, 0.f) << path << " keeps its shape";
            }
            // The small margin allows for float rounding at the limit.
            EXPECT_LE(m, crash.damage->maxDisplacement + 1e-4f) << path;
        }
        // Only where the post hit, the left of the nose: the rear half and the right front corner
        // of the body are as they were (a dented mesh keeps its first vertices where the template
        // has them and adds the others after them).
        auto* body = crash.car->transform().Find("Body")->gameObject().GetComponent<render::MeshFilter>();
        const auto& before = crash.shapes.at("Body");
        // Only the template's own vertices are compared, not those added behind them. A vertex at
        // x 0.5, z 2 must be unmoved; one at x -0.5, z 2 is skipped as part of the struck corner.
        for (size_t i = 0; i < before.size(); ++i)
            if (before[i].z < -0.5f || before[i].x > 0.4f) {
                ASSERT_EQ(body->sharedMesh->positions[i], before[i]) << "vertex " << i;
            }

        crash.car->SendMessage("RepairDamage");
        // Exactly zero is expected: the repair must bring back the original shape, not one close
        // to it.
        for (const auto& [path, m] : crash.Moved()) EXPECT_EQ(m, 0.f) << path << " after the repair";
    }
    for (const auto& entry : log.Entries()) EXPECT_NE(entry.level, LogLevel::Error) << entry.message;
}

TEST_F(CarDamage, WithDamageOffNothingDents) {
    Crash crash("Saloon");
    ASSERT_NE(crash.damage, nullptr);
    // Switched off before the first step, so no impact can be applied earlier.
    crash.damage->enableDamage = false;
    auto* vc = crash.car->GetComponent<VehicleController>();
    for (int i = 0; i < 50; ++i) crash.e.Step(0.02);
    vc->throttleInput = 1;
    // DriveIntoTheWall waits for an applied impact, which damage switched off should never give,
    // so this drive has a fixed length: 150 steps of 0.02 s, or 3 s.
    for (int i = 0; i < 150; ++i) crash.e.Step(0.02);
    // Without this the test would also pass for a car that never reached the post.
    EXPECT_TRUE(vc->isHardImpact) << "it did hit the post";
    for (const auto& [path, m] : crash.Moved()) EXPECT_EQ(m, 0.f) << path;
}

TEST_F(CarDamage, PictureOfADentedAndARepairedCar) {
    render::RenderSystem* renderer = nullptr;
    Crash crash("Saloon", &renderer);
    ASSERT_NE(crash.car, nullptr);
    if (!renderer->hasGpu()) BOULEVARD_SKIP_WITHOUT_DEVICE() << "no off-screen GPU renderer here";
    crash.DriveIntoTheWall();
    // The post taken away, looking at the nose from the front left.
    crash.e.DestroyImmediate(crash.e.Find("Post"));
    GameObject* cam = crash.e.CreateGameObject("Camera");
    // Worked out once from where the car stopped, on the struck side of the nose. The camera then
    // stays put for both pictures, so they can be compared pixel by pixel.
    const Vector3 nose = crash.car->transform().TransformPoint(Vector3(-0.3f, 0.6f, 2.0f));
    cam->transform().SetPosition(nose + Vector3(-1.9f, 1.1f, 2.6f));
    cam->transform().LookAt(nose);
    cam->AddComponent<render::Camera>()->fieldOfView = 45;
    auto shoot = [&](std::vector<uint8_t>& px) {
        // The step draws a new frame, so the picture shows the car as it is now, repair included.
        crash.e.Step(0.02);
        int w = 0, h = 0;
        EXPECT_TRUE(renderer->ReadPixels(px, w, h));
        EXPECT_EQ(w, 640);
    };
    std::vector<uint8_t> dented, repaired;
    shoot(dented);
    crash.car->SendMessage("RepairDamage");
    shoot(repaired);
    size_t changed = 0;
    // Four bytes make a pixel, and the red and green differences are added: 10 and 15 give 25 and
    // count, 10 and 14 give 24 and do not. Slight changes in shade are thus ignored.
    for (size_t i = 0; i < dented.size(); i += 4)
        if (std::abs(int(dented[i]) - int(repaired[i])) + std::abs(int(dented[i + 1]) - int(repaired[i + 1])) > 24)
            ++changed;
    // 500 of the 230400 pixels is about 0.2 percent of the picture.
    EXPECT_GT(changed, 500u) << "the dents show in the picture";
    // The comparison has already run by now, so the variable decides only whether the files are
    // written.
    if (const char* out = std::getenv("BOULEVARD_SCREENSHOT_DIR"); out && *out) {
        EXPECT_TRUE(ScreenCapture::WritePng(std::string(out) + "/damage_dented.png", dented, 640, 360));
        EXPECT_TRUE(ScreenCapture::WritePng(std::string(out) + "/damage_repaired.png", repaired, 640, 360));
    }
}

}  // namespace
