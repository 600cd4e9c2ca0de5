/*
 * Builds a full-screen advert in code, counts its time down and reports once how it ended. Open
 * creates the canvas, the painted picture, the labels and the button, then hands the callback to
 * the component. From there Update runs the clock and reads the keys, and both the keys and the
 * button's click go to PressButton, which passes the outcome to Finish. Finish and OnDestroy share
 * the flag done_, so a screen that was pressed away is not reported a second time when it is torn
 * down.
 */
#include "platform/ads/AdvertScreen.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace engine::ads {

namespace {

using ui::RectTransform;

GameObject* Element(Engine& e, const std::string& name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax,
                    Vector2 pos, Vector2 size) {
    GameObject* go = e.CreateGameObject(name, &parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    rt->UpdateLayout();
    return go;
}

ui::Text* Label(Engine& e, GameObject* parent, const std::string& name, const std::string& text, int size,
                Vector2 anchorMin, Vector2 anchorMax, Vector2 pos, Vector2 box) {
    auto* t = Element(e, name, parent, anchorMin, anchorMax, pos, box)->AddComponent<ui::Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = ui::TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    return t;
}

// The advert's picture: a vertical blend of its two colours with a road running into the distance.
std::shared_ptr<render::Texture> Picture(const AdvertScreen::Content& c) {
    const int w = 480, h = 270;
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y) {
        const float t = static_cast<float>(y) / (h - 1);  // 0 at the top row
        for (int x = 0; x < w; ++x) {
            Color col = c.top * (1.f - t) + c.bottom * t;
            // The road: a dark wedge from the bottom edge to a point on the horizon, with a dashed line.
            const float horizon = 0.55f;
            if (t > horizon) {
                const float depth = (t - horizon) / (1.f - horizon);
                // Half the road's width, as a share of the picture's: 0.04 at the horizon, where
                // depth is 0, and 0.5 on the bottom row, where depth is 1 and the road spans the
                // picture.
                const float half = 0.04f + 0.46f * depth;
                const float u = static_cast<float>(x) / (w - 1) - 0.5f;
                if (std::fabs(u) < half) {
                    col = Color(0.12f, 0.12f, 0.14f, 1.f);
                    // Equal steps of the square root cover more rows as depth grows, so the dashes
                    // lengthen towards the viewer: the first ends at depth 0.0025, and the one
                    // starting at 0.81 runs to 0.9025.
                    const bool dash = std::fmod(std::sqrt(depth) * 10.f, 1.f) < 0.5f;
                    if (std::fabs(u) < 0.012f + 0.02f * depth && dash) col = Color(0.95f, 0.9f, 0.6f, 1.f);
                }
            }
            uint8_t* p = &px[static_cast<size_t>((y * w + x) * 4)];
            // Clamped first, because converting a float outside the byte's range is undefined and
            // the colours come from the caller.
            p[0] = static_cast<uint8_t>(std::clamp(col.r, 0.f, 1.f) * 255.f);
            p[1] = static_cast<uint8_t>(std::clamp(col.g, 0.f, 1.f) * 255.f);
            p[2] = static_cast<uint8_t>(std::clamp(col.b, 0.f, 1.f) * 255.f);
            p[3] = 255;
        }
    }
    auto tex = render::Texture::FromRGBA(w, h, std::move(px), "advert");
    tex->clamp = true;
    return tex;
}

}  // namespace

