/*
 * Connects an object's mesh and materials to the render world: enabling registers the renderer,
 * disabling removes it. Materials start out shared; material() and materials() swap in private
 * clones, and instanced_ records which slots hold one. Bounds and visibility are worked out when
 * asked for, with the mesh found through a cached MeshFilter.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Engine.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/TextMesh.h"

namespace engine::render {

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty()) sharedMaterials.resize(1);
    sharedMaterials[0] = std::move(m);
    // The new material is shared again, so the next material() call must clone it rather than edit
    // it for everyone.
    if (!instanced_.empty()) instanced_[0] = false;
}

std::shared_ptr<Material> MeshRenderer::material() {
    if (sharedMaterials.empty() || !sharedMaterials[0]) return nullptr;
    instanced_.resize(sharedMaterials.size(), false);
    if (!instanced_[0]) {
        // The clone replaces the shared pointer in the slot, so later reads of sharedMaterials see
        // the private copy.
        sharedMaterials[0] = sharedMaterials[0]->Clone();
        instanced_[0] = true;
    }
    return sharedMaterials[0];
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    instanced_.resize(sharedMaterials.size(), false);
    for (size_t i = 0; i < sharedMaterials.size(); ++i) {
        // Empty slots stay unflagged, so a material put there later is still cloned.
        if (!instanced_[i] && sharedMaterials[i]) {
            sharedMaterials[i] = sharedMaterials[i]->Clone();
            instanced_[i] = true;
        }
    }
    return sharedMaterials;
}

MeshFilter* MeshRenderer::filter() const {
    if (MeshFilter* f = filter_.get()) return f;
    // A missing filter is looked up again on each call, so one added later is found.
    MeshFilter* f = gameObject().GetComponent<MeshFilter>();
    filter_ = f;
    return f;
}

bool MeshRenderer::isVisible() const {
    if (visibilityOnDemand_ && registryIndex_ >= 0)
        if (RenderSystem* r = RenderWorld::Of(engine()).renderer) return r->SeenNow(*this);
    return visible_;
}

bool MeshRenderer::OnlyMeshComponents() const {
    const auto& comps = gameObject().components();
    // The answer is cached against the component count and worked out again when that count
    // changes.
    if (comps.size() != checkedComponents_) {
        checkedComponents_ = comps.size();
        onlyMesh_ = true;
        for (const auto& c : comps)
            if (!dynamic_cast<const MeshRenderer*>(c.get()) && !dynamic_cast<const MeshFilter*>(c.get()) &&
                !dynamic_cast<const TextMesh*>(c.get()))
                onlyMesh_ = false;
    }
    return onlyMesh_;
}

bool MeshRenderer::WorldBounds(Vector3& outMin, Vector3& outMax) const {
    MeshFilter* f = filter();
    if (!f || !f->sharedMesh || f->sharedMesh->positions.empty()) return false;
    Mesh& m = *f->sharedMesh;
    // Touch() makes the bounds stale; the refresh is stored in the shared mesh, so other renderers
    // of it need not repeat it.
    if (m.boundsVersion != m.version) m.RecalculateBounds();
    const Matrix4 w = transform().localToWorldMatrix();
    const Vector3 c = (m.boundsMin + m.boundsMax) * 0.5f, e = (m.boundsMax - m.boundsMin) * 0.5f;
    const Vector3 wc = Vector3(w * Vector4(c, 1.f));
    Vector3 we(0.f);
    // Absolute matrix columns scaled by the half extents give the half size of the axis-aligned
    // box around the transformed one. Half extents (1, 2, 3) turned 90 degrees about z become (2,
    // 1, 3). Without abs, rotation or negative scale could shrink the box.
    for (int i = 0; i < 3; ++i) we += glm::abs(Vector3(w[i])) * e[i];
    outMin = wc - we;
    outMax = wc + we;
    return true;
}

void MeshRenderer::OnEnable() {
    gameObject().WatchComponents();  // whether anything on the object could hear visibility callbacks
    RenderWorld::Of(engine()).Add(this);
}

void MeshRenderer::OnDisable() {
    RenderWorld::Of(engine()).Remove(this);
    // Clearing the on-demand flag as well makes isVisible() return the stored false instead of
    // asking the renderer.
    visible_ = visibleThisFrame_ = visibilityOnDemand_ = false;
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
    t.Property<std::vector<std::shared_ptr<Material>>>(
         "materials", [](const MeshRenderer& r) { return r.sharedMaterials; },
         [](MeshRenderer& r, const std::vector<std::shared_ptr<Material>>& v) {
             r.sharedMaterials = v;
             // An empty list means no slot is instanced, so materials set from a scene are cloned
             // before private edits.
             r.instanced_.clear();
         })
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("receiveShadows", &MeshRenderer::receiveShadows);
}

}  // namespace engine::render
