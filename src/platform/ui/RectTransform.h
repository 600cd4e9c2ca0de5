#pragma once
// The rectangle of a UI element inside its parent's rectangle: anchors (fractions of the parent),
// a pivot (fraction of itself), the pivot's offset from the anchor point and the size beyond the
// anchors. Rotation and scale come from the object's Transform. Laying out writes the object's local
// position, so that under a screen-space canvas an element's world position is its pivot in screen
// pixels (origin bottom-left, y up).

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace engine::ui {

struct Rect {
    Vector2 min{0.f}, max{0.f};
    Vector2 size() const { return max - min; }
    Vector2 center() const { return (min + max) * 0.5f; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    bool Contains(Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class Canvas;

class RectTransform : public Component {
  public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.f, 0.f};
    Vector2 sizeDelta{100.f, 100.f};

    static void Reflect(TypeBuilder<RectTransform>& t);

    void Awake() override { UpdateLayout(); }

    // Setters lay the element and its children out again at once.
    void SetAnchorMin(Vector2 v) {
        anchorMin = v;
        UpdateLayout();
    }
    void SetAnchorMax(Vector2 v) {
        anchorMax = v;
        UpdateLayout();
    }
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
        UpdateLayout();
    }
    void SetPivot(Vector2 v) {
        pivot = v;
        UpdateLayout();
    }
    void SetAnchoredPosition(Vector2 v) {
        anchoredPosition = v;
        UpdateLayout();
    }
    void SetSizeDelta(Vector2 v) {
        sizeDelta = v;
        UpdateLayout();
    }
    // Fills the parent (anchors 0..1, no offsets).
    void Stretch() {
        anchorMin = Vector2(0.f);
        anchorMax = Vector2(1.f);
        sizeDelta = Vector2(0.f);
        anchoredPosition = Vector2(0.f);
        UpdateLayout();
    }

    // The rectangle in local units, relative to the pivot.
    Rect rect() const;
    Vector2 size() const;
    // World corners: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;
    // A screen point (pixels, y up) in this element's local units, relative to its pivot.
    Vector2 ScreenToLocal(Vector2 screen) const;
    bool ContainsScreenPoint(Vector2 screen) const { return rect().Contains(ScreenToLocal(screen)); }

    // Computes this element's local position from its parent and lays out its children.
    void UpdateLayout();
    // The same, passing over inactive children (the UI's pass before it hit-tests or draws: what is
    // hidden is laid out when it shows, or by UpdateLayout).
    void UpdateActiveLayout();
    // The rectangle as the last layout pass computed it (the UI's own passes use it right after
    // laying out; game code should call rect()).
    const Rect& layoutRect() const { return layoutRect_; }

    // The canvas this element draws into (nearest in the parents), or none.
    Canvas* canvas() const;
    RectTransform* parentRect() const;

  private:
    void LayoutTree(const Rect* parent, bool underCanvas, bool activeOnly);
    void Layout(bool activeOnly);
    Rect layoutRect_;
};

}  // namespace engine::ui
