// The delivery's reward on the fixture lot: reaching the destination fills the player's tank,
// even with half a second left; running out of time takes nothing.
#include "../modes/freeride/FreeRideFixture.h"
#include "missions/CoroutineHost.h"
#include "missions/FreightMissionController.h"
#include "modes/Gasoline.h"

TEST_F(FreeRideTest, ADeliveryFillsTheTankAndATimeOutTakesNothing) {
    // In the first case half a second of the 3.5 s is left after the 3 s wait; in the second the
    // single second has long run out.
    struct Case {
        float missionTime;
        bool reachInTime;
        float expected;
    } cases[] = {{3.5f, true, 100}, {1.f, false, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reachInTime);
        Load();
        ASSERT_NE(car, nullptr);
        auto* fuel = car->GetComponent<Gasoline>();
        ASSERT_TRUE(fuel && fuel->enabled());
        fuel->gasoline = 30;
        engine::GameObject* host = e.CreateGameObject("Missions");
        host->AddComponent<CoroutineHost>();
        engine::GameObject* end = e.CreateGameObject("Destination", &host->transform());
        engine::GameObject* fail = e.CreateGameObject("Failed", &host->transform());
        auto* m = e.CreateGameObject("FreightMission", &host->transform())->AddComponent<FreightMissionController>();
        m->endTrigger = end;
        m->failUI = fail;
        m->missionTime = c.missionTime;
        // This frame lets the mission find its game controller before it is started.
        Frames(1);
        EXPECT_EQ(m->gameController.get(), gc) << "finds the free-ride controller";
        m->OnMissionStart();
        Seconds(3);
        if (c.reachInTime) {
            EXPECT_NEAR(m->timer, 0.5f, 0.05f);
            // Success is called directly, so the car does not have to reach the destination.
            m->OnMissionSuccess();
        } else {
            EXPECT_TRUE(fail->activeSelf());
        }
        // Three seconds burn 0.15, so the tank ends near 29.85 after a time-out, inside the 0.2
        // allowed; losing another quarter unit would fail the check.
        EXPECT_NEAR(fuel->gasoline, c.expected, 0.2f) << "burning 0.05 a second meanwhile";
    }
}
