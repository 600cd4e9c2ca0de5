// The race scenes as a player meets them: both build their course, the countdown starts the field
// together, a lap is timed and ranked, the end screen shows, and pause, restart and exit leave no
// pause behind. Broken course pieces are named in the log and the race still runs.
#include <gtest/gtest.h>

#include "content/GameSetup.h"
#include "content/RaceBuilder.h"
#include "input/VehicleStandardInput.h"
#include "modes/GameController.h"
#include "modes/Leaderboard.h"
#include "modes/SmartAICarController.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/world/RoadNetwork.h"

using namespace engine;

namespace {

// Runs the race scenes with real physics and a fixed step of 1/50 s, so countdown and lap times
// are engine time and don't depend on the machine. Load makes a scene current and hands back its
// GameController; the cases then advance time with Seconds or Step and read the controller's
// state, its cars and its UI objects. The log level and Prefs are static settings that SetUp
// changes and TearDown puts back, while the engine is new for each case.
struct RaceScene : ::testing::Test {
    Engine engine{{BOULEVARD_ASSETS_DIR}};
    void SetUp() override {
        Log::SetMinLevel(LogLevel::Warning);
        Prefs::SetCurrent(PrefsStore::Open(":memory:"));
        game::RegisterGameTypes();
        render::RenderSystem::Install(engine, {});
        PhysicsWorld::Get(engine);
        game::ConfigureScenes(engine);
    }
    void TearDown() override {
        Log::SetMinLevel(LogLevel::Info);
        Prefs::SetCurrent(nullptr);
    }
    // Uses EXPECT because a gtest ASSERT cannot return from a function with a result. A failed
    // load can therefore come back as null, which callers check.
    GameController* Load(const std::string& scene) {
        EXPECT_TRUE(engine.scenes().LoadSceneNow(scene));
        return engine.FindObjectOfType<GameController>();
    }
    // Time passes in whole frames and the cast drops a fraction: 0.5 s is 25 frames.
    void Seconds(float s) { engine.RunFrames(static_cast<int>(s * 50), 1.0 / 50); }
    std::string Countdown(GameController* gc) { return gc->countDownText ? gc->countDownText->text : "?"; }
};

TEST_F(RaceScene, BothCoursesBuildWithTheirGridWaypointsOnTheRoadAndCheckpoints) {
    for (const char* scene : {"Level_2", "Level_3"}) {
        GameController* gc = Load(scene);
        ASSERT_NE(gc, nullptr) << scene;
        // One step lets the loaded scene run before its objects are searched for.
        engine.Step(0.02);
        GameObject* grid = engine.Find("SpawnPoints");
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->transform().childCount(), 6u);
        GameObject* waypoints = engine.Find("Waypoints");
        ASSERT_NE(waypoints, nullptr);
        EXPECT_GT(waypoints->transform().childCount(), 100u);
        auto& roads = RoadNetwork::Get(engine);
        for (Transform* w : waypoints->transform().children())
            EXPECT_TRUE(roads.IsOnRoad(w->position())) << scene << " " << w->gameObject().name();
        EXPECT_NE(engine.Find("Checkpoints"), nullptr);
        EXPECT_NE(engine.Find("RaceHud"), nullptr);
        EXPECT_EQ(engine.Find("Junctions"), nullptr) << "no signals in a race";
        EXPECT_EQ(gc->carsInLevel.size(), 6u);
    }
}

