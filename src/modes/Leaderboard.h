#pragma once
// The race's ranking: cars are ordered by the distance each has covered along the track (measured
// by its SmartAICarController), recalculated every `updateTime` seconds. The player's position
// ("2 / 6"), the lap being driven ("1 / 2 laps"), the time gap to the neighbouring car ("+2.00 sec"
// in green when ahead, "-4.00 sec" in red when behind) and a wrong-way warning (after more than
// `wrongWayDelay` seconds short of the player's best progress) are shown on the race screen.
// It sits on the race's main object beside GameController, which hands it the cars.

#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Text.h"

class GameController;
class SmartAICarController;

class Leaderboard : public engine::Behaviour {
  public:
    // Added to every race car: 1 leads; 0 not ranked yet.
    class PositionHolder : public engine::Component {
      public:
        int Position = 0;
    };

    bool showLoaderboard = true;
    float updateTime = 0.5f;
    float wrongWayDelay = 2.f;
    engine::Ref<engine::ui::Text> positionText;
    engine::Ref<engine::GameObject> wrongWayIndicator;
    engine::Ref<engine::ui::Text> gapTimeText;
    engine::Color positiveGapColor{0.f, 1.f, 0.f, 1.f};
    engine::Color negativeGapColor{1.f, 0.f, 0.f, 1.f};
    engine::Ref<engine::ui::Text> lapsText;
    std::string lapsFormat = "{0} / {1} laps";

    static void Reflect(engine::TypeBuilder<Leaderboard>& t);

    float gapTime() const { return gapTime_; }
    const std::vector<engine::Ref<SmartAICarController>>& cars() const { return cars_; }

    void Awake() override;
    void SetCars(const std::vector<engine::GameObject*>& cars);
    void UpdateUI(engine::GameObject* car);
    void RecalculatePositions();
    // The laps shown in "{0} / {1} laps" (GameController's, when there is one).
    int TotalLaps() const;

  private:
    engine::Ref<GameController> gameController_;
    std::vector<engine::Ref<SmartAICarController>> cars_;
    float gapTime_ = 0;
    float timer_ = 0;
    float wrongWayTimer_ = 0;
    bool timerStarted_ = false;
};
