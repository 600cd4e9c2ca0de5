/*
 * Turns calls from the level into shown panels and button tints, and keeps no light state of its
 * own: the colour of a button is the only record here of whether it is on. The press methods flip
 * that colour, while ShowLights overwrites it from the car. Panels are shown and hidden by
 * activating their objects. References may be unset, and each is checked before use. Only the
 * player count is polled, once per frame in Update.
 */
#include "modes/GuiController3.h"

#include "modes/RaceInfoHolder.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TextFormat.h"
#include "vehicle/CarBehaviour.h"

// Held in a function-local static, so one callback serves every instance and exists from the first
// call, whatever the start-up order of the modules.
GuiController3::RoomPlayerCount& GuiController3::PlayersInRoom() {
    static RoomPlayerCount count;
    return count;
}

void GuiController3::Start() {
    if (selectControlGui) selectControlGui->SetActive(true);
    if (sirenBtn) sirenBtn->SetActive(false);
    ShowRacePanel(false);
}

void GuiController3::Update() {
    auto* text = playersCountText.get();
    if (!text) return;
    const RoomPlayerCount& count = PlayersInRoom();
    // The count includes this player, so 4 in the room shows 3; outside a room the text is
    // emptied.
    const int players = count ? count() : -1;
    text->SetText(players >= 0 ? engine::Format(playersTextFormat, {players - 1}) : std::string());
}

void GuiController3::Pause(bool pause) {
    if (btnPause) btnPause->SetActive(!pause);
    if (pauseGui) pauseGui->SetActive(pause);
    // Resuming closes the options as well, or they would stay over the game; pausing leaves them
    // as they are.
    if (!pause) ShowOptions(false);
}

bool GuiController3::SameColor(const engine::Color& a, const engine::Color& b) {
    // Alpha counts too. A difference of 0.001 in one channel gives 1e-6, which is already another
    // colour.
    const engine::Color d = a - b;
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
}

void GuiController3::Tint(engine::ui::Image* button, const engine::Color& c) {
    if (button) button->color = c;
}

void GuiController3::Toggle(engine::ui::Image* button, const engine::Color& on) {
    if (!button) return;
    // Any tint other than the inactive one counts as on. The on colour must therefore differ from
    // inactiveBtnColor, or the button could never show as on.
    button->color = SameColor(button->color, inactiveBtnColor) ? on : inactiveBtnColor;
}

void GuiController3::EmergencyPressed() {
    Toggle(emergencyBtn.get(), emergencyBtnColor);
    // Both signals go dark whichever way hazard flipped, so at most one of the three is lit after
    // a press.
    Tint(leftLightBtn.get(), inactiveBtnColor);
    Tint(rightLightBtn.get(), inactiveBtnColor);
}

void GuiController3::LeftLightPressed() {
    Toggle(leftLightBtn.get(), turnLightBtnColor);
    Tint(rightLightBtn.get(), inactiveBtnColor);
    Tint(emergencyBtn.get(), inactiveBtnColor);
}

void GuiController3::RightLightPressed() {
    Toggle(rightLightBtn.get(), turnLightBtnColor);
    Tint(leftLightBtn.get(), inactiveBtnColor);
    Tint(emergencyBtn.get(), inactiveBtnColor);
}

void GuiController3::FrontLightPressed() { Toggle(frontLightBtn.get(), frontLightBtnColor); }

// Sets all four tints outright, so repeating it changes nothing, and it corrects a tint that a
// press left out of step with the car.
void GuiController3::ShowLights(const CarBehaviour& car) {
    Tint(emergencyBtn.get(), car.emergencyOn ? emergencyBtnColor : inactiveBtnColor);
    Tint(leftLightBtn.get(), car.leftLightOn ? turnLightBtnColor : inactiveBtnColor);
    Tint(rightLightBtn.get(), car.rightLightOn ? turnLightBtnColor : inactiveBtnColor);
    Tint(frontLightBtn.get(), car.frontLightOn ? frontLightBtnColor : inactiveBtnColor);
}

void GuiController3::ShowOptions(bool show) {
    if (optionsPanel) optionsPanel->SetActive(show);
}

bool GuiController3::optionsShown() const { return optionsPanel && optionsPanel->activeSelf(); }

void GuiController3::ShowRacePanel(bool show) {
    RaceInfoHolder* holder = raceInfoHolder.get();
    if (!holder) return;
    // Its sliding part (a TranslatingPanel that moves when enabled) comes down as it is shown.
    holder->gameObject().SetActive(show);
}

void GuiController3::Reflect(engine::TypeBuilder<GuiController3>& t) {
    t.Field("btnPause", &GuiController3::btnPause)
        .Field("pauseGui", &GuiController3::pauseGui)
        .Field("resetBtn", &GuiController3::resetBtn)
        .Field("sirenBtn", &GuiController3::sirenBtn)
        .Field("emergencyBtn", &GuiController3::emergencyBtn)
        .Field("leftLightBtn", &GuiController3::leftLightBtn)
        .Field("rightLightBtn", &GuiController3::rightLightBtn)
        .Field("frontLightBtn", &GuiController3::frontLightBtn)
        .Field("emergencyBtnColor", &GuiController3::emergencyBtnColor)
        .Field("turnLightBtnColor", &GuiController3::turnLightBtnColor)
        .Field("frontLightBtnColor", &GuiController3::frontLightBtnColor)
        .Field("inactiveBtnColor", &GuiController3::inactiveBtnColor)
        .Field("selectControlGui", &GuiController3::selectControlGui)
        .Field("gasIndicator", &GuiController3::gasIndicator)
        .Field("gasLevel", &GuiController3::gasLevel)
        .Field("refuelWithCansDialog", &GuiController3::refuelWithCansDialog)
        .Field("helpWhenFuelEnded", &GuiController3::helpWhenFuelEnded)
        .Field("raceInfoHolder", &GuiController3::raceInfoHolder)
        .Field("playersTextFormat", &GuiController3::playersTextFormat)
        .Field("playersCountText", &GuiController3::playersCountText)
        .Field("optionsPanel", &GuiController3::optionsPanel)
        .Field("fuelGauge", &GuiController3::fuelGauge)
        .Field("wastedGui", &GuiController3::wastedGui)
        .Field("restartGui", &GuiController3::restartGui);
}
