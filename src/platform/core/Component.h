#pragma once
// Components attach to one GameObject; the engine calls them at fixed moments (see Engine.h for the
// frame order). A component is "on" while it is enabled and its object is active in the hierarchy.

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Engine;
class Collider;      // provided by the physics package
struct Collision;    // provided by the physics package
struct TypeInfo;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;

    // The enabled flag. Components that have no use for it simply stay enabled.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const { return on_; }

    // Lifecycle callbacks. The per-step ones do nothing here and tell the engine so: once it has
    // called one of them that a component does not override, it stops calling it.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { idleCallbacks_ |= kIdleFixedUpdate; }
    virtual void Update() { idleCallbacks_ |= kIdleUpdate; }
    virtual void LateUpdate() { idleCallbacks_ |= kIdleLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics callbacks, right after each physics step.
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}

    // Visibility to any camera (renderer, or a frustum test when headless).
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}

    // Named messages (GameObject::SendMessage). The argument is empty when the sender gave none.
    using MessageHandler = std::function<void(const std::any& argument)>;
    void RegisterMessage(std::string name, MessageHandler handler);
    bool HandleMessage(std::string_view name, const std::any& argument);

    // Convenience lookups on the owning object.
    template <class T> T* GetComponent() const;

    const TypeInfo* type() const;

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool on_ = false;
    bool destroyPending_ = false;
    bool startQueued_ = false;
    bool destroyCalled_ = false;
    int updateSlot_ = -1;
    static constexpr uint8_t kIdleFixedUpdate = 1, kIdleUpdate = 2, kIdleLateUpdate = 4;
    uint8_t idleCallbacks_ = 0;    // the per-step callbacks this component does not override
    std::vector<std::pair<std::string, MessageHandler>> messages_;
};

// Base of game scripts: adds frame-stepped routines.
class Behaviour : public Component {
public:
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
};

}  // namespace engine

#include "platform/core/GameObject.h"

template <class T>
T* engine::Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
