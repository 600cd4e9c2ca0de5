#pragma once
// Build indices of the game's scenes.

#include <cstdint>

namespace Rk {

enum class RkScene : int32_t {
    INIT = 0,
    MENU = 1,
    GARAGE = 2,
    LEVEL_1 = 3,
    LEVEL_2 = 4,
    LEVEL_3 = 5,
    PREVIEW = 6,
    SELECT_LEVEL = 7,
    PRELOADER = 8,
};

}  // namespace Rk
