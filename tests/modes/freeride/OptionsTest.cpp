// The options panel of the pause menu: it shows the stored settings, stores the confirmed ones
// under their keys and applies them at once, and they hold after a restart.
#include "FreeRideFixture.h"
#include "input/InputManager3.h"
#include "modes/ToggleCarDamage.h"
#include "modes/ToggleControls.h"
#include "modes/ToggleTransmission.h"
#include "platform/core/QualitySettings.h"
#include "platform/render/Light.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/vehicle/VehicleDamage.h"
#include "profile/ExtendedPrefs.h"

using engine::Prefs;
using engine::input::Key;

// Adds the way into the options panel and short access to its controls and to the input manager
// they act on. All of them search the current scene at each call, so they stay usable after a
// restart.
class OptionsTest : public FreeRideTest {
  protected:
    // Must be called while the game runs: Escape opens the pause menu that holds the options
    // button, and from a paused game it would close the menu instead.
    void OpenOptions() {
        Tap(Key::Escape);
        Click("optionsBtn");
        ASSERT_TRUE(gui->optionsShown());
    }
    engine::ui::Toggle* ToggleNamed(const char* name) {
        engine::GameObject* go = FindControl(name);
        return go ? go->GetComponent<engine::ui::Toggle>() : nullptr;
    }
    InputManager3* Input() { return e.FindObjectOfType<InputManager3>(); }
    // FindControl also finds hidden controls. activeInHierarchy counts a control as hidden when
    // one of its parents is switched off, even if it is itself active.
    bool Shown(const char* control) { return FindControl(control)->activeInHierarchy(); }
};

// A control type outside 0..2 moves to the nearest valid one, so -1 becomes 0 and 7 becomes 2. For
// gears and damage only a stored 1 means on: a 2 or a 5 reads as off.
TEST_F(OptionsTest, ThePanelShowsTheStoredSettingsNormalised) {
    struct Case {
        int controlType, transmission, damage;
        const char* schemeOn;
        int confirmedScheme;
        bool gears, damageOn;
    } cases[] = {
        {-1, 0, 0, "schemeTilt", 0, false, false},
        {7, 2, 1, "schemeWheel", 2, false, true},  // a stored 2 is not "manual"
        {1, 1, 5, "schemeArrows", 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schemeOn);
        Prefs::SetInt("ControlType", c.controlType);
        Prefs::SetInt("Transmission", c.transmission);
        Prefs::SetInt("CarDamage", c.damage);
        Load();
        OpenOptions();
        for (const char* t : {"schemeTilt", "schemeArrows", "schemeWheel"})
            EXPECT_EQ(ToggleNamed(t)->IsOn(), std::string(t) == c.schemeOn) << t;
        EXPECT_EQ(ToggleNamed("manualGears")->IsOn(), c.gears);
        EXPECT_EQ(ToggleNamed("carDamage")->IsOn(), c.damageOn);
        // Nothing was changed in the panel, yet OK writes the normalised values back: a stored 7
        // for the control type is 2 afterwards.
        Click("optionsOk");
        EXPECT_EQ(Prefs::GetInt("ControlType"), c.confirmedScheme);
        EXPECT_EQ(Prefs::GetInt("Transmission"), c.gears ? 1 : 0);
        EXPECT_EQ(Prefs::GetInt("CarDamage"), c.damageOn ? 1 : 0);
        EXPECT_FALSE(gui->optionsShown()) << "OK closes the panel";
    }
}

