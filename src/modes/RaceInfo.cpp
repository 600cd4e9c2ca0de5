/*
 * Fills the entry point's texts and picture at start, and turns the trigger events of the player's
 * colliders into single enter and exit notices by counting them.
 */
#include "modes/RaceInfo.h"

#include "app/Constants.h"
#include "platform/physics/Collider.h"

void RaceInfo::Start() {
    if (auto* t = nameText.get()) t->SetText(raceName);
    if (auto* i = previewImage.get()) i->sprite = previewSprite;
    if (auto* t = lapsText.get()) t->SetText(std::to_string(laps));
}

void RaceInfo::OnDisable() {
    // A hidden entry point reports no trigger exits; the next enter starts from an empty volume.
    playerColliders_ = 0;
}

void RaceInfo::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().tag() != Constants::PLAYER_TAG) return;
    // With three colliders arriving, the count goes from 0 to 3 and only the first one notifies.
    if (playerColliders_++ == 0) onRaceEnter.Invoke(this);
}

void RaceInfo::OnTriggerExit(engine::Collider& other) {
    // An exit at a count of zero is ignored, so the count cannot go negative and spoil the next
    // enter.
    if (other.gameObject().tag() != Constants::PLAYER_TAG || playerColliders_ == 0) return;
    if (--playerColliders_ == 0) onRaceExit.Invoke(this);
}

void RaceInfo::Reflect(engine::TypeBuilder<RaceInfo>& t) {
    t.Field("loadingScene", &RaceInfo::loadingScene)
        .Field("previewSprite", &RaceInfo::previewSprite)
        .Field("raceName", &RaceInfo::raceName)
        .Field("laps", &RaceInfo::laps)
        .Field("nameText", &RaceInfo::nameText)
        .Field("lapsText", &RaceInfo::lapsText)
        .Field("previewImage", &RaceInfo::previewImage)
        .Field("spawnPoint", &RaceInfo::spawnPoint);
}
