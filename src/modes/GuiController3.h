#pragma once
// The driving screen of a level, on the object tagged "MAIN": the pause button and pause menu, the
// reset and siren buttons, the light buttons with their on and off tints, the fuel gauge and the
// two fuel dialogs, the race entry panel, the options panel and the count of other players online.
// It decides nothing about the game; the level controller and the fuel call it, and it shows and
// tints.
//
// Light tints: a press flips its button between the inactive tint and its own; hazard and the two
// signals exclude each other as the car's do. `ShowLights` sets every tint from a car's actual
// state, so that keys, missions or anything else that switches the car's lights show up too.

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class CarBehaviour;
class RaceInfoHolder;

class GuiController3 : public engine::Behaviour {
  public:
    // Settings.
    engine::Ref<engine::GameObject> btnPause;
    engine::Ref<engine::GameObject> pauseGui;
    engine::Ref<engine::GameObject> resetBtn;
    engine::Ref<engine::GameObject> sirenBtn;
    engine::Ref<engine::ui::Image> emergencyBtn;
    engine::Ref<engine::ui::Image> leftLightBtn;
    engine::Ref<engine::ui::Image> rightLightBtn;
    engine::Ref<engine::ui::Image> frontLightBtn;
    engine::Color emergencyBtnColor{1.f, 0.55f, 0.1f, 1.f};
    engine::Color turnLightBtnColor{0.3f, 1.f, 0.35f, 1.f};
    engine::Color frontLightBtnColor{0.45f, 0.75f, 1.f, 1.f};
    engine::Color inactiveBtnColor{1.f, 1.f, 1.f, 0.55f};
    engine::Ref<engine::GameObject> selectControlGui;  // optional
    engine::Ref<engine::Transform> gasIndicator;
    engine::Ref<engine::ui::Image> gasLevel;
    engine::Ref<engine::GameObject> refuelWithCansDialog;
    engine::Ref<engine::GameObject> helpWhenFuelEnded;
    engine::Ref<RaceInfoHolder> raceInfoHolder;
    std::string playersTextFormat = "players around : {0}";
    engine::Ref<engine::ui::Text> playersCountText;
    engine::Ref<engine::GameObject> optionsPanel;  // opened from the pause menu
    engine::Ref<engine::GameObject> fuelGauge;     // shown only when the level uses fuel
    engine::Ref<engine::GameObject> wastedGui;     // the drowned message and its restart button,
    engine::Ref<engine::GameObject> restartGui;    // handed to the level's water volumes

    // The number of players in the online room the client is in, or -1 when it is not connected
    // to a room. The multiplayer module sets it; unset means offline.
    using RoomPlayerCount = std::function<int()>;
    static RoomPlayerCount& PlayersInRoom();

    void Pause(bool pause);
    void EmergencyPressed();
    void LeftLightPressed();
    void RightLightPressed();
    void FrontLightPressed();
    void ShowLights(const CarBehaviour& car);
    void ShowOptions(bool show);
    bool optionsShown() const;
    void ShowRacePanel(bool show);

    // Two colours are equal when their squared channel differences sum below 1e-10.
    static bool SameColor(const engine::Color& a, const engine::Color& b);

    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<GuiController3>& t);

  private:
    void Toggle(engine::ui::Image* button, const engine::Color& on);
    void Tint(engine::ui::Image* button, const engine::Color& c);
};
