// The delivery as Level_1 places it from its layout: the start point and destination at their
// anchors, the prompt at the start point, the START button, the destination that ends it with a
// full tank, the close button and the mission's absence until it comes back.
#include "../modes/freeride/FreeRideFixture.h"
#include "missions/FreightMissionController.h"
#include "missions/MissionPointer.h"
#include "modes/Gasoline.h"
#include "platform/ai/AICarController.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/ui/Text.h"
#include "platform/core/TextFormat.h"

#include <algorithm>
#include <iostream>
#include <iterator>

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
    Tap(engine::input::Key::Return);  // START has a key
    ASSERT_TRUE(m->isStarted);
    EXPECT_TRUE(m->endTrigger->activeSelf());
    Frames(2);
    EXPECT_EQ(m->timerText->text.substr(m->timerText->text.size() - 3), "sec");
    // The pointer over the car, to the destination 1 km away.
    auto* pointer = m->targetIndicator->GetComponent<MissionPointer>();
    ASSERT_NE(pointer, nullptr);
    EXPECT_TRUE(pointer->gameObject().activeInHierarchy());
    EXPECT_EQ(pointer->car.get(), &car->transform()) << "the mission hands its pointer the car it was given";
    EXPECT_EQ(pointer->target(), &m->endTrigger->transform());
    EXPECT_GT(pointer->transform().position().y, car->transform().position().y + 2);
    ASSERT_NE(pointer->distanceText.get(), nullptr);
    EXPECT_EQ(pointer->distanceText->text, engine::Format("{0:0.0} km", glm::distance(car->transform().position(), end) / 1000));

    auto* fuel = car->GetComponent<Gasoline>();
    fuel->gasoline = 40;
    Teleport(end + Vector3(0, 0.3f, 0));
    Frames(3);
    EXPECT_FALSE(m->isStarted);
    EXPECT_NEAR(fuel->gasoline, 100, 0.01f) << "the destination fills the tank";
    ASSERT_TRUE(m->successUI->activeInHierarchy());

    GameObject* close = FindControl("freightSuccessClose");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetComponentInChildren<engine::ui::Text>(true)->text, "CLOSE  (Enter)");
    Tap(engine::input::Key::Return);  // and so does CLOSE
    EXPECT_FALSE(m->gameObject().activeInHierarchy()) << "gone after closing";
    Seconds(m->resetMissionTime + 1);
    EXPECT_TRUE(m->gameObject().activeInHierarchy()) << "back after the delay";
    EXPECT_TRUE(m->startTrigger->activeInHierarchy());
}

// A computer driver at the wheel of the player's car drives the route by the right-hand lanes
// (south to the next junction, east, then north to the destination) and must deliver in time.
TEST_F(FreeRideTest, AComputerDriverDeliversWithinTheMissionTime) {
    ASSERT_TRUE(e.scenes().LoadSceneNow("Level_1"));
    Frames(3);
    Bind();
    ASSERT_NE(car, nullptr);
    auto* m = e.FindObjectOfType<FreightMissionController>();
    ASSERT_NE(m, nullptr);
    const Vector3 start = m->startTrigger->transform().position();
    const Vector3 end = m->endTrigger->transform().position();
    Teleport(start + Vector3(0, 0.3f, 0));
    car->transform().SetEulerAngles({0, 180, 0});
    Frames(2);
    // The computer driver takes the wheel: the player's keys no longer reach the car.
    if (auto* vc = car->GetComponent<engine::VehicleController>()) vc->SetInputProvider(nullptr);
    if (auto* keys = car->GetComponent<VehicleStandardInput>()) keys->SetEnabled(false);
    auto* ai = car->AddComponent<engine::AICarController>();
    const Vector3 corners[] = {start, {start.x, 0, 147.6f}, {end.x, 0, 147.6f}, end, end + Vector3(0, 0, 40)};
    float length = 0;
    for (size_t k = 0; k + 1 < std::size(corners); ++k) {
        const Vector3 a = corners[k], b = corners[k + 1];
        const int n = std::max(1, static_cast<int>(glm::distance(a, b) / 15));
        for (int i = 0; i < n; ++i) ai->waypoints.push_back(a + (b - a) * (static_cast<float>(i) / n));
        if (k + 2 < std::size(corners)) length += glm::distance(a, b);
    }
    ai->waypoints.push_back(corners[std::size(corners) - 1]);
    ai->maxSpeed = 16;  // a careful city pace, about 58 km/h
    const float granted = m->missionTime;
    m->missionTime = 400;  // measure the drive itself, then compare with what the level grants
    m->OnMissionStart();
    int frames = 0;
    while (m->isStarted && frames < 50 * 400) {
        Frames(1);
        ++frames;
    }
    const float used = m->missionTime - m->timer;
    std::cout << "route " << length << " m, delivered after " << used << " s; the level grants " << granted << " s\n";
    ASSERT_TRUE(m->successUI->activeSelf()) << "the car is at " << car->transform().position().x << ", "
                                            << car->transform().position().z;
    EXPECT_LT(used, granted) << "a careful driver on this route must make it in time";
}
