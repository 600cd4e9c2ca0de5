/*
 * Fills in the wait record that a suspending routine leaves in its promise: the kind, the starting
 * frame, and a deadline or a child's done flag.
 */
#include "platform/core/Routine.h"

#include "platform/core/Engine.h"

namespace engine {

std::suspend_always Routine::promise_type::Set(WaitKind k) {
    // Clears the condition or child flag left by the previous wait.
    wait = {};
    wait.kind = k;
    if (Engine* e = Engine::Current()) wait.frame = e->time().frameCount;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    Set(WaitKind::ScaledSeconds);
    if (Engine* e = Engine::Current()) wait.until = e->time().time + w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    Set(WaitKind::RealSeconds);
    if (Engine* e = Engine::Current()) wait.until = e->time().realtimeSinceStartup + w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Routine&& child) {
    Set(WaitKind::Child);
    Handle h = child.release();
    if (!h) {
        wait.kind = WaitKind::NextFrame;
        return {};
    }
    // Copied before the child is handed over; the shared flag stays readable even after the
    // child's coroutine frame is destroyed.
    wait.childDone = h.promise().done;
    if (spawnChild) {
        spawnChild(Routine(h));
    } else {
        h.destroy();
        wait.kind = WaitKind::NextFrame;
    }
    return {};
}

}  // namespace engine
