/*
 * A selection message drives the code: true leads to ShowTuningPart, false to HideTuningPart. Both
 * work on installedParts, which is filled by the first show that finds a template and a mount, so
 * hiding before that does nothing.
 */
#include "garage/WheelPart.h"

#include "garage/CarPartCategories.h"
#include "platform/core/Engine.h"

void WheelPart::Reflect(engine::TypeBuilder<WheelPart>& t) {
    t.Field("wheelPart", &WheelPart::wheelPart)
        .Field("mountPoints", &WheelPart::mountPoints)
        .Field("rotation", &WheelPart::rotation)
        .Field("scale", &WheelPart::scale)
        .Field("brakeDisc", &WheelPart::brakeDisc);
}

void WheelPart::Awake() {
    RegisterMessage("OnBtnPart", [this](const std::any& a) { OnBtnPart(tuning::SelectedArgument(a)); });
}

void WheelPart::OnBtnPart(bool selected) {
    if (selected) ShowTuningPart();
    else HideTuningPart();
}

void WheelPart::ShowTuningPart() {
    // A non-empty list means the copies exist, so later changes to scale, rotation or mountPoints
    // don't reach them.
    if (!installedParts.empty()) {
        for (auto& w : installedParts)
            if (w) w->SetActive(true);
        return;
    }
    if (!wheelPart) return;
    for (size_t i = 0; i < mountPoints.size(); ++i) {
        engine::Transform* mount = mountPoints[i].get();
        if (!mount) continue;
        // Mounts beyond the end of rotation get no extra turn: with four mounts and two entries,
        // indices 2 and 3 use zero.
        const engine::Vector3 euler = i < rotation.size() ? rotation[i] : engine::Vector3(0.f);
        engine::GameObject* wheel =
            engine().Instantiate(*wheelPart, mount->position(), mount->rotation() * engine::Euler(euler));
        wheel->SetActive(true);
        wheel->transform().SetParent(mount, true);
        // Multiplies the template's own scale instead of replacing it: 1.5 turns a local scale of
        // 2 into 3.
        if (scale != 0.f) wheel->transform().SetLocalScale(wheel->transform().localScale() * scale);
        if (brakeDisc)
            for (engine::Transform* child : wheel->transform().children())
                if (child->gameObject().name() == brakeDisc->gameObject().name()) {
                    // As a sibling of the mount, the disc no longer follows the mount's own spin.
                    if (mount->parent()) child->SetParent(mount->parent(), true);
                    break;
                }
        wheel->SetLayer(tuning::kTuningPartLayer);
        for (engine::Transform* child : wheel->transform().children())
            child->gameObject().SetLayer(tuning::kTuningPartLayer);
        installedParts.emplace_back(wheel);
    }
}

void WheelPart::HideTuningPart() {
    for (auto& w : installedParts)
        if (w) w->SetActive(false);
}
