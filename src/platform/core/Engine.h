#pragma once
// The engine: owns objects, runs the frame loop, keeps time, schedules routines, loads scenes.
//
// Frame order (Step):
//  (1) fixed steps: as many as scaled time allows, each FixedUpdate -> subsystems' physics step and
//      trigger callbacks -> routines waiting for the physics step
//  (2) input  (3) Update  (4) routines waiting for a frame, seconds or a condition  (5) LateUpdate
//  (6) render  (7) routines waiting for the end of the frame  (8) deferred destroys
//  (9) pending scene loads complete
// Start runs once, before a component's first FixedUpdate or Update.

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace engine {

// A package plugged into the frame (physics, input, renderer, audio, network...).
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void OnFixedStep(float dt) {}      // after FixedUpdate: step and report contacts
    virtual void OnFixedStepsDone() {}         // after the frame's fixed steps, before input
    virtual void OnInput() {}                  // before Update
    virtual void OnRender() {}                 // after LateUpdate
    virtual void OnFrameEnd() {}               // after deferred destroys
    virtual void OnSceneUnloading() {}         // before a scene's objects go
    virtual void OnSceneLoaded() {}            // after a scene's objects were built
    virtual int order() const { return 0; }    // lower runs first
};

struct EngineConfig {
    std::string assetsDir;       // default: BOULEVARD_ASSETS_DIR or the build's assets folder
    uint32_t randomSeed = 12345;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this thread (the most recently created one that still lives).
    static Engine* Current();
    static Engine& Get();

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    SceneManager& scenes() { return scenes_; }
    Resources& resources() { return resources_; }

    // Objects.
    GameObject* CreateGameObject(const std::string& name = "GameObject", Transform* parent = nullptr);
    // Copies an object tree (usually a template) into the scene. References inside the tree point
    // into the copy. Awake/OnEnable of the copy run inside this call.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    // Deferred to the end of the frame (or after `delay` seconds of scaled time).
    void Destroy(GameObject* go, float delay = 0);
    void Destroy(Component* c, float delay = 0);
    void DestroyImmediate(GameObject* go);
    void DestroyImmediate(Component* c);
    void DontDestroyOnLoad(GameObject* go);
    // Copies a tree into the template pool (fields copied, references remapped, nothing awoken).
    GameObject* CloneToPool(const GameObject& original);
    // Moves a root from the template pool into the scene and runs its Awake/OnEnable.
    void PlaceInScene(GameObject* poolRoot, Transform* parent = nullptr);
    // A new root object in the template pool: nothing in its tree runs; Instantiate copies it.
    // Factories build templates under such a root, so components added to it are not awoken.
    GameObject* CreateTemplateObject(const std::string& name);

    // Lookups over the live (non-template) objects.
    GameObject* FindWithTag(const std::string& tag) const;  // first active object with the tag
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    GameObject* Find(const std::string& name) const;  // first active object with the name
    std::vector<GameObject*> AllObjects(bool includeInactive = true) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // Frame loop.
    void Step(double realDeltaSeconds);
    void RunFrames(int frames, double frameSeconds);

