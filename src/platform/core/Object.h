#pragma once
// Base of everything the engine owns (objects and components) and the safe reference to it.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Shared by an object and every Ref to it; `alive` turns false when the object is really destroyed.
struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t instanceId() const { return id_; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }
    bool alive() const { return life_->alive; }

protected:
    void MarkDead() { life_->alive = false; }

private:
    uint64_t id_;
    std::shared_ptr<LifeToken> life_;
};

// A reference that reads as none once its target is destroyed; never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        reset(other.get());
    }

    Ref& operator=(T* target) {
        reset(target);
        return *this;
    }

    void reset(T* target = nullptr) {
        ptr_ = target;
        life_ = target ? LifeOf(target) : nullptr;
    }

    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    // The address last assigned, even if the target is gone (for identity checks and remapping only).
    T* raw() const { return ptr_; }

    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    template <class U>
    static std::shared_ptr<LifeToken> LifeOf(U* target);

    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

class Transform;
std::shared_ptr<LifeToken> TransformLife(const Transform* t);

template <class T>
template <class U>
std::shared_ptr<LifeToken> Ref<T>::LifeOf(U* target) {
    if constexpr (std::is_base_of_v<Object, U>) {
        return target->lifeToken();
    } else {
        return TransformLife(target);
    }
}

}  // namespace engine
