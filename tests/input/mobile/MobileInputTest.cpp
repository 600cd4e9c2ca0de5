// The touch-input family: the selector and pedals reaching the vehicle controller, the steering
// modes, the arrow smoothing, the control templates picked by the stored input type, and the menu's
// input-type buttons.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "input/ArrowsInput.h"
#include "input/InputContainer.h"
#include "input/InputManager.h"
#include "input/RadioGroup.h"
#include "input/RegisterMobile.h"
#include "input/RegisterUi.h"
#include "input/SteeringWheel.h"
#include "input/VehicleMobileInput.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectFile.h"
#include "platform/core/Prefs.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Register.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Register.h"
#include "platform/vehicle/Register.h"
#include "platform/vehicle/VehicleController.h"

using engine::GameObject;
using engine::VehicleController;

namespace {

// gtest builds a new fixture object for each test, so the engine, the captured log and the stored
// preferences start fresh and nothing a test stores or creates reaches the next one.
class MobileTest : public testing::Test {
  protected:
    // The store is opened in memory and made current before the test body runs;
    // StoredInputTypeDefaultsToTilt depends on finding no stored key. The types are registered
    // before any component is added or named in a scene document.
    MobileTest() {
        engine::Prefs::SetCurrent(engine::PrefsStore::Open(":memory:"));
        engine::RegisterPhysicsTypes();
        engine::RegisterVehiclePackageTypes();
        engine::ui::RegisterUiTypes();
        RegisterInputUiTypes();
        RegisterInputMobileTypes();
    }
    // A destructor body runs before the members are destroyed, so the engine is torn down with no
    // current store.
    ~MobileTest() override { engine::Prefs::SetCurrent(nullptr); }

    // These scenes have no ground, so gravity is switched off to keep the car from falling while
    // frames run.
    VehicleController* AddCar(const std::string& name = "Car") {
        GameObject* go = e.CreateGameObject(name);
        go->AddComponent<engine::Rigidbody>()->useGravity = false;
        return go->AddComponent<VehicleController>();
    }
    // The object is inactive while the component is added and filled in, so the target and the
    // input type are already set when it wakes. A null target is a valid argument: the input then
    // has to look for a car itself.
    VehicleMobileInput* AddInput(VehicleController* target, InputType type = InputType::ACCELEROMETER) {
        GameObject* go = e.CreateGameObject("Controls");
        go->SetActive(false);
        auto* in = go->AddComponent<VehicleMobileInput>();
        in->target = target;
        in->inputTupe = type;
        go->SetActive(true);
        return in;
    }

    // Declared before the engine, so it is built first and destroyed last and can capture messages
    // from the engine's whole life.
    engine::ScopedLogCapture log;
    engine::Engine e;
};

}  // namespace

// What reaches the controller for each selector position with both pedals pressed part-way.
TEST_F(MobileTest, SelectorDecidesThrottleAndBrake) {
    struct Case {
        int position;
        float throttle, brake;
    };
    // With the pedals at 0.8 and 0.3, position 0 ignores both and brakes fully, 1 negates the
    // throttle to -0.8, 2 drops the throttle but keeps the brake, and 3 passes both through.
    const Case cases[] = {{0, 0, 1}, {1, -0.8f, 0.3f}, {2, 0, 0.3f}, {3, 0.8f, 0.3f}};
    VehicleController* car = AddCar();
    VehicleMobileInput* in = AddInput(car);
    // The first frame must be over before a position is chosen: a selector value set earlier ends
    // up as 0, as StartsInParkWhateverThePedalsDo shows.
    e.Step(0.02);
    in->SetThrottleInput(0.8f);
    in->SetBrakeInput(0.3f);
    in->SetHandbrakeInput(1);
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.position);
        in->setCurrentTransmissionMode(tc.position);
        // The selector reaches the car at once, before any frame runs.
        EXPECT_FLOAT_EQ(car->throttleInput, tc.throttle);
        EXPECT_FLOAT_EQ(car->brakeInput, tc.brake);
        EXPECT_FLOAT_EQ(car->handbrakeInput, 1);
        e.Step(0.02);
        // Read again after a frame, because the regular update must arrive at the same values as
        // the immediate call.
        EXPECT_FLOAT_EQ(car->throttleInput, tc.throttle);
        EXPECT_FLOAT_EQ(car->brakeInput, tc.brake);
    }
}

