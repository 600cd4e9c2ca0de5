/*
 * Switches a car's lamp materials, glow sprites and matching buttons. The signal handlers set the
 * side flags and restart one shared countdown, and Update turns that countdown into blinking
 * through Side. Before changing mode, each handler calls OffLeftRightLight so that no lamp stays
 * lit from the previous one. Headlights, reversing lamps and brake lamps do not blink and are set
 * directly by their own methods.
 */
#include "vehicle/CarLights.h"

#include "platform/core/Engine.h"

namespace {

void SetMaterial(engine::render::MeshRenderer* r, const std::shared_ptr<engine::render::Material>& m) {
    // Renderers are optional, so a car model may lack some of the lamps.
    if (r) r->SetMaterial(m);
}

void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

const engine::Color kWhite{1.f, 1.f, 1.f, 1.f};

}  // namespace

void CarLights::Start() {
    lightOnMaterialInst = lightOnMaterial;
    lightStopMaterialInst = lightStopMaterial;
    lightOnMaterialPovorotInst = lightOnMaterialPovorot;
    lightOffMaterialInst = lightOffMaterial;
    auto* s = gameObject().AddComponent<engine::audio::AudioSource>();
    // Start only prepares the source with the horn clip; it sounds when Horn plays it.
    s->playOnAwake = false;
    s->clip = horn;
    audioS = s;
    for (engine::ui::Image* b :
         {btnLeftLight.get(), btnRightLight.get(), btnEmergencyLight.get(), btnFrontLight.get()})
        Paint(b, kWhite, alphaBtnOff);
}

void CarLights::Paint(engine::ui::Image* image, const engine::Color& color, float alpha) {
    if (!image) return;
    // The alpha argument replaces the colour's own alpha, so a configured tint supplies only red,
    // green and blue.
    image->color = engine::Color(color.r, color.g, color.b, alpha);
}

void CarLights::SetBtnAlpha(engine::ui::Image* image, float alpha) {
    if (image) image->color.a = alpha;
}

// Sets everything that shows one side's state in a single step, so the two lamps, their sprites
// and the button blink together. The unlit phase returns the button to dim white.
void CarLights::Side(bool left, bool lit) {
    const MaterialPtr m = lit ? Signal() : Off();
    if (left) {
        SetMaterial(backLeftLight, m);
        SetMaterial(frontLeftLight, m);
        Show(backLeftLightSprite, lit);
        Show(frontLeftLightSprite, lit);
        Paint(btnLeftLight, lit ? leftLightColor : kWhite, lit ? alphaBtnOn : alphaBtnOff);
    } else {
        SetMaterial(backRightLight, m);
        SetMaterial(frontRightLight, m);
        Show(backRightLightSprite, lit);
        Show(frontRightLightSprite, lit);
        Paint(btnRightLight, lit ? rightLightColor : kWhite, lit ? alphaBtnOn : alphaBtnOff);
    }
}

void CarLights::Update() {
    // The countdown runs from `delay` to 0, dark in the first half and lit in the second: with a
    // delay of 1, 0.7 left is dark and 0.3 left is lit.
    time -= engine().time().deltaTime;
    if (leftLightOn) {
        // The frame in which the time runs out only restarts the countdown; the left side is
        // repainted dark on the next frame.
        if (time < 0)
            time = delay;
        else
            Side(true, time < delay * 0.5f);
    }
    if (rightLightOn) {
        // When both sides are on, the left block has already restarted an expired countdown, so
        // with a positive delay this branch is reached only when the right side blinks alone.
        if (time < 0) {
            time = delay;
            return;
        }
        Side(false, time < delay * 0.5f);
    }
}

// Resets only what is seen on the two sides. The flags, the countdown and the hazard button are
// left to the caller.
void CarLights::OffLeftRightLight() {
    for (engine::GameObject* s : {backLeftLightSprite.get(), backRightLightSprite.get(),
                                  frontLeftLightSprite.get(), frontRightLightSprite.get()})
        Show(s, false);
    for (engine::render::MeshRenderer* r :
         {backLeftLight.get(), backRightLight.get(), frontLeftLight.get(), frontRightLight.get()})
        SetMaterial(r, Off());
    Paint(btnLeftLight, kWhite, alphaBtnOff);
    Paint(btnRightLight, kWhite, alphaBtnOff);
}

void CarLights::OnLeftLight() {
    OffLeftRightLight();
    // Hazards hold both side flags true, so the left one is cleared first and the toggle below
    // turns it on: hazards become a left signal. Without this, the press would switch the left
    // side off.
    if (emergencyLightOn) {
        emergencyLightOn = false;
        leftLightOn = false;
        Paint(btnEmergencyLight, kWhite, alphaBtnOff);
    }
    rightLightOn = false;
    leftLightOn = !leftLightOn;
    // A full countdown makes a new signal begin with its dark half.
    time = delay;
}