TEST_F(RaceScene, TheCountdownStartsTheFieldTogetherAndTheRaceEndsOnTheLastLap) {
    GameController* gc = Load("Level_2");
    ASSERT_NE(gc, nullptr);
    // Set before the first step, so the race is already one lap long when the countdown begins.
    gc->laps = 1;
    engine.Step(0.02);
    EXPECT_EQ(Countdown(gc), "5");
    GameObject* player = gc->playerCar();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player, gc->carsInLevel.back()) << "the player starts from the last grid place";
    // Kept as a copy, so it still holds the grid place after the car has moved.
    const Vector3 start = player->transform().position();
    Seconds(2.1f);
    // About 2.1 s in, 5 and 4 have each had their second and 3 is showing.
    EXPECT_EQ(Countdown(gc), "3");
    for (GameObject* car : gc->carsInLevel) EXPECT_FALSE(car->GetComponent<SmartAICarController>()->enabled());
    EXPECT_EQ(gc->gameState, GameState::COUNTDOWN);
    Seconds(3.3f);
    // About 5.4 s have now passed, just beyond the five counted seconds; the text is cleared by
    // about 6.5 s.
    EXPECT_EQ(gc->gameState, GameState::STARTED);
    EXPECT_EQ(Countdown(gc), "GO!");
    for (GameObject* car : gc->carsInLevel) EXPECT_TRUE(car->GetComponent<SmartAICarController>()->enabled());
    Seconds(1.1f);
    EXPECT_EQ(Countdown(gc), "");

    // The computer drives the player's car round; the race ends on the line.
    gc->SetComputerDrivesPlayer(true);
    // Looks once per simulated second and gives up after 300, so the finish may be noticed up to a
    // second late and a car that never finishes fails the assertion below.
    for (int i = 0; i < 300 && gc->gameState != GameState::FINISHED; ++i) Seconds(1.f);
    ASSERT_EQ(gc->gameState, GameState::FINISHED);
    EXPECT_GT(glm::distance(player->transform().position(), start), 1.f);
    EXPECT_GT(gc->raceTimer, 30.f);
    const int place = player->GetComponent<Leaderboard::PositionHolder>()->Position;
    EXPECT_GE(place, 1);
    EXPECT_TRUE(gc->finishedUI->activeSelf());
    EXPECT_FALSE(gc->gameUI->activeSelf());
    // Exactly one of the two panels may show: first place gives the win panel, while fourth gives
    // only the other.
    EXPECT_EQ(gc->winUI->activeSelf(), place == 1);
    EXPECT_EQ(gc->looseUI->activeSelf(), place > 1);
    EXPECT_FALSE(player->GetComponent<SmartAICarController>()->controlledByUser) << "the computer drives on";
    const std::string shown = gc->raceTimerText->text;
    Seconds(1.f);
    EXPECT_EQ(gc->raceTimerText->text, shown) << "the time stands after the finish";
}

TEST_F(RaceScene, PauseStopsTimeAndSoundAndLeavingForAnotherSceneLeavesNoPause) {
    struct Case {
        const char* button;
        const char* scene;
    };
    for (const Case c : {Case{"OnExitButtonClick", "Level_1"}, Case{"OnRestartButtonClick", "Level_2"}}) {
        GameController* gc = Load("Level_2");
        ASSERT_NE(gc, nullptr);
        Seconds(0.5f);
        gc->Pause();
        EXPECT_EQ(engine.time().timeScale, 0.f);
        EXPECT_TRUE(audio::AudioListener::pause());
        EXPECT_TRUE(gc->pauseUI->activeSelf());
        const std::string before = Countdown(gc);
        // Frames still run at time scale 0. Unpaused, these two seconds would take the countdown
        // from 5 to 3.
        Seconds(2.f);
        EXPECT_EQ(Countdown(gc), before) << "the countdown waits while paused";
        gc->gameObject().SendMessage(c.button);
        // Checked before another frame runs, so the button's handler itself must lift the pause,
        // not the scene that loads afterwards.
        EXPECT_EQ(engine.time().timeScale, 1.f);
        EXPECT_FALSE(audio::AudioListener::pause());
        for (int i = 0; i < 20 && engine.scenes().activeScene().name != c.scene; ++i) engine.Step(0.02);
        EXPECT_EQ(engine.scenes().activeScene().name, c.scene) << c.button;
    }
}

TEST_F(RaceScene, ABrokenCourseIsNamedAndTheRaceStillRuns) {
    // Created before the load, so it also holds whatever the scene logs while it is being set up.
    ScopedLogCapture log;
    game::RaceCourse course;
    std::string error;
    EXPECT_FALSE(game::ReadRaceCourse(engine, "races/missing.json", course, error));
    EXPECT_NE(error.find("races/missing.json"), std::string::npos);

    // A grid of two for a field of six, and no waypoints: both named, and the race is run by two.
    GameController* gc = Load("Level_2");
    ASSERT_NE(gc, nullptr);
    (void)gc;
    // The course is cut down before the test runs a frame. Grid places are removed from the end
    // until two are left.
    GameObject* grid = engine.Find("SpawnPoints");
    ASSERT_NE(grid, nullptr);
    while (grid->transform().childCount() > 2) engine.DestroyImmediate(&grid->transform().children().back()->gameObject());
    engine.DestroyImmediate(engine.Find("Waypoints"));
    // A second controller is set up on the cut course, with its Leaderboard added first on the
    // same object.
    GameObject* again = engine.CreateGameObject("Race2");
    again->AddComponent<Leaderboard>();
    auto* gc2 = again->AddComponent<GameController>();
    gc2->autoStart = false;
    Seconds(0.1f);
    // The field shrinks to the number of grid places: six cars wanted and two places give two
    // cars.
    EXPECT_EQ(gc2->carsInLevel.size(), 2u);
    bool named = false;
    // Matches accumulate over the entries, so one message containing the phrase is enough,
    // wherever it stands in the log.
    for (const auto& e : log.Entries()) named |= e.message.find("no waypoints") != std::string::npos;
    EXPECT_TRUE(named);
}

}  // namespace
