#pragma once
// Position, rotation and scale of a GameObject, relative to its parent; ordered children.
// The world matrix and rotation are cached: made on first use after a change, and dropped when the
// transform or any of its parents moves (a change marks the subtree below once; a subtree already
// marked is not walked again, because a transform is only ever clean under clean parents).

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    // Other transforms hold this object's address in parent_ and children_, and a copy would carry
    // links that its parent does not list.
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Local (relative to the parent).
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p) {
        localPosition_ = p;
        Moved();
    }
    void SetLocalRotation(const Quaternion& q) {
        localRotation_ = glm::normalize(q);
        Moved();
    }
    void SetLocalScale(const Vector3& s) {
        localScale_ = s;
        Moved();
    }
    Vector3 localEulerAngles() const { return EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vector3& degrees) {
        localRotation_ = Euler(degrees);
        Moved();
    }

    // World.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Euler(degrees)); }

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

    Matrix4 localMatrix() const;
    const Matrix4& localToWorldMatrix() const {
        if (dirty_) UpdateWorld();
        return world_;
    }
    Matrix4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }

    void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }
    // Multiplying on the right turns about the object's own axes rather than the parent's.
    void Rotate(const Vector3& localEulerDegrees) { SetLocalRotation(localRotation_ * Euler(localEulerDegrees)); }
    void LookAt(const Vector3& worldTarget, const Vector3& up = Vector3(0, 1, 0));

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Keeps the world pose unless worldPositionStays is false (then the local pose is kept).
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    // An index out of range throws std::out_of_range.
    Transform* GetChild(size_t i) const { return children_.at(i); }
    // This is the live list: reparenting or reordering a child while iterating over it invalidates
    // the iterators.
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // Direct child by name, or a path "a/b/c".
    Transform* Find(std::string_view nameOrPath) const;
    Transform* root();
    bool IsChildOf(const Transform& other) const;

    // Counts the changes of the world pose (its own or a parent's): a reader that keeps something
    // made from the pose compares it with the count it saw.
    uint64_t worldVersion() const { return version_; }

private:
    friend class GameObject;
    friend class Engine;
    void Moved() {
        if (!dirty_) MarkSubtree();
    }
    void MarkSubtree();
    void UpdateWorld() const;
    GameObject* owner_;
    Vector3 localPosition_{0.f};
    Quaternion localRotation_{1.f, 0.f, 0.f, 0.f};
    Vector3 localScale_{1.f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Matrix4 world_{1.f};
    mutable Quaternion worldRotation_{1.f, 0.f, 0.f, 0.f};
    mutable bool dirty_ = true;
    uint64_t version_ = 1;
};

}  // namespace engine
