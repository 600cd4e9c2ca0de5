#pragma once
// The stored player profile: selected car, per-car paint colour and colour index, number plates,
// first-launch time, advert-reward records and the online nickname. Holds no state of its own:
// every read decodes the preference store afresh and every write goes straight to it.
// Per-car arrays are indexed by the car's position in the car catalogue.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

class PlayerInfo {
  public:
    static inline const std::string INFO_VERSION_TAG = "info_version";
    static inline const std::string LEVEL_REACHED_TAG = "level_reached";
    static inline const std::string FIRST_LAUNCH_DATE_TAG = "first_launch";
    static inline const std::string CAR_NUMBERS_TAG = "car_numbers";
    static inline const std::string CURRENT_CAR_NAME_TAG = "current_car";
    static inline const std::string CURRENT_CAR_INDEX_TAG = "current_car_index";
    static inline const std::string CAR_COLORS_TAG = "car_colors";
    static inline const std::string CAR_COLOR_INDEXES_TAG = "car_color_indexes";
    static inline const std::string REWARD_TAG_FORMAT = "reward_recieved_{0}_{1}";
    static inline const std::string TIMED_REWARD_TAG_FORMAT = "timed_reward_recieved_{0}_{1}";
    static inline const std::string NICKNAME_TAG = "nickname";
    static constexpr int LEVEL_REACHED_NONE = 0;

    // Profile layout version (1 when absent). A different version resets the car selection and
    // the level progress, then is stored.
    static int Version();
    static bool SetVersion(int version);
    static void Update(int version);
    // Car name to none, car index and level reached to 0; nothing else.
    static void Clear();

    // None when absent. Setting none removes the entry.
    static std::optional<std::string> CurrentCarName();
    static bool SetCurrentCarName(const std::optional<std::string>& name);
    static int CurrentCarIndex();
    static bool SetCurrentCarIndex(int index);

    static std::vector<engine::Color> CarColors();
    static bool SetCarColors(const std::vector<engine::Color>& colors);
    // Negative index: logged and refused. Growing the array fills it with white.
    static bool SetCarColor(int index, engine::Color color);
    // (0.5, 0.5, 0.5, 1) when the current index is outside the array.
    static engine::Color CurrentCarColor();

    static std::vector<int32_t> CarColorIndexes();
    static bool SetCarColorIndexes(const std::vector<int32_t>& indexes);
    static bool SetCarColorIndex(int index, int colorIndex);
    static int CurrentCarColorIndex();

    static int64_t FirstLaunchDate();
    static bool SetFirstLaunchDate(int64_t ticks);

    static bool IsRewardRecieved(int carNumber, int colorNumber);
    static bool SetRewardRecieved(int carNumber, int colorNumber, bool value);
    static int64_t GetLastTimedRewardTime(int carNumber, int colorNumber);
    static bool SetLastRewardTime(int carNumber, int colorNumber, int64_t value);

    static std::vector<std::string> CarNumbers();
    static bool SetCarNumbers(const std::vector<std::string>& numbers);
    // "PLAYER" when the current index is outside the array.
    static std::string CurrentCarNumber();
    // Replaces the plate of a car already in the array (the array is not grown) and stores the
    // whole array. A plate the encoding refuses (none, 256 UTF-16 units or more) leaves it as it was.
    static bool SetCarNumber(int carIndex, const std::optional<std::string>& number);

    static int LevelReached();
    static bool SetLevelReached(int level);
    static std::string Nickname();
    static bool SetNickname(const std::string& nickname);
};
