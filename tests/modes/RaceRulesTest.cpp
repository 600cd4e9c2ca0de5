// Race rules on small fixtures: the ranking, gaps and wrong-way warning, the race clock's text,
// checkpoint chains in and out of order, and course variants.
#include <gtest/gtest.h>

#include "modes/Checkpoint.h"
#include "modes/GameController.h"
#include "modes/Leaderboard.h"
#include "modes/SmartAICarController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace {

// Shared setup for the race rules: an engine and a Leaderboard on an object tagged MAIN. Tests
// write distances and speeds straight into the drivers and then call the board by hand, so each
// result follows from the numbers in the test and not from simulated driving.
struct RaceRules : ::testing::Test {
    Engine engine;
    GameObject* main = nullptr;
    Leaderboard* board = nullptr;
    std::vector<SmartAICarController*> drivers;

    void SetUp() override {
        main = engine.CreateGameObject("Main");
        main->SetTag("MAIN");
        board = main->AddComponent<Leaderboard>();
    }
    // Cars with these distances; the player is `player`. Their drivers never run (disabled).
    std::vector<GameObject*> Cars(const std::vector<float>& distances, int player) {
        std::vector<GameObject*> cars;
        for (size_t i = 0; i < distances.size(); ++i) {
            GameObject* car = engine.CreateGameObject("Car" + std::to_string(i));
            auto* d = car->AddComponent<SmartAICarController>();
            d->SetEnabled(false);
            d->totalDistancePassed = distances[i];
            d->controlledByUser = static_cast<int>(i) == player;
            drivers.push_back(d);
            cars.push_back(car);
        }
        // The board gets the list once every car has its driver and distance. Position() expects a
        // PositionHolder on the car, which nothing in this fixture adds, so call it only on cars
        // that have been through SetCars.
        board->SetCars(cars);
        return cars;
    }
    static int Position(GameObject* car) { return car->GetComponent<Leaderboard::PositionHolder>()->Position; }
    ui::Text* AddText(const std::string& name) { return engine.CreateGameObject(name)->AddComponent<ui::Text>(); }
};

TEST_F(RaceRules, CarsRankByDistanceAndTheGapToTheCarAheadStands) {
    auto cars = Cars({120, 80, 300, 10, 200}, 4);
    for (auto* d : drivers) d->speed = 20;
    // The player's speed differs from the others so that the expected gap shows which speed
    // divides it: 100 m at the player's 25 gives -4 s, while the leader's 20 would give -5 s.
    drivers[4]->speed = 25;
    // Before any recalculation nobody is ranked.
    for (auto* c : cars) EXPECT_EQ(Position(c), 0);
    board->RecalculatePositions();  // the player's old position (0) matches no neighbour yet
    // Listed in the order the cars were created, not in ranking order. The distances sort to 300,
    // 200, 120, 80, 10, which are cars 2, 4, 0, 1 and 3, so car 0 comes third and car 3 last.
    const int expected[] = {3, 4, 1, 5, 2};
    for (size_t i = 0; i < cars.size(); ++i) EXPECT_EQ(Position(cars[i]), expected[i]) << i;
    board->RecalculatePositions();
    // The car behind (120, 80 m back) is visited first, then the car ahead (300): its gap stands.
    EXPECT_FLOAT_EQ(board->gapTime(), (200.f - 300.f) / 25.f);
}

