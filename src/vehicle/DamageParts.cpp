/*
 * Collects meshes silently until Start, then sends the whole list as named messages to its own
 * object. A part added later repeats the full sequence, not just the new entry.
 */
#include "vehicle/DamageParts.h"

#include "platform/core/GameObject.h"

using engine::render::MeshFilter;

void DamageParts::AddDamagePart(MeshFilter* filter) {
    deformMeshesList.emplace_back(filter);
    if (started_) SetDamageParts();
}

void DamageParts::Start() {
    started_ = true;
    SetDamageParts();
}

void DamageParts::SetDamageParts() {
    engine::GameObject& go = gameObject();
    go.SendMessage("SetDeformMeshesLength", static_cast<int>(deformMeshesList.size()));
    // An empty reference is still sent, as null, so the number of messages matches the length
    // announced before.
    for (auto& entry : deformMeshesList)
        go.SendMessage("SetDeformMeshes", static_cast<MeshFilter*>(entry.get()));
    go.SendMessage("SetDeformation");
}

void DamageParts::SetNoDamageParts() {
    engine::GameObject& go = gameObject();
    go.SendMessage("ResetDeformMeshes");
    go.SendMessage("SetDeformation");
}

void DamageParts::Reflect(engine::TypeBuilder<DamageParts>& t) {
    t.Field("deformMeshesList", &DamageParts::deformMeshesList);
}
