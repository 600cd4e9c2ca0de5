// The police light bar and the self-contained car lights with their HUD buttons.

#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "vehicle/Blinker.h"
#include "vehicle/CarLights.h"

using engine::Color;
using engine::Engine;
using engine::GameObject;
namespace render = engine::render;

namespace {

// Builds 0.1 s of mono sound, 4410 samples at 44100 Hz, all of the same value. The tests look at
// which clip is assigned and whether it plays, so what it sounds like does not matter.
std::shared_ptr<engine::audio::AudioClip> Tone() {
    return engine::audio::AudioClip::FromPcm16(std::vector<int16_t>(4410, 1000), 1, 44100, "siren");
}

// Puts a Blinker on a bar with an "on" and an "off" material and a light on a separate object. The
// raw pointers refer to objects created through `e`, so they are good only as long as this fixture
// lives.
struct LightBar {
    Engine e;
    GameObject* bar = nullptr;
    render::MeshRenderer* rend = nullptr;
    render::Light* light = nullptr;
    Blinker* blinker = nullptr;
    std::shared_ptr<render::Material> on = std::make_shared<render::Material>("Standard", "on");
    std::shared_ptr<render::Material> off = std::make_shared<render::Material>("Standard", "off");

    LightBar() {
        bar = e.CreateGameObject("LightBar");
        // The bar stays inactive while its parts are wired, so the Blinker first becomes active
        // with its materials, light, clip and interval already set.
        bar->SetActive(false);
        rend = bar->AddComponent<render::MeshRenderer>();
        rend->SetSharedMaterial(off);
        light = e.CreateGameObject("BarLight")->AddComponent<render::Light>();
        light->intensity = 0;
        blinker = bar->AddComponent<Blinker>();
        blinker->blinkOn = on;
        blinker->blinkOff = off;
        blinker->light = light;
        blinker->sirenClip = Tone();
        blinker->interval = 0.25f;
        blinker->lightIntensity = 4.f;
        // Disabled before the bar is activated, so a test starts with the blinking off and chooses
        // itself when to switch it on.
        blinker->SetEnabled(false);
        bar->SetActive(true);
    }
    // Looked up afresh at each call because the fixture adds no audio source itself; the result is
    // null until one has been added to the bar.
    engine::audio::AudioSource* source() { return bar->GetComponent<engine::audio::AudioSource>(); }
};

TEST(Blinker, AlternatesMaterialAndLightEveryIntervalWhileEnabled) {
    LightBar b;
    EXPECT_FALSE(b.light->enabled()) << "the light is off until the bar is enabled";
    b.blinker->SetEnabled(true);
    EXPECT_TRUE(b.light->enabled());
    ASSERT_NE(b.source(), nullptr) << "an audio source is added for the siren";
    EXPECT_EQ(b.source()->clip, b.blinker->sirenClip);
    EXPECT_TRUE(b.source()->loop);
    EXPECT_TRUE(b.source()->isPlaying());

    // With 0.125 s frames the state changes every second frame.
    // With 0.125 s frames: off until 0.25 s, then flipping every 0.25 s.
    std::vector<std::pair<std::string, float>> seen, expected;
    // Integer division gives the expected pattern: frame 1 gives 0 (off), frames 2 and 3 give 1
    // (on), frames 4 and 5 give 2 (off), frames 6 and 7 give 3 (on), frame 8 gives 4 (off). Both
    // 0.125 and 0.25 are exact in binary, so the summed time meets the interval without rounding.
    for (int i = 1; i <= 8; ++i) {
        b.e.Step(0.125);
        seen.emplace_back(b.rend->sharedMaterial()->name, b.light->intensity);
        const bool lit = (i / 2) % 2 == 1;
        expected.emplace_back(lit ? "on" : "off", lit ? 4.f : 0.f);
    }
    EXPECT_EQ(seen, expected);
}

TEST(Blinker, DisablingStopsTheSirenAndShowsOff) {
    LightBar b;
    b.blinker->SetEnabled(true);
    // Two frames make 0.25 s, one full interval, so the bar is lit. The assertion below makes sure
    // of that, otherwise the later check for "off" would prove nothing.
    b.e.RunFrames(2, 0.125);
    ASSERT_EQ(b.rend->sharedMaterial(), b.on);
    b.blinker->SetEnabled(false);
    EXPECT_FALSE(b.source()->isPlaying());
    EXPECT_EQ(b.rend->sharedMaterial(), b.off);
    EXPECT_FLOAT_EQ(b.light->intensity, 0.f);
    EXPECT_FALSE(b.light->enabled());
    // One second, or four intervals.
    b.e.RunFrames(8, 0.125);
    EXPECT_EQ(b.rend->sharedMaterial(), b.off) << "no blinking while disabled";
}

TEST(Blinker, OnOffAndSetActiveFollowTheEnableFlag) {
    LightBar b;
    // The fixture left the component disabled, and nothing enables it before this call, yet the
    // siren has to play.
    b.blinker->OnOff();  // enable was false: plays
    EXPECT_TRUE(b.blinker->enable);
    EXPECT_TRUE(b.source()->isPlaying());
    b.blinker->OnOff();  // was on: stops
    EXPECT_FALSE(b.blinker->enable);
    EXPECT_FALSE(b.source()->isPlaying());
    EXPECT_EQ(b.rend->sharedMaterial(), b.off);

    b.blinker->SetActive(true);  // enabled, but `enable` is false: stopped
    EXPECT_TRUE(b.blinker->enabled());
    EXPECT_FALSE(b.source()->isPlaying());
    // Written directly so that the flag and the argument of SetActive disagree the other way
    // round. Together the two cases show that the argument decides whether the component is
    // enabled, while `enable` alone decides whether the siren plays.
    b.blinker->enable = true;
    b.blinker->SetActive(false);  // disabled, `enable` set: plays
    EXPECT_FALSE(b.blinker->enabled());
    EXPECT_TRUE(b.source()->isPlaying());
}

// A car with seven lamps, five sprite or spotlight objects and four HUD buttons, all wired to one
// CarLights. The lamp, sprite and button pointers have no initial value and are valid only once
// the constructor has filled them.
struct Car {
    Engine e;
    GameObject* car = nullptr;
    CarLights* lights = nullptr;
    std::shared_ptr<render::Material> on = std::make_shared<render::Material>("Standard", "on");
    std::shared_ptr<render::Material> signal = std::make_shared<render::Material>("Standard", "signal");
    std::shared_ptr<render::Material> stop = std::make_shared<render::Material>("Standard", "stop");
    std::shared_ptr<render::Material> off = std::make_shared<render::Material>("Standard", "off");
    render::MeshRenderer *backLeft, *frontLeft, *backRight, *frontRight, *front, *rear, *stopLamp;
    GameObject *spriteBL, *spriteFR, *spot1, *spot2, *rearSprite;
    engine::ui::Image *btnLeft, *btnRight, *btnHazard, *btnFront;

