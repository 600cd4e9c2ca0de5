#pragma once
// The tuning categories. A category's number is its digit's position in a car's stored
// configuration ("InstalledParts" + car) and the index of its button in the category panel.

#include <any>
#include <cstdint>
#include <string>

#include "platform/render/EnumField.h"

enum class CarPartCategories : int32_t {
    BumperFront = 0,
    BumperRear = 1,
    Porog = 2,  // sills
    Spoyler = 3,
    RearLights = 4,
    HeadLights = 5,
    LowRide = 6,
    Tinting = 7,
    Wheels = 8,
};

constexpr int kCarPartCategoryCount = 9;

const engine::render::EnumNames<CarPartCategories, kCarPartCategoryCount>& CarPartCategoriesNames();
BOULEVARD_ENUM_FIELD(CarPartCategories, CarPartCategoriesNames)

namespace tuning {

// The argument of "OnBtnPart": true or false (a scene binding may send the text "true").
inline bool SelectedArgument(const std::any& a) {
    if (const bool* b = std::any_cast<bool>(&a)) return *b;
    if (const std::string* s = std::any_cast<std::string>(&a)) return *s == "true";
    return false;
}

// The layer of fitted part instances.
constexpr int kTuningPartLayer = 9;

}  // namespace tuning
