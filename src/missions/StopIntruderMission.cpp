/*
 * Runs a chase on two countdowns, the mission's and the capture's, of which at most one moves in a
 * frame. TakeIntruder records the start pose that a reset needs; OnMissionStart fills both clocks
 * and starts the Display routine, which reads them to redraw the texts. OnMissionUpdate decides
 * each frame whether the intruder is being held, picks the clock to run and ends the mission
 * through OnMissionEnd on escape or expiry. failReason has to be set before that call, because
 * OnMissionEnd turns it into the failure panel's text.
 */
#include "missions/StopIntruderMission.h"

#include <cmath>

#include "modes/GameController3.h"
#include "modes/SmartAICarController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TextFormat.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"

namespace {
void Show(engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// The fill's upper-right corner relative to its anchors' (what the bar scales).
engine::Vector2 OffsetMax(const engine::ui::RectTransform& r) {
    return r.anchoredPosition + r.sizeDelta * (engine::Vector2(1.f) - r.pivot);
}

// Moves the upper-right corner and leaves the lower-left one where it is: the size takes the whole
// change and the position the pivot's share of it. With a pivot of 0.5 and a change of -40 the
// width drops by 40 and the position by 20, so only the right edge moves.
void SetOffsetMax(engine::ui::RectTransform& r, engine::Vector2 value) {
    const engine::Vector2 change = value - OffsetMax(r);
    r.sizeDelta += change;
    r.SetAnchoredPosition(r.anchoredPosition + change * r.pivot);
}
}  // namespace

void StopIntruderMission::Reflect(engine::TypeBuilder<StopIntruderMission>& t) {
    t.Field("missionName", &Mission::missionName)
        .Field("objectsToActivate", &Mission::objectsToActivate)
        .Field("objectToDisable", &Mission::objectToDisable)
        .Field("availableMinutes", &StopIntruderMission::availableMinutes)
        .Field("timerText", &StopIntruderMission::timerText)
        .Field("warningTimerTreshold", &StopIntruderMission::warningTimerTreshold)
        .Field("defaultTimerColor", &StopIntruderMission::defaultTimerColor)
        .Field("warningTimerColor", &StopIntruderMission::warningTimerColor)
        .Field("intruder", &StopIntruderMission::intruder)
        .Field("distanceToCapture", &StopIntruderMission::distanceToCapture)
        .Field("speedTreshold", &StopIntruderMission::speedTreshold)
        .Field("captureTime", &StopIntruderMission::captureTime)
        .Field("escapeDistance", &StopIntruderMission::escapeDistance)
        .Field("objctivesGUI", &StopIntruderMission::objctivesGUI)
        .Field("finishGUI", &StopIntruderMission::finishGUI)
        .Field("successGUI", &StopIntruderMission::successGUI)
        .Field("failureGUI", &StopIntruderMission::failureGUI)
        .Field("finalTimeText", &StopIntruderMission::finalTimeText)
        .Field("failReasonText", &StopIntruderMission::failReasonText)
        .Field("failedByTimeText", &StopIntruderMission::failedByTimeText)
        .Field("failedByEscapeText", &StopIntruderMission::failedByEscapeText)
        .Field("progressBar", &StopIntruderMission::progressBar)
        .Field("progress", &StopIntruderMission::progress)
        .Field("progressText", &StopIntruderMission::progressText);
}

void StopIntruderMission::Awake() {
    Mission::Awake();
    TakeIntruder();
    if (auto* p = progress.get()) defaultProgress = OffsetMax(*p);
}

// With no intruder it returns before touching the recorded pose, so hasStartPose_ stays false
// until a first intruder has been taken.
void StopIntruderMission::TakeIntruder() {
    SmartAICarController* ai = intruder.get();
    if (!ai) return;
    intruderTransform_ = &ai->transform();
    startPosition_ = ai->transform().position();
    startRotation_ = ai->transform().rotation();
    hasStartPose_ = true;
}

// Infinity stands for "not known" when either transform is missing. It fails the capture's
// distance test by itself, but the escape test has to exclude it by name.
float StopIntruderMission::DistanceToIntruder() const {
    const engine::Transform* a = intruderTransform_.get();
    const engine::Transform* b = playerTransform.get();
    if (!a || !b) return INFINITY;
    return glm::distance(a->position(), b->position());
}

void StopIntruderMission::OnMissionStart() {
    // The setting is in minutes and the clock in seconds: 2 gives 120.
    timer = availableMinutes * 60.f;
    failReason = FailReason::NONE;
    Show(objctivesGUI, true);
    Show(finishGUI, false);
    // A restart while the last chase still shows its clock keeps one display running.
    if (display_) StopRoutine(display_);
    display_ = StartRoutine(Display());
    captureTimer = captureTime;
    if (GameController3* gc = GameController3::Find(engine())) gc->SirenTaked(availableMinutes * 60.f);
}

void StopIntruderMission::OnMissionUpdate() {
    const SmartAICarController* ai = intruder.get();
    const float distance = DistanceToIntruder();
    const bool condition = ai && std::fabs(ai->speed) < speedTreshold && distance < distanceToCapture;
    const bool previous = capturing;
    capturing = condition;
    // The capture clock keeps its value only when this frame and the one before both hold the
    // intruder. Every other frame refills it, so a new capture starts from the full time.
    if (!(previous && capturing)) captureTimer = captureTime;
    Show(progressBar, condition);

    // A missing car gives an infinite distance, which must not count as an escape. The return
    // keeps the clocks below from ending the mission a second time in the same frame.
    if (!capturing && escapeDistance > 0 && distance > escapeDistance && distance != INFINITY) {
        failReason = FailReason::ESCAPED;
        OnMissionEnd(MissionResult::FAILURE);
        return;
    }
    // From here one piece of code serves both clocks: the pointer selects the one to run, and
    // onExpiry what its running out means.
    float* clock = &timer;
    MissionResult onExpiry = MissionResult::FAILURE;
    if (capturing) {
        // The fill's corner is scaled from its original offset, not from its current one, so
        // nothing accumulates: with 2 of 5 seconds left it stands at 0.4 of defaultProgress.
        if (auto* p = progress.get()) SetOffsetMax(*p, defaultProgress * (captureTimer / captureTime));
        clock = &captureTimer;
        onExpiry = MissionResult::SUCCES;
    }
    // The clock is tested before time is taken off, so the mission ends on the update after the
    // one that brought it to zero or just below.
    if (*clock > 0) {
        *clock -= engine().time().deltaTime;
    } else {
        if (onExpiry == MissionResult::FAILURE) failReason = FailReason::BY_TIME;
        OnMissionEnd(onExpiry);
    }
}

void StopIntruderMission::OnMissionEnd(MissionResult result) {
    Mission::OnMissionEnd(result);
    Show(objctivesGUI, false);
    Show(finishGUI, true);
    Show(successGUI, result == MissionResult::SUCCES);
    Show(failureGUI, result == MissionResult::FAILURE);
    Show(progressBar, false);
    // timer counts down, so the figure is what was left on the mission clock.
    if (auto* t = finalTimeText.get()) t->SetText(engine::Format("{0:0.0} seconds", timer));
    if (auto* t = failReasonText.get())
        t->SetText(failReason == FailReason::BY_TIME   ? failedByTimeText
                   : failReason == FailReason::ESCAPED ? failedByEscapeText
                                                       : std::string());
    if (SmartAICarController* ai = intruder.get()) {
        ai->SetEnabled(false);
        if (auto* vc = ai->controller.get()) {
            vc->throttleInput = 0;
            vc->brakeInput = 1;
        }
    }
}

void StopIntruderMission::OnMissionReset() {
    capturing = false;
    Show(progressBar, false);
    SmartAICarController* ai = intruder.get();
    if (!ai) return;
    if (engine::Transform* t = intruderTransform_.get(); t && hasStartPose_) {
        t->SetPositionAndRotation(startPosition_, startRotation_);
        // Moving the transform doesn't stop the body; without this the car would carry its speed
        // from the chase into the start pose.
        if (auto* rb = t->gameObject().GetComponent<engine::Rigidbody>()) {
            rb->SetVelocity(engine::Vector3(0.f));
            rb->SetAngularVelocity(engine::Vector3(0.f));
        }
    }
    if (auto* vc = ai->controller.get()) {
        vc->ResetVehicle();
        vc->throttleInput = 0;
        vc->brakeInput = 0;
    }
    ai->Reset();
    ai->SetEnabled(true);
}

void StopIntruderMission::OnMissionPauseStateChanged(bool isPaused) {
    if (auto* t = timerText.get()) t->gameObject().SetActive(!isPaused);
}

engine::Routine StopIntruderMission::Display() {
    // The routine ends by itself once the mission is inactive or finished.
    while (IsActive() && !isFinished) {
        if (auto* t = timerText.get()) {
            // At exactly the threshold the warning colour already applies: with 10, it shows from
            // 10.00 down.
            t->color = timer > warningTimerTreshold ? defaultTimerColor : warningTimerColor;
            t->SetText(engine::Format("{0:0.00}", timer));
        }
        if (capturing)
            if (auto* t = progressText.get()) t->SetText(engine::Format("{0:0}", captureTimer));
        co_await engine::WaitForSeconds{0.01f};
    }
}
