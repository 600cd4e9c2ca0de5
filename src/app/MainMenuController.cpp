/*
 * Turns the menu's button messages into scene loads, store pages, social links and panel changes.
 * Awake registers the messages first and then prepares the stored profile, so the handlers are in
 * place before Start reports the menu ready. The handlers keep no state of their own: they act on
 * the scene objects set in the fields, and those that use an optional object or the ads manager do
 * nothing when it is absent.
 */
#include "app/MainMenuController.h"

#include <any>

#include "ads/AdsManager.h"
#include "app/GameType.h"
#include "app/ProfileCatalogue.h"
#include "app/RkResources.h"
#include "app/SceneLoader.h"
#include "app/SceneTransaction.h"
#include "platform/core/Engine.h"
#include "platform/core/LocalClock.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/system/Application.h"

void MainMenuController::Reflect(engine::TypeBuilder<MainMenuController>& t) {
    t.Field("playLevel", &MainMenuController::playLevel)
        .Field("freeRideLevel", &MainMenuController::freeRideLevel)
        .Field("garageLevel", &MainMenuController::garageLevel)
        .Field("vkLink", &MainMenuController::vkLink)
        .Field("fbLink", &MainMenuController::fbLink)
        .Field("menuPanel", &MainMenuController::menuPanel)
        .Field("loadingLbl", &MainMenuController::loadingLbl)
        .Field("exitPanel", &MainMenuController::exitPanel)
        .Field("btnTryOurGames", &MainMenuController::btnTryOurGames)
        .Field("clearPrefs", &MainMenuController::clearPrefs)
        .Field("panels", &MainMenuController::panels);
}

void MainMenuController::Awake() {
    // Maps message names to the handlers that take no argument. A new button handler needs a row
    // here, or its message will not reach it.
    const std::pair<const char*, void (MainMenuController::*)()> handlers[] = {
        {"OnBtnPlay", &MainMenuController::OnBtnPlay},
        {"OnBtnFreeRide", &MainMenuController::OnBtnFreeRide},
        {"OnBtnGarage", &MainMenuController::OnBtnGarage},
        {"OnBtnRate", &MainMenuController::OnBtnRate},
        {"OnBtnMore", &MainMenuController::OnBtnMore},
        {"OnBtnExit", &MainMenuController::OnBtnExit},
        {"OnBtnExitOk", &MainMenuController::OnBtnExitOk},
        {"OnBtnExitCancel", &MainMenuController::OnBtnExitCancel},
        {"OnBtnExitTryOurGames", &MainMenuController::OnBtnExitTryOurGames},
        {"OnBtnVk", &MainMenuController::OnBtnVk},
        {"OnBtnFb", &MainMenuController::OnBtnFb},
        {"LoadingScreen", &MainMenuController::LoadingScreen},
    };
    // The handler pointer is copied into each lambda, because the table is a local that is gone
    // once Awake returns.
    for (const auto& [name, handler] : handlers)
        RegisterMessage(name, [this, handler = handler](const std::any&) { (this->*handler)(); });
    for (const bool show : {true, false})
        RegisterMessage(show ? "ShowPanel" : "HidePanel", [this, show](const std::any& a) {
            // The cast matches the exact type only, so a panel name sent as a string literal
            // rather than a std::string ends in the error branch.
            if (const auto* name = std::any_cast<std::string>(&a)) ShowPanel(*name, show);
            else engine::Log::Error("MainMenuController: ShowPanel and HidePanel need a panel name");
        });

    // Wiping has to come before the alignment below; the other way round, it would delete whatever
    // Align had just stored.
    if (clearPrefs) engine::Prefs::DeleteAll();
    // Without an ads manager the button keeps the state the scene gave it; with one, it shows only
    // for the Google Play market.
    if (AdsManager* ads = AdsManager::Instance(); ads && btnTryOurGames)
        btnTryOurGames->SetActive(ads->GetMarket() == Market::GooglePlay);
    // The catalogue's current car count is what the stored per-car data is brought into line with.
    ProfileCatalogue::Align(static_cast<int>(Rk::RkResources::Cars::GetAll().size()), engine::LocalClock::NowTicks());
}

void MainMenuController::Start() {
    // Once: the menu takes input from this frame on (the start-up time is measured to here).
    engine::Log::Info("Main menu ready");
}

void MainMenuController::OnBtnPlay() { Rk::SceneLoader::LoadScene(playLevel, true, true); }
// The menu's free ride is the offline one, whatever the last game was (an online session leaves
// its game type in the transaction store, and the city would otherwise connect again).
void MainMenuController::OnBtnFreeRide() {
    // Stored before the load is requested, so the game type is already in place when the next
    // scene looks for it.
    SceneTransaction::Instance().Put(SceneTransaction::GAME_TYPE_TAG, GameType::FREE_RIDE);
    Rk::SceneLoader::LoadScene(freeRideLevel, true, true);
}
void MainMenuController::OnBtnGarage() { Rk::SceneLoader::LoadScene(garageLevel, true, true); }

void MainMenuController::OnBtnRate() {
    // The instance may be null, in which case the press has no effect.
    if (AdsManager* ads = AdsManager::Instance()) ads->OpenMarketPage();
}

void MainMenuController::OnBtnMore() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowMoreGames();
}

void MainMenuController::OnBtnExit() {
    // Only opens the dialog; quitting waits for OnBtnExitOk.
    if (exitPanel) exitPanel->SetActive(true);
}

void MainMenuController::OnBtnExitOk() { engine::Application::Quit(); }

void MainMenuController::OnBtnExitCancel() {
    if (exitPanel) exitPanel->SetActive(false);
}

void MainMenuController::OnBtnExitTryOurGames() { OnBtnMore(); }
void MainMenuController::OnBtnVk() { OpenSocial(vkLink); }
void MainMenuController::OnBtnFb() { OpenSocial(fbLink); }

void MainMenuController::OpenSocial(const std::string& link) {
    // An unset link is an allowed configuration, so it is logged as information rather than as an
    // error.
    if (link.empty()) {
        engine::Log::Info("Social Group Link not defined");
        return;
    }
    engine::Application::OpenURL(link);  // refuses and logs anything but a plain web link
}

void MainMenuController::LoadingScreen() {
    // Swaps the menu for the loading label without starting a load; either object may be unset.
    if (menuPanel) menuPanel->SetActive(false);
    if (loadingLbl) loadingLbl->SetActive(true);
}

// Looks the panel up by its object's name, skipping empty references. If two panels share a name,
// only the first in the list changes, and an unknown name changes nothing and logs an error.
void MainMenuController::ShowPanel(const std::string& name, bool show) {
    for (auto& panel : panels)
        if (panel && panel->name() == name) {
            panel->SetActive(show);
            return;
        }
    engine::Log::Error("MainMenuController: no panel named '" + name + "'");
}
