/*
 * Runs a whole Engine with flat ground, an InputManager3 and a built car to check how the player's
 * controls become vehicle commands. Tests write pedals, gear or steering into the manager, advance
 * the engine, then read the throttle, brake and steer left in the VehicleController, or how the
 * car moved. Those outputs change during a step, so inputs have to be set before it, while the
 * gear selector and the control groups are checked straight after the call that changes them. The
 * fixture is rebuilt for each test, but the rows of a table share one car, so state carries over
 * from row to row.
 */
#include <gtest/gtest.h>

#include "input/ControlTypeEnum.h"
#include "input/InputManager3.h"
#include "input/SteeringWheel.h"
#include "input/TransmissionEnum.h"
#include "input/VehicleStandardInput.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/VehicleBuilder.h"
#include "platform/vehicle/VehicleController.h"

using namespace engine;

namespace {

// A level with the main object's InputManager3 and the player's car on flat ground.
struct DrivingFixture : ::testing::Test {
    Engine engine;
    // Tests that need a manager which has not started yet point this at a second one; the first
    // stays in the scene.
    InputManager3* im = nullptr;
    GameObject* car = nullptr;
    VehicleController* vc = nullptr;
    VehicleStandardInput* input = nullptr;

    DrivingFixture() {
        PhysicsWorld::Get(engine);
        GameObject* ground = engine.CreateGameObject("Ground");
        // The box is 1 high and centred at y = -0.5, so its top lies at y = 0 and the car, placed
        // at 0.05, has only a short drop.
        ground->transform().SetPosition({0, -0.5f, 0});
        auto* box = ground->AddComponent<BoxCollider>();
        box->size = Vector3(500, 1, 500);
        box->Rebuild();
        GameObject* main = engine.CreateGameObject("Main");
        im = main->AddComponent<InputManager3>();
        car = BuildVehicle(engine, VehicleSpec{}, "Car", {0, 0.05f, 0});
        vc = car->GetComponent<VehicleController>();
        input = car->AddComponent<VehicleStandardInput>();
        Steps(60);  // settle on the wheels
    }
    void Steps(int n) {
        // Each call passes exactly one fixed time step, so n counts physics steps as well as
        // frames.
        for (int i = 0; i < n; ++i) engine.Step(engine.time().fixedDeltaTime);
    }
    // Puts the car at a forward speed and runs the input for one step at that speed.
    void DriveAt(float v) {
        auto* rb = car->GetComponent<Rigidbody>();
        // A car at rest may have been put to sleep by the physics, so it is woken before its
        // velocity is set.
        rb->WakeUp();
        rb->SetVelocity(car->transform().forward() * v);
        Steps(1);  // the controller measures the speed
        // The first step lets forces act on the car and change its speed, so the velocity is
        // written again to let the input decide at v itself. A negative v rolls the car backwards.
        rb->SetVelocity(car->transform().forward() * v);
        Steps(1);  // the input decides with it
    }
};

// One row of pedals, gear, speed and fuel with the commands expected from them. A throttle of -1
// drives in reverse, while brakeOut runs from 0 to 1.
struct PedalCase {
    const char* name;
    bool manual;
    TransmissionEnum gear;
    bool accelerate, brake;
    float speed;
    bool fuelEnded;
    float throttle, brakeOut;
};

TEST_F(DrivingFixture, PedalsTransmissionAndFuelDecideThrottleBrakeAndGear) {
    const PedalCase cases[] = {
        {"auto stopped, both pedals: reverse", false, TransmissionEnum::D, true, true, 0.f, false, -1, 0},
        {"auto stopped, brake: reverse", false, TransmissionEnum::D, false, true, 0.f, false, -1, 0},
        {"auto rolling back, throttle: brake first", false, TransmissionEnum::D, true, false, -2.f, false, 0,
         1},
        {"auto stopped, throttle: go", false, TransmissionEnum::D, true, false, 0.f, false, 1, 0},
        {"auto forwards, brake: brake, no reverse", false, TransmissionEnum::D, false, true, 5.f, false, 0,
         1},
        {"auto forwards, throttle", false, TransmissionEnum::D, true, false, 5.f, false, 1, 0},
        {"auto, no pedal", false, TransmissionEnum::D, false, false, 0.f, false, 0, 0},
        {"auto, no fuel, brake at a stop: nothing", false, TransmissionEnum::D, false, true, 0.f, true, 0, 0},
        {"auto, no fuel, throttle", false, TransmissionEnum::D, true, false, 0.f, true, 0, 0},
        {"manual D, throttle", true, TransmissionEnum::D, true, false, 0.f, false, 1, 0},
        {"manual R, throttle", true, TransmissionEnum::R, true, false, 0.f, false, -1, 0},
        {"manual N, throttle and brake", true, TransmissionEnum::N, true, true, 0.f, false, 0, 1},
        {"manual R, brake while rolling forwards", true, TransmissionEnum::R, false, true, 5.f, false, 0, 1},
        {"manual R, no fuel", true, TransmissionEnum::R, true, false, 0.f, true, 0, 0},
    };
    for (const PedalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every input is written in each row, because the previous row's values would otherwise
        // remain: fuelEnded is true for the last automatic row and must be false again for the
        // first manual one.
        input->continuousForwardAndReverse = !c.manual;
        im->SetTransmissionInput(static_cast<int>(c.gear));
        im->SetAccelerate(c.accelerate);
        im->SetBrake(c.brake);
        input->SetFuelEnded(c.fuelEnded);
        DriveAt(c.speed);
        EXPECT_FLOAT_EQ(vc->throttleInput, c.throttle);
        EXPECT_FLOAT_EQ(vc->brakeInput, c.brakeOut);
        EXPECT_FLOAT_EQ(vc->handbrakeInput, 0.f);
    }
}

// Neither the mode nor the gear is set here, so this relies on automatic reversing being what a
// new car starts with.
TEST_F(DrivingFixture, AutomaticReversingDrivesTheCarBackwardsAndTheThrottleBrakesItFirst) {
    im->SetBrake(true);
    Steps(100);
    EXPECT_LT(vc->speed(), -2.f);  // the brake pedal reversed the stopped car
    im->SetBrake(false);
    im->SetAccelerate(true);
    // A single step catches the car while it still rolls backwards, when the throttle pedal must
    // give full brake and no drive. After more steps the car could already have stopped and this
    // phase would be missed.
    Steps(1);
    EXPECT_FLOAT_EQ(vc->brakeInput, 1.f);
    EXPECT_FLOAT_EQ(vc->throttleInput, 0.f);
    Steps(150);
    EXPECT_GT(vc->speed(), 2.f);  // stopped, then drove off forwards
}

TEST_F(DrivingFixture, SteerComesFromTheManagerAndOtherWritersDoNotOverrideThePlayer) {
    im->controlType = -1;
    im->SetSteer(0.5f);
    // Written before the step, so the input has to overwrite it during the step: 0.5 must come
    // out, not -1.
    vc->steerInput = -1;  // e.g. a computer driver's step wrote it
    Steps(1);
    EXPECT_FLOAT_EQ(vc->steerInput, 0.5f);
}

TEST_F(DrivingFixture, ResetRequestedTwiceInAStepResetsOnceAndPutsTheCarUpright) {
    // Rolled by 170 degrees, the car's up vector has y = cos 170, about -0.98. It then drops from
    // a height of 2 and settles on its roof.
    car->transform().SetRotation(AngleAxis(170, Vector3(0, 0, 1)));
    car->transform().SetPosition({0, 2, 0});
    Steps(100);
    // Stops the test if the car righted itself while falling, since the checks after the reset
    // would then prove nothing.
    ASSERT_LT(car->transform().up().y, -0.5f);
    input->ResetCar();
    input->ResetCar();
    // Both requests are pending when this step runs, and it must clear the flag so that no second
    // reset follows later. The further 100 steps show that the car stays upright and comes to
    // rest.
    Steps(1);
    EXPECT_FALSE(input->m_doReset);
    EXPECT_GT(car->transform().up().y, 0.99f);
    Steps(100);
    EXPECT_GT(car->transform().up().y, 0.99f);
    EXPECT_LT(glm::length(car->GetComponent<Rigidbody>()->velocity()), 0.1f);
}

// The selector does not stop at its ends: going up from D or down from R leads back to N, so
// repeated GearUp calls from R give N, D, N.
TEST_F(DrivingFixture, GearSelectorTable) {
    struct Case {
        TransmissionEnum from;
        bool up;
        TransmissionEnum to;
    };
    const Case cases[] = {
        {TransmissionEnum::D, true, TransmissionEnum::N}, {TransmissionEnum::D, false, TransmissionEnum::N},
        {TransmissionEnum::N, true, TransmissionEnum::D}, {TransmissionEnum::N, false, TransmissionEnum::R},
        {TransmissionEnum::R, true, TransmissionEnum::N}, {TransmissionEnum::R, false, TransmissionEnum::N}};
    // The selector shows the picture of its position.
    GameObject* gui = engine.CreateGameObject("Gear");
    auto* image = gui->AddComponent<ui::Image>();
    im->transmissionGui = gui;
    // The picture's index is the gear's integer value, so the sprite named "gear" plus that number
    // identifies the position shown. No step runs in the loop below, so GearUp and GearDown must
    // change the picture themselves.
    for (int i = 0; i < 3; ++i) {
        auto sprite = std::make_shared<ui::Sprite>();
        sprite->name = "gear" + std::to_string(i);
        im->transmissionPic.push_back(sprite);
    }
    for (const Case& c : cases) {
        im->SetTransmissionInput(static_cast<int>(c.from));
        c.up ? im->GearUp() : im->GearDown();
        EXPECT_EQ(im->TransmissionInput(), static_cast<int>(c.to));
        ASSERT_TRUE(image->sprite);
        EXPECT_EQ(image->sprite->name, "gear" + std::to_string(static_cast<int>(c.to)));
    }
}

TEST_F(DrivingFixture, ManualTransmissionShowsTheSelectorInDAndSwitchesThePlayersInput) {
    GameObject* gui = engine.CreateGameObject("Gear");
    // The fixture's manager already started during the settling steps, so a new one is needed to
    // see the selector hidden at start. transmissionGui must be set before its first step.
    im = engine.CreateGameObject("Main2")->AddComponent<InputManager3>();
    im->transmissionGui = gui;
    Steps(1);  // InputManager3 starts: the selector is hidden
    EXPECT_FALSE(gui->activeSelf());
    // R is chosen first so that finding D afterwards proves that switching to manual resets the
    // gear.
    im->SetTransmissionInput(static_cast<int>(TransmissionEnum::R));
    im->SetManualTransmission(true);
    EXPECT_TRUE(gui->activeSelf());
    EXPECT_FALSE(input->continuousForwardAndReverse);
    EXPECT_EQ(im->TransmissionInput(), static_cast<int>(TransmissionEnum::D));
    im->SetManualTransmission(false);
    EXPECT_TRUE(input->continuousForwardAndReverse);
}

TEST_F(DrivingFixture, ControlSchemesShowTheirGroupAndArrowsSmoothTowardsTheTarget) {
    GameObject* tilt = engine.CreateGameObject("Tilt");
    GameObject* arrows = engine.CreateGameObject("Arrows");
    GameObject* wheel = engine.CreateGameObject("Wheel");
    im = engine.CreateGameObject("Main2")->AddComponent<InputManager3>();
    // The position in this list is the scheme's number, so it must follow the order of
    // ControlTypeEnum.
    im->controlGui = {tilt, arrows, wheel};
    Steps(1);
    EXPECT_FALSE(tilt->activeSelf() || arrows->activeSelf() || wheel->activeSelf());
    {
        ScopedLogCapture log;
        im->SetControlType(7);  // no such group: refused and logged, nothing shown
        EXPECT_EQ(log.Entries().size(), 1u);
    }
    im->SetControlType(static_cast<int>(ControlTypeEnum::Arrows));
    EXPECT_TRUE(arrows->activeSelf());
    EXPECT_FALSE(tilt->activeSelf());

    im->SetLeftSteerBtn(true);
    im->SetRightSteerBtn(true);
    // Left and right held together cancel to 0. Releasing left leaves a target of 1, towards which
    // the steer moves in the steps below.
    EXPECT_FLOAT_EQ(im->ArrowLerper(), 0.f);
    im->SetLeftSteerBtn(false);
    // Critically damped: about 60% of the way after one smooth time, never past the target.
    for (int i = 0; i < 5; ++i) engine.Step(0.02f);
    // Five steps of 0.02 s make 0.1 s, one smooth time. The critically damped curve gives 1 - 3 *
    // exp(-2), about 0.594, and the tolerance covers stepping it in discrete frames.
    EXPECT_NEAR(im->Steer(), 1.f - (1.f + 2.f) * std::exp(-2.f), 0.03f);
    for (int i = 0; i < 100; ++i) {
        engine.Step(0.02f);
        EXPECT_LE(im->Steer(), 1.f);
    }
    EXPECT_NEAR(im->Steer(), 1.f, 1e-3f);
}

TEST_F(DrivingFixture, TheWheelSchemeEnablesTheWheelAndSteersWithIt) {
    GameObject* main = engine.CreateGameObject("Main2");
    auto* wheel = main->AddComponent<SteeringWheel>();
    im = main->AddComponent<InputManager3>();
    im->controlGui = {engine.CreateGameObject("Tilt"), engine.CreateGameObject("Arrows"),
                      engine.CreateGameObject("Wheel")};
    ScopedLogCapture quiet;  // the wheel logs its state every frame
    engine.Step(0.02f);
    EXPECT_FALSE(wheel->enabled());  // off until its scheme is chosen
    im->SetControlType(static_cast<int>(ControlTypeEnum::SteeringWheel));
    EXPECT_TRUE(wheel->enabled());
    EXPECT_TRUE(im->controlGui[2]->activeSelf());
    wheel->isHold = true;  // a finger holds it turned half-way
    // The steer is the wheel's angle as a share of maxAngle, so half the maximum must give 0.5.
    wheel->wheelAngle = wheel->maxAngle * 0.5f;
    wheel->Interactable = false;
    engine.Step(0.02f);
    EXPECT_FLOAT_EQ(im->Steer(), 0.5f);
}

// Steering keys are digital: the steer they give ramps out more slowly the faster the car goes
// (a tap is a small correction at any speed), comes back to centre quickly when released and
// reaches full lock when held. A stick steers in proportion at once.
TEST_F(DrivingFixture, SteeringButtonsRampWithSpeedAndCentreAndTheStickIsProportional) {
    im->controlType = static_cast<int>(ControlTypeEnum::Arrows);
    auto* rb = car->GetComponent<Rigidbody>();
    // Speed and spin are rewritten before each step, so drag or the turning caused by the steering
    // cannot move the car away from the speed under test.
    auto stepsAt = [&](float v, int n) {
        for (int i = 0; i < n; ++i) {
            rb->WakeUp();
            rb->SetVelocity(car->transform().forward() * v);
            rb->SetAngularVelocity(Vector3(0.f));
            Steps(1);
        }
    };
    struct TapCase {
        float speed;           // m/s
        float tapLo, tapHi;    // steer after a 0.1 s tap
    };
    // The ranges overlap, for example 0.25 to 0.3 in the first two rows, so lastTap separately
    // checks that each tap is strictly smaller. It starts at 1, above any allowed tap.
    const TapCase cases[] = {{0.f, 0.25f, 0.5f}, {12.f, 0.1f, 0.3f}, {30.f, 0.03f, 0.15f}};
    float lastTap = 1;
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.speed);
        stepsAt(c.speed, 3);
        im->SetRightSteerBtn(true);
        stepsAt(c.speed, 5);
        const float tap = vc->steerInput;
        EXPECT_GE(tap, c.tapLo);
        EXPECT_LE(tap, c.tapHi);
        EXPECT_LT(tap, lastTap) << "a tap is smaller the faster the car goes";
        lastTap = tap;
        im->SetRightSteerBtn(false);
        // Three steps after release less than half the tap may remain, so 0.4 must fall below 0.2.
        // Five more must reach exactly 0, without swinging past the centre.
        stepsAt(c.speed, 3);
        EXPECT_LT(vc->steerInput, tap * 0.5f) << "it centres faster than it went out";
        stepsAt(c.speed, 5);
        EXPECT_FLOAT_EQ(vc->steerInput, 0.f);
        im->SetLeftSteerBtn(true);
        stepsAt(c.speed, 150);
        EXPECT_FLOAT_EQ(vc->steerInput, -1.f) << "held, it reaches full lock";
        im->SetLeftSteerBtn(false);
        // Returning from full lock gets a longer wait, so the next row starts from a centred
        // steer.
        stepsAt(c.speed, 50);
        EXPECT_FLOAT_EQ(vc->steerInput, 0.f);
    }
    // At 30 m/s a five-step key tap gives at most 0.15, so reaching 0.4 in one step shows that the
    // stick skips the ramp. The next value crosses the centre in one step too.
    im->SetSteerAxis(0.4f);
    stepsAt(30.f, 1);
    EXPECT_FLOAT_EQ(vc->steerInput, 0.4f);
    im->SetSteerAxis(-0.15f);
    stepsAt(30.f, 1);
    EXPECT_FLOAT_EQ(vc->steerInput, -0.15f);
    im->SetSteerAxis(0.f);
    stepsAt(30.f, 1);
    // After one step the steer must have left -0.15 without passing 0.
    EXPECT_GT(vc->steerInput, -0.15f) << "let go, the stick's steer centres like the keys'";
    EXPECT_LE(vc->steerInput, 0.f);
}

}  // namespace
