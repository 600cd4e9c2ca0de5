/*
 * Shows an averaged frame rate in the top right corner and toggles it with F3. Awake builds the
 * canvas and a child label; Update counts frames and rewrites the label once per interval. Hiding
 * deactivates only the label's object, so this component can still count and see the key.
 */
#include "platform/ui/FrameRateCounter.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TextFormat.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine::ui {

void FrameRateCounter::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>()->Stretch();
    if (!GetComponent<Canvas>()) {
        auto* canvas = gameObject().AddComponent<Canvas>();
        canvas->sortingOrder = 1000;  // over every scene's screens
    }
    GameObject* label = engine().CreateGameObject("FrameRate", &transform());
    auto* rt = label->AddComponent<RectTransform>();
    rt->SetAnchors(Vector2(1, 1), Vector2(1, 1));
    rt->SetPivot(Vector2(1, 1));
    rt->SetAnchoredPosition(Vector2(-12, -8));
    rt->SetSizeDelta(Vector2(120, 28));
    auto* text = label->AddComponent<Text>();
    text->fontSize = 18;
    text->alignment = TextAnchor::UpperRight;
    text->color = Color(1.f, 1.f, 0.6f, 1.f);
    text->raycastTarget = false;
    text->text = "- fps";
    text_ = text;
    label->SetActive(visible);
}

void FrameRateCounter::SetVisible(bool on) {
    visible = on;
    // Without a label only the flag changes; Awake applies the flag to the label it creates.
    if (Text* t = text_.get()) t->gameObject().SetActive(on);
}

void FrameRateCounter::Update() {
    if (input::InputSystem::Of(engine()).GetKeyDown(input::Key::F3)) SetVisible(!visible);
    ++frames_;
    // Unscaled time keeps the figure true when game time is slowed or paused.
    elapsed_ += engine().time().unscaledDeltaTime;
    // The second test prevents a division by zero when `interval` is 0. For example, 30 frames in
    // 0.5 s give 60.
    if (elapsed_ >= interval && elapsed_ > 0) {
        fps_ = static_cast<float>(frames_) / elapsed_;
        frames_ = 0;
        elapsed_ = 0;
        if (Text* t = text_.get()) t->text = Format("{0:0} fps", {fps_});
    }
}

void FrameRateCounter::Reflect(TypeBuilder<FrameRateCounter>& t) {
    t.Field("visible", &FrameRateCounter::visible).Field("interval", &FrameRateCounter::interval);
}

}  // namespace engine::ui