TEST_F(MobileTest, StartsInParkWhateverThePedalsDo) {
    VehicleController* car = AddCar();
    VehicleMobileInput* in = AddInput(car);
    // Set before the first frame on purpose: the input must still come out of its start in
    // position 0, with full brake and no throttle.
    in->SetTransInput(3);
    in->SetThrottleInput(1);
    e.RunFrames(3, 0.02);
    EXPECT_EQ(in->TransInput(), 0);
    EXPECT_EQ(car->throttleInput, 0.f);
    EXPECT_EQ(car->brakeInput, 1.f);
    // No pedal call is repeated here, so the result of -1 shows that the throttle of 1 set before
    // the first frame was kept and only the selector was put back.
    in->setCurrentTransmissionMode(1);
    EXPECT_EQ(car->throttleInput, -1.f) << "reverse: the one pedal drives backwards";
    EXPECT_EQ(car->brakeInput, 0.f);
}

TEST_F(MobileTest, UnknownSelectorPositionKeepsThrottleAndBrake) {
    VehicleController* car = AddCar();
    VehicleMobileInput* in = AddInput(car, InputType::ARROWS_RIGHT);
    auto* arrows = e.CreateGameObject("Arrows")->AddComponent<ArrowsInput>();
    in->arrowsInput.arrowsInput = arrows;
    e.Step(0.02);
    in->SetThrottleInput(0.6f);
    in->setCurrentTransmissionMode(3);
    // Position 7 has no rule of its own, so the controller keeps what position 3 last wrote,
    // throttle 0.6 and brake 0. The later pedal values 0.1 and 0.9 are stored but do not reach the
    // car.
    in->setCurrentTransmissionMode(7);
    in->SetThrottleInput(0.1f);
    in->SetBrakeInput(0.9f);
    in->SetHandbrakeInput(0.5f);
    arrows->SetLeftSteering(1);
    e.RunFrames(2, 0.02);  // the arrows update after the input in this scene: one frame later
    EXPECT_FLOAT_EQ(car->throttleInput, 0.6f);
    EXPECT_FLOAT_EQ(car->brakeInput, 0);
    EXPECT_FLOAT_EQ(car->handbrakeInput, 0.5f) << "handbrake still follows";
    EXPECT_FLOAT_EQ(car->steerInput, -1) << "steering still follows";
    // Reset must clear the stored pedals. Without it, going back to position 3 would deliver the
    // waiting throttle 0.1, brake 0.9 and handbrake 0.5.
    in->Reset();
    in->setCurrentTransmissionMode(3);
    EXPECT_EQ(car->throttleInput, 0.f);
    EXPECT_EQ(car->brakeInput, 0.f);
    EXPECT_EQ(car->handbrakeInput, 0.f);
}

TEST_F(MobileTest, SceneControlsReachTheInputByMessage) {
    VehicleController* car = AddCar();
    VehicleMobileInput* in = AddInput(car);
    e.Step(0.02);
    GameObject& go = in->gameObject();
    // Methods are found by name, so these strings must match the method names exactly. The
    // arguments are deliberately an int, a bool and a float: 1 and true both have to arrive as 1.0
    // in a float parameter.
    go.SendMessage("setCurrentTransmissionMode", 3);
    go.SendMessage("SetThrottleInput", 1);
    go.SendMessage("SetBrakeInput", true);
    go.SendMessage("SetHandbrakeInput", 0.25f);
    e.Step(0.02);
    EXPECT_EQ(car->throttleInput, 1.f);
    EXPECT_EQ(car->brakeInput, 1.f);
    EXPECT_EQ(car->handbrakeInput, 0.25f);
    go.SendMessage("Reset");
    e.Step(0.02);
    EXPECT_EQ(car->throttleInput, 0.f);
}

