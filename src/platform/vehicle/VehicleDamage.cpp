/*
 * Dents a car's body meshes where it hits something, and can put them back into shape. An impact
 * event from the car's controller leads to Deform, which moves the vertices near the hit and
 * recomputes the normals around them. Changes to the mesh lists take effect when SetDeformation
 * turns them into targets_, the shared record of each mesh's undamaged shape. That shape is stored
 * at the first dent, after the mesh has been copied and refined. Restoring and measuring rely on
 * it and skip a mesh whose vertex count differs.
 */
#include "platform/vehicle/VehicleDamage.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/vehicle/VehicleController.h"

namespace engine {

namespace {

// Splits every edge longer than `maxEdge` at its middle, level by level, until none is longer or
// the mesh reaches `maxVertices`. Whether an edge splits depends only on its two end points, so a
// seam between duplicated vertices splits the same way on both sides and no crack can open when
// the vertices move. The surface stays where it was: a dent can then bend a panel between the
// corners that a low-poly body has.
void Refine(render::Mesh& m, float maxEdge, size_t maxVertices) {
    if (maxEdge <= 0 || m.indices.size() < 3) return;
    const float maxSq = maxEdge * maxEdge;
    // Compared before any vertex is added: an attribute that is not stored per vertex is left
    // alone instead of being extended out of step with the positions.
    const bool normals = m.normals.size() == m.positions.size();
    const bool uvs = m.uvs.size() == m.positions.size();
    const bool colors = m.colors.size() == m.positions.size();
    std::vector<render::Mesh::SubMesh> ranges = m.subMeshes;
    if (ranges.empty()) ranges.push_back({0, static_cast<uint32_t>(m.indices.size())});
    // The middles made in a level, by edge (its two vertex indices, lower first).
    std::unordered_map<uint64_t, uint32_t> middles;
    // Each level halves the long edges, so with maxEdge 0.1 an edge of 1 goes through 0.5, 0.25
    // and 0.125 to 0.0625 in four levels. The cap of eight bounds the work.
    for (int level = 0; level < 8; ++level) {
        middles.clear();
        middles.reserve(m.indices.size());
        // Returns the index of the vertex in the middle of the edge, or -1 if the edge stays
        // whole; the signed 64-bit result leaves room for -1 beside every 32-bit index.
        auto middle = [&](uint32_t a, uint32_t b) -> int64_t {
            if (glm::distance2(m.positions[a], m.positions[b]) <= maxSq) return -1;
            const auto [lo, hi] = std::minmax(a, b);
            // Ordering the two indices gives 3-7 and 7-3 the same key, so the triangles on both
            // sides of an edge share one new vertex.
            const uint64_t key = (static_cast<uint64_t>(lo) << 32) | hi;
            auto it = middles.find(key);
            if (it != middles.end()) return it->second;
            // Tested after the lookup, so an edge that one triangle has already split is still
            // split for its neighbour once the limit is reached.
            if (m.positions.size() >= maxVertices) return -1;
            const uint32_t i = static_cast<uint32_t>(m.positions.size());
            m.positions.push_back((m.positions[a] + m.positions[b]) * 0.5f);
            if (normals) {
                const Vector3 n = m.normals[a] + m.normals[b];
                const float len = glm::length(n);
                // Opposite normals cancel to almost nothing and cannot be normalised, so the first
                // end's normal is used.
                m.normals.push_back(len > 1e-6f ? n / len : m.normals[a]);
            }
            if (uvs) m.uvs.push_back((m.uvs[a] + m.uvs[b]) * 0.5f);
            if (colors) m.colors.push_back((m.colors[a] + m.colors[b]) * 0.5f);
            middles.emplace(key, i);
            return i;
        };
        std::vector<uint32_t> out;
        out.reserve(m.indices.size() * 2);
        std::vector<render::Mesh::SubMesh> outRanges;
        bool split = false;
        for (const auto& r : ranges) {
            const uint32_t first = static_cast<uint32_t>(out.size());
            const uint32_t end = std::min<uint32_t>(r.firstIndex + r.indexCount, static_cast<uint32_t>(m.indices.size()));
            for (uint32_t i = r.firstIndex; i + 2 < end; i += 3) {
                uint32_t v[3] = {m.indices[i], m.indices[i + 1], m.indices[i + 2]};
                if (v[0] >= m.positions.size() || v[1] >= m.positions.size() || v[2] >= m.positions.size()) continue;
                // mid[i] belongs to the edge from v[i] to v[i + 1], wrapping round; the cases
                // below depend on this order.
                int64_t mid[3] = {middle(v[0], v[1]), middle(v[1], v[2]), middle(v[2], v[0])};
                const int count = (mid[0] >= 0) + (mid[1] >= 0) + (mid[2] >= 0);
                auto tri = [&](int64_t a, int64_t b, int64_t c) {
                    out.push_back(static_cast<uint32_t>(a));
                    out.push_back(static_cast<uint32_t>(b));
                    out.push_back(static_cast<uint32_t>(c));
                };
                if (count == 0) {
                    tri(v[0], v[1], v[2]);
                    continue;
                }
                split = true;
                if (count == 3) {
                    // Three corner triangles and one in the centre, all wound the same way as the
                    // original so that they keep facing the same side.
                    tri(v[0], mid[0], mid[2]);
                    tri(mid[0], v[1], mid[1]);
                    tri(mid[2], mid[1], v[2]);
                    tri(mid[0], mid[1], mid[2]);
                    continue;
                }
                // Turn the triangle so that edge 0 (v0-v1) is split and, with two splits, edge 1 too.
                int k = 0;
                // With mid[0] and mid[2] set, k becomes 2, since edge 2 is followed by edge 0; a,
                // b, c are then v[2], v[0], v[1]. Both loops end because one or two edges are
                // split here.
                if (count == 1) {
                    while (mid[k] < 0) ++k;
                } else {
                    while (!(mid[k] >= 0 && mid[(k + 1) % 3] >= 0)) ++k;
                }
                const int64_t a = v[k], b = v[(k + 1) % 3], c = v[(k + 2) % 3];
                const int64_t ab = mid[k], bc = mid[(k + 1) % 3];
                if (count == 1) {
                    tri(a, ab, c);
                    tri(ab, b, c);
                } else {
                    // Cuts off corner b and divides the remaining quad a, ab, bc, c along the line
                    // from a to bc.
                    tri(a, ab, bc);
                    tri(ab, b, bc);
                    tri(a, bc, c);
                }
            }
            // Splitting changes the index counts, so each range is rebuilt. It is added even when
            // empty, which keeps the submeshes in their order.
            outRanges.push_back({first, static_cast<uint32_t>(out.size()) - first});
        }
        m.indices = std::move(out);
        ranges = std::move(outRanges);
        if (!split) break;
    }
    // A mesh without submeshes was handled as one made-up range, which is not written back.
    if (!m.subMeshes.empty()) m.subMeshes = ranges;
    m.RecalculateBounds();
    m.Touch();
}

// New normals where the surface moved: every vertex of a triangle that has a moved vertex gets the
// normal of the triangles around it; the rest keep theirs (hard edges and smooth seams stay).
void RecalculateNormalsNear(render::Mesh& m, const std::vector<bool>& moved) {
    std::vector<bool> affected(m.positions.size(), false);
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        if (a >= moved.size() || b >= moved.size() || c >= moved.size()) continue;
        if (moved[a] || moved[b] || moved[c]) affected[a] = affected[b] = affected[c] = true;
    }
    std::vector<Vector3> sum(m.positions.size(), Vector3(0.f));
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        if (a >= affected.size() || b >= affected.size() || c >= affected.size()) continue;
        // Triangles that did not move count too when they touch an affected vertex; otherwise the
        // normals at the rim of a dent would come from only some of their triangles.
        if (!affected[a] && !affected[b] && !affected[c]) continue;
        // Left unnormalised, the cross product is twice the triangle's area long, so larger
        // triangles weigh more in the sum.
        const Vector3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        sum[a] += n;
        sum[b] += n;
        sum[c] += n;
    }
    for (size_t i = 0; i < m.normals.size() && i < affected.size(); ++i) {
        if (!affected[i]) continue;
        const float len = glm::length(sum[i]);
        // Triangles squashed to nothing give no direction; the old normal stays and a division by
        // zero is avoided.
        if (len > 1e-12f) m.normals[i] = sum[i] / len;
    }
}

}  // namespace

