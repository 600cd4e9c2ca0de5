#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "platform/vehicle/VehicleBuilder.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleDamage.h"

using namespace engine;

namespace {

struct CarFixture : ::testing::Test {
    Engine engine;
    GameObject* car = nullptr;
    VehicleController* vc = nullptr;

    CarFixture() {
        PhysicsWorld::Get(engine);
        // The slab is 1 thick and centred at -0.5, so its top is y = 0; it reaches 200 from the
        // origin in x and z.
        Ground("Asphalt", {0, -0.5f, 0}, {400, 1, 400}, PhysicMaterial::Asphalt());
        car = BuildVehicle(engine, VehicleSpec{}, "Car", {0, 0.05f, 0});
        vc = car->GetComponent<VehicleController>();
    }
    GameObject* Ground(const std::string& name, Vector3 pos, Vector3 size, PhysicMaterial m) {
        GameObject* g = engine.CreateGameObject(name);
        g->transform().SetPosition(pos);
        auto* box = g->AddComponent<BoxCollider>();
        box->size = size;
        box->material = m;
        box->Rebuild();
        return g;
    }
    void Run(float seconds) {
        // The count is rounded because a quotient such as 0.3f / 0.02f can land just below 15, and
        // truncation would then lose a step.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02f)); ++i) engine.Step(0.02f);
    }
};

TEST_F(CarFixture, RestsOnItsWheelsWithTheWeightSharedAndReportsEachWheel) {
    Run(2);
    const auto& wheels = vc->wheelData();
    ASSERT_EQ(wheels.size(), 4u);
    float load = 0;
    for (size_t i = 0; i < wheels.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(wheels[i].grounded);
        ASSERT_NE(wheels[i].groundMaterial, nullptr);
        EXPECT_FALSE(wheels[i].groundMaterial->soft());
        EXPECT_EQ(wheels[i].driven, i >= 2);  // rear-wheel drive
        EXPECT_NEAR(wheels[i].compression, 0.5f, 0.15f);
        load += wheels[i].downforce;
    }
    // 1400 * 9.81 is 13734 N, the car's weight, which the four wheel loads together have to carry.
    EXPECT_NEAR(load, 1400 * 9.81f, 300.f);
    EXPECT_NEAR(vc->speed(), 0.f, 1e-3f);
}

TEST_F(CarFixture, SoftGroundIsReportedAndGripsLess) {
    // The grass covers z 200 to 400 and the asphalt ends at 200, so at z = 300 the car stands on
    // grass alone. The grass top is at 0.01, hence a start height of 0.06 instead of 0.05.
    Ground("Grass", {0, -0.49f, 300}, {400, 1, 200}, PhysicMaterial::Grass());
    car->transform().SetPosition({0, 0.06f, 300});
    Run(1);
    for (const WheelData& w : vc->wheelData()) {
        ASSERT_NE(w.groundMaterial, nullptr);
        EXPECT_TRUE(w.groundMaterial->soft());
    }
    // Full throttle spins the driven wheels more on grass than the tyres can carry.
    vc->throttleInput = 1;
    vc->tractionControl = 0;
    vc->computeExtendedTireData = true;
    Run(0.5f);
    const WheelData& rear = vc->wheelData()[2];
    EXPECT_GT(rear.tireSlip.y, 0.5f);
    EXPECT_GT(rear.combinedTireSlip, 0.5f);
    // Angular velocity times 0.32 gives the speed of the tread; a tread faster than the car is
    // wheelspin.
    EXPECT_GT(rear.angularVelocity * 0.32f, vc->speed());
}

TEST_F(CarFixture, HandbrakeLocksTheRearWheelsOnly) {
    Run(1);
    vc->throttleInput = 1;
    Run(5);
    const float before = vc->speed();
    ASSERT_GT(before, 15.f);
    vc->throttleInput = 0;
    vc->handbrakeInput = 1;
    Run(0.5f);
    const auto& w = vc->wheelData();
    EXPECT_GT(w[0].angularVelocity, 10.f);  // the front rolls on
    EXPECT_EQ(w[2].angularVelocity, 0.f);   // the rear is locked and slides
    EXPECT_EQ(w[3].angularVelocity, 0.f);
    // Slip along y is positive for a wheel that outruns the ground and negative for one that lags
    // behind it, so a locked wheel at speed reads strongly negative.
    EXPECT_LT(w[2].tireSlip.y, -10.f);
    EXPECT_LT(vc->speed(), before - 1.2f);  // the sliding rear tyres slow it by about 3.5 m/s²
}

TEST_F(CarFixture, SteeringLimitShrinksWithSpeed) {
    Run(1);
    vc->steerInput = 1;
    Run(0.5f);
    const float atRest = vc->steerAngle();
    EXPECT_NEAR(atRest, vc->maxSteerAngle, 0.5f);
    vc->steerInput = 0;
    vc->throttleInput = 1;
    Run(9);
    ASSERT_GT(vc->speed(), 25.f);
    // Speed was built up with the steering centred. Full lock is held for just 0.3 s with the
    // throttle off, so the angle is read while the car is still fast.
    vc->steerInput = 1;
    vc->throttleInput = 0;
    Run(0.3f);
    EXPECT_LT(vc->steerAngle(), atRest * 0.6f);
    EXPECT_GT(vc->steerAngle(), vc->highSpeedSteerAngle - 0.5f);
}

TEST_F(CarFixture, HittingAWallReportsOneHardImpactAtTheNoseAndDentsTheBody) {
    GameObject* wall = engine.CreateGameObject("Wall");
    wall->transform().SetPosition({0, 1, 30});
    wall->AddComponent<BoxCollider>()->size = Vector3(20, 2, 1);
    wall->GetComponent<BoxCollider>()->Rebuild();
    // A body mesh and the deformation component.
    GameObject* body = engine.CreateGameObject("Body", &car->transform());
    auto* filter = body->AddComponent<render::MeshFilter>();
    auto shared = render::Primitives::Box(Vector3(1.8f, 0.9f, 4.2f), Vector3(0, 0.8f, 0));
    filter->sharedMesh = shared;
    auto* damage = car->AddComponent<VehicleDamage>();
    damage->radius = 1.5f;        // the test box has vertices at its corners only,
    damage->maxEdgeLength = 0.f;  // and keeps them: vertex i here is vertex i of the shared box
    int impacts = 0;
    auto sub = vc->onImpact.Subscribe([&] { ++impacts; });
    Run(1);
    vc->throttleInput = 1;
    Run(8);
    EXPECT_GE(impacts, 1);
    EXPECT_LE(impacts, 3);
    EXPECT_TRUE(vc->isHardImpact);
    EXPECT_GT(vc->localImpactPosition.z, 1.5f);
    EXPECT_LT(vc->localImpactVelocity.z, -5.f);  // the wall came at the car's nose
    ASSERT_GE(damage->impactsApplied(), 1);
    // The car's own copy is dented at the front; the shared mesh is untouched.
    const render::Mesh& dented = *filter->sharedMesh;
    ASSERT_NE(filter->sharedMesh, shared);
    float maxMove = 0;
    for (size_t i = 0; i < dented.positions.size(); ++i) {
        const float moved = glm::distance(dented.positions[i], shared->positions[i]);
        maxMove = std::max(maxMove, moved);
        if (shared->positions[i].z < 0) {
            EXPECT_FLOAT_EQ(moved, 0.f);  // the rear is far from the hit
        }
        EXPECT_LE(moved, damage->maxDisplacement + 1e-4f);
    }
    EXPECT_GT(maxMove, 0.02f);
    damage->RepairDamage();
    EXPECT_EQ(filter->sharedMesh->positions, shared->positions);
}

TEST_F(CarFixture, DeformationMessagesSetTheExtraMeshesAndNoDamageMeansNoDents) {
    auto* damage = car->AddComponent<VehicleDamage>();
    damage->radius = 1.5f;
    GameObject* spoiler = engine.CreateGameObject("Spoiler", &car->transform());
    auto* f = spoiler->AddComponent<render::MeshFilter>();
    f->sharedMesh = render::Primitives::Box(Vector3(1.5f, 0.1f, 0.3f), Vector3(0, 1.3f, -2.0f));
    Run(0.1f);
    const size_t base = damage->deformedMeshCount();  // the spoiler is under the car already
    // The list is sent in order: its length, then the mesh filter, then SetDeformation to finish
    // it. The counts are checked after that.
    car->SendMessage("SetDeformMeshesLength", 1);
    car->SendMessage("SetDeformMeshes", f);
    car->SendMessage("SetDeformation");
    EXPECT_EQ(damage->extraMeshCount(), 1u);
    EXPECT_EQ(damage->deformedMeshCount(), base);  // listed once
    const auto before = f->sharedMesh->positions;
    damage->enableDamage = false;
    damage->Deform({0, 1.3f, -2.2f}, {0, 0, 15});
    EXPECT_EQ(f->sharedMesh->positions, before);
    damage->enableDamage = true;
    // The spoiler's rear face is at z = -2.15, just ahead of the hit at -2.2, and its rear corners
    // are about 0.75 away, within the radius of 1.5. With damage disabled the same call left the
    // mesh as it was.
    damage->Deform({0, 1.3f, -2.2f}, {0, 0, 15});
    EXPECT_NE(f->sharedMesh->positions, before);
    car->SendMessage("ResetDeformMeshes");
    car->SendMessage("SetDeformation");
    EXPECT_EQ(damage->extraMeshCount(), 0u);
}

TEST_F(CarFixture, ADentBetweenTheCornersOfALargePanelBendsItWithoutOpeningCracks) {
    auto* damage = car->AddComponent<VehicleDamage>();
    damage->radius = 0.6f;
    GameObject* body = engine.CreateGameObject("Body", &car->transform());
    auto* filter = body->AddComponent<render::MeshFilter>();
    filter->sharedMesh = render::Primitives::Box(Vector3(1.8f, 1.f, 4.f), Vector3(0, 1.f, 0));
    Run(0.1f);
    const size_t corners = filter->sharedMesh->positions.size();
    // Every corner is over a metre from the middle of the nose: only the refined panel can dent.
    damage->Deform({0, 1.f, 2.f}, {0, 0, -12});
    const render::Mesh& m = *filter->sharedMesh;
    EXPECT_GT(m.positions.size(), corners);
    EXPECT_GT(damage->Displacement(filter), 0.05f);
    for (size_t i = 0; i < corners; ++i) EXPECT_LT(glm::distance(m.positions[i], render::Primitives::Box(Vector3(1.8f, 1.f, 4.f), Vector3(0, 1.f, 0))->positions[i]), 1e-6f);
    // Closed and without cracks: every edge, by its end points, is shared by exactly two triangles.
    auto key = [](const Vector3& p) { return std::tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)); };
    std::map<std::pair<decltype(key(Vector3())), decltype(key(Vector3()))>, int> edges;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            auto a = key(m.positions[m.indices[i + k]]), b = key(m.positions[m.indices[i + (k + 1) % 3]]);
            ++edges[std::minmax(a, b)];
        }
    size_t open = 0;
    for (const auto& [edge, count] : edges) open += count != 2;
    EXPECT_EQ(open, 0u);
    damage->RepairDamage();
    EXPECT_FLOAT_EQ(damage->Displacement(filter), 0.f);
}