    // Parents the lamp to the car, so `car` must exist before the first call.
    render::MeshRenderer* Lamp(const char* name) {
        return e.CreateGameObject(name, &car->transform())->AddComponent<render::MeshRenderer>();
    }
    GameObject* Sprite(const char* name) {
        GameObject* go = e.CreateGameObject(name, &car->transform());
        // Starts hidden, so a sprite found active later must have been switched on by the lights.
        go->SetActive(false);
        return go;
    }
    // The buttons have no parent: they are reached through the references in CarLights, not
    // through the car's children.
    engine::ui::Image* Button(const char* name) {
        return e.CreateGameObject(name)->AddComponent<engine::ui::Image>();
    }

    Car() {
        car = e.CreateGameObject("Car");
        car->SetActive(false);
        lights = car->AddComponent<CarLights>();
        backLeft = Lamp("BL");
        frontLeft = Lamp("FL");
        backRight = Lamp("BR");
        frontRight = Lamp("FR");
        front = Lamp("Front");
        rear = Lamp("Rear");
        stopLamp = Lamp("Stop");
        // Only two of the four corner lamps get a sprite, so the signals are also run with lamps
        // that have none.
        spriteBL = Sprite("BLSprite");
        spriteFR = Sprite("FRSprite");
        spot1 = Sprite("Spot1");
        spot2 = Sprite("Spot2");
        rearSprite = Sprite("RearSprite");
        btnLeft = Button("BtnLeft");
        btnRight = Button("BtnRight");
        btnHazard = Button("BtnHazard");
        btnFront = Button("BtnFront");
        CarLights& l = *lights;
        // The flash period in seconds. The timing in the signal tests is worked out from this
        // value.
        l.delay = 1.f;
        l.lightOnMaterial = on;
        l.lightOnMaterialPovorot = signal;
        l.lightStopMaterial = stop;
        l.lightOffMaterial = off;
        l.backLeftLight = backLeft;
        l.frontLeftLight = frontLeft;
        l.backRightLight = backRight;
        l.frontRightLight = frontRight;
        l.frontLight = front;
        l.rearLight = rear;
        l.stopLight = stopLamp;
        l.backLeftLightSprite = spriteBL;
        l.frontRightLightSprite = spriteFR;
        l.spotlight1 = spot1;
        l.spotlight2 = spot2;
        // The null entry checks that RearMove copes with a gap in the list.
        l.rearLightSprite = {rearSprite, nullptr};
        l.btnLeftLight = btnLeft;
        l.btnRightLight = btnRight;
        l.btnEmergencyLight = btnHazard;
        l.btnFrontLight = btnFront;
        // Each button gets its own lit colour, so a button painted with another one's colour would
        // fail the comparison. An unlit button is white with alpha 0.4.
        l.leftLightColor = Color(0, 1, 0, 1);
        l.rightLightColor = Color(0, 0.8f, 0, 1);
        l.emergencyLightColor = Color(1, 0, 0, 1);
        l.frontLightColor = Color(0, 0, 1, 1);
        l.alphaBtnOff = 0.4f;
        l.alphaBtnOn = 1.f;
        l.horn = Tone();
        car->SetActive(true);
        // A step of zero length lets start-up run without using any of the flash period, so the
        // tests can count their frames from the full 1 s.
        e.Step(0.0);  // Start
    }
};

TEST(CarLights, StartPaintsTheButtonsAndAddsTheHorn) {
    Car c;
    for (auto* b : {c.btnLeft, c.btnRight, c.btnHazard, c.btnFront})
        EXPECT_EQ(b->color, Color(1, 1, 1, 0.4f));
    // The fixture adds no audio source to the car, so one found here was added by CarLights.
    auto* horn = c.car->GetComponent<engine::audio::AudioSource>();
    ASSERT_NE(horn, nullptr);
    EXPECT_EQ(horn->clip, c.lights->horn);
    EXPECT_FALSE(horn->isPlaying());
    c.lights->Horn();
    EXPECT_TRUE(horn->isPlaying());
}

TEST(CarLights, LeftSignalFlashesForHalfThePeriodAndTogglesOff) {
    Car c;
    c.lights->OnLeftLight();
    EXPECT_TRUE(c.lights->leftLightOn);
    // time starts at delay (1 s): the first half of the period (time > 0.5) is dark.
    c.e.Step(0.25);
    // The timer runs down: 1 - 0.25 = 0.75, still above 0.5, so the lamp is dark although the
    // signal is on. The button flashes along with the lamps and is dim too.
    EXPECT_EQ(c.backLeft->sharedMaterial(), c.off);
    EXPECT_FALSE(c.spriteBL->activeSelf());
    EXPECT_EQ(c.btnLeft->color, Color(1, 1, 1, 0.4f));
    // Two more frames take the timer from 0.75 through 0.5 to 0.25, inside the lit half.
    c.e.RunFrames(2, 0.25);  // time = 0.25
    EXPECT_EQ(c.backLeft->sharedMaterial(), c.signal);
    EXPECT_EQ(c.frontLeft->sharedMaterial(), c.signal);
    EXPECT_TRUE(c.spriteBL->activeSelf());
    EXPECT_EQ(c.btnLeft->color, Color(0, 1, 0, 1));
    EXPECT_EQ(c.backRight->sharedMaterial(), c.off) << "the right side stays dark";

    // Pressed while the lamps are lit, and checked with no frame in between: switching off has to
    // darken the lamps and sprite itself instead of leaving it to the next update.
    c.lights->OnLeftLight();
    EXPECT_FALSE(c.lights->leftLightOn) << "a second press switches the signal off";
    EXPECT_EQ(c.backLeft->sharedMaterial(), c.off);
    EXPECT_FALSE(c.spriteBL->activeSelf());
    // Two seconds, or two whole periods, in which a signal still running would flash again.
    c.e.RunFrames(8, 0.25);
    EXPECT_EQ(c.backLeft->sharedMaterial(), c.off);
}

TEST(CarLights, RightCancelsLeftAndHazardsFlashBothSides) {
    Car c;
    c.lights->OnLeftLight();
    c.lights->OnRightLight();
    EXPECT_FALSE(c.lights->leftLightOn);
    EXPECT_TRUE(c.lights->rightLightOn);

    // Only the right signal is on at this point, so the hazards have to switch on the left one as
    // well.
    c.lights->EmergencyLight();
    EXPECT_TRUE(c.lights->emergencyLightOn);
    EXPECT_TRUE(c.lights->leftLightOn);
    EXPECT_TRUE(c.lights->rightLightOn);
    EXPECT_EQ(c.btnHazard->color, Color(1, 0, 0, 1));
    c.e.RunFrames(3, 0.25);  // time 0.25: lit half
    EXPECT_EQ(c.backLeft->sharedMaterial(), c.signal);
    EXPECT_EQ(c.frontRight->sharedMaterial(), c.signal);
    EXPECT_TRUE(c.spriteFR->activeSelf());

    // A turn signal during the hazards ends them.
    c.lights->OnRightLight();
    // The order inside OnRightLight matters here. The hazards had set both sides; ending them
    // clears both, and only then is the right side flipped, from off to on. Flipping first would
    // leave the right side off.
    EXPECT_FALSE(c.lights->emergencyLightOn);
    EXPECT_EQ(c.btnHazard->color, Color(1, 1, 1, 0.4f));
    EXPECT_FALSE(c.lights->leftLightOn);
    EXPECT_TRUE(c.lights->rightLightOn) << "right was set off by the hazards, then flipped on";

    // The first call sets both sides again from right only. The second clears everything, so the
    // right signal that was on before the hazards does not come back.
    c.lights->EmergencyLight();
    c.lights->EmergencyLight();
    EXPECT_FALSE(c.lights->emergencyLightOn);
    EXPECT_FALSE(c.lights->leftLightOn || c.lights->rightLightOn);
}

TEST(CarLights, HeadlightsBrakeAndReverseLamps) {
    Car c;
    c.lights->FrontLight();
    EXPECT_EQ(c.front->sharedMaterial(), c.on);
    EXPECT_TRUE(c.spot1->activeSelf() && c.spot2->activeSelf());
    EXPECT_EQ(c.btnFront->color, Color(0, 0, 1, 1));
    // FrontLight takes no argument and toggles, so the second call undoes the first. StopMove and
    // RearMove below are told the state they should show.
    c.lights->FrontLight();
    EXPECT_EQ(c.front->sharedMaterial(), c.off);
    EXPECT_FALSE(c.spot1->activeSelf() || c.spot2->activeSelf());
    EXPECT_EQ(c.btnFront->color, Color(1, 1, 1, 0.4f));

    c.lights->StopMove(true);
    // The brake lamp has a lit material of its own, while the reverse lamp shares the general "on"
    // material with the headlights.
    EXPECT_EQ(c.stopLamp->sharedMaterial(), c.stop);
    c.lights->StopMove(false);
    EXPECT_EQ(c.stopLamp->sharedMaterial(), c.off);
    c.lights->RearMove(true);
    EXPECT_EQ(c.rear->sharedMaterial(), c.on);
    EXPECT_TRUE(c.rearSprite->activeSelf());
    c.lights->RearMove(false);
    EXPECT_FALSE(c.rearSprite->activeSelf());

    // Three different channel values, so a change to the colour would show up next to the expected
    // change of alpha from 1 to 0.25.
    c.btnFront->color = Color(0.2f, 0.3f, 0.4f, 1);
    c.lights->SetBtnAlpha(c.btnFront, 0.25f);
    EXPECT_EQ(c.btnFront->color, Color(0.2f, 0.3f, 0.4f, 0.25f));
    // A missing button has to be accepted; returning without a crash is the whole check.
    c.lights->SetBtnAlpha(nullptr, 1.f);
}

}  // namespace