// The steer value each input type gives with the tilt at 0.4 g (factor 1.5), the right arrow held
// and the wheel turned to 250 of 500 degrees.
TEST_F(MobileTest, InputTypeChoosesTheSteeringMode) {
    struct Case {
        int type;
        float steer;
    };
    // Types 0 and 3 read the arrows, giving 1. Types 1 and 4 read the wheel, giving 250 / 500 =
    // 0.5. Type 2 reads the tilt, giving 0.4 * 1.5 = 0.6, and the unknown values 9 and -1 fall
    // back to the tilt as well.
    const Case cases[] = {{0, 1}, {3, 1}, {1, 0.5f}, {4, 0.5f}, {2, 0.6f}, {9, 0.6f}, {-1, 0.6f}};
    auto input = std::make_shared<engine::input::InputSystem>(e, engine::input::InputOptions{false, false});
    e.RegisterSubsystem(input);
    engine::input::InputEvent tilt;
    tilt.type = engine::input::InputEvent::Type::Tilt;
    tilt.vector = {0.4f, 0, -0.9f};
    // Injected once for the whole table, so the tilt reading has to persist over the frames of the
    // later cases.
    input->Inject(tilt);
    auto* arrows = e.CreateGameObject("Arrows")->AddComponent<ArrowsInput>();
    arrows->SetRightSteering(1);
    GameObject* wheelObj = e.CreateGameObject("Wheel");
    auto* wheel = wheelObj->AddComponent<SteeringWheel>();
    VehicleController* car = AddCar();
    // The arrows change their value during a frame, so this step brings them to 1 before the first
    // case reads them.
    e.Step(0.02);
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.type);
        VehicleMobileInput* in = AddInput(car, static_cast<InputType>(tc.type));
        in->accelerometerInput.accelerationFactor = 1.5f;
        in->arrowsInput.arrowsInput = arrows;
        in->wheelInput.wheel = wheel;
        wheel->wheelAngle = 250;
        e.Step(0.02);
        wheel->wheelAngle = 250;  // a released wheel springs back; hold it for the reading
        // Choosing a position writes to the car at once, so the steer value is computed from the
        // angle just restored, with no frame in between to turn the wheel back.
        in->setCurrentTransmissionMode(3);
        EXPECT_FLOAT_EQ(car->steerInput, tc.steer);
        // Removed immediately rather than at a later frame, so the next case's input is the only
        // one writing to the shared car.
        e.DestroyImmediate(&in->gameObject());
    }
}

TEST_F(MobileTest, ModesWithoutTheirControlSteerStraight) {
    VehicleController* car = AddCar();
    for (InputType type : {InputType::ARROWS_LEFT, InputType::VISUAL_WHEEL_RIGHT}) {
        VehicleMobileInput* in = AddInput(car, type);
        // A leftover value makes the check meaningful: the missing control must actively write 0,
        // not merely leave the steering alone.
        car->steerInput = 0.7f;
        e.Step(0.02);
        EXPECT_EQ(car->steerInput, 0.f);
        e.Destroy(&in->gameObject());
        e.Step(0.02);
    }
}

// With no car in the scene the target stays null over whole frames, and choosing a position must
// tolerate that.
TEST_F(MobileTest, EmptyTargetTakesTheFirstCarOrDoesNothing) {
    VehicleMobileInput* lonely = AddInput(nullptr);
    e.RunFrames(2, 0.02);
    EXPECT_EQ(lonely->target.get(), nullptr);
    lonely->setCurrentTransmissionMode(3);  // nothing to drive: no effect, no crash

    VehicleController* first = AddCar("First");
    AddCar("Second");
    VehicleMobileInput* in = AddInput(nullptr);
    // Read before any frame runs, so the search happens when the input wakes. It must settle on
    // the car created first although two are present.
    EXPECT_EQ(in->target.get(), first);
    e.Step(0.02);
    EXPECT_EQ(first->brakeInput, 1.f);
}