void VehicleDamage::Awake() {
    RegisterMessage("SetDeformMeshesLength", [this](const std::any& arg) {
        // Announcing a length starts a new list. The number only reserves space, with negative
        // values taken as 0, and does not limit how many filters may follow.
        extra_.clear();
        if (const int* n = std::any_cast<int>(&arg)) extra_.reserve(static_cast<size_t>(std::max(0, *n)));
    });
    RegisterMessage("SetDeformMeshes", [this](const std::any& arg) {
        // any_cast matches the exact type, so the sender must pass a render::MeshFilter*; a
        // pointer to another type gets the warning. A null filter is ignored silently.
        if (auto* const* f = std::any_cast<render::MeshFilter*>(&arg)) {
            if (*f) extra_.emplace_back(*f);
        } else {
            Log::Warning("VehicleDamage on " + gameObject().name() +
                         ": SetDeformMeshes expects a mesh filter");
        }
    });
    RegisterMessage("ResetDeformMeshes", [this](const std::any&) { extra_.clear(); });
    RegisterMessage("SetDeformation", [this](const std::any&) { SetDeformation(); });
    RegisterMessage("RepairDamage", [this](const std::any&) { RepairDamage(); });
}

void VehicleDamage::Start() {
    if (meshes.empty() && deformAllMeshes)
        for (render::MeshFilter* f : gameObject().GetComponentsInChildren<render::MeshFilter>(true))
            meshes.emplace_back(f);
    SetDeformation();
}