    // Routines (started through Behaviour::StartRoutine).
    RoutineId StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Behaviour& owner);
    size_t routineCount() const;

    // Subsystems, looked up by type.
    void AddSubsystem(std::shared_ptr<Subsystem> s);
    template <class T>
    T* GetSubsystem() const {
        auto it = subsystemsByType_.find(typeid(T));
        return it == subsystemsByType_.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T>
    void RegisterSubsystem(std::shared_ptr<T> s) {
        subsystemsByType_[typeid(T)] = s.get();
        AddSubsystem(std::move(s));
    }

    // Random numbers: Range(int) excludes max, Range(float) includes it.
    int RandomRange(int minInclusive, int maxExclusive);
    float RandomRange(float minInclusive, float maxInclusive);
    float RandomValue() { return RandomRange(0.f, 1.f); }
    void SetRandomSeed(uint32_t seed) { rng_.seed(seed); }

    // Called when components change state (used by GameObject and Component).
    void OnComponentAttached(Component& c);
    void SetComponentEnabled(Component& c, bool enabled);
    void ActivationChanged(GameObject& go);
    GameObject* AdoptObject(std::unique_ptr<GameObject> go);

    // How far scaled time has run into the next fixed step, 0..1 (drawing between physics states).
    float fixedStepFraction() const;

    // Objects that currently get callbacks each frame.
    size_t liveComponentCount() const { return updateList_.size() - updateHoles_; }
    // Changes whenever a component is added to or removed from an object that asked for it
    // (GameObject::WatchComponents; caches of what such objects carry compare it).
    uint64_t watchedComponentsVersion() const { return componentsVersion_; }

    // Set by the app when the player or the system asks to quit.
    bool insideFrame() const { return insideFrame_; }
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

private:
    friend class SceneManager;
    struct RoutineEntry;
    void Activate(GameObject& go, bool active);
    void TurnOn(Component& c);
    void TurnOff(Component& c);
    void RunPendingStarts();
    // An object of a scene that an asynchronous load is still building: it waits for the last stage.
    bool HeldByLoad(const GameObject& go) const;
    void ResumeRoutines(WaitKind phase);
    void ProcessDestroys(bool all);
    void DestroyTree(GameObject& go);
    void RemoveObject(GameObject* go);
    void CompactObjects();
    void StopRoutinesOf(const Component* c);
    void UnloadSceneObjects();
    GameObject* CopyTree(const GameObject& src, Transform* parent, ObjectMap& map,
                         std::vector<std::pair<const Component*, Component*>>& comps);
    void CompactUpdateList();
    // One pass of a per-step callback over the components that are on, in turn-on order.
    enum class Pass { Fixed = 0, Update = 1, Late = 2 };
    void RunPass(Pass pass);

    EngineConfig config_;
    Time time_;
    SceneManager scenes_;
    Resources resources_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::unordered_map<const GameObject*, size_t> objectIndex_;
    std::vector<Component*> updateList_;  // the components that are on, in turn-on order; holes where one went off
    size_t updateHoles_ = 0;
    uint64_t componentsVersion_ = 0;
    std::vector<uint32_t> compactScratch_;
    // Per pass: the slots of updateList_ whose component may want the callback (idle ones left out).
    struct CallList {
        std::vector<uint32_t> slots;
        size_t covered = 0;  // updateList_ slots below this have been looked at
    };
    CallList callLists_[3];
    bool objectHoles_ = false;  // objects_ has empty slots left by RemoveObject
    std::vector<Ref<Component>> pendingStart_;
    struct DelayedDestroy {
        Ref<GameObject> go;
        Ref<Component> comp;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    uint64_t nextRoutineId_ = 1;
    std::vector<std::shared_ptr<Subsystem>> subsystems_;
    std::unordered_map<std::type_index, Subsystem*> subsystemsByType_;
    double fixedAccumulator_ = 0;
    std::mt19937 rng_;
    bool quitRequested_ = false;
    bool insideFrame_ = false;
    Engine* previous_ = nullptr;
};

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    for (auto& go : objects_) {
        if (!go || go->isTemplate()) continue;
        if (!includeInactive && !go->activeInHierarchy()) continue;
        for (auto& c : go->components()) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                if (!includeInactive && !c->enabled()) continue;
                return t;
            }
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (auto& go : objects_) {
        if (!go || go->isTemplate()) continue;
        if (!includeInactive && !go->activeInHierarchy()) continue;
        for (auto& c : go->components())
            if (auto* t = dynamic_cast<T*>(c.get())) {
                if (!includeInactive && !c->enabled()) continue;
                out.push_back(t);
            }
    }
    return out;
}

}  // namespace engine
