#pragma once
// Dents a car's meshes where it hits things. Listens to the VehicleController's impact reports on
// the same object; while damage is on, an impact faster than `minImpactSpeed` pushes the vertices
// around the impact point along the impact direction (less with distance, never more than
// `maxDisplacement` from where they started). RepairDamage restores every mesh at once.
//
// Named messages (from the car's tuning parts, which add their body meshes):
//   "SetDeformMeshesLength" (int count)  - a new list of extra meshes follows
//   "SetDeformMeshes" (render::MeshFilter*) - one extra mesh, in order
//   "ResetDeformMeshes"                  - no extra meshes
//   "SetDeformation"                     - apply: the car's meshes plus the extra ones are deformed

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
    std::vector<Ref<render::MeshFilter>> meshes;  // the car's own meshes; empty = every mesh under the car
    bool enableDamage = true;
    float minImpactSpeed = 2.0f;    // m/s
    float radius = 0.7f;            // m around the impact point
    float strength = 0.015f;        // m of dent per m/s above the minimum
    float maxDisplacement = 0.25f;  // m

    void RepairDamage();
    // Applies one impact by hand (car coordinates); the same as a reported impact.
    void Deform(const Vector3& localPoint, const Vector3& localVelocity);

    size_t deformedMeshCount() const { return targets_.size(); }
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
        std::vector<Vector3> original;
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