TEST_F(CarFixture, ScrapingAlongAWallIsReportedAsADrag) {
    GameObject* wall = engine.CreateGameObject("Wall");
    wall->transform().SetPosition({1.4f, 1, 50});
    // 1 wide and centred at x = 1.4, the wall has its inner face at x = 0.9, close beside the car;
    // it runs from z = 0 to 100.
    wall->AddComponent<BoxCollider>()->size = Vector3(1, 2, 100);
    wall->GetComponent<BoxCollider>()->Rebuild();
    vc->processContacts = true;
    car->transform().SetPosition({0.05f, 0.05f, 5});
    Run(1);
    vc->throttleInput = 0.6f;
    vc->steerInput = 0.3f;  // keep leaning on the wall
    float maxDrag = 0;
    for (int i = 0; i < 200; ++i) {
        engine.Step(0.02f);
        maxDrag = std::max(maxDrag, glm::length(vc->localDragVelocity));
    }
    EXPECT_GT(maxDrag, 2.f);
    EXPECT_TRUE(vc->isHardDrag);
}

TEST_F(CarFixture, ChaseCameraKeepsTheCarInViewWithoutShakingAndModesCycle) {
    GameObject* camObj = engine.CreateGameObject("Camera");
    auto* cam = camObj->AddComponent<VehicleCameraController>();
    cam->SetTarget(&car->transform());
    Run(1);
    vc->throttleInput = 1;
    vc->steerInput = 0.4f;
    Vector3 p1 = camObj->transform().position(), p2 = p1;
    float worstJerk = 0, worstAngle = 0;
    for (int i = 0; i < 300; ++i) {
        engine.Step(0.02f);
        const Vector3 p = camObj->transform().position();
        // Steady motion gives zero, so what remains is a jolt. p2 starts equal to p1, which makes
        // the first value the length of the first step, small because the car starts from rest.
        worstJerk = std::max(worstJerk, glm::length(p - 2.f * p1 + p2));  // second difference per frame
        p2 = p1;
        p1 = p;
        const Vector3 toCar = glm::normalize(car->transform().position() + Vector3(0, 1, 0) - p);
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN;
        // std::max would then keep the old value and hide that frame.
        worstAngle = std::max(
            worstAngle,
            glm::degrees(std::acos(Clamp(glm::dot(toCar, camObj->transform().forward()), -1.f, 1.f))));
        const float d = glm::distance(p, car->transform().position());
        EXPECT_GT(d, 3.f);
        EXPECT_LT(d, 12.f);
    }
    EXPECT_LT(worstAngle, 1.f);
    EXPECT_LT(worstJerk, 0.05f);
    cam->NextCameraMode();
    EXPECT_EQ(cam->cameraMode(), VehicleCameraController::FarChase);
    cam->SetCameraMode(VehicleCameraController::Driver);
    engine.Step(0.02f);
    EXPECT_NEAR(
        glm::distance(camObj->transform().position(), car->transform().TransformPoint(cam->driverOffset)),
        0.f, 1e-3f);
    cam->SetCameraMode(VehicleCameraController::Orbit);
    // Orbit is the last mode in the cycle, so the next one wraps round to Chase.
    cam->NextCameraMode();
    EXPECT_EQ(cam->cameraMode(), VehicleCameraController::Chase);
}

