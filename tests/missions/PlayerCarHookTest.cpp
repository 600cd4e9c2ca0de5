// The free-ride controller hands the player's car to the missions of the level: every active one
// when the car is placed, again after a car reset; a hidden one is left alone.
#include "../modes/freeride/FreeRideFixture.h"
#include "missions/Mission.h"

#include <vector>

namespace {
class CarWatchingMission : public Mission {
  public:
    std::vector<engine::Transform*> handed;
    void SetPlayer(engine::Transform* car) override {
        Mission::SetPlayer(car);
        handed.push_back(car);
    }
    engine::Transform* watched() const { return playerTransform.get(); }
};
}  // namespace

TEST_F(FreeRideTest, TheControllerHandsThePlayersCarToEveryActiveMission) {
    ASSERT_TRUE(e.scenes().LoadSceneNow("FreeRideLot"));
    // Before the controller's first frame, as a level's missions are.
    auto* active = e.CreateGameObject("ActiveMission")->AddComponent<CarWatchingMission>();
    engine::GameObject* hiddenGo = e.CreateGameObject("HiddenMission");
    auto* hidden = hiddenGo->AddComponent<CarWatchingMission>();
    hiddenGo->SetActive(false);
    Frames(3);
    Bind();
    ASSERT_NE(car, nullptr);
    ASSERT_EQ(active->handed.size(), 1u);
    EXPECT_EQ(active->handed[0], &car->transform());
    EXPECT_EQ(active->watched(), &car->transform());
    EXPECT_TRUE(hidden->handed.empty()) << "a hidden mission (online, the single-player content) is not bound";

    Seconds(gc->resetCarDelaySeconds + 0.5f);
    gc->OnBtnResetCar();
    ASSERT_EQ(active->handed.size(), 2u) << "a reset hands the car again";
    EXPECT_EQ(active->handed[1], &car->transform());

    gc->SetPlayerCar(nullptr);
    ASSERT_EQ(active->handed.size(), 3u);
    EXPECT_EQ(active->watched(), nullptr) << "a car taken away is not watched any more";
}
