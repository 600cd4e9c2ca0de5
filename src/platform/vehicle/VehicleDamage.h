#pragma once
// Dents a car's meshes where it hits things. Listens to the VehicleController's impact reports on
// the same object; while damage is on, an impact faster than `minImpactSpeed` pushes the vertices
// around the impact point along the impact direction (less with distance, never more than
// `maxDisplacement` from where they started). RepairDamage restores every mesh at once.
//
// What is deformed: the meshes listed in `meshes`, or with an empty list and `deformAllMeshes` every
// mesh under the car, plus the extra meshes handed over by named messages. Cars list their body
// shell through DamageParts (the extra meshes) and switch `deformAllMeshes` off, so that wheels,
// plates and lamps keep their shape.
//
// Named messages (from the car's DamageParts, with its body parts and fitted tuning parts):
//   "SetDeformMeshesLength" (int count)  - a new list of extra meshes follows
//   "SetDeformMeshes" (render::MeshFilter*) - one extra mesh, in order
//   "ResetDeformMeshes"                  - no extra meshes
//   "SetDeformation"                     - apply: the car's meshes plus the extra ones are deformed
//   "RepairDamage"                       - every deformed mesh gets its shape back

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/render/MeshFilter.h"

namespace engine {

class VehicleController;

class VehicleDamage : public Behaviour {
  public:
    // Settings.
    std::vector<Ref<render::MeshFilter>> meshes;  // the car's own meshes
    bool deformAllMeshes = true;                  // with `meshes` empty: every mesh under the car
    bool enableDamage = true;
    float minImpactSpeed = 2.0f;    // m/s
    float radius = 0.7f;            // m around the impact point
    float strength = 0.015f;        // m of dent per m/s above the minimum
    float maxDisplacement = 0.25f;  // m
    // At its first dent a mesh gets vertices at least this close (its look unchanged), so that the
    // panels of a low-poly body bend where they are hit, not only at their corners.
    float maxEdgeLength = 0.25f;  // m; 0 leaves meshes as they are
    static constexpr size_t kMaxRefinedVertices = 40000;

    void RepairDamage();
    // Applies one impact by hand (car coordinates); the same as a reported impact.
    void Deform(const Vector3& localPoint, const Vector3& localVelocity);

    size_t deformedMeshCount() const { return targets_.size(); }
    std::vector<render::MeshFilter*> deformedMeshes() const;
    // How far the mesh's vertices are from where they started, at most (0 for a mesh not deformed).
    float Displacement(const render::MeshFilter* f) const;
    size_t extraMeshCount() const { return extra_.size(); }
    int impactsApplied() const { return impacts_; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<VehicleDamage>& t);

  private:
    struct Target {
        Ref<render::MeshFilter> filter;
        std::vector<Vector3> original;  // once it has its own copy
        std::vector<Vector3> originalNormals;
        bool ownCopy = false;  // false: still the mesh the template shares, never dented
        // The undented mesh's box and how far any vertex has moved from it since: a blow whose
        // reach misses the box grown by that moves nothing, and its vertices need no look.
        Vector3 originalMin{0.f}, originalMax{0.f};
        float moved = 0;
    };
    void SetDeformation();
    void AddTarget(render::MeshFilter* f);

    std::vector<Ref<render::MeshFilter>> extra_;
    std::vector<Target> targets_;
    VehicleController* controller_ = nullptr;
    Subscription impactSub_;
    int impacts_ = 0;
};

}  // namespace engine
