// The car's signals, headlights, horn, siren pick-up, brake lamps and hands, on the real car
// templates (the shared kit wires CarBehaviour to the template's parts).

#include <functional>
#include <string>

#include "CarFixture.h"
#include "input/ToggleHands.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"
#include "profile/ExtendedPrefs.h"
#include "vehicle/Blinker.h"

using engine::GameObject;

namespace {

// The path may go down several levels, as in "SteeringWheel/Hands". Gives null when the car has no
// such part.
GameObject* PartOf(GameObject* car, const char* path) {
    engine::Transform* t = car->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

TEST_F(CarTest, EveryCarIsWiredToItsOwnParts) {
    float x = 0;
    for (const char* name : {"Hatchback", "Saloon", "Pickup", "SportsCoupe", "PoliceSaloon"}) {
        SCOPED_TRACE(name);
        // x grows before each spawn, so the cars stand at 10, 20 and so on up to 50 and don't
        // touch one another.
        GameObject* car = SpawnCar(name, {x += 10, 5, 0});
        ASSERT_NE(car, nullptr);
        auto* cb = car->GetComponent<CarBehaviour>();
        ASSERT_NE(cb, nullptr);
        // These compare object identity, not names: a reference still pointing into the template
        // or at another car would fail, even with a part of the same name.
        EXPECT_EQ(cb->leftLight.get(), PartOf(car, "LeftLight"));
        EXPECT_EQ(cb->rightLight.get(), PartOf(car, "RightLight"));
        EXPECT_EQ(cb->stopLight.get(), PartOf(car, "StopLight"));
        EXPECT_EQ(cb->frontLights.get(), PartOf(car, "FrontLights"));
        EXPECT_EQ(cb->blinkerObj.get(), PartOf(car, "PoliceBar"));
        EXPECT_EQ(cb->hands.get(), PartOf(car, "SteeringWheel/Hands"));  // the hands hold the wheel
        ASSERT_NE(cb->blinkerObj, nullptr);
        EXPECT_NE(cb->blinkerObj->GetComponent<Blinker>(), nullptr)
            << "the light bar flashes through its Blinker";
        EXPECT_GT(cb->sirenTime, 0.f);
    }
    // The first step lets the components start, so the log read below also holds what they report
    // then.
    e.Step(0.02);
    // Nothing of this kit was refused (other kits are checked by their own tests).
    for (const auto& entry : log.Entries())
        for (const char* mine : {"behaviour.json", "CarBehaviour", "Blinker"})
            EXPECT_EQ(entry.message.find(mine), std::string::npos) << entry.message;
}

TEST_F(CarTest, StartAppliesTheTemplateFlagsAndHidesTheLightBar) {
    engine::GameObject* tpl = e.resources().Load("Cars/Saloon");
    ASSERT_NE(tpl, nullptr);
    auto* tcb = tpl->GetComponent<CarBehaviour>();
    // Set on the template before the car is made from it, so the new car carries both flags when
    // it starts.
    tcb->emergencyOn = true;
    tcb->frontLightOn = true;
    GameObject* car = e.Instantiate(*tpl);
    auto* cb = car->GetComponent<CarBehaviour>();
    // Shown on purpose before the first step, so that finding it hidden afterwards proves that the
    // start hid it.
    cb->blinkerObj->SetActive(true);
    e.Step(0.02);

    // The hazard flag alone lights both side lamps; neither signal flag was set.
    EXPECT_TRUE(cb->leftLight->activeSelf());
    EXPECT_TRUE(cb->rightLight->activeSelf());
    EXPECT_TRUE(cb->frontLights->activeSelf());
    EXPECT_FALSE(cb->blinkerObj->activeSelf());
    ASSERT_NE(cb->blinker(), nullptr);
    // Hiding the object is not enough: the Blinker itself must be off too, or it would flash as
    // soon as a pick-up shows the bar.
    EXPECT_FALSE(cb->blinker()->enabled());
    EXPECT_EQ(cb->controller.get(), car->GetComponent<engine::VehicleController>());
    ASSERT_NE(cb->hornSource(), nullptr);
    EXPECT_EQ(&cb->hornSource()->gameObject(), car);
    EXPECT_FALSE(cb->hornSource()->enabled()) << "the horn is silent until pressed";
    EXPECT_EQ(cb->hornSource()->clip, cb->regularHornClip);
}

// Each case runs its operations from "all off" and checks the flags and the lamp objects.
struct SignalCase {
    const char* name;
    std::function<void(CarBehaviour&)> ops;
    // The flags expected after ops. The lamps are worked out from them: a side lamp is lit by its
    // own signal or by the hazard.
    bool left, right, hazard;
};

TEST_F(CarTest, AtMostOneSignalIsOnAndTheLampsFollowTheFlags) {
    // Called without an argument, an operation toggles; with one, it sets that state. At most one
    // of the three flags is expected on in each row.
    const SignalCase cases[] = {
        {"hazard", [](CarBehaviour& c) { c.Emergency(); }, false, false, true},
        {"hazard twice",
         [](CarBehaviour& c) {
             c.Emergency();
             // The second toggle undoes the first, so nothing stays on.
             c.Emergency();
         },
         false, false, false},
        {"left during hazard",
         [](CarBehaviour& c) {
             c.Emergency(true);
             // Turning a signal on ends the hazard, so the right lamp goes out while the left one
             // stays lit.
             c.LeftLight();
         },
         true, false, false},
        {"right during hazard",
         [](CarBehaviour& c) {
             c.Emergency(true);
             c.RightLight(true);
         },
         false, true, false},
        {"hazard off while left",
         [](CarBehaviour& c) {
             c.LeftLight(true);
             // Switching the hazard off clears the left signal as well, although the hazard was
             // not on.
             c.Emergency(false);
         },
         false, false, false},
        {"hazard on while right",
         [](CarBehaviour& c) {
             c.RightLight(true);
             // The hazard takes over from the signal: both lamps light, but the right flag itself
             // is cleared.
             c.Emergency(true);
         },
         false, false, true},
        {"left then right",
         [](CarBehaviour& c) {
             c.LeftLight();
             // The signals exclude each other, so the right one replaces the left.
             c.RightLight();
         },
         false, true, false},
        {"left toggled twice",
         [](CarBehaviour& c) {
             c.LeftLight();
             c.LeftLight();
         },
         false, false, false},
        {"right off ends hazard",
         [](CarBehaviour& c) {
             c.Emergency(true);
             // Even switching off a signal that was not on ends the hazard.
             c.RightLight(false);
         },
         false, false, false},
        {"left off keeps right",
         [](CarBehaviour& c) {
             c.RightLight(true);
             // LeftLight(false) clears the right signal as well: all three flags are expected off.
             c.LeftLight(false);
         },
         false, false, false},
    };
    GameObject* car = SpawnCar();
    auto* cb = car->GetComponent<CarBehaviour>();
    e.Step(0.02);
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Brings every case back to "all off", since switching the hazard off also clears both
        // signals. The car is shared by the whole table, so without this a case would start from
        // the one before.
        cb->Emergency(false);
        // Switched on before the operations, so that the headlight check below shows that none of
        // them touched it.
        cb->FrontLight(true);
        tc.ops(*cb);
        EXPECT_EQ(cb->leftLightOn, tc.left);
        EXPECT_EQ(cb->rightLightOn, tc.right);
        EXPECT_EQ(cb->emergencyOn, tc.hazard);
        EXPECT_EQ(cb->leftLight->activeSelf(), tc.left || tc.hazard);
        EXPECT_EQ(cb->rightLight->activeSelf(), tc.right || tc.hazard);
        EXPECT_TRUE(cb->frontLightOn && cb->frontLights->activeSelf()) << "headlights are independent";
    }
    // The last case left the headlights on, so the toggle has to turn them off.
    cb->FrontLight();
    EXPECT_FALSE(cb->frontLights->activeSelf());
}

TEST_F(CarTest, SceneButtonsReachTheCarByMessage) {
    GameObject* car = SpawnCar();
    auto* cb = car->GetComponent<CarBehaviour>();
    e.Step(0.02);
    // Messages reach the methods by name. Without a value the method toggles, as a direct call
    // without an argument does; with true, as for the hazard below, it sets the state.
    car->SendMessage("LeftLight");
    EXPECT_TRUE(cb->leftLight->activeSelf());
    car->SendMessage("Emergency", true);
    EXPECT_TRUE(cb->emergencyOn);
    car->SendMessage("FrontLight");
    EXPECT_TRUE(cb->frontLights->activeSelf());
    car->SendMessage("Horn");
    EXPECT_TRUE(cb->hornSource()->enabled());
    car->SendMessage("HornStop");
    EXPECT_FALSE(cb->hornSource()->enabled());
}

TEST_F(CarTest, RegularHornSoundsWhileHeld) {
    engine::GameObject* tpl = e.resources().Load("Cars/Hatchback");
    // The clip goes on the template, so the car already has it when its start hands the regular
    // clip to the horn source.
    tpl->GetComponent<CarBehaviour>()->regularHornClip = Clip("horn", 0.3f);
    GameObject* car = e.Instantiate(*tpl);
    auto* cb = car->GetComponent<CarBehaviour>();
    e.Step(0.02);
    engine::audio::AudioSource* horn = cb->hornSource();
    ASSERT_NE(horn, nullptr);

    cb->Horn();
    EXPECT_TRUE(horn->isPlaying());
    // The clip lasts only 0.3 s, so without looping a longer press would fall silent.
    EXPECT_TRUE(horn->loop) << "the regular horn lasts as long as the button";
    EXPECT_EQ(horn->clip->name(), "horn");
    cb->HornStop();
    EXPECT_FALSE(horn->isPlaying());
    // Releasing also disables the source, which returns it to the state it had before the first
    // press.
    EXPECT_FALSE(horn->enabled());
}

// With n police clips, the clip that each press plays: press and release both advance the index,
// so presses step through the list two at a time.
TEST_F(CarTest, PoliceHornStepsTwoClipsPerPress) {
    struct Case {
        int clips;
        std::vector<int> pressed;
    };
    // With three clips the index stands at 1 after the pick-up. The press moves it to 2 and plays
    // that clip, the release moves it to 0, and the next press plays 1, then 0, then 2 again. With
    // two clips every press lands on 0, and with four only 2 and 0 are heard.
    const Case cases[] = {{1, {0, 0, 0}}, {2, {0, 0, 0, 0}}, {3, {2, 1, 0, 2}}, {4, {2, 0, 2, 0}}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.clips);
        engine::GameObject* tpl = e.resources().Load("Cars/PoliceSaloon");
        auto* tcb = tpl->GetComponent<CarBehaviour>();
        tcb->regularHornClip = Clip("regular");
        // Emptied first, so the list holds exactly the number of clips the case asks for and not
        // the template's own.
        tcb->policeHornClip.clear();
        for (int i = 0; i < tc.clips; ++i) tcb->policeHornClip.push_back(Clip("police" + std::to_string(i)));
        GameObject* car = e.Instantiate(*tpl);
        auto* cb = car->GetComponent<CarBehaviour>();
        e.Step(0.02);
        cb->SetPoliceHorn(10);
        // The pick-up itself moves the index on from 0 to 1; with a single clip it wraps back to
        // 0.
        EXPECT_EQ(cb->curPoliceHornClip, tc.clips > 1 ? 1 : 0);
        for (int expected : tc.pressed) {
            cb->Horn();
            EXPECT_EQ(cb->hornSource()->clip->name(), "police" + std::to_string(expected));
            EXPECT_FALSE(cb->hornSource()->loop) << "a police clip plays once per press";
            EXPECT_TRUE(cb->hornSource()->isPlaying());
            cb->HornStop();
            EXPECT_FALSE(cb->hornSource()->isPlaying());
        }
        e.Destroy(car);
        // The step after Destroy lets the old car go before the next case changes the template and
        // makes another.
        e.Step(0.02);
    }
}

