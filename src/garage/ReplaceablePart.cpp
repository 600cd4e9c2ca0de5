/*
 * Adds an extra body part to the car when its option is selected. OnEnable finds the car,
 * OnBtnPart leads to showing or hiding, and the first showing makes the object and hands its
 * renderers and meshes to the car's CarPainter and DamageParts, where the car has them.
 */
#include "garage/ReplaceablePart.h"

#include "garage/CarPainter.h"
#include "garage/CarPartCategories.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/DamageParts.h"

void ReplaceablePart::Reflect(engine::TypeBuilder<ReplaceablePart>& t) {
    t.Field("tuningPart", &ReplaceablePart::tuningPart)
        .Field("mountPoint", &ReplaceablePart::mountPoint)
        .Field("chassis", &ReplaceablePart::chassis)
        .Field("painted", &ReplaceablePart::painted);
}

void ReplaceablePart::Awake() {
    RegisterMessage("OnBtnPart", [this](const std::any& a) { OnBtnPart(tuning::SelectedArgument(a)); });
    // The paint follows the car's painter; nothing to do on a colour change.
    RegisterMessage("PaintPart", [](const std::any&) {});
}

// The car is three levels up: category, tuning root, car. It must be known before the first
// selection, or the new part joins neither the paint nor the deformation.
void ReplaceablePart::OnEnable() {
    engine::Transform* category = transform().parent();
    engine::Transform* tuningRoot = category ? category->parent() : nullptr;
    car = tuningRoot ? tuningRoot->parent() : nullptr;
}

void ReplaceablePart::OnBtnPart(bool selected) {
    if (selected) ShowTuningPart();
    else HideTuningPart();
}

void ReplaceablePart::ShowTuningPart() {
    if (!tuningPart) return;
    // Later selections only switch the made part back on. Layer, paint and deformation are set up
    // once below; running them again would hand the same renderers and meshes over twice.
    if (installedPart) {
        installedPart->SetActive(true);
        return;
    }
    engine::Transform* at = mountPoint ? mountPoint.get() : chassis.get();
    const engine::Vector3 pos = at ? at->position() : transform().position();
    const engine::Quaternion rot = at ? at->rotation() : transform().rotation();
    engine::GameObject* made = engine().Instantiate(*tuningPart, pos, rot);
    made->SetActive(true);
    if (chassis) {
        made->transform().SetLocalScale(chassis->localScale());
        made->transform().SetParent(chassis.get(), true);
    }
    made->SetLayer(tuning::kTuningPartLayer);
    for (engine::Transform* child : made->transform().children()) child->gameObject().SetLayer(tuning::kTuningPartLayer);
    installedPart = made;
    if (painted && car)
        if (auto* painter = car->gameObject().GetComponent<CarPainter>())
            for (auto* r : made->GetComponentsInChildren<engine::render::MeshRenderer>(true)) painter->AddRenderer(r);
    SetDeformation(made->transform());
}

void ReplaceablePart::HideTuningPart() {
    if (installedPart) installedPart->SetActive(false);
}

// Hands over the mesh of the part's root and of its direct children; deeper levels are not walked.
// A car without DamageParts is left as it is.
void ReplaceablePart::SetDeformation(engine::Transform& part) {
    DamageParts* damage = car ? car->gameObject().GetComponent<DamageParts>() : nullptr;
    if (!damage) return;
    if (auto* f = part.gameObject().GetComponent<engine::render::MeshFilter>()) damage->AddDamagePart(f);
    for (engine::Transform* child : part.children())
        if (auto* f = child->gameObject().GetComponent<engine::render::MeshFilter>()) damage->AddDamagePart(f);
}
