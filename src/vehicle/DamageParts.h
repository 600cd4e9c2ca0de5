#pragma once
// Keeps the meshes of a car's fitted tuning parts and hands them to the car's mesh deformation.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/render/MeshFilter.h"

class DamageParts : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::render::MeshFilter>> deformMeshesList;

    void AddDamagePart(engine::render::MeshFilter* filter);
    // "SetDeformMeshesLength" (count), "SetDeformMeshes" per entry in order, then "SetDeformation".
    void SetDamageParts();
    // "ResetDeformMeshes", then "SetDeformation".
    void SetNoDamageParts();

    static void Reflect(engine::TypeBuilder<DamageParts>& t);
};