// Whatever stands behind the car, the chase camera ends up in front of it with nothing solid between
// it and the car, and moves back out without a jump once the way is clear.
TEST_F(CarFixture, ChaseCameraKeepsOutOfWallsAndCarsBehindTheTarget) {
    struct Case {
        const char* what;
        bool wall;     // a wall 3 m behind, or else a parked car 4.5 m behind
    };
    for (const Case c : {Case{"wall", true}, Case{"parked car", false}}) {
        SCOPED_TRACE(c.what);
        GameObject* blocker = nullptr;
        if (c.wall) {
            blocker = Ground("Wall", {0, 1.5f, -3.f}, {12, 3, 0.4f}, PhysicMaterial::Asphalt());
        } else {
            blocker = BuildVehicle(engine, VehicleSpec{}, "Parked", {0, 0.05f, -4.5f});
        }
        GameObject* camObj = engine.CreateGameObject("Camera");
        auto* cam = camObj->AddComponent<VehicleCameraController>();
        cam->SetTarget(&car->transform());
        cam->Snap();
        Run(0.5f);
        const Vector3 look = car->transform().position() + Vector3(0, cam->lookHeight, 0);
        const Vector3 p = camObj->transform().position();
        const float d = glm::distance(p, look);
        EXPECT_GT(d, 0.5f);
        EXPECT_LT(d, 4.5f);  // well short of the 6.3 m it would keep in the open
        // Nothing solid between the camera (with its margin) and the car.
        RaycastHit hit;
        const Vector3 dir = glm::normalize(p - look);
        EXPECT_FALSE(PhysicsWorld::Get(engine).Raycast(look, dir, hit, d + 0.3f, kAllLayers,
                                                       QueryTriggerInteraction::Ignore,
                                                       car->GetComponent<Rigidbody>()))
            << "hit " << hit.collider->gameObject().name() << " at " << hit.distance << " of " << d;
        // The way clears: back out to the full distance, a little each frame.
        engine.Destroy(blocker);
        Vector3 last = camObj->transform().position();
        float biggestStep = 0;
        for (int i = 0; i < 100; ++i) {
            engine.Step(0.02f);
            const Vector3 now = camObj->transform().position();
            biggestStep = std::max(biggestStep, glm::distance(now, last));
            last = now;
        }
        EXPECT_NEAR(glm::distance(last, car->transform().position() + Vector3(0, cam->lookHeight, 0)),
                    std::sqrt(6.f * 6.f + 1.f), 0.2f);
        EXPECT_LT(biggestStep, 0.6f);
        engine.Destroy(camObj);
        engine.Step(0.02f);
    }
}

}  // namespace

