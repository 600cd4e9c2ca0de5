#pragma once
// An optional frame-rate readout in the top corner of the screen, over every scene: F3 shows or
// hides it (the game's --show-fps starts with it shown). It counts real frames over half a second
// and shows "{0:0} fps". Its object survives scene loads; it builds its own canvas and text.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

namespace engine::ui {

class Text;

class FrameRateCounter : public Behaviour {
  public:
    bool visible = false;
    float interval = 0.5f;  // s of real time per reading

    void SetVisible(bool on);
    float framesPerSecond() const { return fps_; }
    const Text* text() const { return text_.get(); }

    void Awake() override;
    void Update() override;

    static void Reflect(TypeBuilder<FrameRateCounter>& t);

  private:
    Ref<Text> text_;
    float fps_ = 0;
    float elapsed_ = 0;
    int frames_ = 0;
};

}  // namespace engine::ui
