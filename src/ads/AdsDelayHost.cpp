/*
 * Runs queued callbacks from the host's per-frame update. Post adds work under a mutex, and
 * Update, after stepping the advertising service, drains the queue. Delayed work takes the same
 * queue first, then waits in a routine on the host.
 */
#include "ads/AdsDelayHost.h"

#include <deque>
#include <exception>
#include <mutex>

#include "platform/ads/AdvertService.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

std::mutex g_queueMutex;
// Lives outside the host, so actions posted before one exists wait here until its first Update.
std::deque<AdsDelayHost::Action> g_queue;
AdsDelayHost* g_instance = nullptr;

// Takes the action by value so that the suspended routine owns it; zero or negative delays still
// wait one frame.
engine::Routine WaitThenRun(float seconds, AdsDelayHost::Action action) {
    if (seconds <= 0)
        co_await engine::NextFrame{};
    else
        co_await engine::WaitForSecondsRealtime{seconds};
    if (action) action();
}

}  // namespace

AdsDelayHost* AdsDelayHost::I() {
    return g_instance;
}

AdsDelayHost* AdsDelayHost::EnsureCreated(engine::Engine& engine) {
    if (g_instance) return g_instance;
    engine::GameObject* go = engine.CreateGameObject("AdsDelayHost");
    engine.DontDestroyOnLoad(go);
    return go->AddComponent<AdsDelayHost>();
}

void AdsDelayHost::Post(Action a) {
    if (!a) return;
    std::lock_guard lock(g_queueMutex);
    g_queue.push_back(std::move(a));
}

void AdsDelayHost::InvokeLater(float seconds, Action action) {
    // StartRoutine is reached through the queue, so the delay counts from the drain, not from this
    // call.
    Post([seconds, action = std::move(action)]() mutable {
        if (AdsDelayHost* host = I()) host->StartRoutine(WaitThenRun(seconds, std::move(action)));
    });
}

void AdsDelayHost::Awake() {
    if (g_instance && g_instance != this) {
        engine::Log::Warning("AdsDelayHost: a second host was made; it removes itself");
        engine().Destroy(&gameObject());
        return;
    }
    g_instance = this;
}

void AdsDelayHost::OnDestroy() {
    // A duplicate being destroyed must not clear the first host's pointer.
    if (g_instance == this) g_instance = nullptr;
}

void AdsDelayHost::Update() {
    // The advertising service's own main-thread step (its clock, its advert screen).
    if (engine::ads::AdvertService* service = engine::ads::AdvertService::Current()) service->Update();
    Drain();
}

void AdsDelayHost::Drain() {
    while (true) {
        Action a;
        {
            // The lock ends before the action runs, so an action may call Post without
            // deadlocking; what it adds runs in this same loop.
            std::lock_guard lock(g_queueMutex);
            if (g_queue.empty()) return;
            a = std::move(g_queue.front());
            g_queue.pop_front();
        }
        try {
            a();
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("AdsDelayHost: a posted action failed: ") + e.what());
        } catch (...) {
            engine::Log::Warning("AdsDelayHost: a posted action failed");
        }
    }
}