AdvertScreen* AdvertScreen::Open(Engine& e, const Content& content, Closed closed) {
    GameObject* root = e.CreateGameObject("AdvertScreen");
    e.DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<ui::Canvas>();
    canvas->sortingOrder = 1000;  // over every screen of the game

    const Vector2 lo(0.f, 0.f), hi(1.f, 1.f);
    auto* picture = Element(e, "Picture", root, lo, hi, {0.f, 0.f}, {0.f, 0.f})->AddComponent<ui::Image>();
    picture->sprite = ui::Sprite::FromTexture(Picture(content), "advert");
    picture->raycastTarget = true;  // swallows clicks meant for the game underneath

    Label(e, root, "Title", content.title, 64, {0.f, 0.5f}, {1.f, 0.5f}, {0.f, 120.f}, {-80.f, 90.f});
    Label(e, root, "Line", content.line, 30, {0.f, 0.5f}, {1.f, 0.5f}, {0.f, 50.f}, {-80.f, 50.f});
    if (content.rewarded)
        Label(e, root, "Hint", "Watch to the end for your reward", 24, {0.f, 0.f}, {0.f, 0.f}, {260.f, 60.f},
              {460.f, 40.f});

    GameObject* tag = Element(e, "Tag", root, {0.f, 1.f}, {0.f, 1.f}, {50.f, -32.f}, {64.f, 36.f});
    auto* tagBack = tag->AddComponent<ui::Image>();
    tagBack->color = Color(0.95f, 0.8f, 0.1f, 1.f);
    tagBack->raycastTarget = false;
    auto* tagText = Label(e, tag, "Text", "AD", 24, lo, hi, {0.f, 0.f}, {0.f, 0.f});
    tagText->color = Color(0.1f, 0.1f, 0.1f, 1.f);

    auto* self = root->AddComponent<AdvertScreen>();
    self->content_ = content;
    self->closed_ = std::move(closed);
    // A negative time becomes 0, which lets the player close the advert from the first frame.
    self->secondsLeft_ = std::max(0.f, content.seconds);
    self->countdown_ = Label(e, root, "Countdown", "", 28, {1.f, 1.f}, {1.f, 1.f}, {-70.f, -32.f}, {120.f, 40.f});

    self->buttonObject_ = Element(e, "Button", root, {1.f, 0.f}, {1.f, 0.f}, {-120.f, 60.f}, {180.f, 64.f});
    auto* buttonBack = self->buttonObject_->AddComponent<ui::Image>();
    buttonBack->color = Color(0.1f, 0.1f, 0.12f, 0.85f);
    self->button_ = self->buttonObject_->AddComponent<ui::Button>();
    Ref<AdvertScreen> ref(self);
    // The handler holds a Ref and tests it, so a click that arrives after the component has gone
    // does nothing.
    self->buttonClick_ = self->button_->onClick.Subscribe([ref] {
        if (ref) ref->PressButton();
    });
    self->buttonText_ = Label(e, self->buttonObject_, "Text", "", 28, lo, hi, {0.f, 0.f}, {0.f, 0.f});
    self->Refresh();
    input::InputSystem::OpenModal(e);  // the Back key is the advert's until it has gone
    // Remembers that a modal was opened, so OnDestroy closes it exactly once.
    self->modal_ = true;
    return self;
}

bool AdvertScreen::buttonShown() const {
    return content_.rewarded || secondsLeft_ <= 0.f;
}

std::string AdvertScreen::buttonLabel() const {
    if (!buttonShown()) return {};
    return secondsLeft_ <= 0.f ? "CLOSE" : "SKIP";
}

void AdvertScreen::Refresh() {
    // Rounded up, so 4.2 seconds left reads 5, and the number stays at 1 until the time is up,
    // then goes blank.
    if (countdown_) countdown_->text = secondsLeft_ > 0.f ? std::to_string(static_cast<int>(std::ceil(secondsLeft_))) : "";
    if (buttonObject_) buttonObject_->SetActive(buttonShown());
    if (buttonText_) buttonText_->text = buttonLabel();
}

void AdvertScreen::Update() {
    if (done_) return;
    const float before = secondsLeft_;
    secondsLeft_ = std::max(0.f, secondsLeft_ - engine().time().unscaledDeltaTime);
    // The texts are rebuilt only when the shown number changes: going from 4.1 to 3.9 turns 5 into
    // 4, while 3.9 to 3.8 changes nothing.
    if (std::ceil(before) != std::ceil(secondsLeft_) || (before > 0.f) != (secondsLeft_ > 0.f)) Refresh();
    const input::Input& in = input::InputSystem::Of(engine());
    // Keys are read after the clock moves, so a press in the frame where time runs out counts as
    // Completed.
    if (in.GetKeyDown(input::Key::Escape) || in.GetButtonDown(input::GamepadButton::East)) PressButton();
}

void AdvertScreen::PressButton() {
    // A key and a click can both arrive before the object is gone, so done_ lets just the first
    // through; an interstitial still running ignores both.
    if (done_ || !buttonShown()) return;
    Finish(secondsLeft_ <= 0.f ? ShowCompletionState::Completed : ShowCompletionState::Skipped);
}

// The order matters: done_ is set first so that OnDestroy does not report Unknown as well, and the
// callback is moved to a local so it can still run after Destroy has been asked for.
void AdvertScreen::Finish(ShowCompletionState state) {
    done_ = true;
    Closed closed = std::move(closed_);
    closed_ = nullptr;
    engine().Destroy(&gameObject());
    if (closed) closed(state);
}

void AdvertScreen::OnDestroy() {
    if (modal_) {
        modal_ = false;
        input::InputSystem::CloseModal(engine());
    }
    // Taken down without a press (the game quit, a test's engine went): the show ends unknown.
    if (!done_) {
        done_ = true;
        if (closed_) {
            Closed closed = std::move(closed_);
            closed_ = nullptr;
            closed(ShowCompletionState::Unknown);
        }
    }
}

}  // namespace engine::ads
