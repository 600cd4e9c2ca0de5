#pragma once
// Carries work to the main thread: anything may Post an action from any thread; the host runs the
// queue once per frame (actions posted while it drains run in the same frame). InvokeLater runs an
// action after some real seconds, so it also runs while the game is paused.
//
// One host lives for the whole run, on an object that survives scene loads ("AdsDelayHost",
// made by EnsureCreated at start-up). The queue itself belongs to the process, so a post from a
// worker thread is safe even while no host exists; it waits for the next host.

#include <functional>

#include "platform/core/Component.h"

class AdsDelayHost : public engine::Behaviour {
  public:
    using Action = std::function<void()>;

    // The instance, or none.
    static AdsDelayHost* I();
    // Creates the host object when there is none (at game start, before the first scene starts).
    static AdsDelayHost* EnsureCreated(engine::Engine& engine);

    // Safe from any thread; a null action is ignored.
    static void Post(Action a);
    // On the main thread after `seconds` of real time (one frame when seconds <= 0).
    static void InvokeLater(float seconds, Action action);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Runs what is queued now (the per-frame step).
    void Drain();
};
