/*
 * Pairs each deformable mesh with a copy of its vertex positions taken when it joined the list,
 * and moves the live vertices on impacts. Start and the "SetDeformation" message rebuild that list
 * from `meshes` and the extra meshes; editing either one alone changes nothing until then. Impacts
 * arrive through the controller's onImpact event between OnEnable and OnDisable. The saved
 * positions are the reference for the displacement limit and for repairs, and are used only while
 * their count still matches the mesh.
 */
#include "platform/vehicle/VehicleDamage.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/vehicle/VehicleController.h"

namespace engine {

void VehicleDamage::Awake() {
    // The count only reserves room and a negative one becomes 0; the old extras are dropped even
    // when the argument is not an int.
    RegisterMessage("SetDeformMeshesLength", [this](const std::any& arg) {
        extra_.clear();
        if (const int* n = std::any_cast<int>(&arg)) extra_.reserve(static_cast<size_t>(std::max(0, *n)));
    });
    // The any_cast needs exactly a `render::MeshFilter*`; another type ends in the warning, while
    // a null pointer of the right type is skipped silently.
    RegisterMessage("SetDeformMeshes", [this](const std::any& arg) {
        if (auto* const* f = std::any_cast<render::MeshFilter*>(&arg)) {
            if (*f) extra_.emplace_back(*f);
        } else {
            Log::Warning("VehicleDamage on " + gameObject().name() +
                         ": SetDeformMeshes expects a mesh filter");
        }
    });
    RegisterMessage("ResetDeformMeshes", [this](const std::any&) { extra_.clear(); });
    RegisterMessage("SetDeformation", [this](const std::any&) { SetDeformation(); });
}

void VehicleDamage::Start() {
    if (meshes.empty())
        for (render::MeshFilter* f : gameObject().GetComponentsInChildren<render::MeshFilter>(true))
            meshes.emplace_back(f);
    SetDeformation();
}

void VehicleDamage::OnEnable() {
    controller_ = GetComponent<VehicleController>();
    if (controller_) {
        controller_->processContacts = true;
        impactSub_ = controller_->onImpact.Subscribe([this] {
            if (controller_) Deform(controller_->localImpactPosition, controller_->localImpactVelocity);
        });
    }
}

void VehicleDamage::OnDisable() {
    impactSub_.Reset();
}

// A mesh named in both lists gets one target; a second one would apply each dent twice.
void VehicleDamage::AddTarget(render::MeshFilter* f) {
    if (!f || !f->sharedMesh) return;
    for (const Target& t : targets_)
        if (t.filter.get() == f) return;
    render::Mesh* m = f->mesh();  // the car's own copy: other cars keep theirs
    targets_.push_back({Ref<render::MeshFilter>(f), m->positions});
}

void VehicleDamage::SetDeformation() {
    // Meshes that left the list get their shape back.
    std::vector<render::MeshFilter*> wanted;
    for (auto& r : meshes)
        if (r) wanted.push_back(r.get());
    for (auto& r : extra_)
        if (r) wanted.push_back(r.get());
    // Targets that stay keep their first saved shape, so applying the list again does not turn
    // present dents into the original. Leavers are restored before the erase, which discards the
    // saved shape.
    for (auto it = targets_.begin(); it != targets_.end();) {
        render::MeshFilter* f = it->filter.get();
        if (f && std::find(wanted.begin(), wanted.end(), f) != wanted.end()) {
            ++it;
            continue;
        }
        if (f && f->sharedMesh && f->sharedMesh->positions.size() == it->original.size()) {
            f->sharedMesh->positions = it->original;
            f->sharedMesh->Touch();
        }
        it = targets_.erase(it);
    }
    for (render::MeshFilter* f : wanted) AddTarget(f);
}

// The targets stay listed, so later impacts dent the repaired meshes again; the impact count is
// kept.
void VehicleDamage::RepairDamage() {
    for (Target& t : targets_) {
        render::MeshFilter* f = t.filter.get();
        if (!f || !f->sharedMesh || f->sharedMesh->positions.size() != t.original.size()) continue;
        f->sharedMesh->positions = t.original;
        if (!f->sharedMesh->normals.empty()) f->sharedMesh->RecalculateNormals();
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
    // With the default settings an impact at 12 m/s gives (12 - 2) * 0.015 = 0.15; a vertex at
    // half the radius moves half of that, 0.075.
    const float depth = (speed - minImpactSpeed) * strength;
    for (Target& t : targets_) {
        render::MeshFilter* f = t.filter.get();
        if (!f || !f->sharedMesh) continue;
        render::Mesh& m = *f->sharedMesh;
        if (m.positions.size() != t.original.size()) continue;
        const Transform& mt = f->transform();
        const Vector3 p = mt.InverseTransformPoint(worldPoint);
        Vector3 dir = mt.InverseTransformDirection(worldDir);
        bool changed = false;
        for (size_t i = 0; i < m.positions.size(); ++i) {
            const float d = glm::distance(m.positions[i], p);
            if (d >= radius) continue;
            const float falloff = 1.f - d / radius;
            Vector3 moved = m.positions[i] + dir * (depth * falloff);
            // Measured from the saved shape, so the limit holds over many impacts together: an
            // offset of 0.5 with a limit of 0.25 is scaled by one half.
            const Vector3 offset = moved - t.original[i];
            const float len = glm::length(offset);
            if (len > maxDisplacement) moved = t.original[i] + offset * (maxDisplacement / len);
            m.positions[i] = moved;
            changed = true;
        }
        if (changed) {
            if (!m.normals.empty()) m.RecalculateNormals();
            m.Touch();
        }
    }
}

void VehicleDamage::Reflect(TypeBuilder<VehicleDamage>& t) {
    t.Field("meshes", &VehicleDamage::meshes)
        .Field("enableDamage", &VehicleDamage::enableDamage)
        .Field("minImpactSpeed", &VehicleDamage::minImpactSpeed)
        .Field("radius", &VehicleDamage::radius)
        .Field("strength", &VehicleDamage::strength)
        .Field("maxDisplacement", &VehicleDamage::maxDisplacement);
}

}  // namespace engine
