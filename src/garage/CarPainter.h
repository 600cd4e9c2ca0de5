#pragma once
// Paints a car: gives each painted body part the colour's material and sets the paint colour
// ("_MaskColor") on the part's own instance of it.

#include <vector>

#include "garage/AvailableColors.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/render/MeshRenderer.h"

class CarPainter : public engine::Behaviour {
  public:
    static inline const std::string MASK_COLOR = "_MaskColor";

    std::vector<engine::Ref<engine::render::MeshRenderer>> renderers;

    // A colour without a material keeps each part's current material and only changes its paint.
    void SetColor(const AvailableColors::ColorState& c);
    // Paints a part fitted later (a tuning bumper) like the body, and with every later colour.
    void AddRenderer(engine::render::MeshRenderer* r);

    static void Reflect(engine::TypeBuilder<CarPainter>& t);
};
