/*
 * Returns a player summary panel to its empty look and registers its fields by name for
 * reflection. Each reference is tested before use, so a partly wired panel can still be cleared.
 */
#include "profile/PlayerInfoHolder.h"

void PlayerInfoHolder::Clear() {
    // The two objects swap only when both are set, so the main panel is never hidden here without
    // a placeholder to show instead.
    if (placeholderObject && mainPanel) {
        placeholderObject->SetActive(true);
        mainPanel->SetActive(false);
    }
    if (CarIcon) CarIcon->sprite = nullptr;
    if (NameText) NameText->SetText("");
    for (engine::ui::Text* count : {levelText.get(), wins.get(), looses.get()})
        if (count) count->SetText("0");
    if (winLooseRate) winLooseRate->SetText("0.0");
    if (readyObject) readyObject->SetActive(false);
}

void PlayerInfoHolder::Reflect(engine::TypeBuilder<PlayerInfoHolder>& t) {
    t.Field("mainPanel", &PlayerInfoHolder::mainPanel)
        .Field("placeholderObject", &PlayerInfoHolder::placeholderObject)
        .Field("CarIcon", &PlayerInfoHolder::CarIcon)
        .Field("NameText", &PlayerInfoHolder::NameText)
        .Field("ratingStar", &PlayerInfoHolder::ratingStar)
        .Field("levelText", &PlayerInfoHolder::levelText)
        .Field("wins", &PlayerInfoHolder::wins)
        .Field("looses", &PlayerInfoHolder::looses)
        .Field("winLooseRate", &PlayerInfoHolder::winLooseRate)
        .Field("readyObject", &PlayerInfoHolder::readyObject);
}
