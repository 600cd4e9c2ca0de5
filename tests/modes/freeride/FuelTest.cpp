// Fuel on the fixture lot: consumption and its saves, the gauge's warning state, the empty tank,
// the pump, and the two dialogs.
#include "FreeRideFixture.h"
#include "modes/Gasoline.h"
#include "platform/tween/TweenManager.h"
#include "platform/vehicle/VehicleController.h"

using engine::Prefs;
using engine::Vector3;
using engine::input::Key;

namespace {
// The pump lies 60 m from the spawn point, so a test starts out of its reach. kFarAway is 210 m
// from the pump, on the other side of the spawn point.
const Vector3 kPump(0, 0.3f, 60);
const Vector3 kFarAway(0, 0.3f, -150);
}  // namespace

class FuelTest : public FreeRideTest {
  protected:
    // A stored level has to be in Prefs before this call, because the component reads it when the
    // level starts. The fuel pointer belongs to the loaded scene, so it must be fetched again
    // after every load.
    void LoadWithFuel() {
        Load();
        ASSERT_NE(car, nullptr);
        fuel = car->GetComponent<Gasoline>();
        ASSERT_TRUE(fuel && fuel->enabled());
    }
    // The low-fuel pulse is a tween on the gauge image's transform, so asking for a running tween
    // there tells whether the gauge is warning.
    bool Pulsing() { return engine::TweenManager::Get(e).IsTweening(gui->gasLevel->transform()); }
    Gasoline* fuel = nullptr;
};

