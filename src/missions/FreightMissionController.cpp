/*
 * Runs a timed delivery: messages start it, complete it or put it away, and Update counts the
 * clock down and fails it at zero. The scene objects act as its visible state, with the start
 * trigger shown between runs and the destination, pointer and mission panel shown during one.
 * Success and failure both pass through OnMissionEnd, which stops the clock and offers the start
 * point again. Only success is reported to the game controller.
 */
#include "missions/FreightMissionController.h"

#include "environment/BillboardObject.h"
#include "missions/CoroutineHost.h"
#include "missions/MissionPointer.h"
#include "modes/GameController3.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"

namespace {
// Scene references are optional; an unset one is skipped.
void Show(engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

void FreightMissionController::Reflect(engine::TypeBuilder<FreightMissionController>& t) {
    t.Field("resetMissionTime", &FreightMissionController::resetMissionTime)
        .Field("missionTime", &FreightMissionController::missionTime)
        .Field("timerTreshold", &FreightMissionController::timerTreshold)
        .Field("gameController", &FreightMissionController::gameController)
        .Field("timerText", &FreightMissionController::timerText)
        .Field("defaultTimerColor", &FreightMissionController::defaultTimerColor)
        .Field("warningTimerColor", &FreightMissionController::warningTimerColor)
        .Field("targetIndicator", &FreightMissionController::targetIndicator)
        .Field("startTrigger", &FreightMissionController::startTrigger)
        .Field("endTrigger", &FreightMissionController::endTrigger)
        .Field("missionUI", &FreightMissionController::missionUI)
        .Field("successUI", &FreightMissionController::successUI)
        .Field("failUI", &FreightMissionController::failUI);
}

void FreightMissionController::Awake() {
    // Adapts a parameterless member function to a message handler, dropping the message's
    // argument.
    auto on = [this](const char* name, void (FreightMissionController::*op)()) {
        RegisterMessage(name, [this, op](const std::any&) { (this->*op)(); });
    };
    on("OnMissionStart", &FreightMissionController::OnMissionStart);
    on("OnMissionSuccess", &FreightMissionController::OnMissionSuccess);
    on("OnMakeMissionInactive", &FreightMissionController::OnMakeMissionInactive);
    on("Reset", &FreightMissionController::Reset);
}

void FreightMissionController::Start() {
    if (!endTrigger)
        engine::Log::Error("FreightMissionController on '" + gameObject().name() +
                           "' has no destination: the delivery cannot start");
    if (!gameController) gameController = engine().FindObjectOfType<GameController3>();
    SetUp();
}

// Brings the scene to its idle look. The start trigger is left as it is, since OnMissionEnd is
// what shows it again.
void FreightMissionController::SetUp() {
    Show(missionUI, false);
    Show(successUI, false);
    Show(failUI, false);
    Show(endTrigger, false);
    Show(targetIndicator, false);
}

void FreightMissionController::Reset() { SetUp(); }

void FreightMissionController::OnMissionStart() {
    // A delivery with nowhere to go would only run down its clock: it stays at the start point.
    if (!endTrigger) {
        engine::Log::Error("FreightMissionController on '" + gameObject().name() + "' has no destination: not started");
        return;
    }
    isStarted = true;
    // Refilled on each start, so a repeated attempt gets the full time.
    timer = missionTime;
    Show(targetIndicator, true);
    Show(endTrigger, true);
    Show(missionUI, true);
    Show(startTrigger, false);
    if (targetIndicator) {
        if (auto* b = targetIndicator->GetComponentInChildren<BillboardObject>(true))
            b->lookTransform = &endTrigger->transform();
        // The pointer was hidden when the car was handed round.
        if (!playerCar && gameController) playerCar = gameController->GetPlayerCar();
        // The car is looked up only while none is known, then kept for later starts.
        if (auto* pointer = targetIndicator->GetComponent<MissionPointer>()) pointer->SetPlayer(playerCar.get());
    }
}

void FreightMissionController::Update() {
    if (!isStarted) return;
    // Checked before the countdown, so failure comes one frame after the clock runs out: 0.01 left
    // and a frame of 0.02 shows the negative remainder first, and the next Update fails the
    // mission.
    if (timer <= 0) {
        OnMissionFail();
        return;
    }
    timer -= engine().time().deltaTime;
    if (auto* t = timerText.get()) {
        t->text = engine::Format("{0:0.0} sec", timer);
        // A time exactly at the threshold already gets the warning colour.
        t->color = timer > timerTreshold ? defaultTimerColor : warningTimerColor;
    }
}

void FreightMissionController::OnMissionSuccess() {
    Show(missionUI, false);
    Show(successUI, true);
    // Ends the run before the game controller is told, so its handler meets a mission that is no
    // longer started.
    OnMissionEnd();
    if (auto* gc = gameController.get()) gc->OnFreightMissionComplete();
}

void FreightMissionController::OnMissionFail() {
    Show(missionUI, false);
    Show(failUI, true);
    OnMissionEnd();
}

// The success or failure panel stays up; SetUp or OnMakeMissionInactive hides it.
void FreightMissionController::OnMissionEnd() {
    isStarted = false;
    Show(targetIndicator, false);
    Show(endTrigger, false);
    Show(startTrigger, true);
}

// Hiding this object also stops its Update, so the comeback after resetMissionTime seconds has to
// run on the host. Reset is called once the object is active again. The captured `this` stays
// valid because ReturnLater skips the callback when the mission is gone.
void FreightMissionController::OnMakeMissionInactive() {
    gameObject().SetActive(false);
    Show(missionUI, false);
    Show(successUI, false);
    Show(failUI, false);
    CoroutineHost::ReturnLater(*this, resetMissionTime, [this] { Reset(); });
}
