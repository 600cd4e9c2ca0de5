#pragma once
// The free-ride delivery: the player starts at the start point and must reach the destination
// before the countdown runs out. A pointer over the car (MissionPointer) shows the way and the
// distance; success fills the tank, failure only shows its panel. Closing a result panel takes the
// mission away for `resetMissionTime` seconds of game time; the return runs on the nearest
// CoroutineHost above the controller, because the controller's own object is hidden meanwhile.
//
// Messages (from the start prompt, the destination and the panels' buttons): "OnMissionStart",
// "OnMissionSuccess", "OnMakeMissionInactive", "Reset".

#include "missions/CoroutineHost.h"
#include "modes/PlayerCarReceiver.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Text.h"

class GameController3;

class FreightMissionController : public engine::Behaviour, public PlayerCarReceiver {
  public:
    static inline const char* kNoHost = CoroutineHost::kNoHost;

    float resetMissionTime = 120;
    float missionTime = 60;
    float timerTreshold = 10;
    engine::Ref<GameController3> gameController;
    engine::Ref<engine::ui::Text> timerText;
    engine::Color defaultTimerColor{1.f, 1.f, 1.f, 1.f};
    engine::Color warningTimerColor{1.f, 0.f, 0.f, 1.f};
    engine::Ref<engine::GameObject> targetIndicator;
    engine::Ref<engine::GameObject> startTrigger;
    engine::Ref<engine::GameObject> endTrigger;
    engine::Ref<engine::GameObject> missionUI;
    engine::Ref<engine::GameObject> successUI;
    engine::Ref<engine::GameObject> failUI;

    // Run-time state.
    float timer = 0;
    bool isStarted = false;
    engine::Ref<engine::Transform> playerCar;  // handed over by the free-ride controller

    void SetPlayer(engine::Transform* car) override { playerCar = car; }
    void OnMissionStart();
    void OnMissionSuccess();
    void OnMissionFail();
    void OnMissionEnd();
    void OnMakeMissionInactive();
    void Reset();

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<FreightMissionController>& t);

  private:
    void SetUp();
};