TEST_F(CarTest, PoliceHornWithoutClipsKeepsTheRegularOne) {
    GameObject* car = SpawnCar("PoliceSaloon");
    auto* cb = car->GetComponent<CarBehaviour>();
    cb->regularHornClip = Clip("regular");
    // Emptied on this car before its first step; the template keeps its list.
    cb->policeHornClip.clear();
    e.Step(0.02);
    cb->SetPoliceHorn(5);
    cb->Horn();
    EXPECT_EQ(cb->hornSource()->clip->name(), "regular");
    EXPECT_EQ(cb->curPoliceHornClip, 0);
    // Exactly one warning: the pick-up gives it, and the press of the horn after it adds none.
    EXPECT_EQ(
        log.Count(engine::LogLevel::Warning, "CarBehaviour on 'PoliceSaloon(Clone)': no police horn clips"),
        1u);
}

// How long a pick-up lasts: `time`, or the car's own sirenTime when time is 0. Frames of 0.25 s.
TEST_F(CarTest, SirenPickUpLastsItsTimeThenEndsCleanly) {
    struct Case {
        // The car's own duration, and the time passed to the pick-up; a given time of 0 means the
        // car's own is used.
        float sirenTime, given;
        int framesActive;  // frames after which the pick-up is still on; it ends in the next one
    };
    // Seconds divided by 0.25: 30 s is 120 frames, 12 s is 48 and 0.5 s is 2. After that many
    // frames the timer has just reached zero and the pick-up still holds, so it takes one more
    // frame to end. With 0 and 0 it ends in the first frame. A step of 0.25 is exact in binary, so
    // no rounding shifts the count.
    const Case cases[] = {{30, 0, 120}, {30, 12, 48}, {30, 0.5f, 2}, {0, 0, 0}};
    RecordingController* main = AddMain();
    for (const auto& tc : cases) {
        SCOPED_TRACE(testing::Message() << "sirenTime " << tc.sirenTime << ", given " << tc.given);
        GameObject* car = SpawnCar("PoliceSaloon");
        auto* cb = car->GetComponent<CarBehaviour>();
        cb->sirenTime = tc.sirenTime;
        // The car starts here, before the pick-up begins, so this step uses none of its time.
        e.Step(0.02);
        // One level controller serves all the cases, so its count is cleared for each.
        main->sirenButtonHidden = 0;

        cb->SetPoliceHorn(tc.given);
        EXPECT_TRUE(cb->sirenTaked());
        EXPECT_TRUE(cb->blinkerObj->activeSelf()) << "the light bar shows";
        ASSERT_NE(cb->blinker(), nullptr);
        EXPECT_FALSE(cb->blinker()->enabled()) << "but it does not flash until the siren button";
        for (int i = 0; i < tc.framesActive; ++i) e.Step(0.25);
        EXPECT_TRUE(cb->sirenTaked());
        EXPECT_EQ(main->sirenButtonHidden, 0);
        e.Step(0.25);
        EXPECT_FALSE(cb->sirenTaked());
        // Exactly zero, not the negative rest that the last frame would leave.
        EXPECT_EQ(cb->sirenTimer, 0.f);
        EXPECT_FALSE(cb->blinkerObj->activeSelf());
        EXPECT_EQ(cb->hornSource()->clip, cb->regularHornClip);
        // The button is hidden once, in the frame that ends the pick-up; the check before that
        // frame still found 0.
        EXPECT_EQ(main->sirenButtonHidden, 1);
        e.Destroy(car);
        e.Step(0.02);
    }
}

