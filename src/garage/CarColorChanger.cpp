#include "garage/CarColorChanger.h"

void CarColorChanger::FetchRenderer() {
    meshRenderer = gameObject().GetComponent<engine::render::MeshRenderer>();
    fetched_ = true;
}

void CarColorChanger::Awake() {
    FetchRenderer();
}

void CarColorChanger::SetColor(const engine::Color& color) {
    // A randomizer on a parent object is enabled before this component wakes (objects activate
    // parent first): fetch the renderer now rather than miss the car's first colour.
    if (!fetched_) FetchRenderer();
    if (!meshRenderer) return;
    auto m = meshRenderer->material();
    if (!m) return;
    for (const char* channel : CHANNELS) m->SetColor(channel, color);
}