// input after each frame for a held right arrow, by blend factor.
TEST_F(MobileTest, ArrowsEaseTowardsTheButtons) {
    struct Case {
        float speed;
        float after[3];
    };
    // The factor is the share of the remaining distance covered per frame. From 0 towards 1, 0.25
    // gives 0.25, then 0.25 + 0.25 * 0.75 = 0.4375, then 0.4375 + 0.25 * 0.5625 = 0.578125. Values
    // outside 0 to 1 act as the nearest limit: 3 jumps like 1, and -1 never moves.
    const Case cases[] = {{1, {1, 1, 1}},
                          {0.5f, {0.5f, 0.75f, 0.875f}},
                          {0.25f, {0.25f, 0.4375f, 0.578125f}},
                          {3, {1, 1, 1}},
                          {-1, {0, 0, 0}}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.speed);
        auto* arrows = e.CreateGameObject("Arrows")->AddComponent<ArrowsInput>();
        arrows->steeringSpeed = tc.speed;
        arrows->SetRightSteering(1);
        for (float expected : tc.after) {
            e.Step(0.02);
            EXPECT_FLOAT_EQ(arrows->GetInput(), expected);
        }
        arrows->SetLeftSteering(1);
        arrows->SetRightSteering(0);
        // Only a factor of 1 or more covers the full way from 1 to -1 in a single frame; the
        // slower cases would still be between the two.
        if (tc.speed >= 1) {
            e.Step(0.02);
            EXPECT_FLOAT_EQ(arrows->GetInput(), -1) << "both ways";
        }
        e.Destroy(&arrows->gameObject());
    }
}

// A container picks its template when it wakes, so a test stores the input type and subscribes to
// the event first and activates or places the container afterwards.
class ContainerTest : public MobileTest {
  protected:
    // Control templates kept inactive in the scene; each drives through its own arrows.
    GameObject* AddTemplate(const std::string& name, InputType type, engine::Vector3 localPosition) {
        // The template is inactive so that it does not drive the car itself. The arrows are
        // referenced by a path relative to the object, which lets a copy find its own child. The
        // acceleration factor is set so that a test can see a plain value arrive in the copy.
        const engine::Json doc = {
            {"name", name},
            {"active", false},
            {"position", {localPosition.x, localPosition.y, localPosition.z}},
            {"components",
             {{{"type", "VehicleMobileInput"},
               {"inputTupe", static_cast<int>(type)},
               {"arrowsInput", {{"arrowsInput", "./Arrows"}}},
               {"accelerometerInput", {{"accelerationFactor", 2.0}}}}}},
            {"children", {{{"name", "Arrows"}, {"components", {{{"type", "ArrowsInput"}}}}}}}};
        GameObject* go = engine::BuildObject(e, doc, "test");
        e.PlaceInScene(go);
        return go;
    }
    // The container is returned inactive, leaving time to subscribe before it creates anything. It
    // stands at x = 100 so that a kept local position differs from a kept world position: a child
    // at local (3, 4, 0) lies at (103, 4, 0) in the world.
    InputContainer* AddContainer(std::vector<TypedPrefab> prefabs) {
        GameObject* go = e.CreateGameObject("Container");
        go->transform().SetPosition({100, 0, 0});
        go->SetActive(false);
        auto* c = go->AddComponent<InputContainer>();
        c->prefabs = std::move(prefabs);
        return c;
    }
};

