/*
 * Stores the race it is given and copies its name and laps into the texts that are set; a null
 * race is stored too, but the old texts stay.
 */
#include "modes/RaceInfoHolder.h"

#include "modes/RaceInfo.h"

void RaceInfoHolder::SetRaceInfo(RaceInfo* info) {
    raceInfo = info;
    if (!info) return;
    if (auto* t = raceNameText.get()) t->SetText(info->raceName);
    if (auto* t = lapsText.get()) t->SetText(std::to_string(info->laps));
}

void RaceInfoHolder::Reflect(engine::TypeBuilder<RaceInfoHolder>& t) {
    t.Field("raceNameText", &RaceInfoHolder::raceNameText)
        .Field("lapsText", &RaceInfoHolder::lapsText)
        .Field("raceInfo", &RaceInfoHolder::raceInfo);
}
