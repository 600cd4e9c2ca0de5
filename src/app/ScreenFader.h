#pragma once
// The start-up logo: a full-screen image fades in from `colorWhite` to `colorBlack`, stays until
// `showLogoDelay` seconds of game time have passed, then jumps back to `colorWhite` and the scene
// named `nextLevelName` is loaded. The fade amount grows with the time since the game started, so
// a fader placed in a later scene shows its fade-in target at once. A key, a click, a touch or a
// gamepad button ends the logo early (unless `skippable` is off).

#include <string>

#include "app/Color32.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Image.h"

class ScreenFader : public engine::Behaviour {
  public:
    float fadeSpeed = 1.5f;
    float showLogoDelay = 5.f;
    std::string nextLevelName;
    engine::Ref<engine::ui::Image> image;
    Color32 colorWhite{255, 255, 255, 0};
    Color32 colorBlack{255, 255, 255, 255};
    bool up = true;
    bool skippable = true;

    static void Reflect(engine::TypeBuilder<ScreenFader>& t);

    void Awake() override;
    void Update() override;
    void ShowLogo() { up = false; }

  protected:
    virtual Color32 StartColor() const { return colorWhite; }

  private:
    engine::Routine LogoTimer();
    bool loadRequested_ = false;
};
