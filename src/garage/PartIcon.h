#pragma once
// Button pictures for tuning parts, drawn by the game from the car's own meshes: the car in a
// light grey with the part picked out (its own colour for lamps and glass, an accent colour for
// body parts), a wheel on its own, or the car from the side at the part's ride height. Drawn on
// the CPU into a small texture the first time a part's button is shown, then kept for the rest of
// the run (also across garage visits), so the picture costs nothing afterwards and needs no GPU.

#include <memory>
#include <string>

#include "garage/CommonPart.h"
#include "platform/render/Texture.h"
#include "platform/ui/Sprite.h"

class PartIcon {
  public:
    static constexpr int kSize = 96;

    // The picture of `part` (cached under the car's name and the part's place in the car).
    static std::shared_ptr<engine::ui::Sprite> For(const CommonPart& part, const std::string& carName);
    // Draws it afresh (no cache).
    static std::shared_ptr<engine::render::Texture> Render(const CommonPart& part);
    static void ClearCache();
    static size_t CacheSize();
};
