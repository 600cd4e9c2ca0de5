/*
 * Slides a panel vertically between its resting place and a point kTravel away, by interpolating
 * an offset over game time. Show either starts the inward slide at once or starts a routine that
 * begins the outward one after a delay; both go through Begin, and Update then moves the panel
 * until it arrives.
 */
#include "modes/TranslatingPanel.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

void TranslatingPanel::Awake() {
    // Read before Place first moves the element; taken later, a shifted position would become the
    // resting place.
    if (auto* rt = GetComponent<engine::ui::RectTransform>()) rest_ = rt->anchoredPosition;
}

void TranslatingPanel::Place(const engine::Vector3& offset) {
    if (auto* rt = GetComponent<engine::ui::RectTransform>())
        rt->SetAnchoredPosition(rest_ + engine::Vector2(offset.x, offset.y));
    else
        transform().SetLocalPosition(offset);
}

void TranslatingPanel::OnEnable() {
    if (movingImmediatly) Show(true);
}

void TranslatingPanel::Show(bool show) {
    // A pending slide-out must not pull the panel away again after it was shown.
    StopRoutine(hide_);
    hide_ = {};
    if (show) {
        Begin(engine::Vector3(0, kTravel, 0), engine::Vector3(0.f));
    } else {
        // Calling Show(false) again restarts the wait, since the pending routine was stopped
        // above.
        hide_ = StartRoutine(HideAfterDelay());
    }
}

engine::Routine TranslatingPanel::HideAfterDelay() {
    co_await engine::WaitForSeconds{delayBeforeHide};
    Begin(engine::Vector3(0.f), engine::Vector3(0, kTravel, 0));
}

void TranslatingPanel::Begin(const engine::Vector3& from, const engine::Vector3& to) {
    start = from;
    end = to;
    startTime = static_cast<float>(engine().time().time);
    journeyLength = kTravel;
    isMoving = true;
}

void TranslatingPanel::Update() {
    if (!isMoving) return;
    const float now = static_cast<float>(engine().time().time);
    // With speed 100 and length 60, 0.3 s gives fraction 0.5, so a panel coming in stands at y =
    // 30; the clamp keeps a long frame from overshooting.
    const float fraction = std::clamp((now - startTime) * speed / journeyLength, 0.f, 1.f);
    const engine::Vector3 p = start + (end - start) * fraction;
    const engine::Vector3 d = p - end;
    if (glm::dot(d, d) < 1e-10f) {
        Place(end);  // exactly in place, not a rounding error away
        isMoving = false;
    } else {
        Place(p);
    }
}

void TranslatingPanel::Reflect(engine::TypeBuilder<TranslatingPanel>& t) {
    t.Field("movingImmediatly", &TranslatingPanel::movingImmediatly)
        .Field("delayBeforeHide", &TranslatingPanel::delayBeforeHide)
        .Field("speed", &TranslatingPanel::speed);
}
