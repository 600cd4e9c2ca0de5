/*
 * Each enable looks up the image again and draws one sprite, which may repeat the last one.
 */
#include "environment/RandomImage.h"

#include "platform/core/Engine.h"

void RandomImage::OnEnable() {
    image = GetComponent<engine::ui::Image>();
    engine::ui::Image* img = image.get();
    if (!img || images.empty()) return;
    img->sprite = images[static_cast<size_t>(engine().RandomRange(0, static_cast<int>(images.size())))];
}
