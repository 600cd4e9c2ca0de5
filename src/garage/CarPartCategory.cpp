/*
 * Loads a category's parts and unlock flags when it wakes, and writes the flags back when a part
 * is unlocked. Awake looks for CarLocked two levels up and takes the car's index from it. That
 * index goes into the preference key for both reading and writing, so Awake has to run before
 * UnlockedPart can reach the right entry.
 */
#include "garage/CarPartCategory.h"

#include "garage/CarLocked.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Transform.h"

void CarPartCategory::Reflect(engine::TypeBuilder<CarPartCategory>& t) {
    t.Field("carPartCategoryName", &CarPartCategory::carPartCategoryName)
        .Field("installedPartIndex", &CarPartCategory::installedPartIndex)
        .Field("partsUnlockedDefaultValue", &CarPartCategory::partsUnlockedDefaultValue)
        .Field("title", &CarPartCategory::title);
}

std::string CarPartCategory::PrefKey() const {
    // Car 12 with category 3 gives "LockedParts123". Category numbers are single digits, so the
    // last digit is the category and two cars cannot share a key.
    return LOCKED_PARTS_PREF + std::to_string(carIndex) + std::to_string(static_cast<int>(carPartCategoryName));
}

CommonPart* CarPartCategory::Part(int index) const {
    if (index < 0 || index >= static_cast<int>(parts.size())) return nullptr;
    return parts[static_cast<size_t>(index)].get();
}

void CarPartCategory::Awake() {
    parts.clear();
    for (CommonPart* p : gameObject().GetComponentsInChildren<CommonPart>(true)) parts.emplace_back(p);
    engine::Transform* tuning = transform().parent();
    engine::Transform* car = tuning ? tuning->parent() : nullptr;
    CarLocked* locked = car ? car->gameObject().GetComponent<CarLocked>() : nullptr;
    // Without a CarLocked the parts are collected, but no flags are read and the car index stays
    // as it was.
    if (!locked) return;
    carIndex = locked->carIndex;
    const std::string key = PrefKey();
    std::string flags = engine::Prefs::HasKey(key) ? engine::Prefs::GetString(key) : partsUnlockedDefaultValue;
    // The stock part (0) is always there to go back to; flags that say otherwise, or that are not
    // made of "0" and "1", were not written by the game.
    if (flags.empty() || flags[0] != '1' || flags.find_first_not_of("01") != std::string::npos) {
        engine::Log::Warning("Tuning: the stored unlocked parts '" + flags + "' (" + key +
                             ") do not fit; only the stock part is unlocked");
        flags = partsUnlockedDefaultValue;
    }
    partsUnlockedArray.clear();
    for (char c : flags) partsUnlockedArray.emplace_back(1, c);
    // Flags match parts by position, and parts past the end of the text stay locked: "101" with
    // five parts unlocks parts 0 and 2.
    for (size_t k = 0; k < parts.size(); ++k)
        if (CommonPart* p = parts[k].get())
            p->unlocked = k < partsUnlockedArray.size() && IsUnlockedPart(partsUnlockedArray[k]);
}

void CarPartCategory::UnlockedPart(int num) {
    if (num < 0 || num >= static_cast<int>(parts.size())) {
        engine::Log::Error("Tuning: no part " + std::to_string(num) + " in category " +
                           std::to_string(static_cast<int>(carPartCategoryName)) + " of car " +
                           std::to_string(carIndex) + " to unlock");
        return;
    }
    // Short stored flags grow with locked parts, so every part keeps its own character.
    if (partsUnlockedArray.size() <= static_cast<size_t>(num)) partsUnlockedArray.resize(static_cast<size_t>(num) + 1, "0");
    // Unlocking part 3 when only "1" is held pads it to "1000" and then stores "1001".
    partsUnlockedArray[static_cast<size_t>(num)] = "1";
    std::string joined;
    for (const std::string& f : partsUnlockedArray) joined += f;
    if (!engine::Prefs::SetString(PrefKey(), joined))
        engine::Log::Warning("Tuning: the unlocked parts of car " + std::to_string(carIndex) + " were not stored");
    installedPartIndex = num;
}
