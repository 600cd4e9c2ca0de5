// The escort as Level_1 places it from its layout: the cortege parked with its hazard lights on
// behind the start point, then played to each end with the computer driver at the wheel of the
// player's car (blind key timing cannot follow a column through traffic): success at the
// destination with a full tank, a crash into the cortege, and falling back out of its zone.
#include "../modes/freeride/FreeRideFixture.h"
#include "app/Constants.h"
#include "missions/MissionPointer.h"
#include "missions/TupleMissionController.h"
#include "modes/Gasoline.h"
#include "modes/SmartAICarController.h"
#include "platform/ai/AICarController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/CarBehaviour.h"

#include <iostream>

using engine::GameObject;
using engine::Vector3;

class CortegeInCity : public FreeRideTest {
  protected:
    void LoadCity() {
        ASSERT_TRUE(e.scenes().LoadSceneNow("Level_1"));
        Frames(3);
        Bind();
        ASSERT_NE(car, nullptr);
        m = e.FindObjectOfType<TupleMissionController>();
        ASSERT_NE(m, nullptr) << "the layout's CortegeMission anchor became the mission";
        ASSERT_TRUE(m->wired());
    }
    // At the start point, START pressed on the prompt.
    void Start() {
        Teleport(m->startTrigger->transform().position() + Vector3(0, 0.3f, 0));
        car->transform().SetEulerAngles({0, 0, 0});
        Frames(3);
        Click("cortegeStartBtn");
        ASSERT_TRUE(m->isStarted);
    }
    // The computer takes the wheel of the player's car and follows the cortege's route.
    engine::AICarController* Drive(float maxSpeed) {
        if (auto* vc = car->GetComponent<engine::VehicleController>()) vc->SetInputProvider(nullptr);
        if (auto* keys = car->GetComponent<VehicleStandardInput>()) keys->SetEnabled(false);
        auto* ai = car->AddComponent<engine::AICarController>();
        ai->waypoints = m->cars.front()->GetComponent<SmartAICarController>()->waypoints;
        ai->maxSpeed = maxSpeed;
        // An escort stays with the column through the lights it passes: held at a red the column got
        // through, it loses the cortege (whether it did hung on the timing of the city's signals).
        ai->stopLineLayers = 0;
        // A careful escort: a long gap, and never round a cortege car that slows.
        ai->followTime = 2.f;
        ai->stopGap = 6.f;
        ai->maxLaneOffset = 0.f;
        return ai;
    }
    GameObject* Control(const char* id) { return FindControl(id); }
    std::string FailReason() { return m->failReasonText ? m->failReasonText->text : "?"; }
    TupleMissionController* m = nullptr;
};

