#include "platform/render/RenderSystem.h"

#include <algorithm>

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

void RenderSystem::SetSize(int width, int height) {
    options_.width = std::clamp(width, 16, 8192);
    options_.height = std::clamp(height, 16, 8192);
    world_.screenWidth = options_.width;
    world_.screenHeight = options_.height;
}

void RenderSystem::CollectItems() {
    items_.clear();
    for (MeshRenderer* r : world_.renderers()) {
        r->visibleThisFrame_ = false;
        MeshFilter* f = r->filter();
        if (!f || !f->sharedMesh || f->sharedMesh->positions.empty()) continue;
        Item it;
        it.renderer = r;
        it.mesh = f->sharedMesh.get();
        Mesh& m = *it.mesh;
        if (m.boundsVersion != m.version) m.RecalculateBounds();
        const Transform& t = r->transform();
        it.model = t.localToWorldMatrix();
        // Bounds of what has not moved (same pose, same mesh contents) are kept from the frame before.
        if (r->boundsPose_ != t.worldVersion() || r->boundsMesh_ != &m || r->boundsMeshVersion_ != m.version) {
            const Vector3 c = (m.boundsMin + m.boundsMax) * 0.5f, e = (m.boundsMax - m.boundsMin) * 0.5f;
            const Vector3 wc = Vector3(it.model * Vector4(c, 1.f));
            Vector3 we(0.f);
            for (int i = 0; i < 3; ++i) we += glm::abs(Vector3(it.model[i])) * e[i];
            r->worldMin_ = wc - we;
            r->worldMax_ = wc + we;
            r->boundsPose_ = t.worldVersion();
            r->boundsMesh_ = &m;
            r->boundsMeshVersion_ = m.version;
        }
        it.boundsMin = r->worldMin_;
        it.boundsMax = r->worldMax_;
        it.layer = r->gameObject().layer();
        items_.push_back(it);
    }
}

void RenderSystem::Cull(const Camera& cam, const Matrix4& vp, std::vector<Visible>& out) {
    out.clear();
    // Frustum planes (Gribb-Hartmann), normals pointing inwards.
    Vector4 planes[6];
    const glm::mat4 m = glm::transpose(vp);
    planes[0] = m[3] + m[0];
    planes[1] = m[3] - m[0];
    planes[2] = m[3] + m[1];
    planes[3] = m[3] - m[1];
    planes[4] = m[3] + m[2];
    planes[5] = m[3] - m[2];
    const Vector3 eye = cam.transform().position();
    const auto& layerDist = cam.layerCullDistances();
    for (const Item& it : items_) {
        if (!(cam.cullingMask & (1 << (it.layer & 31)))) continue;
        bool inside = true;
        for (const Vector4& p : planes) {
            const Vector3 n(p);
            const Vector3 pv(n.x >= 0 ? it.boundsMax.x : it.boundsMin.x,
                             n.y >= 0 ? it.boundsMax.y : it.boundsMin.y,
                             n.z >= 0 ? it.boundsMax.z : it.boundsMin.z);
            if (glm::dot(n, pv) + p.w < 0) {
                inside = false;
                break;
            }
        }
        if (!inside) continue;
        const Vector3 closest = glm::clamp(eye, it.boundsMin, it.boundsMax);
        const float dist = glm::length(closest - eye);
        const float limit = layerDist[static_cast<size_t>(it.layer & 31)];
        if (limit > 0 && dist > limit) continue;
        it.renderer->visibleThisFrame_ = true;
        out.push_back({&it, glm::length((it.boundsMin + it.boundsMax) * 0.5f - eye)});
    }
}

void RenderSystem::FireVisibility() {
    std::vector<std::pair<Ref<MeshRenderer>, bool>> changed;
    for (MeshRenderer* r : world_.renderers())
        if (r->visibleThisFrame_ != r->visible_) {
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
    CollectItems();
    std::vector<Camera*> cams = world_.cameras();
    std::stable_sort(cams.begin(), cams.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    stats_.cameras = static_cast<int>(cams.size());
    RenderFrame(cams);
    ++frames_;
    FireVisibility();
}

}  // namespace engine::render
