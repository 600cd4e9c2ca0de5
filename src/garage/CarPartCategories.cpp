/*
 * Pairs each tuning category with its text name for enum fields.
 */
#include "garage/CarPartCategories.h"

const engine::render::EnumNames<CarPartCategories, kCarPartCategoryCount>& CarPartCategoriesNames() {
    // Built on the first call and shared afterwards. The size comes from kCarPartCategoryCount, so
    // a new category needs a higher count and an entry here.
    static const engine::render::EnumNames<CarPartCategories, kCarPartCategoryCount> names{
        {{{CarPartCategories::BumperFront, "BumperFront"},
          {CarPartCategories::BumperRear, "BumperRear"},
          {CarPartCategories::Porog, "Porog"},
          {CarPartCategories::Spoyler, "Spoyler"},
          {CarPartCategories::RearLights, "RearLights"},
          {CarPartCategories::HeadLights, "HeadLights"},
          {CarPartCategories::LowRide, "LowRide"},
          {CarPartCategories::Tinting, "Tinting"},
          {CarPartCategories::Wheels, "Wheels"}}}};
    return names;
}
