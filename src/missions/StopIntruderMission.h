#pragma once
// The police chase of free ride. A computer-driven car (the intruder) drives its route; once the
// mission starts the player has the police siren for the mission's time and must bring the
// intruder to a standstill near his own car and keep it there for `captureTime` seconds before the
// clock runs out. While the capture holds, the mission clock stands still and the capture clock
// runs instead; a progress bar empties as the capture proceeds. Losing the standstill or the
// distance starts the capture over.
//
// `escapeDistance` (0: off) also ends the chase when the intruder gets that far from the player's
// car outside a capture; the failure panel names which of the two ended it. At the end the
// intruder's driver lets go and its brakes go on; a reset puts it back at its start pose and it
// drives its route again.

#include <string>

#include "missions/Mission.h"
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

class SmartAICarController;

class StopIntruderMission : public Mission {
  public:
    enum class FailReason { NONE = 0, BY_TIME = 1, ESCAPED = 2 };

    float availableMinutes = 2;
    engine::Ref<engine::ui::Text> timerText;  // optional
    float warningTimerTreshold = 10;
    engine::Color defaultTimerColor{1.f, 1.f, 1.f, 1.f};
    engine::Color warningTimerColor{1.f, 0.f, 0.f, 1.f};
    engine::Ref<SmartAICarController> intruder;
    float distanceToCapture = 50;
    float speedTreshold = 0.005f;
    float captureTime = 5;
    float escapeDistance = 0;  // m; 0 leaves only the clock to end a chase
    engine::Ref<engine::GameObject> objctivesGUI;  // optional
    engine::Ref<engine::GameObject> finishGUI;     // optional
    engine::Ref<engine::GameObject> successGUI;
    engine::Ref<engine::GameObject> failureGUI;
    engine::Ref<engine::ui::Text> finalTimeText;
    engine::Ref<engine::ui::Text> failReasonText;  // optional
    std::string failedByTimeText = "Time is up";
    std::string failedByEscapeText = "The intruder got away";
    engine::Ref<engine::GameObject> progressBar;
    engine::Ref<engine::ui::RectTransform> progress;
    engine::Ref<engine::ui::Text> progressText;  // optional

    // Run-time state.
    float timer = 0;
    bool capturing = false;
    float captureTimer = 0;
    engine::Vector2 defaultProgress{0.f};
    FailReason failReason = FailReason::NONE;

    // Takes the intruder's transform and records its pose as the one a reset returns it to (at
    // wake-up, and again by whoever hands the mission its intruder later).
    void TakeIntruder();
    float DistanceToIntruder() const;

    void Awake() override;

    static void Reflect(engine::TypeBuilder<StopIntruderMission>& t);

  protected:
    void OnMissionStart() override;
    void OnMissionEnd(MissionResult result) override;
    void OnMissionUpdate() override;
    void OnMissionReset() override;
    void OnMissionPauseStateChanged(bool isPaused) override;

  private:
    engine::Routine Display();

    engine::RoutineId display_{};
    engine::Ref<engine::Transform> intruderTransform_;
    engine::Vector3 startPosition_{0.f};
    engine::Quaternion startRotation_{1.f, 0.f, 0.f, 0.f};
    bool hasStartPose_ = false;
};
