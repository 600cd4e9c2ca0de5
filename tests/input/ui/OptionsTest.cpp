/*
 * Exercises two option toggles from the stored preference through the UI toggle to what they
 * control: an event that reports hand visibility, and the shadow mode of lights. The preference
 * store and the visibility event live outside any Engine, so a test can imitate a restart by
 * destroying one Engine and building another.
 */
#include <gtest/gtest.h>

#include "app/Constants.h"
#include "input/ToggleHands.h"
#include "input/ToggleShadows.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefs.h"
#include "platform/render/Light.h"
#include "profile/ExtendedPrefs.h"

using namespace engine;

namespace {

class OptionsTest : public ::testing::Test {
  protected:
    // Each test opens its own store, so a choice saved by one test does not become the starting
    // state of the next.
    void SetUp() override { Prefs::SetCurrent(PrefsStore::Open(":memory:")); }
    // C needs a toggle member and a handler of the bound name. The binding is made before
    // activation, so a change the component makes to the toggle while starting also reaches the
    // handler. The step gives the component its first frame.
    template <class C>
    C* Panel(Engine& engine) {
        GameObject* go = engine.CreateGameObject("Options");
        go->SetActive(false);
        auto* t = go->AddComponent<ui::Toggle>();
        auto* c = go->AddComponent<C>();
        c->toggle = t;
        // The scene binds the toggle's change to the component's handler.
        t->onValueChangedCalls.push_back({go, "OnTggleStateChanged", nullptr});
        go->SetActive(true);
        engine.Step(1.0 / 60);
        return c;
    }
};

}  // namespace

TEST_F(OptionsTest, HidingHandsReachesEveryCarAndSurvivesARestart) {
    EXPECT_TRUE(ToggleHands::IsHandsVisible());
    std::vector<bool> carA, carB;
    auto a = ToggleHands::OnHandsVisibilityChanged().Subscribe([&](bool v) { carA.push_back(v); });
    auto b = ToggleHands::OnHandsVisibilityChanged().Subscribe([&](bool v) { carB.push_back(v); });
    {
        Engine engine;
        auto* hands = Panel<ToggleHands>(engine);
        EXPECT_TRUE(hands->toggle->IsOn());
        hands->toggle->SetIsOn(false);
        // Starting with the toggle already on announced nothing; the single entry comes from
        // SetIsOn(false).
        EXPECT_EQ(carA, (std::vector<bool>{false}));
        EXPECT_EQ(carB, (std::vector<bool>{false}));
        EXPECT_FALSE(ToggleHands::IsHandsVisible());
        EXPECT_TRUE(Prefs::HasKey(Constants::HANDS_PREF));
    }
    b.Reset();  // a destroyed car leaves the event
    Engine again;
    auto* hands = Panel<ToggleHands>(again);
    EXPECT_FALSE(hands->toggle->IsOn());  // the stored choice comes back (and is announced again)
    hands->toggle->SetIsOn(true);
    // The first false is the click, the second comes from the new panel restoring the stored
    // choice, and true is the last click.
    EXPECT_EQ(carA, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(carB, (std::vector<bool>{false}));
}

TEST_F(OptionsTest, ShadowsSwitchAffectsTheActiveLightsOfTheMoment) {
    Engine engine;
    // Lights begin with Hard, a value the switch does not write, since it sets Soft or None. Hard
    // afterwards therefore means the light was left alone.
    auto light = [&](const std::string& name, bool active) {
        GameObject* go = engine.CreateGameObject(name);
        auto* l = go->AddComponent<render::Light>();
        l->shadows = render::LightShadows::Hard;
        go->SetActive(active);
        return l;
    };
    render::Light* sun = light("Sun", true);
    render::Light* lamp = light("Lamp", true);
    render::Light* off = light("Off", false);
    auto* shadows = Panel<ToggleShadows>(engine);  // stored default: on
    EXPECT_EQ(sun->shadows, render::LightShadows::Soft);
    EXPECT_EQ(lamp->shadows, render::LightShadows::Soft);
    EXPECT_EQ(off->shadows, render::LightShadows::Hard);
    shadows->toggle->SetIsOn(false);
    EXPECT_EQ(sun->shadows, render::LightShadows::None);
    EXPECT_EQ(lamp->shadows, render::LightShadows::None);
    // The fallback passed here is true, so false can come only from a stored value.
    EXPECT_FALSE(ExtendedPrefs::GetBool(Constants::SHADOWS_PREF, true));
    render::Light* later = light("Later", true);
    EXPECT_EQ(later->shadows, render::LightShadows::Hard);  // keeps its own setting
    off->gameObject().SetActive(true);
    // Activating a light does not apply the current choice to it; the switch wrote to the lights
    // that were active when it ran.
    EXPECT_EQ(off->shadows, render::LightShadows::Hard);
}
