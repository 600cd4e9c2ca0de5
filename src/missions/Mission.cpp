/*
 * Keeps the active and finished flags and calls the subclass steps in a fixed order. A finished
 * mission stays active, with its objects still shown, until SetMissionActive(false).
 */
#include "missions/Mission.h"

#include "platform/core/GameObject.h"

void Mission::Reflect(engine::TypeBuilder<Mission>& t) {
    t.Field("missionName", &Mission::missionName)
        .Field("objectsToActivate", &Mission::objectsToActivate)
        .Field("objectToDisable", &Mission::objectToDisable);
}

void Mission::StartMission() {
    isFinished = false;
    SetMissionActive(true);
    OnMissionStart();
}

void Mission::ResetMission() { OnMissionReset(); }

void Mission::RestartMission() {
    // Resets before the flags change, so the subclass clears the old run first.
    OnMissionReset();
    isFinished = false;
    SetMissionActive(true);
    OnMissionStart();
}

void Mission::SetMissionPaused(bool paused) { OnMissionPauseStateChanged(paused); }

void Mission::SetMissionActive(bool value) {
    m_active = value;
    UpdateObjects();
    // The flag and the objects are already switched off when the subclass resets.
    if (!value) OnMissionReset();
}

void Mission::SetPlayer(engine::Transform* player) { playerTransform = player; }

// Missions begin inactive, so this hides objectsToActivate at load.
void Mission::Awake() { UpdateObjects(); }

void Mission::Update() {
    if (m_active && !isFinished) OnMissionUpdate();
}

void Mission::OnMissionEnd(MissionResult) { isFinished = true; }

void Mission::UpdateObjects() {
    for (auto& o : objectsToActivate)
        if (o) o->SetActive(m_active);
    for (auto& o : objectToDisable)
        if (o) o->SetActive(!m_active);
}
