#pragma once
// The base of a free-ride mission: an active flag, a finished flag, the player's car to watch, and
// two lists of scene objects shown or hidden with the active state. The free-ride controller hands
// it the player's car (SetPlayer). Subclasses fill in the On... steps; scene controls and trigger
// volumes call StartMission, RestartMission and the like.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "modes/PlayerCarReceiver.h"
#include "platform/core/Transform.h"

class Mission : public engine::Behaviour, public PlayerCarReceiver {
  public:
    enum class MissionResult { SUCCES = 0, FAILURE = 1 };

    std::string missionName = "Mission";
    std::vector<engine::Ref<engine::GameObject>> objectsToActivate;  // shown while active
    std::vector<engine::Ref<engine::GameObject>> objectToDisable;    // hidden while active

    bool IsActive() const { return m_active; }
    bool finished() const { return isFinished; }

    void StartMission();
    void ResetMission();
    void RestartMission();
    void SetMissionPaused(bool paused);

    virtual void SetMissionActive(bool value);
    void SetPlayer(engine::Transform* player) override;

    void Awake() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<Mission>& t);

  protected:
    virtual void OnMissionUpdate() {}
    virtual void OnMissionReset() {}
    virtual void OnMissionStart() {}
    virtual void OnMissionEnd(MissionResult result);
    virtual void OnMissionPauseStateChanged(bool isPaused) {}
    virtual void UpdateObjects();

    bool isFinished = false;
    engine::Ref<engine::Transform> playerTransform;

  private:
    bool m_active = false;
};