TEST_F(CortegeInCity, TheEscortEndsAtTheDestinationWithAFullTank) {
    LoadCity();
    // Waiting: three cars or more, hazard lights on, none of them taken for the player.
    ASSERT_GE(m->cars.size(), 3u);
    for (size_t k = 0; k < m->cars.size(); ++k) {
        CarBehaviour* c = m->cars[k].get();
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->emergencyOn) << c->gameObject().name();
        EXPECT_NEAR(glm::distance(c->transform().position(), m->startPositions[k]), 0, 0.5f);
        EXPECT_TRUE(c->GetComponent<engine::Rigidbody>()->isKinematic) << "parked: in the way, not simulated";
        for (engine::Collider* col : c->gameObject().GetComponentsInChildren<engine::Collider>(true))
            EXPECT_NE(col->gameObject().tag(), Constants::PLAYER_TAG) << col->gameObject().name();
    }
    GameObject* prompt = Control("cortegePrompt");
    ASSERT_NE(prompt, nullptr);
    EXPECT_FALSE(prompt->activeInHierarchy());
    Start();
    EXPECT_FALSE(prompt->activeInHierarchy()) << "the start point goes with the prompt";
    Frames(2);
    EXPECT_EQ(m->distanceText->text, FormatMissionDistance(glm::distance(car->transform().position(),
                                                                         m->endTrigger->transform().position()), 500));

    auto* fuel = car->GetComponent<Gasoline>();
    fuel->gasoline = 40;
    engine::AICarController* ai = Drive(9);
    const Vector3 end = m->endTrigger->transform().position();
    bool heldAtRed = false, everOut = false;
    float t = 0;
    while (m->isStarted && t < 300) {
        Frames(1);
        t += 0.02f;
        for (auto& c : m->cars) {
            const auto* driver = c->GetComponent<SmartAICarController>();
            heldAtRed |= std::isfinite(driver->stopLineDistance) && std::fabs(driver->speed) < 0.3f;
        }
        everOut |= m->outOfCortage;
        // The player stops on the destination's pad.
        const Vector3 p = car->transform().position();
        if (ai->enabled() && glm::distance(Vector3(p.x, 0, p.z), Vector3(end.x, 0, end.z)) < 7.f) {
            ai->SetEnabled(false);
            auto* vc = car->GetComponent<engine::VehicleController>();
            vc->throttleInput = 0;
            vc->brakeInput = 1;
        }
    }
    std::cout << "escorted to the destination in " << t << " s; the cortege held at a red light: " << heldAtRed
              << "; the player fell out of the zone: " << everOut << "\n";
    ASSERT_TRUE(m->successUI->activeSelf()) << "failed: " << FailReason() << "; the car is at " << car->transform().position().x
                                            << ", " << car->transform().position().z;
    EXPECT_TRUE(heldAtRed) << "the column stops at the city's signals";
    EXPECT_NEAR(fuel->gasoline, 100, 0.01f) << "the escort fills the tank";
    Frames(10);
    for (auto& c : m->cars) {
        EXPECT_FALSE(c->GetComponent<SmartAICarController>()->enabled()) << "the cortege stops";
        EXPECT_EQ(c->GetComponent<engine::VehicleController>()->brakeInput, 1.f);
    }

    Click("cortegeSuccessClose");
    EXPECT_FALSE(m->gameObject().activeInHierarchy()) << "gone after closing, the cortege with it";
    EXPECT_FALSE(m->cars.front()->gameObject().activeInHierarchy());
    Seconds(m->resetMissionTime + 1);
    ASSERT_TRUE(m->gameObject().activeInHierarchy()) << "back after the delay";
    EXPECT_TRUE(m->startTrigger->activeInHierarchy());
    for (size_t k = 0; k < m->cars.size(); ++k) {
        EXPECT_NEAR(glm::distance(m->cars[k]->transform().position(), m->startPositions[k]), 0, 0.5f) << "back at its start";
        EXPECT_TRUE(m->cars[k]->emergencyOn);
    }
}

TEST_F(CortegeInCity, RunningIntoTheCortegeFailsAtOnce) {
    LoadCity();
    Start();
    engine::AICarController* ai = Drive(14);
    ai->obstacleLayers = 0;  // blind: it drives into the last car
    for (int i = 0; i < 50 * 60 && m->isStarted; ++i) Frames(1);
    ASSERT_FALSE(m->isStarted);
    EXPECT_TRUE(m->failUI->activeSelf());
    EXPECT_EQ(FailReason(), "You've crashed");
}

TEST_F(CortegeInCity, FallingBackOutOfTheZoneLosesTheCortege) {
    LoadCity();
    Start();
    auto* vc = car->GetComponent<engine::VehicleController>();
    // The player stays where he is; the cortege drives away.
    int framesOut = 0;
    for (int i = 0; i < 50 * 60 && m->isStarted; ++i) {
        vc->brakeInput = 1;
        Frames(1);
        if (m->outOfCortage) ++framesOut;
    }
    ASSERT_FALSE(m->isStarted);
    EXPECT_TRUE(m->failUI->activeSelf());
    EXPECT_EQ(FailReason(), "You've lost cortage");
    EXPECT_NEAR(framesOut / 50.f, m->outOfCortageMaxTime, 0.2f) << "the whole countdown, once";
}
