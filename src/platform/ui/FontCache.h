#pragma once
// Baked fonts shared by every text: one atlas per face and pixel size. A face that fails to load is
// reported once and falls back to the default face.

#include <memory>
#include <string>

#include "platform/render/Font.h"

namespace engine::ui {

class FontCache {
  public:
    // `path` empty: the default face. `pixelHeight` is rounded and kept within 6..256.
    static std::shared_ptr<render::Font> Get(const std::string& path, float pixelHeight);
    static int QuantizeSize(float pixelHeight);
    static void Clear();
};

}  // namespace engine::ui
