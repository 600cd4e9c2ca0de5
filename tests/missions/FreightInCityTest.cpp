// The delivery as Level_1 places it from its layout: the start point and destination at their
// anchors, the prompt at the start point, the START button, the destination that ends it with a
// full tank, the close button and the mission's absence until it comes back.
#include "../modes/freeride/FreeRideFixture.h"
#include "missions/FreightMissionController.h"
#include "modes/Gasoline.h"
#include "platform/ui/Text.h"

using engine::GameObject;
using engine::Vector3;

TEST_F(FreeRideTest, TheDeliveryRunsFromItsAnchorsInLevel1) {
    ASSERT_TRUE(e.scenes().LoadSceneNow("Level_1"));
    Frames(3);
    Bind();
    ASSERT_NE(car, nullptr);
    auto* m = e.FindObjectOfType<FreightMissionController>();
    ASSERT_NE(m, nullptr) << "the layout's FreightMission anchor became the mission";
    ASSERT_TRUE(m->startTrigger && m->endTrigger && m->timerText);
    const Vector3 start = m->startTrigger->transform().position();
    const Vector3 end = m->endTrigger->transform().position();
    EXPECT_NEAR(start.x, 597.6f, 0.01f);
    EXPECT_NEAR(start.z, 225.f, 0.01f);
    EXPECT_NEAR(end.x, 902.4f, 0.01f);
    EXPECT_NEAR(end.z, 975.f, 0.01f);
    EXPECT_FALSE(m->endTrigger->activeSelf());
    EXPECT_EQ(m->gameController.get(), gc);

    GameObject* prompt = FindControl("freightPrompt");
    ASSERT_NE(prompt, nullptr);
    EXPECT_FALSE(prompt->activeInHierarchy());
    Teleport(start + Vector3(0, 0.3f, 0));
    Frames(3);
    EXPECT_TRUE(prompt->activeInHierarchy()) << "the prompt shows at the start point";
    Click("freightStartBtn");
    ASSERT_TRUE(m->isStarted);
    EXPECT_TRUE(m->endTrigger->activeSelf());
    Frames(2);
    EXPECT_EQ(m->timerText->text.substr(m->timerText->text.size() - 3), "sec");

    auto* fuel = car->GetComponent<Gasoline>();
    fuel->gasoline = 40;
    Teleport(end + Vector3(0, 0.3f, 0));
    Frames(3);
    EXPECT_FALSE(m->isStarted);
    EXPECT_NEAR(fuel->gasoline, 100, 0.01f) << "the destination fills the tank";
    ASSERT_TRUE(m->successUI->activeInHierarchy());

    Click("freightSuccessClose");
    EXPECT_FALSE(m->gameObject().activeInHierarchy()) << "gone after closing";
    Seconds(m->resetMissionTime + 1);
    EXPECT_TRUE(m->gameObject().activeInHierarchy()) << "back after the delay";
    EXPECT_TRUE(m->startTrigger->activeInHierarchy());
}
