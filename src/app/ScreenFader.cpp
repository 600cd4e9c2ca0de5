/*
 * Runs the logo as a two-state fade: while `up` is true the image moves towards colorBlack,
 * afterwards towards colorWhite, and then the next scene loads. ShowLogo, despite its name, ends
 * the logo; both the timer and a key press call it.
 */
#include "app/ScreenFader.h"

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"

void ScreenFader::Reflect(engine::TypeBuilder<ScreenFader>& t) {
    t.Field("fadeSpeed", &ScreenFader::fadeSpeed)
        .Field("showLogoDelay", &ScreenFader::showLogoDelay)
        .Field("nextLevelName", &ScreenFader::nextLevelName)
        .Field("image", &ScreenFader::image)
        .Field("colorWhite", &ScreenFader::colorWhite)
        .Field("colorBlack", &ScreenFader::colorBlack)
        .Field("up", &ScreenFader::up)
        .Field("skippable", &ScreenFader::skippable);
}

void ScreenFader::Awake() {
    // An image set in the scene wins over one on the same object. With neither, Update returns
    // early and no scene is loaded.
    if (!image) image = GetComponent<engine::ui::Image>();
    if (image) image->color = StartColor().ToColor();
    StartRoutine(LogoTimer());
}

engine::Routine ScreenFader::LogoTimer() {
    co_await engine::WaitForSeconds{showLogoDelay};
    ShowLogo();
}

void ScreenFader::Update() {
    engine::ui::Image* img = image.get();
    if (!img) return;
    if (skippable && up) {
        const engine::input::Input& in = engine::input::InputSystem::Of(engine());
        bool pressed = in.anyKeyDown();
        for (int b = 0; b < static_cast<int>(engine::input::GamepadButton::Count); ++b)
            pressed |= in.GetButtonDown(static_cast<engine::input::GamepadButton>(b));
        for (const auto& t : in.touches()) pressed |= t.began;
        if (pressed) ShowLogo();
    }
    const Color32 current = Color32::FromColor(img->color);
    // At fadeSpeed 1.5 this reaches 1 after about 0.67 s; from then on each frame lands on its
    // target at once.
    const float f = engine::Clamp01(fadeSpeed * static_cast<float>(engine().time().time));
    const Color32 target = up ? colorBlack : colorWhite;
    // Each step starts from the colour already shown, so steps compound: from 0 towards 255 with f
    // = 0.1 gives 25, and the next frame goes on from there.
    auto step = [f](uint8_t c, uint8_t t) {
        // Truncated toward zero, as an integer conversion does.
        return static_cast<uint8_t>(static_cast<int>(c + (static_cast<float>(t) - c) * f));
    };
    const Color32 next{step(current.r, target.r), step(current.g, target.g), step(current.b, target.b),
                       step(current.a, target.a)};
    img->color = next.ToColor();
    // The load waits for a nearly transparent image, so colorWhite needs an alpha close to 0. With
    // an empty name the logo just fades out.
    if (!up && img->color.a <= 0.01f && !nextLevelName.empty() && !loadRequested_) {
        loadRequested_ = true;  // one request: an unknown name is reported once, not every frame
        engine().scenes().LoadScene(nextLevelName);
    }
}