TEST_F(OptionsTest, ConfirmedChoicesAreStoredAppliedAtOnceAndKeptAfterARestart) {
    Load();
    Frames(2);
    EXPECT_EQ(Input()->controlType, 0) << "tilt when nothing is stored";
    EXPECT_TRUE(Shown("tiltGui"));
    EXPECT_FALSE(Shown("gearBox"));
    EXPECT_FALSE(car->GetComponent<engine::VehicleDamage>()->enableDamage) << "damage is off by default";

    OpenOptions();
    Click("schemeWheel");
    Click("manualGears");
    Click("carDamage");
    Click("shadows");
    // Until OK, the clicks change only the toggles of the panel; the running game keeps the old
    // scheme.
    EXPECT_EQ(Input()->controlType, 0) << "nothing changes before OK";
    Click("optionsOk");
    EXPECT_EQ(Prefs::GetInt("ControlType"), 2);
    EXPECT_EQ(Prefs::GetInt("Transmission"), 1);
    EXPECT_EQ(Prefs::GetInt("CarDamage"), 1);
    // The default passed is true, so false can only come from a stored value.
    EXPECT_FALSE(ExtendedPrefs::GetBool("Shadows", true));
    EXPECT_EQ(Input()->controlType, 2);
    EXPECT_TRUE(Shown("wheelGui"));
    EXPECT_FALSE(Shown("tiltGui")) << "the old scheme's controls go";
    EXPECT_TRUE(Shown("gearBox"));
    EXPECT_TRUE(car->GetComponent<engine::VehicleDamage>()->enableDamage);

    // OK closed the panel but not the pause, so the restart button can be clicked right away.
    Click("restartBtn");
    UntilLoaded();
    Frames(3);
    // The restart created a new car, controller and screen; the checks below must look at those
    // and not at the old pointers.
    Bind();
    EXPECT_EQ(Input()->controlType, 2);
    EXPECT_TRUE(Shown("wheelGui"));
    EXPECT_TRUE(Shown("gearBox"));
    EXPECT_TRUE(Input()->manualTransmission);
    EXPECT_TRUE(car->GetComponent<engine::VehicleDamage>()->enableDamage);
    for (engine::render::Light* l : e.FindObjectsOfType<engine::render::Light>())
        EXPECT_EQ(l->shadows, engine::render::LightShadows::None);

    // Damage off again repairs the car.
    auto* damage = car->GetComponent<engine::VehicleDamage>();
    damage->Deform(engine::Vector3(0, 0.5f, 2), engine::Vector3(0, 0, -15));
    ASSERT_GT(damage->impactsApplied(), 0);
    // The same settings are now changed by keys alone: together they turn damage and manual gears
    // off and pick the second scheme, number 1, and Return confirms like the OK button.
    OpenOptions();
    Tap(Key::K);
    Tap(Key::Alpha2);
    Tap(Key::T);
    Tap(Key::Return);
    EXPECT_FALSE(gui->optionsShown());
    EXPECT_EQ(Prefs::GetInt("CarDamage"), 0);
    EXPECT_EQ(Prefs::GetInt("ControlType"), 1);
    EXPECT_EQ(Prefs::GetInt("Transmission"), 0);
    EXPECT_FALSE(damage->enableDamage);
    EXPECT_TRUE(Shown("arrows"));
    EXPECT_FALSE(Shown("wheelGui"));
    EXPECT_FALSE(Shown("gearBox"));
}

TEST_F(OptionsTest, TheQualityRowChangesTheLevelAtOnceAndStoresIt) {
    // The quality level is global and outlives the test, so it is set to a known value here and
    // put back to 3 at the end.
    engine::QualitySettings::SetQualityLevel(3);
    Load();
    OpenOptions();
    auto* row = FindControl("qualityRow")->GetComponent<engine::ui::Text>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text, "QUALITY (Q)   High");
    Click("qualityUp");
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 4);
    Tap(Key::Q);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 5);
    EXPECT_EQ(row->text, "QUALITY (Q)   Ultra");
    // Three steps down from 5 give 2, shown as Medium.
    Click("qualityDown");
    Click("qualityDown");
    Click("qualityDown");
    EXPECT_EQ(row->text, "QUALITY (Q)   Medium");
    Click("optionsClose");
    // The panel was closed without OK, so the level must have been stored when it was chosen. The
    // default of -1 tells a missing key from a stored level.
    EXPECT_EQ(Prefs::GetInt("QualityLevel", -1), 2) << "stored when chosen, as the other switches of the panel";
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    engine::QualitySettings::SetQualityLevel(3);
}

TEST_F(OptionsTest, CancelAndEscapeCloseThePanelWithoutStoring) {
    Load();
    OpenOptions();
    Click("schemeArrows");
    Click("optionsClose");
    EXPECT_FALSE(gui->optionsShown());
    // The key itself is checked, because a missing control type and a stored 0 both show as tilt.
    EXPECT_FALSE(Prefs::HasKey("ControlType"));
    // Closing the panel leaves the game paused, so the options button can be clicked without
    // another Escape, which would end the pause.
    Click("optionsBtn");
    ASSERT_TRUE(gui->optionsShown());
    Tap(Key::Escape);
    EXPECT_FALSE(gui->optionsShown());
    EXPECT_TRUE(gc->isPause) << "Escape first closes the panel, then the pause";
    Tap(Key::Escape);
    EXPECT_FALSE(gc->isPause);
}

// TransmissionInput counts downwards through the gear box: 0 is D, 1 is N and 2 is R, so a
// downshift raises the number. The level starts in D, and buttons and keys move the same value.
TEST_F(OptionsTest, ManualGearsShiftWithTheButtonsAndKeys) {
    Prefs::SetInt("Transmission", 1);
    Load();
    Frames(2);
    InputManager3* im = Input();
    ASSERT_TRUE(Shown("gearBox"));
    EXPECT_EQ(im->TransmissionInput(), 0);
    Click("gearDown");
    EXPECT_EQ(im->TransmissionInput(), 1);  // D -> N
    Tap(Key::F);
    EXPECT_EQ(im->TransmissionInput(), 2);  // N -> R
    EXPECT_EQ(FindControl("gearText")->GetComponent<engine::ui::Text>()->GetText(), "R");
    // In the pause menu G leads to the garage; here the game is running, so it shifts up.
    Tap(Key::G);
    EXPECT_EQ(im->TransmissionInput(), 1);  // R -> N
    Click("gearUp");
    EXPECT_EQ(im->TransmissionInput(), 0);  // N -> D
}
