// The free-ride controller's single-player flow on the fixture lot: where the car appears, how it
// is prepared, pause, reset and the driving screen's buttons, clicked where a player clicks them.
#include <cmath>

#include "FreeRideFixture.h"
#include "app/Constants.h"
#include "app/RkResources.h"
#include "garage/AvailableColors.h"
#include "garage/CarPainter.h"
#include "modes/Gasoline.h"
#include "modes/RaceInfoHolder.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "platform/vehicle/VehicleController.h"
#include "profile/PlayerInfo.h"
#include "vehicle/CarBehaviour.h"

using engine::Vector3;
using engine::input::Key;

// The pose goes into SceneTransaction before Load, because the controller takes it while the level
// starts. The first start must use it and remove both keys, so the restart further down finds
// nothing there and has to fall back to the spawn point.
TEST_F(FreeRideTest, TheCarAppearsAtTheHandedOverPoseOnceThenAtTheSpawnPoint) {
    const Vector3 handed(25, 0.3f, -30);
    SceneTransaction::Instance().Put<Vector3>(GameController3::SPAWN_POSITION_TAG, handed);
    SceneTransaction::Instance().Put<engine::Quaternion>(GameController3::SPAWN_ROTATION_TAG, engine::Euler(0, 90, 0));
    Load();
    ASSERT_NE(car, nullptr);
    // Load has already run three frames, 0.06 s of game time, so the car may have settled a
    // little. The tolerances allow for that and still tell this pose from the spawn point at the
    // origin.
    EXPECT_LT(glm::distance(car->transform().position(), handed), 0.5f);
    EXPECT_NEAR(car->transform().eulerAngles().y, 90.f, 1.f);
    EXPECT_FALSE(SceneTransaction::Instance().ContainsKey(GameController3::SPAWN_POSITION_TAG)) << "consumed";
    EXPECT_FALSE(SceneTransaction::Instance().ContainsKey(GameController3::SPAWN_ROTATION_TAG));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Initialize player"));

    // Restart goes through the preloader and puts the car back at the level's spawn point.
    Click("restartBtn");  // not shown: nothing happens
    EXPECT_EQ(e.scenes().activeScene().name, "FreeRideLot");
    // SetPause is a toggle. From the running game it opens the pause menu, and the same restart
    // button that ignored the click above now works.
    gc->SetPause();
    Frames(1);
    Click("restartBtn");
    UntilLoaded();
    Frames(2);
    // The restart replaced the scene's objects, so gc, gui and car from the first load are stale.
    // Bind looks them up again before anything reads them.
    Bind();
    ASSERT_NE(car, nullptr);
    // The restart was ordered from the pause menu with time frozen, so normal speed has to be
    // restored on the way or the new level would start frozen.
    EXPECT_EQ(e.time().timeScale, 1.f);
    EXPECT_LT(glm::distance(car->transform().position(), Vector3(0, 0.3f, 0)), 0.5f);
}

// The garage choice is stored before Load, since the controller reads it when it creates the car.
// Index 1 rather than 0 shows that the stored choice counts and not simply the first entry of the
// list.
TEST_F(FreeRideTest, ThePlayersCarIsPreparedForDriving) {
    PlayerInfo::SetCarNumbers({"AB 123", "CD 456", "EF 789", "GH 012", "IJ 345"});
    PlayerInfo::SetCurrentCarIndex(1);
    Load();
    ASSERT_NE(car, nullptr);
    const auto cars = Rk::RkResources::Cars::GetAll();
    // With a start position of 0, rfind can match only at the beginning, so this is a starts-with
    // test: the car in the scene may have more text after its template's name.
    EXPECT_EQ(car->name().rfind(cars[1]->name(), 0), 0u) << car->name();
    for (engine::Collider* c : car->GetComponentsInChildren<engine::Collider>(true))
        EXPECT_EQ(c->gameObject().tag(), Constants::PLAYER_TAG);
    EXPECT_TRUE(car->GetComponent<VehicleStandardInput>()->enabled());
    EXPECT_TRUE(car->GetComponent<Gasoline>()->enabled()) << "the lot uses fuel";
    // Addresses are compared here and for the camera target below: both must refer to this very
    // car, not to another object with equal values.
    EXPECT_EQ(gc->carBehaviour.get(), car->GetComponent<CarBehaviour>());
    auto* cam = e.FindObjectOfType<engine::VehicleCameraController>();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->target.get(), &car->transform());
    // Single-player content shows; the race panel and the siren button start hidden.
    EXPECT_TRUE(e.Find("SinglePlayerContent") != nullptr);
    EXPECT_FALSE(gui->sirenBtn->activeSelf());
    EXPECT_FALSE(gui->raceInfoHolder->gameObject().activeSelf());
}

