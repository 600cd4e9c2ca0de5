/*
 * Resolves a face path and pixel height to a shared font, with the default face as fallback. Paths
 * that failed are kept in a mutex-guarded set, so later calls skip the load and the warning until
 * Clear empties it.
 */
#include "platform/ui/FontCache.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

#include "platform/core/Log.h"

namespace engine::ui {
namespace {

std::mutex& FailedMutex() {
    static std::mutex m;
    return m;
}
std::set<std::string>& Failed() {
    static std::set<std::string> failed;
    return failed;
}

}  // namespace

int FontCache::QuantizeSize(float pixelHeight) {
    // NaN and infinity cannot be rounded to an integer, so they get 16. Otherwise 13.6 becomes 14
    // and 300 is cut to 256.
    if (!std::isfinite(pixelHeight)) return 16;
    return std::clamp(static_cast<int>(std::lround(pixelHeight)), 6, 256);
}

std::shared_ptr<render::Font> FontCache::Get(const std::string& path, float pixelHeight) {
    const int px = QuantizeSize(pixelHeight);
    if (!path.empty() && path != render::Font::DefaultPath()) {
        {
            // The lock ends with this block, so it is not held during the load.
            std::lock_guard lock(FailedMutex());
            if (Failed().count(path)) return render::Font::Shared(render::Font::DefaultPath(), px);
        }
        if (auto font = render::Font::Shared(path, px)) return font;
        Log::Warning("Font " + path + " could not be loaded; using the default face");
        std::lock_guard lock(FailedMutex());
        Failed().insert(path);
    }
    // A missing default face gives none: texts then draw nothing.
    return render::Font::Shared(render::Font::DefaultPath(), px);
}

void FontCache::Clear() {
    render::Font::ReleaseShared();
    std::lock_guard lock(FailedMutex());
    Failed().clear();
}

}  // namespace engine::ui
