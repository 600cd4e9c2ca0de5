/*
 * Runs the frame work that renderers share: it gathers drawable meshes with their world bounds,
 * culls them for cameras and reports changes in visibility. OnRender drives it: CollectItems fills
 * items_, the subclass's RenderFrame calls Cull with a camera's matrix, and FireVisibility then
 * compares this frame's marks with the last ones. Cull also keeps its planes in views_, so SeenNow
 * can later answer for renderers left out of the frame. Install chooses the renderer, and the
 * constructor publishes it and the screen size in the RenderWorld.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderer.h"

namespace engine::render {

RenderSystem::RenderSystem(Engine& engine, const RendererOptions& options)
    : engine_(engine), world_(RenderWorld::Of(engine)), options_(options) {
    options_.width = std::clamp(options_.width, 16, 8192);
    options_.height = std::clamp(options_.height, 16, 8192);
    world_.screenWidth = options_.width;
    world_.screenHeight = options_.height;
    world_.renderer = this;
}

RenderSystem::~RenderSystem() {
    // A newer renderer may already have taken the slot, so only the current one clears it.
    if (world_.renderer == this) world_.renderer = nullptr;
}

RenderSystem* RenderSystem::Install(Engine& engine, const RendererOptions& options) {
    std::shared_ptr<RenderSystem> r;
    if (options.mode != RendererOptions::Mode::Null) {
        std::string error;
        r = GLRenderer::Create(engine, options, error);
        if (!r) Log::Warning("Renderer: " + error + "; using the null renderer");
    }
    if (!r) r = std::make_shared<NullRenderer>(engine, options);
    RenderSystem* raw = r.get();
    engine.RegisterSubsystem<RenderSystem>(std::move(r));
    return raw;
}

RenderQuality RenderSystem::quality() const {
    RenderQuality q = RenderQuality::ForLevel(options_.qualityLevel >= 0 ? options_.qualityLevel
                                                                       : QualitySettings::GetQualityLevel());
    if (options_.shadowMapSize > 0) q.shadowMapSize = options_.shadowMapSize;
    if (options_.shadowDistance > 0) q.shadowDistance = options_.shadowDistance;
    if (options_.renderScale > 0) q.renderScale = options_.renderScale;
    q.shadowMapSize = std::clamp(q.shadowMapSize, 256, 8192);
    // An infinite override passes the > 0 test above and becomes 1 here; 0.1 becomes 0.25.
    q.renderScale = std::isfinite(q.renderScale) ? std::clamp(q.renderScale, 0.25f, 1.f) : 1.f;
    return q;
}

void RenderSystem::SetSize(int width, int height) {
    options_.width = std::clamp(width, 16, 8192);
    options_.height = std::clamp(height, 16, 8192);
    world_.screenWidth = options_.width;
    world_.screenHeight = options_.height;
}

namespace {

// The renderer's world bounds, made again only when its pose or its mesh changed.
void UpdateWorldBounds(MeshRenderer& r, Mesh& m, const Transform& t) {
    if (m.boundsVersion != m.version) m.RecalculateBounds();
    // The pointer is compared as well, since two meshes can carry the same version number.
    if (r.boundsPose_ == t.worldVersion() && r.boundsMesh_ == &m && r.boundsMeshVersion_ == m.version) return;
    const Matrix4& model = t.localToWorldMatrix();
    const Vector3 c = (m.boundsMin + m.boundsMax) * 0.5f, e = (m.boundsMax - m.boundsMin) * 0.5f;
    const Vector3 wc = Vector3(model * Vector4(c, 1.f));
    Vector3 we(0.f);
    // Absolute axes give the half size of the upright box around the turned one: half sizes (2, 1,
    // 1) turned 90 degrees about y become (1, 1, 2).
    for (int i = 0; i < 3; ++i) we += glm::abs(Vector3(model[i])) * e[i];
    r.worldMin_ = wc - we;
    r.worldMax_ = wc + we;
    r.boundsPose_ = t.worldVersion();
    r.boundsMesh_ = &m;
    r.boundsMeshVersion_ = m.version;
}

}  // namespace

const std::vector<MeshRenderer*>& RenderSystem::CulledEachFrame() {
    if (!CullsOnDemand()) return world_.renderers();
    // Which renderers somebody listens to changes only with the renderers or their objects'
    // components; the rest are not looked at in a frame.
    const uint64_t renderers = world_.renderersVersion(), components = engine_.watchedComponentsVersion();
    if (listenersValid_ && listenersFor_[0] == renderers && listenersFor_[1] == components) return listeners_;
    listeners_.clear();
    for (MeshRenderer* r : world_.renderers()) {
        r->visibilityOnDemand_ = r->OnlyMeshComponents();
        if (!r->visibilityOnDemand_) listeners_.push_back(r);
    }
    listenersFor_[0] = renderers;
    listenersFor_[1] = components;
    listenersValid_ = true;
    return listeners_;
}

void RenderSystem::CollectItems() {
    items_.clear();
    for (MeshRenderer* r : CulledEachFrame()) {
        // Cleared before the mesh checks, so a renderer that lost its mesh turns invisible in
        // FireVisibility.
        r->visibleThisFrame_ = false;
        // Takes back the mark an on-demand renderer may have left, so FireVisibility does not skip
        // this one.
        r->visibilityOnDemand_ = false;
        MeshFilter* f = r->filter();
        if (!f || !f->sharedMesh || f->sharedMesh->positions.empty()) continue;
        Item it;
        it.renderer = r;
        it.mesh = f->sharedMesh.get();
        const Transform& t = r->transform();
        UpdateWorldBounds(*r, *it.mesh, t);
        it.model = t.localToWorldMatrix();
        it.boundsMin = r->worldMin_;
        it.boundsMax = r->worldMax_;
        it.layer = r->gameObject().layer();
        items_.push_back(it);
    }
}

bool RenderSystem::InView(const View& view, const Vector3& bmin, const Vector3& bmax, int layer) {
    if (!(view.cullingMask & (1 << (layer & 31)))) return false;
    for (const Vector4& p : view.planes) {
        const Vector3 n(p);
        // The box corner furthest along the inward normal: if even that lies behind the plane, the
        // whole box is out. With n = (1, 0, 0), w = -5 and a box from x = 2 to 4 it gives 4 - 5 =
        // -1. A box near a frustum corner can pass though it is out of view.
        const Vector3 pv(n.x >= 0 ? bmax.x : bmin.x, n.y >= 0 ? bmax.y : bmin.y, n.z >= 0 ? bmax.z : bmin.z);
        if (glm::dot(n, pv) + p.w < 0) return false;
    }
    // Measured to the nearest point of the box, 0 with the eye inside: a box from 10 to 20 ahead
    // passes a limit of 15. A limit of 0 means none.
    const float limit = view.layerDistances[static_cast<size_t>(layer & 31)];
    return !(limit > 0 && glm::length(glm::clamp(view.eye, bmin, bmax) - view.eye) > limit);
}

void RenderSystem::Cull(const Camera& cam, const Matrix4& vp, std::vector<Visible>& out) {
    out.clear();
    // Frustum planes (Gribb-Hartmann), normals pointing inwards.
    View view;
    // glm stores columns, so the transpose makes m[i] row i of vp. The planes stay unnormalised,
    // which is enough because InView tests only the sign.
    const glm::mat4 m = glm::transpose(vp);
    view.planes[0] = m[3] + m[0];
    view.planes[1] = m[3] - m[0];
    view.planes[2] = m[3] + m[1];
    view.planes[3] = m[3] - m[1];
    view.planes[4] = m[3] + m[2];
    view.planes[5] = m[3] - m[2];
    view.eye = cam.transform().position();
    view.cullingMask = cam.cullingMask;
    view.layerDistances = cam.layerCullDistances();
    // Missing layers get 0, no limit, and InView can index all 32.
    view.layerDistances.resize(32, 0.f);
    for (const Item& it : items_) {
        if (!InView(view, it.boundsMin, it.boundsMax, it.layer)) continue;
        it.renderer->visibleThisFrame_ = true;
        // Points into items_, so the entry holds only until CollectItems runs again.
        out.push_back({&it, glm::length((it.boundsMin + it.boundsMax) * 0.5f - view.eye)});
    }
    views_.push_back(std::move(view));
}

// Tests the current pose and mesh against the last frame's views, and so gives false before any
// camera was culled. The const_cast is there for the bounds cached on the renderer.
bool RenderSystem::SeenNow(const MeshRenderer& renderer) {
    auto& r = const_cast<MeshRenderer&>(renderer);
    MeshFilter* f = r.filter();
    if (!f || !f->sharedMesh || f->sharedMesh->positions.empty()) return false;
    UpdateWorldBounds(r, *f->sharedMesh, r.transform());
    const int layer = r.gameObject().layer();
    for (const View& v : views_)
        if (InView(v, r.worldMin_, r.worldMax_, layer)) return true;
    return false;
}

void RenderSystem::FireVisibility() {
    // Changes are gathered first and held by Ref, because a callback may destroy objects or alter
    // the renderer list.
    std::vector<std::pair<Ref<MeshRenderer>, bool>> changed;
    for (MeshRenderer* r : CulledEachFrame())
        if (!r->visibilityOnDemand_ && r->visibleThisFrame_ != r->visible_) {
            r->visible_ = r->visibleThisFrame_;
            changed.emplace_back(r, r->visible_);
        }
    for (auto& [ref, nowVisible] : changed) {
        MeshRenderer* r = ref.get();
        if (!r) continue;
        std::vector<Ref<Component>> comps;
        for (auto& c : r->gameObject().components()) comps.emplace_back(c.get());
        for (auto& c : comps) {
            if (!c) continue;
            if (nowVisible)
                c->OnBecameVisible();
            else
                c->OnBecameInvisible();
        }
    }
}

void RenderSystem::OnRender() {
    stats_ = {};
    views_.clear();
    CollectItems();
    // Sorted in a copy, leaving the registry's order alone; cameras of equal depth keep that
    // order.
    std::vector<Camera*> cams = world_.cameras();
    std::stable_sort(cams.begin(), cams.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    stats_.cameras = static_cast<int>(cams.size());
    RenderFrame(cams);
    ++frames_;
    FireVisibility();
}

}  // namespace engine::render