// Covers both ways a stored index can be unusable: outside the list (-1 and 99), or inside it but
// still locked (4). The last case, 2, is free and must survive unchanged, so a controller that
// reset every colour to zero would fail.
TEST_F(FreeRideTest, AStoredColourThatCannotBeUsedBecomesColourZero) {
    // Hatchback's colours: 0..3 free, 4 unlocked by an advert (not watched here).
    struct Case {
        int stored;
        int expected;
    } cases[] = {{-1, 0}, {99, 0}, {4, 0}, {2, 2}};
    // All cases share one engine, so each one stores its values first and then loads the lot again
    // to make the controller read them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        PlayerInfo::SetCurrentCarIndex(0);
        PlayerInfo::SetCarColorIndexes({c.stored});
        Load();
        ASSERT_NE(car, nullptr);
        // The correction must reach the profile as well as the paint. For a stored 99 the profile
        // then reads 0, and the body material carries colors[0].
        EXPECT_EQ(PlayerInfo::CurrentCarColorIndex(), c.expected);
        const auto& colors = car->GetComponent<AvailableColors>()->colors;
        auto* body = car->GetComponent<CarPainter>()->renderers.at(0).get();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->sharedMaterial()->GetColor(CarPainter::MASK_COLOR), colors[static_cast<size_t>(c.expected)].color);
    }
}

