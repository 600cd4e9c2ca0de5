/*
 * Runs a delayed reactivation for a hidden mission as a routine on a CoroutineHost found above it,
 * so the wait survives the mission's own object being inactive.
 */
#include "missions/CoroutineHost.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace {
engine::Routine ComeBack(engine::Ref<engine::Component> mission, float seconds, std::function<void()> reset) {
    co_await engine::WaitForSeconds{seconds};
    // Looked up again after the wait; `reset` may use the mission, so it runs only while that
    // still exists.
    if (engine::Component* m = mission.get()) {
        m->gameObject().SetActive(true);
        if (reset) reset();
    }
}
}  // namespace

bool CoroutineHost::ReturnLater(engine::Component& mission, float seconds, std::function<void()> reset) {
    CoroutineHost* host = mission.gameObject().GetComponentInParent<CoroutineHost>(true);
    if (!host) {
        engine::Log::Error(kNoHost);
        return false;
    }
    host->StartRoutine(ComeBack(engine::Ref<engine::Component>(&mission), seconds, std::move(reset)));
    return true;
}

void CoroutineHost::OnDisable() {
    // Undoes a switch-off of the component itself.
    if (!enabled()) SetEnabled(true);
}
