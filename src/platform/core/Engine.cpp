/*
 * Runs one engine instance: it owns the game objects, calls component callbacks, resumes routines,
 * and copies and destroys object trees. Step drives a frame, and the order of its stages decides
 * what a callback can rely on, such as Start running before the first Update. Components that are
 * on sit in updateList_, and RunPass works from per-pass lists of slots into it. Callbacks may
 * create, disable or destroy things in the middle of a loop, so removals leave null holes or
 * finished marks that are swept at fixed points. Code that holds a slot, an index or a raw pointer
 * across a callback has to check it again.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

#ifndef BOULEVARD_ASSETS_DIR
#define BOULEVARD_ASSETS_DIR "assets"
#endif

namespace engine {
namespace {
// One current engine per thread. Code that enters an engine saves this pointer, sets it and puts
// it back, so that engines can nest.
thread_local Engine* g_current = nullptr;

std::string DefaultAssetsDir() {
    // The environment variable wins over the path built in; one that is set but empty counts as
    // unset.
    if (const char* env = std::getenv("BOULEVARD_ASSETS_DIR"); env && *env) return env;
    return BOULEVARD_ASSETS_DIR;
}

// Logs the exception a routine ended with; true when it failed.
bool ReportFailure(Routine::Handle h) {
    if (!h.promise().error) return false;
    try {
        // Rethrowing is how the stored exception gets a type again; the second handler takes
        // whatever does not derive from std::exception.
        std::rethrow_exception(h.promise().error);
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine failed: ") + e.what());
    } catch (...) {
        Log::Error("Routine failed");
    }
    return true;
}

// Depth first, with a parent ahead of its children, so callbacks that run over the list reach the
// parent first.
void CollectTree(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* c : go.transform().children()) CollectTree(c->gameObject(), out);
}
}  // namespace

// A routine's coroutine frame and whom it runs for. Stopping one only sets `finished`, because the
// call may come from inside that very routine; the frame is destroyed later by the sweep in
// ResumeRoutines or by DestroyTree.
struct Engine::RoutineEntry {
    uint64_t id;
    Routine::Handle handle;
    Ref<Component> owner;
    // Compared by address to find an object's routines; ResumeRoutines dereferences it only after
    // `owner` has proved to be alive.
    const GameObject* ownerObject;
    bool finished = false;
};

// The seed is read from the member config_, as the parameter has been moved from by then. That
// needs config_ to be declared ahead of rng_ in the class.
Engine::Engine(EngineConfig config)
    : config_(std::move(config)), scenes_(*this), resources_(*this), rng_(config_.randomSeed) {
    // Nested engines form a stack: the destructor restores this pointer, so the engine made last
    // has to go first.
    previous_ = g_current;
    g_current = this;
    resources_.SetAssetsDir(config_.assetsDir.empty() ? DefaultAssetsDir() : config_.assetsDir);
}

Engine::~Engine() {
    // The OnDisable and OnDestroy callbacks below may call Engine::Get and must reach this engine,
    // even if another was current.
    g_current = this;
    // Frames go while the components still exist, since destroying a frame runs the destructors of
    // its locals, which may refer to them.
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
    routines_.clear();
    // Scene and persistent objects get their callbacks; templates just go.
    std::vector<GameObject*> roots;
    for (auto& go : objects_)
        if (go && !go->transform().parent() && go->home_ != ObjectHome::Template) roots.push_back(go.get());
    for (GameObject* r : roots) DestroyTree(*r);
    objects_.clear();
    subsystemsByType_.clear();
    // Last first: a package may hold on to one it was built on (a renderer to its world).
    while (!subsystems_.empty()) subsystems_.pop_back();
    g_current = previous_;
}

Engine* Engine::Current() { return g_current; }

// For callers that cannot go on without an engine: it aborts where Current() would return null.
Engine& Engine::Get() {
    if (!g_current) {
        Log::Error("No engine is running on this thread");
        std::abort();
    }
    return *g_current;
}

GameObject* Engine::AdoptObject(std::unique_ptr<GameObject> go) {
    GameObject* raw = go.get();
    // The index is taken before the push, when size() is still the new object's position.
    // RemoveObject finds the slot through this map, so whatever moves entries of objects_ must
    // update it too.
    objectIndex_[raw] = objects_.size();
    objects_.push_back(std::move(go));
    return raw;
}

GameObject* Engine::CreateGameObject(const std::string& name, Transform* parent) {
    GameObject* go = AdoptObject(std::make_unique<GameObject>(*this, name));
    if (parent) go->transform().SetParent(parent, false);
    return go;
}

GameObject* Engine::CreateTemplateObject(const std::string& name) {
    GameObject* go = AdoptObject(std::make_unique<GameObject>(*this, name));
    go->home_ = ObjectHome::Template;
    return go;
}

// Marks the root, not `go` itself, because UnloadSceneObjects looks at the home of roots only.
// Calling it on a wheel therefore keeps the whole car. Templates stay templates.
void Engine::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    GameObject& root = go->transform().root()->gameObject();
    if (root.home_ == ObjectHome::Template) return;
    root.home_ = ObjectHome::Persistent;
}

// ---- lifecycle -------------------------------------------------------------------------------

void Engine::OnComponentAttached(Component& c) {
    GameObject& go = c.gameObject();
    if (go.componentsWatched_) ++componentsVersion_;
    // Under an inactive object nothing runs yet; Activate calls Awake once the object becomes
    // active.
    if (!go.activeInHierarchy()) return;
    Ref<Component> keep(&c);
    // The flag is set before the call, so that an activation from inside Awake does not call Awake
    // a second time.
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Awake may have destroyed, disabled or already turned on this component, or deactivated its
    // object, so each condition is tested afresh.
    if (keep && c.enabled_ && !c.destroyPending_ && go.activeInHierarchy() && !c.on_) TurnOn(c);
}

// Appends the component to the update list, where the next RunPass picks it up. `startQueued_`
// keeps it to one queue entry when it is turned on, off and on again before its Start, and
// `started_` keeps Start from running again later.
void Engine::TurnOn(Component& c) {
    c.on_ = true;
    c.updateSlot_ = static_cast<int>(updateList_.size());
    updateList_.push_back(&c);
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStart_.emplace_back(&c);
    }
    // Comes last because the callback may turn the component off again; the slot and the queue
    // entry must already be in place for that.
    c.OnEnable();
}

void Engine::TurnOff(Component& c) {
    if (!c.on_) return;
    // Cleared before OnDisable, so that a nested call returns at the top.
    c.on_ = false;
    if (c.updateSlot_ >= 0 && c.updateSlot_ < static_cast<int>(updateList_.size()) &&
        updateList_[c.updateSlot_] == &c) {
        // The slot is emptied, not erased: a RunPass in progress and the call lists address
        // components by position. CompactUpdateList closes the hole later.
        updateList_[c.updateSlot_] = nullptr;
        ++updateHoles_;
    }
    c.updateSlot_ = -1;
    c.OnDisable();
}

// Does not store the flag itself. TurnOn depends on `enabled_`, so the caller must have set that
// first. On an inactive object nothing happens here, and Activate goes by the flag later.
void Engine::SetComponentEnabled(Component& c, bool enabled) {
    GameObject& go = c.gameObject();
    if (!go.activeInHierarchy() || c.destroyPending_) return;
    if (enabled) {
        if (!c.awoken_) {
            c.awoken_ = true;
            c.Awake();
        }
        if (c.enabled_ && !c.on_) TurnOn(c);
    } else {
        TurnOff(c);
    }
}

// To be called after the object's state has changed, as the new state is read back from it.
void Engine::ActivationChanged(GameObject& go) { Activate(go, go.activeInHierarchy()); }

void Engine::Activate(GameObject& root, bool active) {
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    // Callbacks on one object can destroy others in the list; the references let the loop skip
    // those.
    std::vector<Ref<GameObject>> refs(tree.begin(), tree.end());
    for (auto& ref : refs) {
        GameObject* go = ref.get();
        if (!go) continue;
        if (active) {
            // The size is read on each turn because Awake may attach further components to the
            // same object.
            for (size_t i = 0; i < go->components_.size(); ++i) {
                if (!go->activeInHierarchy()) break;
                Component* c = go->components_[i].get();
                if (c->destroyPending_) continue;
                Ref<Component> keep(c);
                if (!c->awoken_) {
                    c->awoken_ = true;
                    c->Awake();
                }
                if (keep && c->enabled_ && !c->on_ && go->activeInHierarchy()) TurnOn(*c);
            }
        } else {
            // An OnDisable earlier in this loop may have activated the object again; it then stays
            // on.
            if (go->activeInHierarchy()) continue;
            for (size_t i = 0; i < go->components_.size(); ++i) TurnOff(*go->components_[i]);
            // Deactivating an object ends its routines for good, and activating it again does not
            // bring them back. Disabling only a component goes through TurnOff, which leaves its
            // routines running.
            for (auto& r : routines_)
                if (!r->finished && r->ownerObject == go) r->finished = true;
        }
    }
}

// While a scene is being built its objects neither start nor have their routines resumed; objects
// with another home carry on.
bool Engine::HeldByLoad(const GameObject& go) const {
    return scenes_.building() && go.home() == ObjectHome::Scene;
}

void Engine::RunPendingStarts() {
    std::vector<Ref<Component>> held;
    // A Start may turn on more components, which then start in the next round of this same call.
    // The limit of 64 rounds ends a chain that keeps creating new ones; the rest wait for the next
    // call.
    for (int guard = 0; guard < 64 && !pendingStart_.empty(); ++guard) {
        std::vector<Ref<Component>> batch;
        // The swap gives components queued during this batch a fresh vector, so the one being
        // looped over does not change.
        batch.swap(pendingStart_);
        for (auto& ref : batch) {
            Component* c = ref.get();
            if (!c) continue;
            if (HeldByLoad(c->gameObject())) {
                // `startQueued_` stays set, so that turning the component off and on meanwhile
                // does not queue it twice.
                held.push_back(std::move(ref));  // starts once its scene is built
                continue;
            }
            c->startQueued_ = false;
            if (c->started_) continue;
            if (!c->on_) continue;  // queued again when it is next turned on
            c->started_ = true;
            c->Start();
        }
    }
    // Put back only after the rounds; inside them, held entries would keep the queue from ever
    // becoming empty.
    for (auto& ref : held) pendingStart_.push_back(std::move(ref));
}

// Must not run during a RunPass, which walks this list by position; Step calls it between stages.
// With 10 slots, 2 holes wait (8 < 10) and 3 are closed (12 >= 10).
void Engine::CompactUpdateList() {
    // Holes cost a skipped slot each, compaction a pass over the list and a write into every
    // component that moves: so holes wait until they are a quarter of the list.
    if (updateHoles_ == 0 || updateHoles_ * 4 < updateList_.size()) return;
    // Only the components after the first hole move. The call lists keep their slots in list order,
    // so each slot moves down by the holes before it; slots of holes drop out.
    const size_t first =
        static_cast<size_t>(std::find(updateList_.begin(), updateList_.end(), nullptr) - updateList_.begin());
    std::vector<uint32_t>& moved = compactScratch_;
    // Maps old positions to new ones, with one entry more than the list because `covered` may
    // equal its size. For A, hole, B, hole, C: first is 1, B goes from 2 to 1, C from 4 to 2, and
    // a `covered` of 5 becomes 3.
    moved.assign(updateList_.size() + 1, 0);
    uint32_t next = static_cast<uint32_t>(first);
    for (size_t i = first; i < updateList_.size(); ++i) {
        moved[i] = next;
        if (updateList_[i]) ++next;
    }
    moved[updateList_.size()] = next;
    for (CallList& list : callLists_) {
        size_t w = 0;
        for (const uint32_t slot : list.slots) {
            // This test needs the holes still in place, so the call lists are rewritten before
            // updateList_ is erased.
            if (!updateList_[slot]) continue;
            list.slots[w++] = slot < first ? slot : moved[slot];
        }
        list.slots.resize(w);
        if (list.covered > first) list.covered = moved[list.covered];
    }
    updateList_.erase(std::remove(updateList_.begin() + static_cast<std::ptrdiff_t>(first), updateList_.end(), nullptr),
                      updateList_.end());
    // TurnOff finds a component by this number; with a stale one it would not clear the slot, and
    // the component would go on being called.
    for (size_t i = first; i < updateList_.size(); ++i) updateList_[i]->updateSlot_ = static_cast<int>(i);
    updateHoles_ = 0;
}

void Engine::RunPass(Pass pass) {
    const uint8_t bit = pass == Pass::Fixed    ? Component::kIdleFixedUpdate
                        : pass == Pass::Update ? Component::kIdleUpdate
                                               : Component::kIdleLateUpdate;
    // Each pass has its own list of slots, so components without that callback cost nothing after
    // their first call.
    CallList& list = callLists_[static_cast<int>(pass)];
    // Components turned on since the last pass were appended: they join the list here. A component
    // leaves it once it has turned out not to override the callback, or has been turned off.
    for (size_t i = list.covered; i < updateList_.size(); ++i) {
        const Component* c = updateList_[i];
        if (c && !(c->idleCallbacks_ & bit)) list.slots.push_back(static_cast<uint32_t>(i));
    }
    list.covered = updateList_.size();
    auto call = [&](Component* c) {
        // A component that has not started is skipped but keeps its slot, so its calls begin once
        // Start has run.
        if (!c || !c->started_ || (c->idleCallbacks_ & bit)) return;
        if (pass == Pass::Fixed)
            c->FixedUpdate();
        else if (pass == Pass::Update)
            c->Update();
        else
            c->LateUpdate();
    };
    // Components turned off during the pass leave an empty slot; those turned on are appended after
    // `covered` and are reached below, as they were when every slot was looked at.
    const size_t covered = list.covered;
    const size_t count = list.slots.size();
    size_t keep = 0;
    for (size_t k = 0; k < count; ++k) {
        const uint32_t slot = list.slots[k];
        call(updateList_[slot]);
        // Read again after the call, since the callback may have turned this component off. With
        // slots 0, 3, 5 where 3 turns itself off, 0 and 5 are kept and the list shrinks to two.
        const Component* c = updateList_[slot];
        if (c && !(c->idleCallbacks_ & bit)) list.slots[keep++] = slot;
    }
    list.slots.erase(list.slots.begin() + static_cast<std::ptrdiff_t>(keep),
                     list.slots.begin() + static_cast<std::ptrdiff_t>(count));
    // Covers components turned on during this pass. A new one fails the `started_` test, while one
    // that started earlier and was switched on again is called right away.
    for (size_t i = covered; i < updateList_.size(); ++i) call(updateList_[i]);
}

// ---- frame -------------------------------------------------------------------------------------

void Engine::Step(double realDeltaSeconds) {
    Engine* saved = g_current;
    g_current = this;
    if (realDeltaSeconds < 0) realDeltaSeconds = 0;

    insideFrame_ = true;
    ++time_.frameCount;
    // Real time takes the full delta, whereas game time is capped. With a maximum of 0.1, a 0.5
    // second hitch adds 0.5 here but 0.1 to unscaledTime, so RealSeconds waits end on time and
    // ScaledSeconds waits are stretched.
    time_.realtimeSinceStartup += realDeltaSeconds;
    const float unscaled = std::min(static_cast<float>(realDeltaSeconds), time_.maximumDeltaTime);
    time_.unscaledDeltaTime = unscaled;
    time_.unscaledTime += unscaled;
    // A negative time scale counts as 0: game time stands still and does not run backwards.
    const float delta = unscaled * std::max(0.f, time_.timeScale);
    time_.deltaTime = delta;
    time_.time += delta;
    time_.timeSinceLevelLoad += delta;

    RunPendingStarts();

    // (1) fixed steps; none while a scene is being built (its objects wait for the last stage)
    const float fixedDt = std::max(1e-5f, time_.fixedDeltaTime);
    // Nothing is added while a scene is being built, so a long load is not followed by a burst of
    // catch-up steps.
    if (!scenes_.building()) fixedAccumulator_ += delta;
    // Limits the steps in one frame: a maximum delta of 0.25 with steps of 0.1 allows ceil(2.5) =
    // 3.
    const int maxSteps = std::max(1, static_cast<int>(std::ceil(time_.maximumDeltaTime / fixedDt)));
    int steps = 0;
    // The small tolerance keeps rounding in the accumulator from putting off a step that is due.
    while (fixedAccumulator_ + 1e-9 >= fixedDt && steps < maxSteps) {
        fixedAccumulator_ -= fixedDt;
        ++steps;
        time_.inFixedTimeStep = true;
        // Code run within the step reads the step length as deltaTime; the frame's own value is
        // restored below.
        time_.deltaTime = fixedDt;
        time_.fixedTime += fixedDt;
        // Repeated for each step, so that an object created in one step has its Start before its
        // first FixedUpdate in the next.
        RunPendingStarts();
        RunPass(Pass::Fixed);
        for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->OnFixedStep(fixedDt);
        ResumeRoutines(WaitKind::FixedStep);
        time_.inFixedTimeStep = false;
        time_.deltaTime = delta;
        CompactUpdateList();
    }
    // At the limit, a backlog beyond one step is dropped and the simulation slows down instead of
    // falling further behind. With steps of 0.1, a limit of 3 and a delta of 0.5, 0.2 is left and
    // is cut to 0.1.
    if (steps >= maxSteps) fixedAccumulator_ = std::min<double>(fixedAccumulator_, fixedDt);
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->OnFixedStepsDone();

    // (2) input
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->OnInput();

    // (3) Update
    RunPendingStarts();
    // The starts just before this give components turned on by fixed steps or input their Start
    // ahead of their first Update.
    RunPass(Pass::Update);
    // (4) routines
    ResumeRoutines(WaitKind::NextFrame);
    // (5) LateUpdate
    RunPass(Pass::Late);
    // (6) render
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->OnRender();
    // (7) end of frame
    ResumeRoutines(WaitKind::EndOfFrame);
    // (8) deferred destroys
    ProcessDestroys(false);
    // (9) scene loads
    scenes_.CompletePendingLoads();
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->OnFrameEnd();
    CompactUpdateList();
    insideFrame_ = false;
    g_current = saved;
}

// How far time has moved into the next fixed step, for blending between two steps: 0.005 left over
// with steps of 0.02 gives 0.25. It can reach 1 when Step has cut a backlog to one whole step.
float Engine::fixedStepFraction() const {
    const double fixedDt = std::max(1e-5f, time_.fixedDeltaTime);
    return static_cast<float>(std::clamp(fixedAccumulator_ / fixedDt, 0.0, 1.0));
}

void Engine::RunFrames(int frames, double frameSeconds) {
    // A quit request lets the current frame finish and stops before the next one.
    for (int i = 0; i < frames && !quitRequested_; ++i) Step(frameSeconds);
}

// ---- routines ----------------------------------------------------------------------------------

RoutineId Engine::StartRoutine(Behaviour& owner, Routine routine) {
    // From here the engine owns the frame, so each early return has to destroy it.
    Routine::Handle h = routine.release();
    if (!h) return {};
    if (!owner.gameObject().activeInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the the game object '" + owner.gameObject().name() +
                   "' is inactive!");
        h.destroy();
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId_++;
    entry->handle = h;
    entry->owner = &owner;
    entry->ownerObject = &owner.gameObject();
    const uint64_t id = entry->id;
    Behaviour* ownerPtr = &owner;
    // A child routine gets an entry of its own under the same owner, so it ends along with the
    // owner's other routines.
    h.promise().spawnChild = [this, ownerPtr](Routine child) { StartRoutine(*ownerPtr, std::move(child)); };
    RoutineEntry* raw = entry.get();
    routines_.push_back(std::move(entry));
    Engine* saved = g_current;
    g_current = this;
    // Runs up to the first wait before StartRoutine returns. The entry is already listed, so that
    // code inside the routine can stop it or start others.
    h.resume();
    g_current = saved;
    if (ReportFailure(h)) raw = nullptr;
    // The entry may have been moved by routines started inside; find it by id.
    for (auto& r : routines_)
        if (r->id == id && (h.done() || !raw)) r->finished = true;
    return RoutineId{id};
}

// Marks just the entry with this id. A child it started has its own id and is not marked; an
// unknown id does nothing.
void Engine::StopRoutine(RoutineId id) {
    for (auto& r : routines_)
        if (r->id == id.value) r->finished = true;
}

void Engine::StopRoutines(const Behaviour& owner) {
    for (auto& r : routines_)
        if (r->owner.raw() == &owner) r->finished = true;
}

size_t Engine::routineCount() const {
    size_t n = 0;
    // Stopped routines remain in the list until the next sweep and must not be counted.
    for (auto& r : routines_)
        if (!r->finished) ++n;
    return n;
}

void Engine::ResumeRoutines(WaitKind phase) {
    // Routines started while resuming are appended and are looked at in this pass too; their waits
    // carry this frame's number, so NextFrame ones wait for the next frame.
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry* r = routines_[i].get();
        if (r->finished) continue;
        if (!r->owner) {
            r->finished = true;
            continue;
        }
        if (HeldByLoad(*r->ownerObject)) continue;
        RoutineWait& w = r->handle.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case WaitKind::None: ready = true; break;
            // A wait begun in frame 7 is ready in frame 8, even if this phase of frame 7 is still
            // to come.
            case WaitKind::NextFrame: ready = phase == WaitKind::NextFrame && w.frame < time_.frameCount; break;
            case WaitKind::ScaledSeconds: ready = phase == WaitKind::NextFrame && time_.time >= w.until; break;
            case WaitKind::RealSeconds:
                ready = phase == WaitKind::NextFrame && time_.realtimeSinceStartup >= w.until;
                break;
            case WaitKind::EndOfFrame: ready = phase == WaitKind::EndOfFrame; break;
            case WaitKind::FixedStep: ready = phase == WaitKind::FixedStep; break;
            case WaitKind::Until: ready = phase == WaitKind::NextFrame && (!w.condition || w.condition()); break;
            // Not tied to a phase: the parent goes on at the first call that finds the child done,
            // which may be a fixed step.
            case WaitKind::Child: ready = !w.childDone || *w.childDone; break;
        }
        if (!ready) continue;
        Routine::Handle h = r->handle;
        const uint64_t id = r->id;
        h.resume();
        // `r` may dangle if routines_ grew; look it up again.
        RoutineEntry* again = routines_[i].get();
        if (again->id != id) continue;
        if (ReportFailure(h)) {
            again->finished = true;
        } else if (h.done()) {
            again->finished = true;
        }
    }
    // Drop finished routines (destroying their frames).
    auto it = std::remove_if(routines_.begin(), routines_.end(), [](const std::unique_ptr<RoutineEntry>& r) {
        if (!r->finished) return false;
        // Frames are destroyed only here, after the loop, when none of the routines resumed above
        // is still running.
        if (r->handle) r->handle.destroy();
        r->handle = nullptr;
        return true;
    });
    routines_.erase(it, routines_.end());
}

// ---- destroy -----------------------------------------------------------------------------------

void Engine::Destroy(GameObject* go, float delay) {
    if (!go || go->isTemplate()) return;
    if (delay > 0) {
        // The delay counts in game time, so it is stretched by a slow time scale and held while
        // the scale is 0.
        delayedDestroys_.push_back({go, nullptr, time_.time + delay});
        return;
    }
    if (go->destroyPending_) return;
    // Makes repeated calls queue the object once. The object lives on until ProcessDestroys, late
    // in the frame, so other callbacks can still use it until then.
    go->destroyPending_ = true;
    destroyQueue_.push_back(go);
}

void Engine::Destroy(Component* c, float delay) {
    if (!c) return;
    if (delay > 0) {
        delayedDestroys_.push_back({nullptr, c, time_.time + delay});
        return;
    }
    if (c->destroyPending_) return;
    // Besides guarding against a second entry, this flag keeps the component from being turned on
    // while it waits.
    c->destroyPending_ = true;
    componentDestroyQueue_.push_back(c);
}

void Engine::DestroyImmediate(GameObject* go) {
    // Unlike Destroy, the tree is gone when this returns, and raw pointers into it are invalid.
    if (!go) return;
    DestroyTree(*go);
    CompactObjects();
}

void Engine::DestroyImmediate(Component* c) {
    if (!c || !c->alive()) return;
    GameObject& go = c->gameObject();
    // OnDisable may itself destroy the component, so this is checked before OnDestroy is called.
    Ref<Component> keep(c);
    TurnOff(*c);
    StopRoutinesOf(c);
    if (keep && c->awoken_) c->OnDestroy();
    auto& comps = go.components_;
    // The component is looked up only now, since the callbacks above may have added or removed
    // others and shifted its position.
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == c) {
            // Taken out of the list before it is freed, so its destructor does not find a dying
            // entry there.
            std::unique_ptr<Component> doomed = std::move(*it);
            comps.erase(it);
            if (go.componentsWatched_) ++componentsVersion_;
            doomed.reset();
            break;
        }
}

void Engine::StopRoutinesOf(const Component* c) {
    for (auto& r : routines_)
        if (r->owner.raw() == c) r->finished = true;
}

void Engine::ProcessDestroys(bool all) {
    for (size_t i = 0; i < delayedDestroys_.size();) {
        auto& d = delayedDestroys_[i];
        // With `all` set, timers that have not run out fire as well.
        if (all || time_.time >= d.at) {
            if (d.go) Destroy(d.go.get());
            if (d.comp) Destroy(d.comp.get());
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // OnDestroy may queue more destroys, and each round takes what the last one added. After 16
    // rounds the rest waits for the next call.
    for (int guard = 0; guard < 16 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++guard) {
        std::vector<Ref<Component>> comps(componentDestroyQueue_.begin(), componentDestroyQueue_.end());
        // Cleared before any callback runs, so that new requests land in the next round and are
        // not lost.
        componentDestroyQueue_.clear();
        for (auto& c : comps)
            if (c) DestroyImmediate(c.get());
        std::vector<Ref<GameObject>> gos(destroyQueue_.begin(), destroyQueue_.end());
        destroyQueue_.clear();
        for (auto& g : gos)
            if (g) DestroyTree(*g);
    }
    CompactObjects();
}

void Engine::DestroyTree(GameObject& root) {
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    // Set on the whole tree first, so that a Destroy from a callback below does not queue these
    // objects again.
    for (GameObject* go : tree) go->destroyPending_ = true;
    // OnDisable for everything that is on, then OnDestroy for everything that was awoken.
    for (GameObject* go : tree) {
        // The whole tree is turned off before the first OnDestroy, so no OnDestroy meets a
        // neighbour that is still on.
        for (size_t i = 0; i < go->components_.size(); ++i) TurnOff(*go->components_[i]);
        for (auto& r : routines_)
            if (r->ownerObject == go) r->finished = true;
    }
    for (GameObject* go : tree)
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (c->awoken_ && !c->destroyCalled_) {
                // Set before the call, so that an OnDestroy which destroys the same tree again
                // does not get a second one.
                c->destroyCalled_ = true;
                c->OnDestroy();
            }
        }
    // Routines whose frames live on in the list must not be resumed again.
    for (auto& r : routines_)
        if (r->finished && r->handle) {
            r->handle.destroy();
            r->handle = nullptr;
        }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const std::unique_ptr<RoutineEntry>& r) { return !r->handle; }),
                    routines_.end());
    // Only the root needs unlinking; the links inside the tree go with it.
    if (Transform* parent = root.transform().parent()) {
        auto& siblings = parent->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &root.transform()), siblings.end());
        root.transform().parent_ = nullptr;
    }
    for (GameObject* go : tree) {
        // Marks everything dead before the first object is freed, so a destructor does not see a
        // tree that is only partly dead.
        for (auto& c : go->components_) c->MarkDead();
        go->MarkDead();
    }
    for (GameObject* go : tree) RemoveObject(go);
}

void Engine::RemoveObject(GameObject* go) {
    auto it = objectIndex_.find(go);
    // An object no longer in the index has been removed already, which makes a second call
    // harmless.
    if (it == objectIndex_.end()) return;
    const size_t idx = it->second;
    objectIndex_.erase(it);
    // Leave a hole and close all holes at once later (CompactObjects): closing each gap here made
    // unloading a scene quadratic in its object count.
    std::unique_ptr<GameObject> doomed = std::move(objects_[idx]);
    objectHoles_ = true;
    doomed.reset();
}

void Engine::CompactObjects() {
    if (!objectHoles_) return;
    // Objects keep their order; only those after the first hole move (what goes is mostly recent).
    const auto first = std::find(objects_.begin(), objects_.end(), nullptr);
    const auto from = static_cast<size_t>(first - objects_.begin());
    objects_.erase(std::remove(first, objects_.end(), nullptr), objects_.end());
    // Positions before the first hole have not changed, so only the entries from there on need a
    // new index.
    for (size_t i = from; i < objects_.size(); ++i)
        objectIndex_[objects_[i].get()] = i;
    objectHoles_ = false;
}

void Engine::UnloadSceneObjects() {
    std::vector<Ref<GameObject>> roots;
    // Roots with another home, persistent objects and templates, stay with all their children.
    for (auto& go : objects_)
        if (go && !go->transform().parent() && go->home_ == ObjectHome::Scene) roots.emplace_back(go.get());
    for (auto& r : roots)
        if (r) DestroyTree(*r);
    CompactObjects();
    destroyQueue_.clear();
    // Timers whose target died with the scene are dropped, and those for surviving objects keep
    // running.
    delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                          [](const DelayedDestroy& d) { return !d.go && !d.comp; }),
                           delayedDestroys_.end());
}

// ---- copies ------------------------------------------------------------------------------------

GameObject* Engine::CopyTree(const GameObject& src, Transform* parent, ObjectMap& map,
                             std::vector<std::pair<const Component*, Component*>>& comps) {
    // Only the root, which has no parent, is made a template; its descendants are created beneath
    // it.
    GameObject* dst = parent ? CreateGameObject(src.name(), parent) : CreateTemplateObject(src.name());
    dst->tag_ = src.tag_;
    dst->layer_ = src.layer_;
    dst->activeSelf_ = src.activeSelf_;
    dst->transform().SetLocalPosition(src.transform().localPosition());
    dst->transform().SetLocalRotation(src.transform().localRotation());
    dst->transform().SetLocalScale(src.transform().localScale());
    map.Add(&src, dst);
    for (auto& c : src.components_) {
        // Looks up the dynamic type, so a derived component is created as what it really is. An
        // unregistered type is logged and left out, and the rest of the tree is still copied.
        const TypeInfo* type = TypeRegistry::Instance().Find(std::type_index(typeid(*c)));
        if (!type || !type->create) {
            Log::Error("Cannot copy component of unregistered type on '" + src.name() + "'");
            continue;
        }
        auto copy = type->create();
        copy->enabled_ = c->enabled_;
        Component* raw = copy.get();
        dst->AttachComponent(std::move(copy));
        map.AddComponent(c.get(), raw);
        comps.emplace_back(c.get(), raw);
    }
    for (Transform* child : src.transform().children()) CopyTree(child->gameObject(), &dst->transform(), map, comps);
    return dst;
}

GameObject* Engine::CloneToPool(const GameObject& original) {
    Engine* saved = g_current;
    g_current = this;
    ObjectMap map;
    map.SetCopying(true);
    std::vector<std::pair<const Component*, Component*>> comps;
    GameObject* root = CopyTree(original, nullptr, map, comps);
    // Fields are copied in a second pass, when the map knows each copied object and component. A
    // reference between two parts of the tree can then be turned into one between their copies,
    // whichever was made first.
    for (auto& [from, to] : comps) {
        // Not null here, because CopyTree lists only components whose type it found.
        const TypeInfo* type = TypeRegistry::Instance().Find(std::type_index(typeid(*from)));
        for (const FieldInfo* f : type->AllFields()) f->copy(*from, *to, map);
    }
    g_current = saved;
    return root;
}

void Engine::PlaceInScene(GameObject* root, Transform* parent) {
    if (!root) return;
    Engine* saved = g_current;
    g_current = this;
    // The home changes before the activity is tested, so the copy is activated as a scene object.
    // Awake runs from here, after the fields have been copied.
    root->home_ = ObjectHome::Scene;
    if (parent) root->transform().SetParent(parent, false);
    if (root->activeInHierarchy()) Activate(*root, true);
    g_current = saved;
}

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent) {
    GameObject* root = CloneToPool(original);
    root->SetName(original.name() + "(Clone)");
    PlaceInScene(root, parent);
    return root;
}

GameObject* Engine::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
    GameObject* root = CloneToPool(original);
    root->SetName(original.name() + "(Clone)");
    if (parent) root->transform().SetParent(parent, false);
    // Parent and pose are set before PlaceInScene, so Awake and OnEnable already see the final
    // position. It then gets no parent, as that is done.
    root->transform().SetPositionAndRotation(position, rotation);
    PlaceInScene(root, nullptr);
    return root;
}

// ---- lookups -----------------------------------------------------------------------------------

GameObject* Engine::FindWithTag(const std::string& tag) const {
    // Objects keep the order they were created in, so among several matches the oldest active one
    // is returned. Removed objects leave null entries until compaction, hence the first test.
    for (auto& go : objects_)
        if (go && go->tag_ == tag && go->activeInHierarchy()) return go.get();
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& go : objects_)
        if (go && go->tag_ == tag && go->activeInHierarchy()) out.push_back(go.get());
    return out;
}

GameObject* Engine::Find(const std::string& name) const {
    for (auto& go : objects_)
        if (go && go->name_ == name && go->activeInHierarchy()) return go.get();
    return nullptr;
}

std::vector<GameObject*> Engine::AllObjects(bool includeInactive) const {
    std::vector<GameObject*> out;
    for (auto& go : objects_)
        if (go && !go->isTemplate() && (includeInactive || go->activeInHierarchy())) out.push_back(go.get());
    return out;
}

// ---- subsystems and random ---------------------------------------------------------------------

void Engine::AddSubsystem(std::shared_ptr<Subsystem> s) {
    subsystems_.push_back(std::move(s));
    // Subsystems of equal order stay in the order they were added, and the destructor removes them
    // from the back.
    std::stable_sort(subsystems_.begin(), subsystems_.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

int Engine::RandomRange(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, so 1 is taken off: RandomRange(0, 3) gives 0, 1 or 2.
    // An empty or reversed range returns the minimum.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(rng_);
}

float Engine::RandomRange(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // This distribution leaves out its upper end, so the end is moved up to the next float to let
    // the maximum itself come up. The min below catches a result beyond it.
    std::uniform_real_distribution<float> d(minInclusive, std::nextafter(maxInclusive, INFINITY));
    return std::min(d(rng_), maxInclusive);
}

}  // namespace engine