namespace {
float Heading(const engine::GameObject& go) {
    // Measured from +z towards +x: a forward of (1, 0, 0) gives 90 degrees. The result lies
    // between -180 and 180, so two headings are compared with DeltaAngle, which takes 179 and -179
    // as 2 apart, not 358.
    const engine::Vector3 f = go.transform().forward();
    return std::atan2(f.x, f.z) * engine::kRad2Deg;
}
}  // namespace

// A tap of the steering with the throttle held is a lane change: once the wheels are straight
// again the car holds its new heading instead of turning on into a spin.
TEST_F(CarFixture, ASteeringTapUnderThrottleDoesNotSpinTheCar) {
    for (bool rearWheelDrive : {false, true}) {
        VehicleSpec spec;
        spec.rearWheelDrive = rearWheelDrive;
        // 120 to the side keeps it clear of the fixture's own car at the origin, and z = -150
        // leaves 350 of asphalt ahead.
        GameObject* tapped = BuildVehicle(engine, spec, "Tapped", {rearWheelDrive ? 120.f : -120.f, 0.05f, -150.f});
        auto* c = tapped->GetComponent<VehicleController>();
        Run(1);
        c->throttleInput = 1;
        Run(6);
        ASSERT_GT(c->speed(), 18.f);
        c->steerInput = 1;
        Run(0.5f);
        c->steerInput = 0;
        Run(1);
        // Taken a second after the steering is released, so the lane change itself is not counted,
        // just the turning that goes on afterwards.
        const float settled = Heading(*tapped);
        Run(2);
        EXPECT_LT(std::fabs(engine::DeltaAngle(settled, Heading(*tapped))), 5.f)
            << (rearWheelDrive ? "rear" : "front") << "-wheel drive";
        EXPECT_GT(c->speed(), 15.f);
        engine.DestroyImmediate(tapped);
    }
}

