#pragma once
// The kind of play a level runs; carried between scenes under "game_type".

#include <cstdint>

enum class GameType : int32_t {
    FREE_RIDE = 0,
    RACE = 1,
    MULTIPLAYER_FREE_RIDE = 2,
    MULTIPLAYER_RACE = 3,
};
