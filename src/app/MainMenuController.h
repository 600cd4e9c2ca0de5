#pragma once
// The main menu: brings the stored profile into line with the car catalogue when it starts, and
// answers the menu's buttons: play, free ride and garage (through the loading screen), rate and
// more games (the store pages of the ads manager's market), the two social links, and the exit
// dialog (EXIT, Escape or the Back key open it; OK quits).
//
// Scene buttons reach it through messages named as the handlers ("OnBtnPlay", "OnBtnFreeRide",
// "OnBtnGarage", "OnBtnRate", "OnBtnMore", "OnBtnExit", "OnBtnExitOk", "OnBtnExitCancel",
// "OnBtnExitTryOurGames", "OnBtnVk", "OnBtnFb", "LoadingScreen", and "ShowPanel" / "HidePanel"
// with the name of one of its `panels`, for sub-menus).
//
// The per-car arrays are only ever grown to the catalogue (see ProfileCatalogue), never replaced,
// so that a new car in the catalogue does not wipe the paint and plates already chosen.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class MainMenuController : public engine::Behaviour {
  public:
    int32_t playLevel = 2;      // RkScene numbering
    int32_t freeRideLevel = 3;
    int32_t garageLevel = 2;
    std::string vkLink;
    std::string fbLink;
    engine::Ref<engine::GameObject> menuPanel;
    engine::Ref<engine::GameObject> loadingLbl;
    engine::Ref<engine::GameObject> exitPanel;
    engine::Ref<engine::GameObject> btnTryOurGames;
    bool clearPrefs = false;
    // Sub-menus that "ShowPanel" / "HidePanel" open and close by their object's name.
    std::vector<engine::Ref<engine::GameObject>> panels;

    static void Reflect(engine::TypeBuilder<MainMenuController>& t);

    void Awake() override;
    void Start() override;

    void OnBtnPlay();
    void OnBtnFreeRide();
    void OnBtnGarage();
    void OnBtnRate();
    void OnBtnMore();
    void OnBtnExit();
    void OnBtnExitOk();
    void OnBtnExitCancel();
    void OnBtnExitTryOurGames();
    void OnBtnVk();
    void OnBtnFb();
    void LoadingScreen();

  private:
    void OpenSocial(const std::string& link);
    void ShowPanel(const std::string& name, bool show);
};
