#pragma once
// Keeps the meshes that a car's deformation must include (its body shell from the car kit, and
// the body meshes of fitted tuning parts) and hands them to the car's mesh deformation
// (VehicleDamage) by named messages: once at start, and again whenever a part is added later.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/render/MeshFilter.h"

class DamageParts : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::render::MeshFilter>> deformMeshesList;

    // Appends a mesh (after start, the list is handed over again at once).
    void AddDamagePart(engine::render::MeshFilter* filter);
    // "SetDeformMeshesLength" (count), "SetDeformMeshes" per entry in order, then "SetDeformation".
    void SetDamageParts();
    // "ResetDeformMeshes", then "SetDeformation".
    void SetNoDamageParts();

    void Start() override;

    static void Reflect(engine::TypeBuilder<DamageParts>& t);

  private:
    bool started_ = false;
};