void VehicleDamage::OnEnable() {
    controller_ = GetComponent<VehicleController>();
    if (controller_) {
        // The controller has its contact reports off by default, and the impact event subscribed
        // to below depends on them.
        controller_->processContacts = true;
        impactSub_ = controller_->onImpact.Subscribe([this] {
            if (controller_) Deform(controller_->localImpactPosition, controller_->localImpactVelocity);
        });
    }
}

void VehicleDamage::OnDisable() {
    // Stops further impacts from denting the car; existing dents stay.
    impactSub_.Reset();
}

void VehicleDamage::AddTarget(render::MeshFilter* f) {
    if (!f || !f->sharedMesh) return;
    // One target per filter: a second would record its own undamaged shape and apply each dent
    // twice.
    for (const Target& t : targets_)
        if (t.filter.get() == f) return;
    // The mesh stays shared with the other cars until its first dent.
    targets_.push_back({Ref<render::MeshFilter>(f), {}, {}, false});
}

void VehicleDamage::SetDeformation() {
    // Meshes that left the list get their shape back.
    std::vector<render::MeshFilter*> wanted;
    for (auto& r : meshes)
        if (r) wanted.push_back(r.get());
    for (auto& r : extra_)
        if (r) wanted.push_back(r.get());
    // Targets still wanted keep their dents and their recorded shape. erase returns the next
    // element, so only the kept branch advances the iterator.
    for (auto it = targets_.begin(); it != targets_.end();) {
        render::MeshFilter* f = it->filter.get();
        if (f && std::find(wanted.begin(), wanted.end(), f) != wanted.end()) {
            ++it;
            continue;
        }
        // A target that was never dented has an empty original, so the size test also keeps this
        // from overwriting a mesh still shared with other cars.
        if (f && f->sharedMesh && f->sharedMesh->positions.size() == it->original.size()) {
            f->sharedMesh->positions = it->original;
            f->sharedMesh->normals = it->originalNormals;
            f->sharedMesh->Touch();
        }
        it = targets_.erase(it);
    }
    for (render::MeshFilter* f : wanted) AddTarget(f);
}

std::vector<render::MeshFilter*> VehicleDamage::deformedMeshes() const {
    std::vector<render::MeshFilter*> out;
    for (const Target& t : targets_)
        if (render::MeshFilter* f = t.filter.get()) out.push_back(f);
    return out;
}

// The largest distance of a vertex from its undamaged place, in the mesh's own units; 0 for a
// filter that is not a target or has no dent yet.
float VehicleDamage::Displacement(const render::MeshFilter* f) const {
    float most = 0;
    for (const Target& t : targets_) {
        if (t.filter.get() != f || !f->sharedMesh || f->sharedMesh->positions.size() != t.original.size()) continue;
        for (size_t i = 0; i < t.original.size(); ++i)
            most = std::max(most, glm::distance(f->sharedMesh->positions[i], t.original[i]));
    }
    return most;
}

// The car keeps its refined copy and the recorded shape, so the next dent starts without another
// split. The target's moved value stays as well, which only makes the reach test in Deform less
// strict.
void VehicleDamage::RepairDamage() {
    for (Target& t : targets_) {
        render::MeshFilter* f = t.filter.get();
        if (!f || !f->sharedMesh || f->sharedMesh->positions.size() != t.original.size()) continue;
        f->sharedMesh->positions = t.original;
        f->sharedMesh->normals = t.originalNormals;
        f->sharedMesh->Touch();
    }
}

