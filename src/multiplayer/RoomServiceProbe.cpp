/*
 * Finds out once whether the room service can be reached and passes the result to a callback.
 * Start creates a temporary object whose Probe takes over the service's listener, connects, and
 * checks a shared state each frame until it changes or time runs out. The probe then closes a
 * connection it opened itself, puts the old listener back, destroys its object and calls the
 * answer. Only one probe runs at a time.
 */
#include "multiplayer/RoomServiceProbe.h"

#include <memory>
#include <utility>

#include "multiplayer/MultiplayerService.h"
#include "multiplayer/RoomMatchmaker.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"

namespace {

class Probe : public engine::Behaviour {
  public:
    std::function<void(bool)> answer;
    float timeout = 5.f;

    void Begin(MultiplayerService& service) {
        service_ = &service;
        saved_ = service.listener;
        // The callbacks share ownership of the state and do not capture the probe, so a late call
        // still writes to live memory.
        auto state = state_;
        service.listener.connectedToMaster = [state] { *state = 1; };
        service.listener.disconnected = [state](engine::net::DisconnectCause) { *state = 2; };
        if (service.client().connected()) {
            *state = 1;  // already online: nothing to ask, and the connection stays
            keep_ = true;
        } else if (!service.Connect(RoomMatchmaker::GAME_VERSION)) {
            *state = 2;
        }
        StartRoutine(Wait());
    }
    void OnDestroy() override { Restore(); }

  private:
    engine::Routine Wait() {
        // With the default timeout, a wait begun at 12.0 seconds gives up at 17.0. A state still 0
        // then counts as unreachable.
        const double until = engine().time().realtimeSinceStartup + timeout;
        co_await engine::NextFrame{};  // the answer never comes from inside the call
        while (*state_ == 0 && engine().time().realtimeSinceStartup < until) co_await engine::NextFrame{};
        const bool reachable = *state_ == 1;
        engine::Log::Info(reachable ? "Rooms: the room service answers"
                                    : "Rooms: the room service cannot be reached");
        if (service_ && !keep_) {
            // Gone for good before anyone hears the answer: a connection still closing would be
            // taken for the level's own and then reported lost.
            service_->Disconnect();
            // Waits at most one more second for the close, so a stuck connection cannot hold back
            // the answer.
            const double by = engine().time().realtimeSinceStartup + 1.0;
            while (service_->client().connected() || service_->client().connecting()) {
                if (engine().time().realtimeSinceStartup >= by) break;
                co_await engine::NextFrame{};
            }
        }
        Restore();
        // Moved to a local so that the call below does not read a member after Destroy.
        auto done = std::move(answer);
        engine().Destroy(&gameObject());
        if (done) done(reachable);
    }
    void Restore() {
        // Wait and OnDestroy both call this. The flag keeps the second call from overwriting a
        // listener installed after the first.
        if (restored_ || !service_) return;
        restored_ = true;
        service_->listener = saved_;
    }

    MultiplayerService* service_ = nullptr;
    engine::net::RoomClient::Callbacks saved_;
    std::shared_ptr<int> state_ = std::make_shared<int>(0);  // 0 waiting, 1 greeted, 2 failed
    bool restored_ = false;
    bool keep_ = false;
};

// Nothing resets this reference; Start relies on it testing false once the probe's object is
// destroyed.
engine::Ref<engine::GameObject>& Running() {
    static engine::Ref<engine::GameObject> running;
    return running;
}

}  // namespace

namespace RoomServiceProbe {

void Start(engine::Engine& engine, std::function<void(bool)> answer, float timeoutSeconds) {
    MultiplayerService* service = MultiplayerService::Of(engine);
    // In these cases the answer comes from inside Start itself; otherwise it comes at least a
    // frame later.
    if (!service || Running()) {
        if (!service) engine::Log::Warning("Rooms: the game runs without a room service");
        if (answer) answer(false);
        return;
    }
    engine::GameObject* go = engine.CreateGameObject("RoomServiceProbe");
    // The probe must survive a scene change to restore the listener and deliver its answer.
    engine.DontDestroyOnLoad(go);
    auto* probe = go->AddComponent<Probe>();
    // Both fields are set before Begin, which starts the routine that reads them.
    probe->answer = std::move(answer);
    probe->timeout = timeoutSeconds;
    Running() = go;
    probe->Begin(*service);
}

}  // namespace RoomServiceProbe
