#pragma once
// What each graphics quality level (QualitySettings, lowest first) asks of the renderer: how the
// sun's shadow is made and what share of the window the 3D view is drawn at (the picture is then
// scaled up to the window; the 2D overlay is always drawn at full size). The default level is
// the one that holds 60 frames a second at 1280x720 on the CPU rasteriser.

#include "platform/core/QualitySettings.h"
#include "platform/render/Light.h"

namespace engine::render {

struct RenderQuality {
    LightShadows shadows = LightShadows::Soft;  // the most the sun casts (its own setting may be less)
    int shadowMapSize = 2048;                   // texels along each side of the sun's shadow map
    float shadowDistance = 70.f;                // metres of the view that get shadows
    float renderScale = 1.f;                    // 3D view size / window size, 0.25..1

    // The settings of a quality level (clamped into the known levels).
    static RenderQuality ForLevel(int level);
    static RenderQuality ForLevel(QualityLevel level) { return ForLevel(static_cast<int>(level)); }
};

}  // namespace engine::render
