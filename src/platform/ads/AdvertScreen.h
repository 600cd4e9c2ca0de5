#pragma once
// The full-screen advert the house service shows: a picture over the whole screen (it takes every
// click, so nothing underneath is pressed), the advert's title and line, an "AD" tag, the seconds
// left, and one button. An interstitial's button appears as CLOSE when its time is up; a rewarded
// advert shows SKIP at once (closing without the reward), which becomes CLOSE (with the reward)
// when the time is up. Escape, the Back key and the pad's East button press the button while it
// shows (and the game's own back handling leaves the key alone until the advert has gone). Time runs in real seconds, so a paused game (time scale near 0) does not stop it.

#include <functional>
#include <string>

#include "platform/ads/AdvertService.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace engine::ads {

class AdvertScreen : public Behaviour {
  public:
    struct Content {
        std::string title;
        std::string line;
        Color top, bottom;
        float seconds = 5.f;
        bool rewarded = false;
    };
    using Closed = std::function<void(ShowCompletionState)>;

    // Builds the screen as a root object that survives scene loads; `closed` runs once, on the
    // main thread, when the player closes it.
    static AdvertScreen* Open(Engine& engine, const Content& content, Closed closed);

    void Update() override;
    void OnDestroy() override;

    // What the button does now: skip (rewarded, time not up), close, or nothing (interstitial still
    // running). Pressing it through the button, a key, or from a test all come here.
    void PressButton();
    float secondsLeft() const { return secondsLeft_; }
    bool buttonShown() const;
    std::string buttonLabel() const;

  private:
    void Finish(ShowCompletionState state);
    void Refresh();

    Content content_;
    Closed closed_;
    float secondsLeft_ = 0;
    bool done_ = false;
    bool modal_ = false;
    ui::Text* countdown_ = nullptr;
    ui::Text* buttonText_ = nullptr;
    ui::Button* button_ = nullptr;
    GameObject* buttonObject_ = nullptr;
    Subscription buttonClick_;
};

}  // namespace engine::ads
