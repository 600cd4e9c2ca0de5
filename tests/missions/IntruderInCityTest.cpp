// The police chase as Level_1 places it: the prompt at its anchor, START by key, the intruder on
// its route through the city, and a computer driver at the wheel of the player's car, once cutting
// the intruder off at a junction ahead of it (caught) and once trailing it too slowly (it gets
// away).
#include "../modes/freeride/FreeRideFixture.h"
#include "missions/IntruderMissionController.h"
#include "missions/StopIntruderMission.h"
#include "modes/SmartAICarController.h"
#include "platform/ai/AICarController.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"

#include <cmath>
#include <iostream>

using engine::GameObject;
using engine::Vector3;

class IntruderInCityTest : public FreeRideTest {
  protected:
    void StartAtThePrompt() {
        ASSERT_TRUE(e.scenes().LoadSceneNow("Level_1"));
        Frames(3);
        Bind();
        ASSERT_NE(car, nullptr);
        ctl = e.FindObjectOfType<IntruderMissionController>();
        ASSERT_NE(ctl, nullptr) << "the layout's IntruderMission anchor became the mission";
        ASSERT_TRUE(ctl->ready());
        m = ctl->mission.get();
        ASSERT_TRUE(m && m->intruder);
        start = m->objectToDisable.front()->transform().position();
        EXPECT_NEAR(start.x, 452.4f, 0.01f);
        EXPECT_NEAR(start.z, 660.f, 0.01f);
        Teleport(start + Vector3(0, 0.3f, 0));
        car->transform().SetEulerAngles({0, 0, 0});
        Frames(3);
        ASSERT_TRUE(FindControl("intruderPrompt")->activeInHierarchy());
        Tap(engine::input::Key::Return);
        ASSERT_TRUE(m->IsActive());
        // The computer driver takes the wheel: the player's keys no longer reach the car.
        if (auto* vc = car->GetComponent<engine::VehicleController>()) vc->SetInputProvider(nullptr);
        if (auto* keys = car->GetComponent<VehicleStandardInput>()) keys->SetEnabled(false);
        driver = car->AddComponent<engine::AICarController>();
    }
    // Waypoints every 10 m through the corners, each corner taken on a curve from 10 m before it
    // to 10 m after it (the chain closes back to the first).
    void Drive(std::initializer_list<Vector3> corners) {
        std::vector<Vector3> c(corners), path{c.front()};
        for (size_t k = 1; k + 1 < c.size(); ++k) {
            const Vector3 in = glm::normalize(c[k] - c[k - 1]), out = glm::normalize(c[k + 1] - c[k]);
            for (int s = 0; s <= 4; ++s) {
                const float t = s / 4.f;
                const Vector3 a = c[k] - in * 10.f, b = c[k] + out * 10.f;
                path.push_back((1 - t) * (1 - t) * a + 2 * (1 - t) * t * c[k] + t * t * b);
            }
        }
        path.push_back(c.back());
        for (size_t k = 0; k + 1 < path.size(); ++k) {
            const int n = std::max(1, static_cast<int>(glm::distance(path[k], path[k + 1]) / 10));
            for (int i = 0; i < n; ++i)
                driver->waypoints.push_back(path[k] + (path[k + 1] - path[k]) * (static_cast<float>(i) / n));
        }
        driver->waypoints.push_back(path.back());
    }
    float Distance() const { return m->DistanceToIntruder(); }

    IntruderMissionController* ctl = nullptr;
    StopIntruderMission* m = nullptr;
    engine::AICarController* driver = nullptr;
    Vector3 start{0.f};
};

// North to the first junction, east along the next street and south into the junction where the
// intruder's route comes back west: the car stops across its lane there, and the
// intruder, finding no way round, stands behind it.
TEST_F(IntruderInCityTest, CuttingTheIntruderOffAtAJunctionCatchesIt) {
    StartAtThePrompt();
    const Vector3 block{597.6f, 0, 602.4f};
    Drive({start, {452.4f, 0, 747.6f}, {597.6f, 0, 747.6f}, block, block + Vector3(0, 0, -60)});
    float closest = INFINITY, slowest = INFINITY, noisiest = 0;
    int frames = 0;
    bool there = false;
    while (!m->finished() && frames < 50 * 130) {
        const Vector3 p = car->transform().position();
        const float left = glm::distance(Vector3(p.x, 0, p.z), block);
        there = there || (p.z < block.z + 3.f && p.x > 590.f);  // on the last leg, at the junction
        driver->maxSpeed = there ? 0.f : std::clamp(std::sqrt(2 * 4.f * std::max(0.f, left - 1.5f)), 0.f, 16.f);
        Frames(1);
        ++frames;
        closest = std::min(closest, Distance());
        if (Distance() < 50) slowest = std::min(slowest, std::fabs(m->intruder->speed));
        if (m->capturing) noisiest = std::max(noisiest, std::fabs(m->intruder->speed));
    }
    std::cout << "chase over after " << frames / 50.f << " s; the intruder came within " << closest
              << " m, slowest there " << slowest << " m/s, at most " << noisiest << " m/s while held; time left "
              << m->timer << " s\n";
    ASSERT_TRUE(m->finished());
    EXPECT_TRUE(FindControl("intruderSuccess")->activeInHierarchy()) << "caught";
    EXPECT_LT(Distance(), 20.f);

    GameObject* root = &ctl->gameObject();
    Tap(engine::input::Key::Return);  // CLOSE
    EXPECT_FALSE(root->activeInHierarchy()) << "gone after closing";
    EXPECT_TRUE(m->intruder->enabled()) << "the intruder drives its route again";
    Seconds(ctl->resetMissionTime + 1);
    EXPECT_TRUE(root->activeInHierarchy()) << "back after the delay";
}

// A player who leaves the chase: west along the first street off the route, while the intruder
// drives its round on the far side.
TEST_F(IntruderInCityTest, LeavingTheChaseLetsTheIntruderGetAway) {
    StartAtThePrompt();
    Drive({start, {452.4f, 0, 752.4f}, {150, 0, 752.4f}, {100, 0, 752.4f}});
    driver->maxSpeed = 12;
    int frames = 0;
    while (!m->finished() && frames < 50 * 130) {
        Frames(1);
        ++frames;
    }
    std::cout << "the intruder got away after " << frames / 50.f << " s, " << Distance() << " m off\n";
    ASSERT_TRUE(m->finished());
    EXPECT_TRUE(FindControl("intruderFailed")->activeInHierarchy());
    EXPECT_EQ(FindControl("intruderFailReason")->GetComponent<engine::ui::Text>()->text,
              "It got more than 400 m away from you");
    EXPECT_GT(m->timer, 0.f) << "before the time ran out";
}