TEST_F(CarTest, SirenTimerRestartsAndStandsStillWhilePaused) {
    AddMain();
    GameObject* car = SpawnCar("PoliceSaloon");
    auto* cb = car->GetComponent<CarBehaviour>();
    e.Step(0.02);
    cb->SetPoliceHorn(2);
    e.RunFrames(6, 0.25);  // 1.5 s used
    cb->SetPoliceHorn(2);  // a fresh pick-up
    // The timer is set afresh and not added to: the 0.5 s left over does not make it 2.5.
    EXPECT_FLOAT_EQ(cb->sirenTimer, 2.f);
    e.time().timeScale = Constants::FREEZE_TIME;
    // At normal speed these frames would be 25 s, far more than the 2 s on the timer.
    e.RunFrames(100, 0.25);
    EXPECT_TRUE(cb->sirenTaked()) << "a paused game does not use up the siren";
    e.time().timeScale = 1;
    // Eight frames use up the 2 s and the ninth ends the pick-up. Any time counted during the
    // pause would have ended it sooner.
    e.RunFrames(9, 0.25);
    EXPECT_FALSE(cb->sirenTaked());
}

TEST_F(CarTest, SirenButtonFlashesTheBarAndSoundsTheSiren) {
    AddMain();
    GameObject* car = SpawnCar("PoliceSaloon");
    auto* cb = car->GetComponent<CarBehaviour>();
    e.Step(0.02);
    Blinker* bar = cb->blinker();
    ASSERT_NE(bar, nullptr);
    bar->sirenClip = Clip("siren", 1.f);
    cb->SetPoliceHorn(30);
    // Each call switches the siren over: on here, off at the next call, and on again before the
    // long run, so that the pick-up ends while the siren is sounding.
    cb->Siren();
    EXPECT_TRUE(bar->isActiveAndEnabled());
    ASSERT_NE(bar->audioSource, nullptr);
    EXPECT_TRUE(bar->audioSource->isPlaying());
    cb->Siren();
    EXPECT_FALSE(bar->enabled());
    EXPECT_FALSE(bar->audioSource->isPlaying());
    cb->Siren();
    // 130 frames are 32.5 s. The 30 s pick-up ends in frame 121.
    e.RunFrames(130, 0.25);
    EXPECT_FALSE(cb->blinkerObj->activeSelf()) << "the end of the pick-up hides the bar";
    EXPECT_FALSE(bar->audioSource->isPlaying()) << "and silences the siren";
}

