#pragma once
// The race entry panel of the driving screen: shows the name and lap count of the race whose entry
// point the player's car stands in. Its start button leaves free ride for that race.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Text.h"

class RaceInfo;

class RaceInfoHolder : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Text> raceNameText;  // optional
    engine::Ref<engine::ui::Text> lapsText;      // optional
    engine::Ref<RaceInfo> raceInfo;              // the race shown

    // Remembers `info` and, when there is one, writes its name and laps into the texts.
    void SetRaceInfo(RaceInfo* info);

    static void Reflect(engine::TypeBuilder<RaceInfoHolder>& t);
};
