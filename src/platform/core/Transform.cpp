/*
 * Keeps a tree of transforms in which local position, rotation and scale are the source, and the
 * world matrix and rotation are caches rebuilt on demand. Setters convert world values into the
 * parent's space, store them locally and call Moved. MarkSubtree flags stale caches downwards, and
 * UpdateWorld refreshes one by asking its parent first. SetParent keeps parent_ and children_ in
 * step, which the tree walks rely on.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace engine {

// The token belongs to the owning game object; `t` must not be null.
std::shared_ptr<LifeToken> TransformLife(const Transform* t) { return t->gameObject().lifeToken(); }

Matrix4 Transform::localMatrix() const {
    // Translation x rotation x scale, written out: the rotation's columns scaled, the position
    // last (what the three matrix products give, without the products).
    Matrix4 m = glm::mat4_cast(localRotation_);
    // Only the three axis columns are scaled, so the position is not: with no rotation, scale 2
    // and position (5, 0, 0), the point (1, 0, 0) lands at (7, 0, 0).
    m[0] *= localScale_.x;
    m[1] *= localScale_.y;
    m[2] *= localScale_.z;
    m[3] = Vector4(localPosition_, 1.f);
    return m;
}

void Transform::MarkSubtree() {
    // Marked transforms have marked subtrees (a clean transform has clean parents), so the walk
    // stops at the first one already marked.
    dirty_ = true;
    // A child that is already dirty is skipped, so its version_ does not rise again until it has
    // been refreshed and marked anew.
    ++version_;
    for (Transform* c : children_)
        if (!c->dirty_) c->MarkSubtree();
}

// Asking the parent for its world values refreshes it first, so a transform becomes clean only
// under clean parents, the rule MarkSubtree depends on. Rotation is cached apart from the matrix,
// whose columns also carry scale.
void Transform::UpdateWorld() const {
    const Matrix4 local = localMatrix();
    if (parent_) {
        world_ = parent_->localToWorldMatrix() * local;
        worldRotation_ = parent_->rotation() * localRotation_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

// For a root, local and world are the same, so the cache is not touched.
Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    return Vector3(localToWorldMatrix()[3]);
}

Quaternion Transform::rotation() const {
    if (!parent_) return localRotation_;
    if (dirty_) UpdateWorld();
    return worldRotation_;
}

// Multiplies the scales axis by axis up the tree and ignores rotations: 2 under a parent of 3
// gives 6. Under rotated parents with uneven scale it is therefore an approximation.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

// Under an unrotated parent at (10, 0, 0) with scale 2, the world point (14, 0, 0) is stored as
// local (2, 0, 0).
void Transform::SetPosition(const Vector3& p) {
    if (!parent_)
        localPosition_ = p;
    else
        localPosition_ = Vector3(glm::inverse(parent_->localToWorldMatrix()) * Vector4(p, 1.f));
    Moved();
}

// Normalizing keeps rounding errors from building up over repeated calls.
void Transform::SetRotation(const Quaternion& q) {
    if (!parent_)
        localRotation_ = glm::normalize(q);
    else
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    Moved();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1.f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1.f));
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& up) {
    const Vector3 dir = worldTarget - position();
    // A target practically at the own position gives no direction, so the rotation is kept.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(LookRotation(dir, up));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Refuse cycles: an object cannot become a child of its own descendant.
    for (Transform* p = newParent; p; p = p->parent_)
        if (p == this) return;
    // World values and the active state must be read before the links change, as they depend on
    // the old parents.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    const bool wasActive = owner_->activeInHierarchy();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    // Needed before the world values are restored, and the only update when they are not: the
    // local values then stay and the object moves with its new parent.
    Moved();
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1.f);
        // Divides out the new parents' scale: world 6 under 3 gives local 2. On an axis where
        // theirs is zero, the world value is taken as it is, which avoids dividing by zero.
        localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                              ps.z != 0 ? ws.z / ps.z : ws.z);
        Moved();
    }
    // Comes last, when the tree is final, and passes the active state from before the move.
    owner_->ParentChanged(wasActive);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// `index` counts positions with this transform already taken out. Moving A of A, B, C to 2 gives
// B, C, A, and 9 is clamped to the same place. A root is left alone.
void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

// Follows child names separated by "/". An empty path returns this transform, and a trailing slash
// is ignored. The first child with a matching name is taken without going back, so a path that
// exists only under a later child of the same name is not found.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace engine