TEST_F(CarTest, MissingPartsAreSkippedAndReported) {
    // A plain object with no lamps, light bar, hands or controller, so each call below has to
    // manage without its part.
    GameObject* car = e.CreateGameObject("Bare");
    auto* cb = car->AddComponent<CarBehaviour>();
    e.Step(0.02);
    // The flags still follow the calls (the lamps they would switch are missing).
    cb->Emergency();
    EXPECT_TRUE(cb->emergencyOn);
    cb->LeftLight();
    // The signals exclude each other by their flags alone, with no lamp there to show it.
    EXPECT_FALSE(cb->emergencyOn);
    EXPECT_TRUE(cb->leftLightOn);
    EXPECT_FALSE(cb->rightLightOn);
    cb->Siren();
    EXPECT_EQ(cb->blinker(), nullptr) << "no light bar: the siren button does nothing";
    EXPECT_TRUE(cb->leftLightOn) << "and leaves the signals as they were";
    cb->FrontLight();
    EXPECT_TRUE(cb->frontLightOn);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "CarBehaviour on 'Bare': no headlights to switch"));
    cb->SetPoliceHorn(0);
    // Without a light bar the pick-up is refused outright, with an error in the log, and does not
    // run unseen.
    EXPECT_FALSE(cb->sirenTaked());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "CarBehaviour on 'Bare': no police light bar for the siren pick-up"));
    // The horn makes its own source and sounds the regular horn, looping, until released.
    cb->Horn();
    // Nothing on this object supplied a source, so the component must have one of its own by the
    // time the horn is pressed.
    ASSERT_NE(cb->hornSource(), nullptr);
    // A few frames pass while the horn is held, to show that the component's own update does not
    // switch it off.
    e.RunFrames(3, 0.02);
    EXPECT_TRUE(cb->hornSource()->enabled());
    EXPECT_TRUE(cb->hornSource()->loop);
    EXPECT_EQ(cb->hornSource()->clip, cb->regularHornClip);
    cb->HornStop();
    EXPECT_FALSE(cb->hornSource()->enabled());
}