// A coasting car slows like a real one: the engine brakes it in gear, soft ground drags at the
// tyres, and it comes to rest without the engine braking pulling it backwards.
TEST_F(CarFixture, CoastingSlowsByEngineBrakingAndRollingResistanceAndStops) {
    Ground("Grass", {0, -0.49f, 300}, {400, 1, 200}, PhysicMaterial::Grass());
    struct CoastCase {
        const char* name;
        float z;              // where it coasts
        float engineBrake;    // N m
        float decelLo, decelHi;  // m/s², from 20 m/s over two seconds
    };
    const CoastCase cases[] = {
        {"asphalt, in gear", -100.f, 85.f, 0.7f, 1.6f},
        {"asphalt, no engine braking", -100.f, 0.f, 0.2f, 0.5f},
        {"grass, in gear", 300.f, 85.f, 1.2f, 2.5f},
    };
    for (const CoastCase& c : cases) {
        SCOPED_TRACE(c.name);
        car->transform().SetPositionAndRotation({0, 0.07f, c.z}, IdentityRotation());
        vc->ResetVehicle();
        vc->engineBrakeTorque = c.engineBrake;
        Run(1);
        auto* rb = car->GetComponent<Rigidbody>();
        rb->SetVelocity(Vector3(0, 0, 20.f));
        Run(0.1f);
        const float from = vc->speed();
        Run(2);
        const float decel = (from - vc->speed()) / 2.f;
        EXPECT_GE(decel, c.decelLo);
        EXPECT_LE(decel, c.decelHi);
    }
    // From walking pace it rolls to a stop and stays there.
    vc->engineBrakeTorque = 85;
    car->transform().SetPositionAndRotation({0, 0.07f, -100.f}, IdentityRotation());
    vc->ResetVehicle();
    Run(1);
    car->GetComponent<Rigidbody>()->SetVelocity(Vector3(0, 0, 3.f));
    float slowest = 10;
    for (int i = 0; i < 60; ++i) {
        Run(0.5f);
        slowest = std::min(slowest, vc->speed());
    }
    EXPECT_GT(slowest, -0.05f);
    EXPECT_NEAR(vc->speed(), 0.f, 0.05f);
}