TEST_F(FuelTest, AFirstPlayStartsWithTheTemplatesLevelALaterOneWithTheStoredLevel) {
    struct Case {
        bool stored;
        float value, expected;
    } cases[] = {{false, 0, 100}, {true, 37.5f, 37.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The key is removed, not set to zero: a missing key means a first play, while a stored
        // zero is an empty tank.
        if (c.stored) Prefs::SetFloat(Gasoline::GASOLINE_PREF, c.value);
        else Prefs::DeleteKey(Gasoline::GASOLINE_PREF);
        LoadWithFuel();
        EXPECT_NEAR(fuel->gasoline, c.expected, 0.01f);
    }
}

TEST_F(FuelTest, FuelBurnsWithGameTimeAndIsStoredEveryThirtySeconds) {
    LoadWithFuel();
    const float start = fuel->gasoline;
    // Load has already used three frames, so this ends at about 29.06 s, just short of the first
    // save.
    Seconds(29);
    EXPECT_FALSE(Prefs::HasKey(Gasoline::GASOLINE_PREF)) << "no save before thirty seconds";
    Seconds(2);
    ASSERT_TRUE(Prefs::HasKey(Gasoline::GASOLINE_PREF));
    const float stored = Prefs::GetFloat(Gasoline::GASOLINE_PREF);
    // The rate is 0.05 per second: 31 s burn 1.55, while the value saved at 30 s lies only 1.5
    // below the start. The stored level is therefore slightly higher than the current one.
    EXPECT_NEAR(start - fuel->gasoline, 31 * 0.05f, 0.05f);
    EXPECT_GT(stored, fuel->gasoline) << "quitting now loses what burnt since the save";
    EXPECT_NEAR(stored, start - 30 * 0.05f, 0.05f);
    EXPECT_NEAR(gui->gasIndicator->localScale().x, fuel->gasoline / 100.f, 1e-4f) << "the gauge bar";

    // Paused, the level runs at the pause time scale and burns next to nothing.
    gc->SetPause();
    const float paused = fuel->gasoline;
    // At normal speed these 60 s would burn 3 units, far outside the limit below.
    Seconds(60);
    EXPECT_NEAR(fuel->gasoline, paused, 1e-4f);
}

TEST_F(FuelTest, BelowTheThresholdTheGaugeWarnsAndARefillEndsTheWarning) {
    LoadWithFuel();
    EXPECT_FALSE(fuel->lowerThanThreshold);
    EXPECT_TRUE(GuiController3::SameColor(gui->gasLevel->color, fuel->normalLevelColor));
    EXPECT_FALSE(Pulsing());
    // Burning 0.01 takes 0.2 s, so the level sinks below the threshold by normal consumption
    // within the next second.
    fuel->gasoline = fuel->threshold + 0.01f;
    Seconds(1);
    EXPECT_TRUE(fuel->lowerThanThreshold);
    EXPECT_TRUE(GuiController3::SameColor(gui->gasLevel->color, fuel->lowLevelColor));
    EXPECT_TRUE(Pulsing());
    EXPECT_FALSE(gui->helpWhenFuelEnded->activeSelf()) << "low is not empty";

    fuel->FuelReward();
    // One second burnt about 0.05 of the level set above, so 20 more gives threshold + 19.96,
    // which the tolerance covers.
    EXPECT_NEAR(fuel->gasoline, fuel->threshold + 20, 0.1f);
    Frames(1);
    EXPECT_FALSE(fuel->lowerThanThreshold);
    EXPECT_TRUE(GuiController3::SameColor(gui->gasLevel->color, fuel->normalLevelColor));
    EXPECT_FALSE(Pulsing());
}

TEST_F(FuelTest, AnEmptyTankCutsTheThrottleButSteeringAndBrakesWork) {
    // Set before the load so that the level starts with this control scheme.
    Prefs::SetInt("ControlType", 1);  // arrows, so the keys steer the wheels directly
    LoadWithFuel();
    auto* vc = gc->playerVehicle();
    KeyEvent(Key::W, true);
    Seconds(3);
    const float cruising = vc->speed();
    ASSERT_GT(cruising, 5.f);
    // One frame of 0.02 s burns 0.001, so the tank runs dry within the two frames that follow. The
    // level must then read exactly zero and not slip below it.
    fuel->gasoline = 0.001f;
    Frames(2);
    EXPECT_EQ(fuel->gasoline, 0.f);
    EXPECT_FALSE(fuel->spend);
    EXPECT_TRUE(car->GetComponent<VehicleStandardInput>()->FuelEnded());
    EXPECT_TRUE(gui->helpWhenFuelEnded->activeSelf());
    EXPECT_FALSE(Pulsing()) << "the pulse stops with the engine";
    Frames(2);
    EXPECT_EQ(vc->throttleInput, 0.f) << "gas held, no throttle";
    KeyEvent(Key::D, true);
    Seconds(0.5f);
    EXPECT_GT(vc->steerInput, 0.3f) << "steering still works";
    KeyEvent(Key::D, false);
    KeyEvent(Key::W, false);
    // S brakes while the car rolls and would reverse it from rest. Holding it for two more seconds
    // after the stop shows that the empty tank blocks reversing too; the limit of -0.2 leaves room
    // for a slight roll.
    KeyEvent(Key::S, true);
    Seconds(3);
    EXPECT_LT(vc->speed(), 0.5f) << "the brakes still stop the car";
    Seconds(2);
    EXPECT_GT(vc->speed(), -0.2f) << "and it cannot reverse either";
    KeyEvent(Key::S, false);
}

// A level below zero must be raised to zero at the start and still bring up both the warning and
// the help dialog.
TEST_F(FuelTest, AStoredEmptyTankIsEmptyOneFrameAfterStart) {
    Prefs::SetFloat(Gasoline::GASOLINE_PREF, -3);
    LoadWithFuel();
    EXPECT_EQ(fuel->gasoline, 0.f);
    EXPECT_TRUE(fuel->lowerThanThreshold);
    EXPECT_TRUE(gui->helpWhenFuelEnded->activeSelf());
}

TEST_F(FuelTest, APumpFillsTheTankThenHidesItsAreaForThirtySeconds) {
    Prefs::SetFloat(Gasoline::GASOLINE_PREF, 50);
    LoadWithFuel();
    engine::Transform* pumpTransform = e.Find("GasStation")->transform().Find("Pump");
    ASSERT_NE(pumpTransform, nullptr);
    engine::GameObject* pump = &pumpTransform->gameObject();
    EXPECT_FALSE(pump->activeSelf()) << "hidden until the car comes near";
    Teleport(kPump);
    // Two things happen in turn: coming near shows the pump area, and only then can its trigger
    // notice the car and begin the refill. Each gets its own few frames.
    Frames(3);
    EXPECT_TRUE(pump->activeSelf());
    Frames(3);
    EXPECT_TRUE(fuel->refueling);
    Seconds(4);
    // Four seconds at 4.95 per second add 19.8, so the level should be near 69.8.
    EXPECT_NEAR(fuel->gasoline, 50 + 4 * 4.95f, 0.5f);
    // Filling the 50 missing units takes about 10.1 s, so the tank is full before these 11 s end.
    // Consumption then goes on for the rest, which is why the level is compared with 99.9 and not
    // 100.
    Seconds(7);
    EXPECT_GT(fuel->gasoline, 99.9f) << "full";
    EXPECT_FALSE(fuel->refueling);
    EXPECT_NEAR(Prefs::GetFloat(Gasoline::GASOLINE_PREF), 100.f, 0.5f) << "a refill is stored";
    EXPECT_FALSE(pump->activeSelf()) << "the full tank hides the pump area";
    // Driving off and back does not open it before the thirty seconds are up...
    Teleport(kFarAway);
    Seconds(5);
    Teleport(kPump);
    Seconds(5);
    EXPECT_FALSE(pump->activeSelf());
    EXPECT_FALSE(fuel->refueling);
    // ...but the timer does, wherever the car is.
    Teleport(kFarAway);
    // Nearly 11 s have passed since the pump area was hidden: the rest of the refill wait and
    // twice five seconds. Another 21 s bring it to almost 32, past the thirty.
    Seconds(21);
    EXPECT_TRUE(pump->activeSelf());
}

TEST_F(FuelTest, LeavingThePumpEarlyKeepsWhatWasTaken) {
    Prefs::SetFloat(Gasoline::GASOLINE_PREF, 0);
    LoadWithFuel();
    ASSERT_TRUE(fuel->fuelEnded());
    Teleport(kPump);
    Seconds(3);
    ASSERT_TRUE(fuel->refueling);
    EXPECT_GT(fuel->gasoline, 10.f) << "the pump fills an empty tank";
    // The bar keeps its empty state during a refill from zero and catches up once the car has left
    // and consumption runs again, as checked below.
    EXPECT_NEAR(gui->gasIndicator->localScale().x, 0.f, 1e-3f) << "the gauge waits while the engine is off";
    Teleport(kFarAway);
    Frames(3);
    EXPECT_FALSE(fuel->refueling);
    EXPECT_TRUE(fuel->spend) << "consumption restarts";
    EXPECT_FALSE(fuel->fuelEnded());
    EXPECT_FALSE(gui->helpWhenFuelEnded->activeSelf());
    EXPECT_NEAR(Prefs::GetFloat(Gasoline::GASOLINE_PREF), fuel->gasoline, 0.1f);
    EXPECT_NEAR(gui->gasIndicator->localScale().x, fuel->gasoline / 100.f, 0.01f);
}

TEST_F(FuelTest, TheFuelDialogsRefuelFromACanOrThroughAnAdvert) {
    Prefs::SetFloat(Gasoline::GASOLINE_PREF, 0);
    LoadWithFuel();
    ASSERT_TRUE(gui->helpWhenFuelEnded->activeSelf());

    // Without an advert service the advert button does nothing.
    Click("watchAdvertBtn");
    EXPECT_EQ(fuel->gasoline, 0.f);
    // With one, a watched advert adds 20 and restarts the engine.
    std::function<void()> pending;
    // The hook starts an advert and returns whether it could. Keeping the callback instead of
    // calling it separates "advert started" from "advert watched". The lambda refers to the local
    // variable pending, so the hook has to be cleared before this test ends.
    Gasoline::ShowAdsReward() = [&](std::function<void()> done) {
        pending = std::move(done);
        return true;
    };
    Tap(Key::Alpha1);
    ASSERT_TRUE(pending);
    EXPECT_EQ(fuel->gasoline, 0.f) << "nothing until the advert was watched";
    pending();
    Gasoline::ShowAdsReward() = nullptr;
    EXPECT_NEAR(fuel->gasoline, 20.f, 1e-3f);
    EXPECT_FALSE(fuel->fuelEnded());
    EXPECT_FALSE(gui->helpWhenFuelEnded->activeSelf());

    // The can: offered only in the warning state; its fill button fills the tank.
    fuel->gasoline = 0.001f;
    Frames(2);
    ASSERT_TRUE(gui->helpWhenFuelEnded->activeSelf());
    Click("useCanBtn");
    EXPECT_TRUE(gui->refuelWithCansDialog->activeSelf());
    EXPECT_FALSE(gui->helpWhenFuelEnded->activeSelf());
    Click("fillTankBtn");
    EXPECT_NEAR(fuel->gasoline, 100.f, 0.01f);
    EXPECT_FALSE(gui->refuelWithCansDialog->activeSelf());
    EXPECT_FALSE(fuel->fuelEnded());
    fuel->RefuelWithCans();
    EXPECT_FALSE(gui->refuelWithCansDialog->activeSelf()) << "a full tank gets no can";

    // The level may have burnt slightly below 100 since the can was used; the finished mission
    // must bring it to exactly 100 and not beyond.
    gc->OnFreightMissionComplete();
    EXPECT_EQ(fuel->gasoline, 100.f);
}
