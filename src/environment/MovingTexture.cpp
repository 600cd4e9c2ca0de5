/*
 * Computes the texture offset from the total running time each frame, so no position is stored
 * between frames.
 */
#include "environment/MovingTexture.h"

#include "platform/core/Engine.h"

void MovingTexture::Start() {
    rend = GetComponent<engine::render::MeshRenderer>();
}

void MovingTexture::Update() {
    if (!rend || !rend->enabled()) return;
    auto m = rend->material();
    if (!m) return;
    // At 4 seconds and speed 0.5 the offset is -2; changing the speed midway makes the texture
    // jump.
    const float offset = -static_cast<float>(engine().time().time * scrollSpeed);
    m->SetMainTextureOffset(engine::Vector2(0.f, offset));
}