void VehicleDamage::Deform(const Vector3& localPoint, const Vector3& localVelocity) {
    if (!enableDamage) return;
    const float speed = glm::length(localVelocity);
    if (speed < minImpactSpeed || radius <= 0) return;
    ++impacts_;
    const Transform& car = transform();
    const Vector3 worldPoint = car.TransformPoint(localPoint);
    const Vector3 worldDir = car.TransformDirection(localVelocity / speed);
    // Only the speed above the threshold counts: with minImpactSpeed 2 and strength 0.02, a hit at
    // 12 gives a depth of 0.2.
    const float depth = (speed - minImpactSpeed) * strength;
    for (Target& t : targets_) {
        render::MeshFilter* f = t.filter.get();
        if (!f || !f->sharedMesh) continue;
        if (!t.ownCopy) {
            // The first dent: the car's own copy (other cars keep theirs), with enough vertices for
            // a panel to bend (the look stays the same).
            t.ownCopy = true;
            render::Mesh* own = f->mesh();
            Refine(*own, maxEdgeLength, kMaxRefinedVertices);
            // Recorded after Refine, so the vertex count matches the mesh that later dents and
            // repairs work on.
            t.original = own->positions;
            t.originalNormals = own->normals;
            t.originalMin = t.originalMax = t.original.empty() ? Vector3(0.f) : t.original.front();
            for (const Vector3& v : t.original) {
                t.originalMin = glm::min(t.originalMin, v);
                t.originalMax = glm::max(t.originalMax, v);
            }
        }
        // Read after the copy was made, so that the writes below go to the car's own mesh.
        render::Mesh& m = *f->sharedMesh;
        if (m.positions.size() != t.original.size()) continue;
        const Transform& mt = f->transform();
        const Vector3 p = mt.InverseTransformPoint(worldPoint);
        // Out of reach of every vertex (with a margin for rounding): nothing to move.
        const Vector3 grow(t.moved);
        // The clamp finds the point of the box nearest to the hit. Earlier dents may have pushed
        // vertices outside the original bounds, hence the growth: with a side ending at 1, moved
        // 0.1 and a hit at 1.5 straight out from it, the distance is 0.4.
        const float toBox = glm::distance(p, glm::clamp(p, t.originalMin - grow, t.originalMax + grow));
        if (toBox > radius * 1.001f + 1e-4f) continue;
        Vector3 dir = mt.InverseTransformDirection(worldDir);
        bool changed = false;
        std::vector<bool> moved(m.positions.size(), false);
        for (size_t i = 0; i < m.positions.size(); ++i) {
            const float d = glm::distance(m.positions[i], p);
            if (d >= radius) continue;
            // Full depth at the hit, fading to nothing at the radius: at 0.125 with radius 0.5 the
            // share is 0.75, so a depth of 0.2 moves the vertex 0.15.
            const float falloff = 1.f - d / radius;
            Vector3 to = m.positions[i] + dir * (depth * falloff);
            const Vector3 offset = to - t.original[i];
            const float len = glm::length(offset);
            // The limit is measured from the undamaged place, so repeated hits add up only to
            // maxDisplacement. An offset of 0.4 with a limit of 0.3 is scaled by 0.75 and keeps
            // its direction.
            if (len > maxDisplacement) to = t.original[i] + offset * (maxDisplacement / len);
            t.moved = std::max(t.moved, glm::length(to - t.original[i]));
            m.positions[i] = to;
            moved[i] = true;
            changed = true;
        }
        if (changed) {
            if (m.normals.size() == m.positions.size()) RecalculateNormalsNear(m, moved);
            m.Touch();
        }
    }
}

// Lists the settings only; the targets with their recorded shapes and the filters received by
// message are not part of it.
void VehicleDamage::Reflect(TypeBuilder<VehicleDamage>& t) {
    t.Field("meshes", &VehicleDamage::meshes)
        .Field("deformAllMeshes", &VehicleDamage::deformAllMeshes)
        .Field("enableDamage", &VehicleDamage::enableDamage)
        .Field("minImpactSpeed", &VehicleDamage::minImpactSpeed)
        .Field("radius", &VehicleDamage::radius)
        .Field("strength", &VehicleDamage::strength)
        .Field("maxDisplacement", &VehicleDamage::maxDisplacement)
        .Field("maxEdgeLength", &VehicleDamage::maxEdgeLength);
}

}  // namespace engine
