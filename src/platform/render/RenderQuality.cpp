#include "platform/render/RenderQuality.h"

#include <algorithm>

namespace engine::render {

RenderQuality RenderQuality::ForLevel(int level) {
    // Measured on the CPU rasteriser at 1280x720 (bench/render_bench): the sun's shadow pass costs
    // about as much as its map has texels, soft shadows four taps instead of one, and the frame
    // as a whole about as much as its pixels.
    static const RenderQuality kLevels[] = {
        {LightShadows::None, 512, 0.f, 0.5f},     // Very Low
        {LightShadows::Hard, 1024, 40.f, 0.75f},  // Low
        {LightShadows::Hard, 1024, 50.f, 1.f},    // Medium
        {LightShadows::Hard, 2048, 60.f, 1.f},    // High: one shadow tap a pixel
        {LightShadows::Soft, 2048, 70.f, 1.f},    // Very High
        {LightShadows::Soft, 4096, 100.f, 1.f},   // Ultra
    };
    constexpr int kCount = static_cast<int>(sizeof kLevels / sizeof kLevels[0]);
    return kLevels[std::clamp(level, 0, kCount - 1)];
}

}  // namespace engine::render