TEST_F(ContainerTest, CreatesTheLastTemplateOfTheStoredTypeUnderItself) {
    VehicleController* car = AddCar();
    GameObject* arrowsA = AddTemplate("ArrowsA", InputType::ARROWS_LEFT, {1, 2, 0});
    GameObject* arrowsB = AddTemplate("ArrowsB", InputType::ARROWS_LEFT, {3, 4, 0});
    GameObject* tilt = AddTemplate("Tilt", InputType::ACCELEROMETER, {0, 0, 0});
    // 3 is ARROWS_LEFT, which two of the entries below carry. The later one, arrowsB, must win
    // over arrowsA, with another type lying between them.
    InputManager::SetCurrentInputType(3);
    InputContainer* container = AddContainer({{InputType::ARROWS_LEFT, arrowsA},
                                              {InputType::ACCELEROMETER, tilt},
                                              {InputType::ARROWS_LEFT, arrowsB}});
    VehicleMobileInput* announced = nullptr;
    // Subscribed before activation because the control is created and announced while the
    // container wakes.
    auto sub = container->onMobileInputCreated.Subscribe([&](VehicleMobileInput* in) { announced = in; });
    container->gameObject().SetActive(true);

    GameObject* made = container->created();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "ArrowsB(Clone)");
    EXPECT_TRUE(made->activeSelf());
    EXPECT_EQ(made->transform().parent(), &container->transform());
    EXPECT_EQ(made->transform().localPosition(), engine::Vector3(3, 4, 0)) << "local placement kept";
    ASSERT_NE(announced, nullptr);
    EXPECT_EQ(&announced->gameObject(), made);
    // The template document names no target, so the copy has found the car by itself.
    EXPECT_EQ(announced->target.get(), car);

    // The copy steers through its own arrows, not the template's.
    auto* ownArrows = made->transform().Find("Arrows")->gameObject().GetComponent<ArrowsInput>();
    ASSERT_EQ(announced->arrowsInput.arrowsInput.get(), ownArrows);
    EXPECT_FLOAT_EQ(announced->accelerometerInput.accelerationFactor, 2.0f);
    ownArrows->SetRightSteering(1);
    // Two frames, because the arrows may update after the input: the first moves the arrows to 1,
    // the second is then certain to carry that value to the car.
    e.Step(0.02);
    e.Step(0.02);
    EXPECT_FLOAT_EQ(car->steerInput, 1);
    EXPECT_FALSE(arrowsA->activeSelf());
}

TEST_F(ContainerTest, NoTemplateForTheStoredTypeIsLogged) {
    struct Case {
        int stored;
        const char* message;
    };
    // An unknown type is logged as its number, a known one by its name. Type 2 has no entry at
    // all, while type 1 has an entry with a null prefab, and both must end in the same error.
    const Case cases[] = {{9, "Target prefab is NULL! Current input type - 9"},
                          {2, "Target prefab is NULL! Current input type - ACCELEROMETER"},
                          {1, "Target prefab is NULL! Current input type - VISUAL_WHEEL_RIGHT"}};
    GameObject* arrows = AddTemplate("Arrows", InputType::ARROWS_RIGHT, {0, 0, 0});
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.stored);
        InputManager::SetCurrentInputType(tc.stored);
        // Containers of earlier cases stay in the scene and their errors stay in the log. The
        // messages differ from case to case, so an old one cannot satisfy a later check.
        InputContainer* container =
            AddContainer({{InputType::ARROWS_RIGHT, arrows}, {InputType::VISUAL_WHEEL_RIGHT, nullptr}});
        int raised = 0;
        auto sub = container->onMobileInputCreated.Subscribe([&](VehicleMobileInput*) { ++raised; });
        container->gameObject().SetActive(true);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, tc.message));
        EXPECT_EQ(container->created(), nullptr);
        EXPECT_EQ(container->transform().childCount(), 0u);
        EXPECT_EQ(raised, 0);
    }
}

TEST_F(ContainerTest, TemplatesAreReadFromSceneFiles) {
    AddTemplate("Wheel", InputType::VISUAL_WHEEL_LEFT, {0, 0, 0});
    engine::ObjectMap map;
    GameObject* container = engine::BuildObject(
        e,
        {{"name", "Container"},
         {"components",
          {{{"type", "InputContainer"}, {"prefabs", {{{"type", 4}, {"prefab", "wheelControls"}}}}}}}},
        "test");
    ASSERT_NE(container, nullptr);
    // The reference names an object of another document: it does not resolve, and that is reported.
    EXPECT_TRUE(container->GetComponent<InputContainer>()->prefabs.empty());
    // Destroyed at once, which leaves the container of the next document as the one for
    // FindObjectOfType to find.
    e.DestroyImmediate(container);

    // Here the template and the container are in the same document, so the id can be resolved. The
    // template is inactive, while the container is active from the start.
    const engine::Json scene = {
        {{"id", "wheelControls"},
         {"name", "WheelControls"},
         {"active", false},
         {"components", {{{"type", "VehicleMobileInput"}, {"inputTupe", 4}}}}},
        {{"name", "Container"},
         {"components",
          {{{"type", "InputContainer"}, {"prefabs", {{{"type", 4}, {"prefab", "wheelControls"}}}}}}}}};
    // Must come before the objects are placed, since the active container reads the stored type
    // when it wakes.
    InputManager::SetCurrentInputType(4);
    for (GameObject* go : engine::BuildObjects(e, scene, "scene")) e.PlaceInScene(go);
    auto* c = e.FindObjectOfType<InputContainer>();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->prefabs.size(), 1u);
    ASSERT_NE(c->created(), nullptr);
    EXPECT_EQ(c->created()->name(), "WheelControls(Clone)");
}

