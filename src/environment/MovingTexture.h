#pragma once
// Scrolls the main texture of its renderer's material continuously (while the renderer is enabled).

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/render/MeshRenderer.h"

class MovingTexture : public engine::Behaviour {
  public:
    float scrollSpeed = 0.5f;  // texture units per second
    engine::Ref<engine::render::MeshRenderer> rend;

    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<MovingTexture>& t) {
        t.Field("scrollSpeed", &MovingTexture::scrollSpeed);
    }
};
