#pragma once
// A mesh painted through the four channel colours of its material ("_RedColor", "_GreenColor",
// "_BlueColor", "_AlphaColor"); CarColorRandomizer gives it a colour.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/render/MeshRenderer.h"

class CarColorChanger : public engine::Behaviour {
  public:
    static inline const char* const CHANNELS[4] = {"_RedColor", "_GreenColor", "_BlueColor", "_AlphaColor"};

    // The mesh renderer of its own object, fetched when the component wakes.
    engine::Ref<engine::render::MeshRenderer> meshRenderer;

    void Awake() override;
    void SetColor(const engine::Color& color);

  private:
    void FetchRenderer();
    bool fetched_ = false;
};
