/*
 * Paints the button's image at once, or holds the latest colour until Start has looked for the
 * image.
 */
#include "input/RadioButton.h"

void RadioButton::Paint(const engine::Color& color) {
    if (image)
        image->color = color;
    else
        pending_ = color;
}

void RadioButton::Start() {
    button = GetComponent<engine::ui::Button>();
    image = GetComponent<engine::ui::Image>();
    if (image && pending_) image->color = *pending_;
    pending_.reset();
}