// With ABS and traction control on the tyres stay at their limit; switched off, hard braking locks
// the wheels (and locked front wheels no longer steer the car) and full throttle spins the driven
// ones.
TEST_F(CarFixture, DriveAidsOffLetTheWheelsLockAndSpin) {
    struct AidCase {
        const char* name;
        bool aidsOn;
        bool braking;  // else full throttle from rest
    };
    const AidCase cases[] = {
        {"braking, ABS on", true, true},
        {"braking, ABS off", false, true},
        {"launch, traction control on", true, false},
        {"launch, traction control off", false, false},
    };
    float turnWithAbs = 0, turnLocked = 0;
    for (const AidCase& c : cases) {
        SCOPED_TRACE(c.name);
        car->transform().SetPositionAndRotation({0, 0.07f, -150.f}, IdentityRotation());
        vc->ResetVehicle();
        vc->antiLockBrakes = c.aidsOn;
        vc->tractionControlOn = c.aidsOn;
        vc->throttleInput = vc->brakeInput = vc->steerInput = 0;
        Run(1);
        auto* rb = car->GetComponent<Rigidbody>();
        int locked = 0, spinning = 0;
        if (c.braking) {
            rb->SetVelocity(Vector3(0, 0, 20.f));
            Run(0.1f);
            vc->brakeInput = 1;
            vc->steerInput = 0.5f;
            const float heading = car->transform().eulerAngles().y;
            for (int i = 0; i < 25; ++i) {
                Run(0.02f);
                for (const WheelData& w : vc->wheelData()) locked += w.locked ? 1 : 0;
            }
            const float turned = std::fabs(DeltaAngle(heading, car->transform().eulerAngles().y));
            (c.aidsOn ? turnWithAbs : turnLocked) = turned;
            if (c.aidsOn)
                EXPECT_EQ(locked, 0);
            else
                EXPECT_GT(locked, 40) << "both front wheels locked for most of half a second";
        } else {
            // A sports car's engine: more than the rear tyres can put down in first gear.
            vc->enginePower = 190000;
            vc->maxEngineTorque = 420;
            vc->throttleInput = 1;
            for (int i = 0; i < 50; ++i) {
                Run(0.02f);
                for (const WheelData& w : vc->wheelData()) spinning += w.spinning ? 1 : 0;
            }
            const WheelData& rear = vc->wheelData()[2];
            if (c.aidsOn) {
                EXPECT_EQ(spinning, 0);
                EXPECT_NEAR(rear.angularVelocity * 0.32f, vc->speed(), 0.5f);
            } else {
                EXPECT_GT(spinning, 50) << "both rear wheels spin for most of the second";
                EXPECT_GT(rear.angularVelocity * 0.32f, vc->speed() + 1.f);
            }
        }
        vc->throttleInput = vc->brakeInput = vc->steerInput = 0;
    }
    EXPECT_GT(turnWithAbs, 2.f * turnLocked) << "ABS keeps the car steering while it brakes";
}

