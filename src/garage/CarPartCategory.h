#pragma once
// One tuning category of a car (car -> "Tuning" -> category -> parts). Knows its parts, which of
// them are unlocked and which one is installed.
//
// The unlock flags are stored under "LockedParts" + car index + category number (both decimal,
// joined): one character per part, "1" = unlocked (despite the key's wording), anything else
// locked. Without a stored value `partsUnlockedDefaultValue` applies: only part 0 is unlocked.

#include <cstdint>
#include <string>
#include <vector>

#include "garage/CarPartCategories.h"
#include "garage/CommonPart.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

class CarPartCategory : public engine::Behaviour {
  public:
    static inline const std::string LOCKED_PARTS_PREF = "LockedParts";

    CarPartCategories carPartCategoryName = CarPartCategories::BumperFront;
    int32_t installedPartIndex = 0;
    std::string partsUnlockedDefaultValue = "100000000";
    // A name for the category button (the category's own name when empty).
    std::string title;

    // Fetched at wake-up.
    std::vector<engine::Ref<CommonPart>> parts;
    std::vector<std::string> partsUnlockedArray;
    int32_t carIndex = 0;

    void Awake() override;

    static bool IsUnlockedPart(const std::string& flag) { return flag == "1"; }
    // Stores part `num` as unlocked and makes it the installed part. A number outside the
    // category's parts is logged and changes nothing.
    void UnlockedPart(int num);
    std::string PrefKey() const;
    CommonPart* Part(int index) const;

    static void Reflect(engine::TypeBuilder<CarPartCategory>& t);
};
