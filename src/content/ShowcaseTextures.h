#pragma once
// Procedural pictures for the showcase street: façades with lit windows, asphalt, paving stones and
// the TV's slides. Generated from a seed, so every run (and every machine) gets the same pixels.

#include <cstdint>
#include <memory>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace game {

struct FacadeTextures {
    std::shared_ptr<engine::render::Texture> albedo;    // wall and dark glass
    std::shared_ptr<engine::render::Texture> emission;  // the windows that are lit at night
};

// A block of 4 x 4 window bays (one bay = one floor high, `bayMetres` wide) for tiling.
FacadeTextures MakeFacade(uint32_t seed, const engine::Color& wall, const engine::Color& frame,
                          int windowStyle);
std::shared_ptr<engine::render::Texture> MakeAsphalt(uint32_t seed);
std::shared_ptr<engine::render::Texture> MakePaving(uint32_t seed);
// Slide `index` (0..3) for the TV screen.
std::shared_ptr<engine::render::Texture> MakeSlide(int index);

}  // namespace game
