/*
 * Links a panel button to a colour entry and shows its lock. The entry is looked up at each call,
 * so callers should fetch it afresh rather than keep the pointer.
 */
#include "garage/ColorButton.h"

AvailableColors::ColorState* ColorButton::colorEntity() const {
    AvailableColors* c = colors_.get();
    // The negative test comes before the cast, which would turn -1 into a huge index.
    if (!c || index_ < 0 || static_cast<size_t>(index_) >= c->colors.size()) return nullptr;
    return &c->colors[static_cast<size_t>(index_)];
}

void ColorButton::SetColorEntity(AvailableColors* colors, int index) {
    colors_ = colors;
    index_ = index;
}

void ColorButton::SetLocked(bool locked) {
    if (lockObject) lockObject->SetActive(locked);
}

void ColorButton::Reflect(engine::TypeBuilder<ColorButton>& t) {
    t.Field("button", &ColorButton::button)
        .Field("image", &ColorButton::image)
        .Field("lockObject", &ColorButton::lockObject)
        .Field("timeText", &ColorButton::timeText);
}
