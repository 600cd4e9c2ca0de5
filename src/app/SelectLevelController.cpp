/*
 * Sets the title from the stored kind of play and turns a button's index into a scene load through
 * the preloader. The message handler is registered in Awake, the title set in Start.
 */
#include "app/SelectLevelController.h"

#include <any>

#include "app/GameType.h"
#include "app/SceneLoader.h"
#include "app/SceneTransaction.h"
#include "platform/core/Log.h"

void SelectLevelController::Reflect(engine::TypeBuilder<SelectLevelController>& t) {
    t.Field("levels", &SelectLevelController::levels)
        .Field("selectPanel", &SelectLevelController::selectPanel)
        .Field("label", &SelectLevelController::label)
        .Field("freeRideLabel", &SelectLevelController::freeRideLabel)
        .Field("raceLabel", &SelectLevelController::raceLabel);
}

void SelectLevelController::Awake() {
    RegisterMessage("OnBtnLevelPressed", [this](const std::any& arg) {
        // The argument must hold exactly an int; a number sent as text is logged as an error.
        if (const int* level = std::any_cast<int>(&arg)) OnBtnLevelPressed(*level);
        else engine::Log::Error("OnBtnLevelPressed needs a level number");
    });
}

void SelectLevelController::Start() {
    // Get, unlike Pop, leaves the entry in place for the level scene to read.
    const GameType type = SceneTransaction::Instance().Get<GameType>(SceneTransaction::GAME_TYPE_TAG, GameType::FREE_RIDE);
    const bool race = type == GameType::RACE || type == GameType::MULTIPLAYER_RACE;
    if (label) label->text = race ? raceLabel : freeRideLabel;
}

void SelectLevelController::OnBtnLevelPressed(int level) {
    // Checked first, because the fallback to index 0 below needs at least one entry.
    if (levels.empty()) {
        engine::Log::Error("Level selection: no levels are set");
        return;
    }
    if (level < 0 || level >= static_cast<int>(levels.size())) {
        engine::Log::Warning("Level selection: no level " + std::to_string(level) + "; loading the first");
        level = 0;
    }
    if (selectPanel) selectPanel->SetActive(false);
    // With levels {3, 4, 5}, button 1 loads build index 4, which is LEVEL_2.
    Rk::SceneLoader::LoadScene(static_cast<int>(levels[static_cast<size_t>(level)]), true, true);
}
