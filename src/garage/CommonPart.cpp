/*
 * Exposes a part's settings to reflection and listens for "OnBtnPart", whose argument decides
 * `selected`; an argument that is neither a bool nor the text "true" clears it.
 */
#include "garage/CommonPart.h"

#include "garage/CarPartCategories.h"
#include "platform/core/GameObject.h"

void CommonPart::Reflect(engine::TypeBuilder<CommonPart>& t) {
    t.Field("carPartIndex", &CommonPart::carPartIndex)
        .Field("carPartIcon", &CommonPart::carPartIcon)
        .Field("price", &CommonPart::price)
        .Field("title", &CommonPart::title);
}

void CommonPart::Awake() {
    RegisterMessage("OnBtnPart", [this](const std::any& a) { selected = tuning::SelectedArgument(a); });
}

std::string CommonPart::DisplayName() const { return title.empty() ? gameObject().name() : title; }
