/*
 * Answers the OnBtnPart message by setting each listed transform's game object active or inactive
 * to match the selected flag, skipping empty references.
 */
#include "garage/OriginalPart.h"

#include "garage/CarPartCategories.h"
#include "platform/core/GameObject.h"

void OriginalPart::Reflect(engine::TypeBuilder<OriginalPart>& t) {
    t.Field("originalPart", &OriginalPart::originalPart);
}

void OriginalPart::Awake() {
    RegisterMessage("OnBtnPart", [this](const std::any& a) { OnBtnPart(tuning::SelectedArgument(a)); });
}

void OriginalPart::OnBtnPart(bool selected) {
    for (auto& t : originalPart)
        if (t) t->gameObject().SetActive(selected);
}
