#pragma once
// The root of a UI tree. A screen-space canvas covers the screen; its size in canvas units is the
// screen size divided by the scale factor, which with ScaleWithScreenSize follows the reference
// resolution (blending width and height matching on a log scale).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace engine::ui {

enum class RenderMode { ScreenSpaceOverlay = 0, WorldSpace = 2 };
enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class Canvas : public Component {
  public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1280.f, 720.f};
    float matchWidthOrHeight = 0.5f;
    float constantScaleFactor = 1.f;  // for ConstantPixelSize
    int sortingOrder = 0;
    bool navigation = true;  // keys and gamepad move a focus over its controls (off on driving screens)

    static void Reflect(TypeBuilder<Canvas>& t);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The enabled canvases of an engine, in the order they were enabled.
    static const std::vector<Canvas*>& Active(const Engine& engine);

    // Pixels per canvas unit.
    float scaleFactor() const;
    Vector2 screenSize() const;
    // Size of the canvas in canvas units.
    Vector2 size() const { return screenSize() / scaleFactor(); }
    // A root canvas has no canvas above it; screen-space roots are driven to cover the screen.
    bool isRootCanvas() const;
    // Places the root canvas over the screen (position, scale) and lays out its tree (only the
    // active part of it with `activeOnly`).
    void Drive(bool activeOnly = false);
};

}  // namespace engine::ui