TEST_F(CarTest, PickUpEndWithoutMainControllerIsLogged) {
    GameObject* car = SpawnCar("PoliceSaloon");
    auto* cb = car->GetComponent<CarBehaviour>();
    e.Step(0.02);
    // No AddMain in this test, so there is no level controller to tell. The first frame of 0.1 s
    // uses up the time and the second ends the pick-up.
    cb->SetPoliceHorn(0.1f);
    e.RunFrames(2, 0.1);
    // The car's side of the ending is still complete: the pick-up is over and the bar hidden. Only
    // the button is left alone, with a warning.
    EXPECT_FALSE(cb->sirenTaked());
    EXPECT_FALSE(cb->blinkerObj->activeSelf());
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning,
                     "CarBehaviour: no level controller on the object tagged MAIN to hide the siren button"));
}

// Brake lamps on a bare body with a vehicle controller: they show while braking or standing.
TEST_F(CarTest, BrakeLampsShowWhileBrakingOrStandingStill) {
    struct Case {
        // The speed is signed, negative in reverse. The brake is the controller's input, 0 when
        // released.
        float speed, brake;
        bool lamps;
    };
    // Standing still has a small tolerance: 0.0005 m/s counts as standing, while 0.5 in either
    // direction counts as moving. When the car moves, only the brake lights the lamps, however
    // light the press and in reverse as well.
    const Case cases[] = {{0, 0, true},  {0.5f, 0, false},   {0.5f, 0.3f, true}, {-0.5f, 0, false},
                          {-3, 1, true}, {0.0005f, 0, true}, {12, 0, false}};
    GameObject* car = e.CreateGameObject("Car");
    auto* rb = car->AddComponent<engine::Rigidbody>();
    rb->mass = 1000;
    // Without gravity the body neither falls nor settles on wheels, so it keeps the speed each
    // case gives it.
    rb->useGravity = false;
    car->AddComponent<engine::BoxCollider>();
    auto* vc = car->AddComponent<engine::VehicleController>();
    vc->SetupFourWheels(1.2f, -1.2f, 0.75f, 0.3f, 0.3f, false);
    GameObject* stop = e.CreateGameObject("StopLight", &car->transform());
    auto* cb = car->AddComponent<CarBehaviour>();
    // Wired by hand, as this car does not come from a template.
    cb->stopLight = stop;
    e.Step(0.02);
    for (const auto& tc : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << tc.speed << ", brake " << tc.brake);
        // z is the car's forward axis, so this velocity is also the signed speed the controller
        // reports.
        rb->SetVelocity(engine::Vector3(0, 0, tc.speed));
        vc->brakeInput = tc.brake;
        e.Step(0.02);
        // Confirms that the step left the speed as set; otherwise the lamp check would be judging
        // another case.
        EXPECT_NEAR(vc->speed(), tc.speed, 0.01);
        EXPECT_EQ(stop->activeSelf(), tc.lamps);
    }
    cb->controller.reset();
    e.Step(0.02);
    EXPECT_FALSE(stop->activeSelf()) << "no controller, no brake lamps";
}

