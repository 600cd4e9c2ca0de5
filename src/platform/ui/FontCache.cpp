/*
 * Finds or bakes a font for a face and whole pixel size, and remembers faces that failed. Both
 * tables are static, shared by all callers, and accessed here without a lock.
 */
#include "platform/ui/FontCache.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/core/Log.h"

namespace engine::ui {
namespace {

std::map<std::pair<std::string, int>, std::shared_ptr<render::Font>>& Cache() {
    static std::map<std::pair<std::string, int>, std::shared_ptr<render::Font>> cache;
    return cache;
}

std::set<std::string>& Failed() {
    static std::set<std::string> failed;
    return failed;
}

}  // namespace

int FontCache::QuantizeSize(float pixelHeight) {
    // NaN and infinity have no meaningful rounding, so they get a fixed size.
    if (!std::isfinite(pixelHeight)) return 16;
    return std::clamp(static_cast<int>(std::lround(pixelHeight)), 6, 256);
}

std::shared_ptr<render::Font> FontCache::Get(const std::string& path, float pixelHeight) {
    const int px = QuantizeSize(pixelHeight);
    // A face that failed before shares the default face's entry and is not loaded again.
    const std::string face = path.empty() || Failed().count(path) ? std::string() : path;
    auto key = std::make_pair(face, px);
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<render::Font> font = face.empty() ? render::Font::Default(static_cast<float>(px))
                                                      : render::Font::Load(face, static_cast<float>(px));
    if (!font && !face.empty()) {
        Log::Warning("Font " + face + " could not be loaded; using the default face");
        Failed().insert(face);
        // This recurses once at most: with an empty path the branch cannot be entered again.
        return Get(std::string(), pixelHeight);
    }
    cache[key] = font;  // a missing default face is cached as none too: texts then draw nothing
    return font;
}

void FontCache::Clear() {
    Cache().clear();
    // Forgetting the failures lets the next Get try those faces again.
    Failed().clear();
}

}  // namespace engine::ui