// Where the centre of mass sits decides the load on each axle at rest, and its height how much
// load moves forward under braking (weight times deceleration times height over wheelbase).
TEST_F(CarFixture, LoadFollowsTheWeightSplitAndTheCentreOfMassHeight) {
    struct LoadCase {
        float frontWeight, height;
    };
    const LoadCase cases[] = {{0.5f, 0.45f}, {0.61f, 0.55f}, {0.56f, 0.72f}};
    const float wheelBase = VehicleSpec{}.wheelBase;
    float x = -150;
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.frontWeight);
        GameObject* other = BuildVehicle(engine, VehicleSpec{}, "Loaded", {x += 60, 0.05f, -150.f});
        auto* o = other->GetComponent<VehicleController>();
        o->frontWeight = c.frontWeight;
        o->centerOfMassHeight = c.height;
        Run(2);
        auto frontShare = [&] {
            const auto& w = o->wheelData();
            const float front = w[0].downforce + w[1].downforce;
            return front / (front + w[2].downforce + w[3].downforce);
        };
        EXPECT_NEAR(frontShare(), c.frontWeight, 0.02f);
        EXPECT_GT(other->transform().up().y, 0.9999f) << "it sits level on its springs";
        other->GetComponent<Rigidbody>()->SetVelocity(Vector3(0, 0, 20.f));
        Run(0.1f);
        o->brakeInput = 1;
        const float v0 = o->speed();
        Run(0.6f);
        const float decel = (v0 - o->speed()) / 0.6f;
        Run(0.1f);  // half-way through the stop the pitch has settled
        const float transferred = frontShare() - c.frontWeight;
        EXPECT_NEAR(transferred, decel * c.height / (9.81f * wheelBase), 0.04f);
        engine.DestroyImmediate(other);
    }
}

// With one side on ice and no traction control, an open differential drives both wheels only as
// hard as the one on ice can; a limited-slip one lets the wheel on asphalt push.
TEST_F(CarFixture, ALimitedSlipDifferentialDrivesOffASplitSurface) {
    PhysicMaterial ice = PhysicMaterial::Asphalt();
    ice.name = "Ice";
    ice.grip = 0.1f;
    Ground("Ice", {-50.f, -0.49f, 300.f}, {100, 1, 200}, ice);
    Ground("Dry", {50.f, -0.49f, 300.f}, {100, 1, 200}, PhysicMaterial::Asphalt());
    float speedOpen = 0, speedLocked = 0;
    for (bool lsd : {false, true}) {
        SCOPED_TRACE(lsd ? "limited slip" : "open");
        car->transform().SetPositionAndRotation({0, 0.08f, 250.f}, IdentityRotation());
        vc->ResetVehicle();
        vc->limitedSlip = lsd;
        vc->tractionControlOn = false;
        vc->throttleInput = 0;
        Run(1);
        vc->throttleInput = 1;
        Run(2);
        (lsd ? speedLocked : speedOpen) = vc->speed();
        vc->throttleInput = 0;
    }
    EXPECT_LT(speedOpen, 3.f);
    EXPECT_GT(speedLocked, speedOpen * 1.4f);
}