TEST_F(CarTest, HandsFollowTheOptionOnEveryCarAndDestroyedCarsLeave) {
    // Stored before the cars exist, because they read the choice when they start.
    ExtendedPrefs::SetBool(Constants::HANDS_PREF, false);
    GameObject* a = SpawnCar("Hatchback", {0, 5, 0});
    GameObject* b = SpawnCar("Pickup", {10, 5, 0});
    e.Step(0.02);
    GameObject* handsA = a->GetComponent<CarBehaviour>()->hands;
    GameObject* handsB = b->GetComponent<CarBehaviour>()->hands;
    EXPECT_FALSE(handsA->activeSelf()) << "the stored choice is applied at start";
    EXPECT_FALSE(handsB->activeSelf());

    // One event serves all cars, and others may listen to it too, so the test compares counts
    // instead of expecting a fixed number.
    const size_t before = ToggleHands::OnHandsVisibilityChanged().SubscriberCount();
    ToggleHands::OnHandsVisibilityChanged().Invoke(true);
    EXPECT_TRUE(handsA->activeSelf());
    EXPECT_TRUE(handsB->activeSelf());
    ToggleHands::OnHandsVisibilityChanged().Invoke(false);
    EXPECT_FALSE(handsA->activeSelf());
    EXPECT_FALSE(handsB->activeSelf());

    e.Destroy(a);
    e.Step(0.02);
    // The destroyed car has taken its subscription with it, and only that one. A handler left
    // behind would reach for hands that no longer exist at the next Invoke.
    EXPECT_EQ(ToggleHands::OnHandsVisibilityChanged().SubscriberCount(), before - 1);
    ToggleHands::OnHandsVisibilityChanged().Invoke(true);
    // The remaining car still follows the event. handsA is not read again, as its object went with
    // the car.
    EXPECT_TRUE(handsB->activeSelf());
}