TEST_F(RaceRules, LeaderGapTiesStandingCarsAndUnmeasuredCars) {
    auto cars = Cars({230, 200, 0}, 0);
    drivers[1]->speed = 15;
    board->RecalculatePositions();
    // The gap is measured against the position from the pass before, so the first call only ranks
    // the cars and the second one produces a gap.
    board->RecalculatePositions();
    EXPECT_EQ(Position(cars[0]), 1);
    EXPECT_EQ(Position(cars[1]), 2);
    EXPECT_EQ(Position(cars[2]), 0) << "a car that never moved is not ranked";
    // The leader has nobody ahead, so the gap is to the car behind and is positive. It is divided
    // by that car's speed: (230 - 200) / 15 = 2 s.
    EXPECT_FLOAT_EQ(board->gapTime(), 2.f);
    auto* gap = AddText("Gap");
    auto* pos = AddText("Position");
    board->gapTimeText = gap;
    board->positionText = pos;
    board->UpdateUI(cars[0]);
    EXPECT_EQ(gap->text, "+2.00 sec");
    EXPECT_EQ(gap->color, board->positiveGapColor);
    EXPECT_EQ(pos->text, "1 / 3") << "every car counts in the display";

    // The car behind stops: the gap keeps its last value rather than dividing by zero.
    drivers[1]->speed = 0;
    drivers[0]->totalDistancePassed = 260;
    board->RecalculatePositions();
    EXPECT_FLOAT_EQ(board->gapTime(), 2.f);

    // Two cars on exactly the same distance: the round is left out.
    drivers[1]->totalDistancePassed = 260;
    // The speed is set above zero again so that only the tie can explain an unchanged gap. If the
    // round counted, 0 m at speed 10 would give 0 s in place of the 2 s kept from before.
    drivers[1]->speed = 10;
    board->RecalculatePositions();
    EXPECT_EQ(Position(cars[0]), 1);
    EXPECT_EQ(Position(cars[1]), 2);
    EXPECT_FLOAT_EQ(board->gapTime(), 2.f);
}

TEST_F(RaceRules, TheWrongWayWarningNeedsMoreThanTwoSecondsShortOfTheBestProgress) {
    auto cars = Cars({100}, 0);
    GameObject* warning = engine.CreateGameObject("WrongWay");
    board->wrongWayIndicator = warning;
    auto* laps = AddText("Laps");
    board->lapsText = laps;
    // Holds the player at one distance and one best distance for n frames of 0.1 s. The step
    // advances the engine's time, the disabled driver leaves both values alone, and UpdateUI then
    // judges the warning, so n = 10 stands for one second.
    auto frameWith = [&](float total, float best, int n) {
        drivers[0]->totalDistancePassed = total;
        drivers[0]->maxDistancePassed = best;
        for (int i = 0; i < n; ++i) {
            engine.Step(0.1);
            board->UpdateUI(cars[0]);
        }
    };
    frameWith(100, 100, 3);
    EXPECT_FALSE(warning->activeSelf());
    frameWith(95, 100, 10);  // one second backwards
    EXPECT_FALSE(warning->activeSelf());
    // A single frame back at the best distance clears the time collected so far. Without that, the
    // second already spent short would add to the next two, and the warning would show during the
    // 20 frames that follow.
    frameWith(100, 100, 1);  // best regained
    frameWith(90, 100, 20);  // two seconds short
    EXPECT_FALSE(warning->activeSelf());
    // Three more frames bring the unbroken time short of the best to 2.3 s, which is past the
    // limit. The margin keeps the check away from the exact two-second boundary.
    frameWith(90, 100, 3);
    EXPECT_TRUE(warning->activeSelf());
    frameWith(100, 100, 1);
    EXPECT_FALSE(warning->activeSelf());
    EXPECT_EQ(laps->text, "1 / 1 laps");
    // Three completed laps would put the driver on lap 4 of a one-lap race, so the displayed
    // number has to be capped at the total.
    drivers[0]->lapsCompleted = 3;
    board->UpdateUI(cars[0]);
    EXPECT_EQ(laps->text, "1 / 1 laps") << "never past the last lap";
}

TEST(RaceClock, ShowsMinutesAndSecondsToTheMillisecond) {
    // The cases sit around the minute: 59.99 must keep its fraction without carrying over, 60 must
    // roll to one minute with zero seconds, and 75.5 splits into 1 minute and 15.5 seconds.
    const std::pair<float, const char*> cases[] = {
        {0.f, "00:00.000"}, {5.5f, "00:05.500"}, {59.99f, "00:59.990"}, {60.f, "01:00.000"}, {75.5f, "01:15.500"}};
    for (auto [t, text] : cases) EXPECT_EQ(GameController::FormatRaceTime(t), text) << t;
}

// Records the checkpoint messages that reach its object, as the name, a space and the text sent
// along. The handlers are registered in Awake, so the component has to be awake before a message
// is sent.
struct Receiver : Behaviour {
    std::vector<std::string> heard;
    void Awake() override {
        for (const char* m : {"CheckpointTriggered", "FinishLineTriggered"})
            RegisterMessage(m, [this, m](const std::any& a) {
                // The pointer form of any_cast gives null instead of throwing when the argument is
                // absent or not a std::string. Such a message is still recorded, with nothing
                // after the space.
                const auto* s = std::any_cast<std::string>(&a);
                heard.push_back(std::string(m) + " " + (s ? *s : ""));
            });
    }
};

