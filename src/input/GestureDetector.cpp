/*
 * Compares the pointer with its position in the previous frame and reports the difference to
 * subscribers. A press starts tracking, each held frame sends a zoom or a move, and the release
 * sends a swipe; leaving the overlay ends the press silently. The enabled detector registers
 * itself as the shared instance.
 */
#include "input/GestureDetector.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"

using namespace engine;

namespace Rk {
namespace {

Ref<GestureDetector>& TheInstance() {
    static Ref<GestureDetector> instance;
    return instance;
}

}  // namespace

GestureDetector* GestureDetector::Instance() {
    return TheInstance().get();
}

void GestureDetector::Awake() {
    canvas = GetComponent<ui::Canvas>();
    if (!canvas && touchOverlay)
        Log::Warning(
            "GestureDetector have to be a child of Canvas for access to extended touch functionality.");
}

void GestureDetector::OnEnable() {
    // The detector enabled last wins.
    TheInstance() = this;
}

void GestureDetector::OnDisable() {
    // Clears the instance only if it is still this one, so disabling an older detector does not
    // unregister a newer one.
    if (TheInstance().get() == this) TheInstance().reset();
}

// Needs both `touchOverlay` and `canvas` set, which Update checks first. Screen y points up, so
// the rectangle extends down from its corner: at (100, 500), sized 200 by 100 with scale 2, it
// covers x 100 to 500 and y 300 to 500.
bool GestureDetector::OutsideOverlay(Vector2 p) const {
    const ui::RectTransform* o = touchOverlay.get();
    const Vector3 pos = o->transform().position();
    const float scale = canvas->scaleFactor();
    const ui::Rect r = o->rect();
    return p.x < pos.x || p.y > pos.y || p.x > pos.x + r.width() * scale || p.y < pos.y - r.height() * scale;
}

void GestureDetector::Update() {
    const input::Input& in = input::InputSystem::Of(engine());
    const Vector2 p = in.mousePosition();
    if (touchOverlay && canvas && OutsideOverlay(p)) {
        // A drag that leaves the overlay sends no swipe, and coming back does not resume it; a new
        // press is needed.
        isPressed = false;
        return;
    }
    if (in.GetMouseButtonDown(0) && !isPressed) {
        isPressed = true;
        // Starting from the press position makes the first move zero instead of a jump from the
        // last gesture.
        prevTouchPosition = p;
    }
    if (!in.GetMouseButtonUp(0)) {
        if (!isPressed) return;
        if (in.touchCount() == 2 && onZoom.SubscriberCount() > 0) {
            const input::Touch& a = in.GetTouch(0);
            const input::Touch& b = in.GetTouch(1);
            // The previous finger distance is rebuilt from the touch deltas: 300 before and 250
            // now sends +50.
            const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
            const float now = glm::length(a.position - b.position);
            onZoom.Invoke(before - now);
        } else if (onMove.SubscriberCount() > 0) {
            onMove.Invoke(p - prevTouchPosition);
        }
        // Updated even without subscribers, so that one who joins mid-drag gets a single frame's
        // movement.
        prevTouchPosition = p;
        return;
    }
    // Released. A release whose press was never seen here (it began outside the overlay) is no
    // swipe: its start would be a stale position.
    if (isPressed && onSwipe.SubscriberCount() > 0) onSwipe.Invoke(p - prevTouchPosition);
    isPressed = false;
}

}  // namespace Rk