// Reading the type with nothing stored returns 2 and must not write that default back. Choosing a
// type stores it under the same key, whether called directly or by message.
TEST_F(MobileTest, StoredInputTypeDefaultsToTilt) {
    EXPECT_EQ(InputManager::CurrentInputType(), 2);
    EXPECT_FALSE(engine::Prefs::HasKey("input_type"));
    GameObject* go = e.CreateGameObject("Menu");
    auto* m = go->AddComponent<InputManager>();
    m->OnInputTypeChanged(4);
    EXPECT_EQ(engine::Prefs::GetInt("input_type"), 4);
    go->SendMessage("OnInputTypeChanged", 0);
    EXPECT_EQ(InputManager::CurrentInputType(), 0);
}

// The stored type after a layout choice, and the layout panel hidden in every case.
TEST_F(MobileTest, LayoutOptionSwapsTheHandOfTheStoredType) {
    struct Case {
        int stored, option, after;
    };
    // Option 0 asks for types 3 and 4, option 1 for types 0 and 1, so changing hands moves the
    // type by 3: 0 becomes 3, and 4 becomes 1. The tilt type 2, the unknown type 7 and the unknown
    // option 5 leave the stored value as it was.
    const Case cases[] = {{0, 0, 3}, {0, 1, 0}, {1, 0, 4}, {1, 1, 1}, {3, 0, 3}, {3, 1, 0},
                          {4, 0, 4}, {4, 1, 1}, {2, 0, 2}, {2, 1, 2}, {7, 0, 7}, {0, 5, 0}};
    GameObject* panel = e.CreateGameObject("LayoutPanel");
    auto* m = e.CreateGameObject("Menu")->AddComponent<InputManager>();
    m->inputOptionsGraphic = panel;
    for (const auto& tc : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << tc.stored << ", option " << tc.option);
        InputManager::SetCurrentInputType(tc.stored);
        // The panel is shown again for each case, so finding it hidden afterwards proves that this
        // choice hid it, even where the type did not change.
        m->ShowControlTypeOptions();
        ASSERT_TRUE(panel->activeSelf());
        m->OnInputOptionChanged(tc.option);
        EXPECT_EQ(InputManager::CurrentInputType(), tc.after);
        EXPECT_FALSE(panel->activeSelf());
    }
}

class RadioTest : public MobileTest {
  protected:
    // The buttons are children created before the group is added, and the group is left inactive,
    // so it wakes with its buttons in place. A selectedItem of -1 means that waking selects
    // nothing.
    RadioGroup* AddGroup(int buttons, int selectedItem = -1) {
        GameObject* go = e.CreateGameObject("InputTypes");
        go->SetActive(false);
        for (int i = 0; i < buttons; ++i) {
            GameObject* b = e.CreateGameObject("Type" + std::to_string(i), &go->transform());
            b->AddComponent<engine::ui::Image>();
            b->AddComponent<engine::ui::Button>();
        }
        auto* g = go->AddComponent<RadioGroup>();
        g->selectedItem = selectedItem;
        return g;
    }
    // The button number is the child index and must be in range; the child must have an image,
    // because neither is checked here.
    static engine::Color ColorOf(RadioGroup* g, int i) {
        return g->transform()
            .GetChild(static_cast<size_t>(i))
            ->gameObject()
            .GetComponent<engine::ui::Image>()
            ->color;
    }
    // Looks at the unselected buttons too, so a previous choice that stays highlighted is caught.
    void ExpectSelected(RadioGroup* g, int selected) {
        for (int i = 0; i < g->Count(); ++i)
            EXPECT_EQ(ColorOf(g, i), i == selected ? g->selectedColor : g->defaultColor) << "button " << i;
    }
};