// Each way in is paired with a way out, and both are plain callbacks, so one set of checks serves
// keys and buttons alike. Every round starts unpaused because the round before it ended by leaving
// the pause.
TEST_F(FreeRideTest, PauseFreezesTimeAndSoundAndEscapeOrTheButtonsLeaveIt) {
    Load();
    auto* audio = engine::audio::AudioSystem::Find(e);
    struct Way {
        const char* name;
        std::function<void()> enter, leave;
    } ways[] = {
        {"escape", [&] { Tap(Key::Escape); }, [&] { Tap(Key::Escape); }},
        {"buttons", [&] { Click("pauseBtn"); }, [&] { Click("continueBtn"); }},
        {"P and Enter", [&] { Tap(Key::P); }, [&] { Tap(Key::Return); }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        w.enter();
        EXPECT_TRUE(gc->isPause);
        EXPECT_FLOAT_EQ(e.time().timeScale, Constants::FREEZE_TIME);
        EXPECT_TRUE(audio->paused());
        EXPECT_TRUE(gui->pauseGui->activeSelf());
        EXPECT_FALSE(gui->btnPause->activeSelf());
        // Seconds counts unscaled frames, so 50 frames do run here. The pause time scale makes
        // them advance the world by next to nothing, hence a small limit instead of exact
        // equality.
        const Vector3 before = car->transform().position();
        Seconds(1);
        EXPECT_LT(glm::distance(car->transform().position(), before), 1e-3f) << "the world stands still";
        w.leave();
        EXPECT_FALSE(gc->isPause);
        EXPECT_EQ(e.time().timeScale, 1.f);
        EXPECT_FALSE(audio->paused());
        EXPECT_FALSE(gui->pauseGui->activeSelf());
        EXPECT_TRUE(gui->btnPause->activeSelf());
    }
}

// A null button means the case uses its key instead. Both belong to the pause menu, which is why
// every round taps Escape first, and every round loads the lot again because the one before ended
// in another scene.
TEST_F(FreeRideTest, TheGarageAndMenuButtonsLeaveThroughThePreloader) {
    struct Case {
        const char* button;
        Key key;
        const char* scene;
    } cases[] = {{"garageBtn", Key::None, "Garage"}, {"menuBtn", Key::None, "Menu"}, {nullptr, Key::G, "Garage"},
                 {nullptr, Key::M, "Menu"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Load();
        Tap(Key::Escape);
        if (c.button) Click(c.button);
        else Tap(c.key);
        // Checked before the loop waits for the target scene. A time scale left at the pause value
        // would otherwise carry over into the garage or the menu.
        EXPECT_EQ(e.time().timeScale, 1.f) << "time runs again before the scene changes";
        bool sawPreloader = false;
        // Steps one frame at a time because the preloader is active only briefly; sawPreloader
        // keeps the sighting after the scene has moved on. Ten frames are the limit, so a load
        // that never finishes fails the checks below instead of hanging.
        for (int i = 0; i < 10 && e.scenes().activeScene().name != c.scene; ++i) {
            Frames(1);
            sawPreloader |= e.scenes().activeScene().name == "Preloader";
        }
        EXPECT_TRUE(sawPreloader);
        EXPECT_EQ(e.scenes().activeScene().name, c.scene);
    }
}

TEST_F(FreeRideTest, ResetWaitsItsRealTimeDelayAndItsButtonShowsOnlyWhileTheCarIsStill) {
    Load();
    Seconds(2.5f);  // past the first delay after start-up
    auto* in = car->GetComponent<VehicleStandardInput>();
    Click("resetBtn");
    EXPECT_GT(gc->lastResetTime, 0.f);
    // Kept to show later that an ignored press leaves the time stamp alone. If it moved, repeated
    // presses would keep pushing the next permitted reset away.
    const float first = gc->lastResetTime;
    Frames(2);
    // m_doReset is a request: the button sets it and a physics step clears it once the car has
    // been reset. Two frames are enough for that.
    EXPECT_FALSE(in->m_doReset) << "the physics step carried the reset out";
    Tap(Key::R);
    EXPECT_FALSE(in->m_doReset);
    EXPECT_EQ(gc->lastResetTime, first) << "within two seconds: ignored";
    // Paused, scaled time stands still but real time runs: the delay is real time.
    gc->SetPause();
    // 2.1 s makes 105 frames, just past the two-second delay. Were the delay counted in scaled
    // time, almost none of it would have passed during the pause and the next reset would be
    // refused.
    Seconds(2.1f);
    gc->SetPause();
    // Called directly instead of clicked, because Click runs frames and a physics step could clear
    // the request before the next line sees it.
    gc->OnBtnResetCar();
    EXPECT_TRUE(in->m_doReset);
    EXPECT_GT(gc->lastResetTime, first + 2.f);

    Frames(2);
    EXPECT_TRUE(gui->resetBtn->activeSelf());
    // The key is held with KeyEvent, since Tap would let go after one frame and the car would
    // hardly move.
    KeyEvent(Key::W, true);
    Seconds(2);
    EXPECT_GT(gc->playerVehicle()->speed(), 1.f);
    EXPECT_FALSE(gui->resetBtn->activeSelf()) << "hidden while the car moves";
    KeyEvent(Key::W, false);
}

// The steps build on each other: each row gives the complete state after its input, starting from
// what the previous row left. The front lights therefore stay on from the first row until L turns
// them off, and the second E turns off the signal that the first E turned on.
TEST_F(FreeRideTest, TheLightButtonsSwitchTheCarAndShowItsStateInTheirTints) {
    Load();
    CarBehaviour* b = gc->carBehaviour.get();
    ASSERT_NE(b, nullptr);
    auto tint = [&](const engine::Ref<engine::ui::Image>& img) { return img->color; };
    struct Step {
        const char* button;
        Key key;
        bool front, hazard, left, right;
    } steps[] = {
        {"lightsBtn", Key::None, true, false, false, false},
        {"hazardBtn", Key::None, true, true, false, false},
        {"leftSignalBtn", Key::None, true, false, true, false},  // a signal replaces the hazard lights
        {"rightSignalBtn", Key::None, true, false, false, true},
        {nullptr, Key::Z, true, true, false, false},
        {nullptr, Key::Q, true, false, true, false},
        {nullptr, Key::E, true, false, false, true},
        {nullptr, Key::E, true, false, false, false},
        {nullptr, Key::L, false, false, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.button ? s.button : "key");
        if (s.button) Click(s.button);
        else Tap(s.key);
        EXPECT_EQ(b->frontLightOn, s.front);
        EXPECT_EQ(b->emergencyOn, s.hazard);
        EXPECT_EQ(b->leftLightOn, s.left);
        EXPECT_EQ(b->rightLightOn, s.right);
        // Each tint follows its own flag: the button's active colour when on, the shared inactive
        // colour when off. Both turn signals use the same active colour.
        EXPECT_TRUE(GuiController3::SameColor(tint(gui->frontLightBtn), s.front ? gui->frontLightBtnColor : gui->inactiveBtnColor));
        EXPECT_TRUE(GuiController3::SameColor(tint(gui->emergencyBtn), s.hazard ? gui->emergencyBtnColor : gui->inactiveBtnColor));
        EXPECT_TRUE(GuiController3::SameColor(tint(gui->leftLightBtn), s.left ? gui->turnLightBtnColor : gui->inactiveBtnColor));
        EXPECT_TRUE(GuiController3::SameColor(tint(gui->rightLightBtn), s.right ? gui->turnLightBtnColor : gui->inactiveBtnColor));
    }
}

TEST_F(FreeRideTest, HornCameraSirenAndPedalButtonsWork) {
    Load();
    CarBehaviour* b = gc->carBehaviour.get();
    // Press and Release are used apart because the horn sounds only while the button is held; a
    // Click would be over before the source could be checked.
    Press("hornBtn");
    ASSERT_NE(b->hornSource(), nullptr);
    EXPECT_TRUE(b->hornSource()->enabled());
    Release("hornBtn");
    EXPECT_FALSE(b->hornSource()->enabled());

    auto* cam = e.FindObjectOfType<engine::VehicleCameraController>();
    const int mode = cam->cameraMode();
    Click("cameraBtn");
    EXPECT_NE(cam->cameraMode(), mode);

    // The siren button appears with a pick-up and switches the light bar.
    gc->SirenTaked(0);
    Frames(1);
    EXPECT_TRUE(gui->sirenBtn->activeSelf());
    ASSERT_NE(b->blinker(), nullptr);
    // The light bar's starting state is not assumed; the click only has to flip it.
    const bool before = b->blinker()->enabled();
    Click("sirenBtn");
    EXPECT_NE(b->blinker()->enabled(), before);
    gc->HideSirenButton();
    EXPECT_FALSE(gui->sirenBtn->activeSelf());

    // The on-screen gas pedal drives the car, held down with the mouse.
    e.FindObjectOfType<GameController3>()->SetControlType(1);
    // Press leaves the pointer down, so the pedal stays held through the two seconds until
    // Release. The brake below works the same way.
    Press("gas");
    Seconds(2);
    EXPECT_GT(gc->playerVehicle()->speed(), 2.f);
    Release("gas");
    Press("brake");
    Seconds(2);
    EXPECT_LT(gc->playerVehicle()->speed(), 1.f);
    Release("brake");
}

// The game type is handed over before Load like the spawn pose. IsMultiplayer keeps reporting what
// was asked for even though the level falls back to offline play, so it alone does not tell
// whether a room exists.
TEST_F(FreeRideTest, AnOnlineGameTypeWithoutARoomServicePlaysOffline) {
    SceneTransaction::Instance().Put<GameType>(SceneTransaction::GAME_TYPE_TAG, GameType::MULTIPLAYER_FREE_RIDE);
    Load();
    EXPECT_TRUE(gc->IsMultiplayer());
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "GameController3: online free ride has no room service here; playing offline"));
    // Although IsMultiplayer is still true, the pause must freeze time as in single-player,
    // because the game is in fact offline.
    gc->SetPause();
    EXPECT_FLOAT_EQ(e.time().timeScale, Constants::FREEZE_TIME) << "offline pause";
    SceneTransaction::Instance().Put<GameType>(SceneTransaction::GAME_TYPE_TAG, GameType::MULTIPLAYER_RACE);
    // No reload happens in between: IsMultiplayer follows the type currently in SceneTransaction,
    // so changing the entry changes the answer at once.
    EXPECT_FALSE(gc->IsMultiplayer()) << "an online race does not count as online free ride";
}