TEST_F(RaceRules, ACheckpointChainIsPassedInOrderByThePlayerOnly) {
    auto* heard = main->AddComponent<Receiver>();
    GameObject* chain = engine.CreateGameObject("Checkpoints");
    // The chain stays inactive while its volumes are created and listed, so it comes alive with
    // all three in place. After one step only the first volume is left showing.
    chain->SetActive(false);
    auto* cps = chain->AddComponent<Checkpoints>();
    std::vector<Checkpoint*> volumes;
    for (int i = 0; i < 3; ++i) {
        GameObject* v = engine.CreateGameObject("CP" + std::to_string(i), &chain->transform());
        volumes.push_back(v->AddComponent<Checkpoint>());
        cps->checkpoints.emplace_back(&v->transform());
    }
    chain->SetActive(true);
    engine.Step(0.02);
    EXPECT_TRUE(volumes[0]->gameObject().activeSelf());
    EXPECT_FALSE(volumes[1]->gameObject().activeSelf());

    GameObject* player = engine.CreateGameObject("PlayerBody");
    player->SetTag("Player");
    auto* playerCol = player->AddComponent<BoxCollider>();
    GameObject* other = engine.CreateGameObject("Traffic");
    other->SetTag("Car");
    auto* otherCol = other->AddComponent<BoxCollider>();

    volumes[0]->OnTriggerEnter(*otherCol);
    EXPECT_FALSE(volumes[0]->isTriggered);
    EXPECT_TRUE(heard->heard.empty());
    // The trigger handler is called directly, so no body has to move through the volumes. Numbers
    // in the messages count from 1, and the last volume reports the finish line instead of a
    // checkpoint.
    for (int i = 0; i < 3; ++i) volumes[static_cast<size_t>(i)]->OnTriggerEnter(*playerCol);
    EXPECT_EQ(heard->heard, (std::vector<std::string>{"CheckpointTriggered 1", "CheckpointTriggered 2", "FinishLineTriggered 3"}));
    for (auto* v : volumes) {
        EXPECT_TRUE(v->isTriggered);
        EXPECT_FALSE(v->gameObject().activeSelf());
    }
}

TEST_F(RaceRules, CourseVariantsShowOnlyTheChosenOneAndForwardPassagesToItsChain) {
    GameObject* ctrlObject = engine.CreateGameObject("Courses");
    auto* ctrl = ctrlObject->AddComponent<CpController>();
    std::vector<Receiver*> chains;
    for (int i = 0; i < 2; ++i) {
        GameObject* level = engine.CreateGameObject("Course" + std::to_string(i), &ctrlObject->transform());
        // Each course holds a child named Checkpoints, and that child is what currentCheckpoints()
        // returns for the chosen course. A receiver on each one shows which chain a forwarded
        // message reaches.
        GameObject* cps = engine.CreateGameObject("Checkpoints", &level->transform());
        chains.push_back(cps->AddComponent<Receiver>());
        ctrl->levels.emplace_back(level);
    }
    ctrl->SetLevel(1);
    EXPECT_FALSE(ctrl->levels[0]->activeSelf());
    EXPECT_TRUE(ctrl->levels[1]->activeSelf()) << "a course kept under the controller is shown again";
    EXPECT_EQ(ctrl->currentCheckpoints(), &chains[1]->gameObject());
    ctrlObject->SendMessage("CheckpointTriggered");
    EXPECT_EQ(chains[1]->heard.size(), 1u);
    EXPECT_TRUE(chains[0]->heard.empty());

    ScopedLogCapture log;
    // Only indices 0 and 1 exist. A number out of range leaves the current course and its index as
    // they were and writes to the log, which is why the capture is opened before the call.
    ctrl->SetLevel(5);
    EXPECT_EQ(ctrl->indexCurrentLevel, 1);
    EXPECT_TRUE(ctrl->levels[1]->activeSelf());
    EXPECT_FALSE(log.Entries().empty());
}

}  // namespace