// Which button the menu highlights for each stored type, with three buttons (and with two).
TEST_F(RadioTest, StoredTypeSelectsItsButton) {
    struct Case {
        int buttons, stored, selected;  // -1: none
    };
    // Types 3 and 4 share the buttons of 0 and 1, since both hands of a control are one choice in
    // the menu: 3 - 3 = 0. Type 2 needs a third button, so with two buttons nothing is selected,
    // and neither is anything for the unknown type 9.
    const Case cases[] = {{3, 0, 0}, {3, 1, 1},  {3, 2, 2},  {3, 3, 0},
                          {3, 4, 1}, {2, 2, -1}, {3, 9, -1}, {2, 4, 1}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(testing::Message() << tc.buttons << " buttons, stored " << tc.stored);
        InputManager::SetCurrentInputType(tc.stored);
        RadioGroup* g = AddGroup(tc.buttons);
        GameObject* menu = e.CreateGameObject("Menu");
        menu->SetActive(false);
        auto* m = menu->AddComponent<InputManager>();
        m->controlTypeRadioGroup = g;
        std::vector<int> raised;
        // Subscribed while menu and group are both inactive, so the count covers the whole
        // start-up: one choice must raise exactly one event, not one from each object that wakes.
        auto sub = g->onSelectedItemChanged.Subscribe([&](int i) { raised.push_back(i); });
        menu->SetActive(true);  // the menu may come before the group in the scene
        g->gameObject().SetActive(true);
        e.Step(0.02);
        if (tc.selected < 0) {
            EXPECT_TRUE(raised.empty());
            for (int i = 0; i < g->Count(); ++i)
                EXPECT_EQ(ColorOf(g, i), engine::Color(1, 1, 1, 1)) << "unpainted";
        } else {
            EXPECT_EQ(raised, std::vector<int>{tc.selected});
            ExpectSelected(g, tc.selected);
        }
        EXPECT_EQ(InputManager::CurrentInputType(), tc.stored) << "showing the choice does not store it";
        e.Destroy(menu);
        e.Destroy(&g->gameObject());
        // Destroyed objects are gone after a frame, which keeps this menu and group out of the
        // next case.
        e.Step(0.02);
    }
}

TEST_F(RadioTest, WakeSelectionClicksAndRangeChecks) {
    RadioGroup* g = AddGroup(3, 1);
    std::vector<int> raised;
    g->gameObject().SetActive(true);  // wakes: selects item 1 before the buttons started
    // Subscribed after waking, so the selection of item 1 is not in the list and the first
    // recorded entry is the click.
    auto sub = g->onSelectedItemChanged.Subscribe([&](int i) { raised.push_back(i); });
    EXPECT_EQ(g->Count(), 3);
    e.Step(0.02);
    ExpectSelected(g, 1);  // painted once the buttons took their images

    g->transform().GetChild(2)->gameObject().GetComponent<engine::ui::Button>()->Press();
    EXPECT_EQ(raised, std::vector<int>{2});
    ExpectSelected(g, 2);
    EXPECT_EQ(g->selectedItem, 1) << "selecting does not write selectedItem";

    // With three buttons the valid range is 0 to 2. The values just outside it must raise no event
    // and leave button 2 highlighted.
    g->SelectItem(3);
    g->SelectItem(-1);
    EXPECT_EQ(raised.size(), 1u);
    ExpectSelected(g, 2);
    g->SelectItem(0);
    ExpectSelected(g, 0);
}

TEST_F(RadioTest, OutOfRangeWakeSelectionSelectsNothing) {
    // 2 is one past the last of two buttons. The subscription comes before activation here, so an
    // event raised while waking would be counted.
    RadioGroup* g = AddGroup(2, 2);
    int raised = 0;
    auto sub = g->onSelectedItemChanged.Subscribe([&](int) { ++raised; });
    g->gameObject().SetActive(true);
    e.Step(0.02);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(ColorOf(g, 0), engine::Color(1, 1, 1, 1));
}