// Mirrors OnLeftLight: a press during hazards leaves the right side blinking alone, and a second
// press turns it off.
void CarLights::OnRightLight() {
    OffLeftRightLight();
    if (emergencyLightOn) {
        emergencyLightOn = false;
        rightLightOn = false;
        Paint(btnEmergencyLight, kWhite, alphaBtnOff);
    }
    leftLightOn = false;
    rightLightOn = !rightLightOn;
    time = delay;
}

void CarLights::EmergencyLight() {
    emergencyLightOn = !emergencyLightOn;
    OffLeftRightLight();
    time = delay;
    // Both sides follow the hazard flag and share one countdown, which keeps them in step. A turn
    // signal that was on before is not restored when the hazards go off.
    leftLightOn = rightLightOn = emergencyLightOn;
    if (emergencyLightOn)
        Paint(btnEmergencyLight, emergencyLightColor, alphaBtnOn);
    else
        Paint(btnEmergencyLight, kWhite, alphaBtnOff);
}

void CarLights::FrontLight() {
    // Independent of the signals: the lamp material, both spotlights and the button all follow
    // this one flag.
    frontLightOn = !frontLightOn;
    SetMaterial(frontLight, frontLightOn ? On() : Off());
    Show(spotlight1, frontLightOn);
    Show(spotlight2, frontLightOn);
    if (frontLightOn)
        Paint(btnFrontLight, frontLightColor, alphaBtnOn);
    else
        Paint(btnFrontLight, kWhite, alphaBtnOff);
}

void CarLights::RearMove(bool on) {
    if (rearLight) SetMaterial(rearLight, on ? On() : Off());
    // The sprites are switched even when the car has no reversing lamp mesh.
    for (auto& s : rearLightSprite) Show(s, on);
}

// Works like RearMove but with the brake material; no flag is kept, so the caller has to report
// both the start and the end of braking.
void CarLights::StopMove(bool on) {
    if (stopLight) SetMaterial(stopLight, on ? Stop() : Off());
    for (auto& s : stopLightSprite) Show(s, on);
}

void CarLights::Horn() {
    // Looks the source up on the object at each press; with none there, the press is silent.
    if (auto* s = GetComponent<engine::audio::AudioSource>()) s->Play();
}

// Exposes the settings and the four on/off flags; the running countdown is not listed.
void CarLights::Reflect(engine::TypeBuilder<CarLights>& t) {
    t.Field("delay", &CarLights::delay)
        .Field("lightOnMaterial", &CarLights::lightOnMaterial)
        .Field("lightOnMaterialPovorot", &CarLights::lightOnMaterialPovorot)
        .Field("lightStopMaterial", &CarLights::lightStopMaterial)
        .Field("lightOffMaterial", &CarLights::lightOffMaterial)
        .Field("backLeftLightSprite", &CarLights::backLeftLightSprite)
        .Field("backRightLightSprite", &CarLights::backRightLightSprite)
        .Field("frontLeftLightSprite", &CarLights::frontLeftLightSprite)
        .Field("frontRightLightSprite", &CarLights::frontRightLightSprite)
        .Field("stopLightSprite", &CarLights::stopLightSprite)
        .Field("rearLightSprite", &CarLights::rearLightSprite)
        .Field("backLeftLight", &CarLights::backLeftLight)
        .Field("backRightLight", &CarLights::backRightLight)
        .Field("frontLeftLight", &CarLights::frontLeftLight)
        .Field("frontRightLight", &CarLights::frontRightLight)
        .Field("rearLight", &CarLights::rearLight)
        .Field("stopLight", &CarLights::stopLight)
        .Field("frontLight", &CarLights::frontLight)
        .Field("spotlight1", &CarLights::spotlight1)
        .Field("spotlight2", &CarLights::spotlight2)
        .Field("horn", &CarLights::horn)
        .Field("btnLeftLight", &CarLights::btnLeftLight)
        .Field("btnRightLight", &CarLights::btnRightLight)
        .Field("btnEmergencyLight", &CarLights::btnEmergencyLight)
        .Field("btnFrontLight", &CarLights::btnFrontLight)
        .Field("leftLightColor", &CarLights::leftLightColor)
        .Field("rightLightColor", &CarLights::rightLightColor)
        .Field("emergencyLightColor", &CarLights::emergencyLightColor)
        .Field("frontLightColor", &CarLights::frontLightColor)
        .Field("alphaBtnOff", &CarLights::alphaBtnOff)
        .Field("alphaBtnOn", &CarLights::alphaBtnOn)
        .Field("leftLightOn", &CarLights::leftLightOn)
        .Field("rightLightOn", &CarLights::rightLightOn)
        .Field("frontLightOn", &CarLights::frontLightOn)
        .Field("emergencyLightOn", &CarLights::emergencyLightOn);
}
