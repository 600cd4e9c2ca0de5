/*
 * Checks the player's profile as PlayerInfo keeps it in Prefs: the selected car, lists of colours,
 * colour indexes and plates, reward records and the profile version. The lists are separate
 * entries linked by the car index alone. Readers for the current car look up the saved index in
 * each list and fall back when it lies outside, while setters for one car save the whole list
 * again. Those setters differ in whether they extend a list that is too short, which is what many
 * of the cases are about.
 */
#include "ProfileFixture.h"
#include "profile/ExtendedPrefs.h"
#include "profile/PlayerInfo.h"

namespace {

using engine::Color;
using engine::Prefs;

using PlayerInfoTest = ProfileTest;

const Color kWhite(1, 1, 1, 1);
const Color kClear(0, 0, 0, 0);
const Color kRed(1, 0, 0, 1);

TEST_F(PlayerInfoTest, FreshInstallReadsTheFallbacks) {
    EXPECT_EQ(PlayerInfo::CurrentCarNumber(), "PLAYER");
    EXPECT_EQ(PlayerInfo::CurrentCarColorIndex(), 0);
    EXPECT_EQ(PlayerInfo::CurrentCarColor(), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(PlayerInfo::Version(), 1);
    // A name that was never set is an empty optional, so callers must test it before use.
    EXPECT_FALSE(PlayerInfo::CurrentCarName().has_value());
    EXPECT_EQ(PlayerInfo::CurrentCarIndex(), 0);
    EXPECT_EQ(PlayerInfo::LevelReached(), PlayerInfo::LEVEL_REACHED_NONE);
    EXPECT_EQ(PlayerInfo::FirstLaunchDate(), 0);
    EXPECT_EQ(PlayerInfo::Nickname(), "");
    EXPECT_TRUE(PlayerInfo::CarColors().empty());
    // An empty store is a normal state: none of the fallbacks above may log an error.
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(PlayerInfoTest, CurrentCarAccessorsFollowTheIndex) {
    PlayerInfo::SetCarColors({kRed, kWhite, Color(0, 0, 1, 1)});
    PlayerInfo::SetCarColorIndexes({4, 5, 6});
    PlayerInfo::SetCarNumbers({"A 001", "B 002", "C 003"});
    PlayerInfo::SetCurrentCarIndex(2);
    EXPECT_EQ(PlayerInfo::CurrentCarColor(), Color(0, 0, 1, 1));
    EXPECT_EQ(PlayerInfo::CurrentCarColorIndex(), 6);
    EXPECT_EQ(PlayerInfo::CurrentCarNumber(), "C 003");
    // Three cars make 0 to 2 the valid indexes; -1 and 3 are the nearest values outside on either
    // side.
    for (int outside : {-1, 3}) {
        PlayerInfo::SetCurrentCarIndex(outside);
        EXPECT_EQ(PlayerInfo::CurrentCarColor(), Color(0.5f, 0.5f, 0.5f, 1));
        EXPECT_EQ(PlayerInfo::CurrentCarColorIndex(), 0);
        EXPECT_EQ(PlayerInfo::CurrentCarNumber(), "PLAYER");
    }
}

TEST_F(PlayerInfoTest, SetCarColorGrowsWithWhiteOnlyWhenItGrows) {
    const Color paint(0.2f, 0.4f, 0.6f, 1);
    // Index 5 on an absent list makes six entries, and the five that were not asked for turn
    // white.
    PlayerInfo::SetCarColor(5, paint);
    EXPECT_EQ(PlayerInfo::CarColors(), (std::vector<Color>{kWhite, kWhite, kWhite, kWhite, kWhite, paint}));

    // No growth: the transparent entries stay as they are.
    PlayerInfo::SetCarColors(std::vector<Color>(5, kClear));
    PlayerInfo::SetCarColor(2, paint);
    EXPECT_EQ(PlayerInfo::CarColors(), (std::vector<Color>{kClear, kClear, paint, kClear, kClear}));

    // Growth replaces every (near) transparent entry, old ones included.
    PlayerInfo::SetCarColors({Color(1e-6f, 0, 0, 0), kRed});
    // Index 3 extends two entries to four. Slot 0 is close enough to transparent to become white,
    // red stays, slot 2 is new and white, and slot 3 takes the paint.
    PlayerInfo::SetCarColor(3, paint);
    EXPECT_EQ(PlayerInfo::CarColors(), (std::vector<Color>{kWhite, kRed, kWhite, paint}));
    // Stored as a Color array.
    EXPECT_EQ(Prefs::GetString(PlayerInfo::CAR_COLORS_TAG).substr(0, 2), "Bw");
}

TEST_F(PlayerInfoTest, NegativeIndexesAreRefusedWithTheirMessages) {
    PlayerInfo::SetCarColor(-1, kRed);
    PlayerInfo::SetCarColorIndex(-3, 4);
    EXPECT_TRUE(
        Logged("Index is negative! Cannot remember car color (-1 - RGBA(1.000, 0.000, 0.000, 1.000))"));
    EXPECT_TRUE(Logged("Index is negative! Cannot remember car color index (-3 - 4)"));
    // A refused write must not create the key either, since even an empty stored list would count
    // as present.
    EXPECT_FALSE(Prefs::HasKey(PlayerInfo::CAR_COLORS_TAG));
    EXPECT_FALSE(Prefs::HasKey(PlayerInfo::CAR_COLOR_INDEXES_TAG));
}

TEST_F(PlayerInfoTest, SetCarColorIndexGrowsWithZeros) {
    PlayerInfo::SetCarColorIndexes({1, 2, 3, 4});
    // Index 7 extends four entries to eight. Slots 4 to 6 become 0, the same value the current-car
    // reader falls back to.
    PlayerInfo::SetCarColorIndex(7, 3);
    EXPECT_EQ(PlayerInfo::CarColorIndexes(), (std::vector<int32_t>{1, 2, 3, 4, 0, 0, 0, 3}));
    PlayerInfo::SetCarColorIndex(1, 9);
    EXPECT_EQ(PlayerInfo::CarColorIndexes(), (std::vector<int32_t>{1, 9, 3, 4, 0, 0, 0, 3}));
}

TEST_F(PlayerInfoTest, SetCarNumberNeverGrowsAndKeepsTheArrayOnARefusedPlate) {
    PlayerInfo::SetCarNumber(0, "X 000");
    EXPECT_EQ(Prefs::GetString(PlayerInfo::CAR_NUMBERS_TAG), "Aw==|");  // the (empty) array is stored

    PlayerInfo::SetCarNumbers({"A 001", "B 002"});
    EXPECT_TRUE(PlayerInfo::SetCarNumber(1, "Z 999"));
    EXPECT_EQ(PlayerInfo::CarNumbers(), (std::vector<std::string>{"A 001", "Z 999"}));
    // The result tells whether the list was saved, not whether the plate found a place: index 2 in
    // a list of two gives true although NEW is dropped.
    EXPECT_TRUE(PlayerInfo::SetCarNumber(2, "NEW"));  // index == length: stored unchanged
    EXPECT_EQ(PlayerInfo::CarNumbers(), (std::vector<std::string>{"A 001", "Z 999"}));

    // The refusal comes from the string array writer, as its message shows, so the plates saved
    // before remain.
    EXPECT_FALSE(PlayerInfo::SetCarNumber(0, std::string(256, 'W')));
    EXPECT_TRUE(Logged("Strings cannot be longer than 255 characters when setting car_numbers"));
    EXPECT_FALSE(PlayerInfo::SetCarNumber(0, std::nullopt));
    EXPECT_TRUE(Logged("Can't save null entries in the string array when setting car_numbers"));
    EXPECT_EQ(PlayerInfo::CarNumbers(), (std::vector<std::string>{"A 001", "Z 999"}));
}

TEST_F(PlayerInfoTest, RewardRecordsUseTheirKeyPatterns) {
    PlayerInfo::SetRewardRecieved(3, 5, true);
    EXPECT_EQ(Prefs::GetInt("reward_recieved_3_5"), 1);
    EXPECT_TRUE(PlayerInfo::IsRewardRecieved(3, 5));
    // The order of the two numbers is part of the key: 3, 5 and 5, 3 are different rewards.
    EXPECT_FALSE(PlayerInfo::IsRewardRecieved(5, 3));
    // Reward flags follow the rule of GetBool, where just a stored 1 is true.
    Prefs::SetInt("reward_recieved_1_2", 2);
    EXPECT_FALSE(PlayerInfo::IsRewardRecieved(1, 2));

    const int64_t ticks = 638'400'000'000'000'000;
    // The tick count needs more than 32 bits, so it is stored as a long, under two suffixed keys.
    PlayerInfo::SetLastRewardTime(3, 5, ticks);
    EXPECT_TRUE(Prefs::HasKey("timed_reward_recieved_3_5_lowBits"));
    EXPECT_TRUE(Prefs::HasKey("timed_reward_recieved_3_5_highBits"));
    EXPECT_EQ(PlayerInfo::GetLastTimedRewardTime(3, 5), ticks);
    EXPECT_EQ(PlayerInfo::GetLastTimedRewardTime(3, 6), 0);

    PlayerInfo::SetFirstLaunchDate(ticks);
    EXPECT_EQ(ExtendedPrefs::GetLong("first_launch"), ticks);
    EXPECT_EQ(PlayerInfo::FirstLaunchDate(), ticks);
}

TEST_F(PlayerInfoTest, UpdateClearsSelectionAndProgressOnlyOnANewVersion) {
    PlayerInfo::SetCurrentCarName("Hatchback");
    PlayerInfo::SetCurrentCarIndex(2);
    PlayerInfo::SetLevelReached(3);
    PlayerInfo::SetNickname("Zed");
    PlayerInfo::SetCarColorIndexes({1, 2, 3});

    // An absent version reads as 1, so nothing is cleared here, but the version is still written.
    PlayerInfo::Update(1);  // same as the absent default
    EXPECT_EQ(PlayerInfo::CurrentCarName(), "Hatchback");
    EXPECT_EQ(PlayerInfo::CurrentCarIndex(), 2);
    EXPECT_EQ(Prefs::GetInt("info_version"), 1);

    PlayerInfo::Update(2);
    EXPECT_FALSE(PlayerInfo::CurrentCarName().has_value());
    EXPECT_EQ(PlayerInfo::CurrentCarIndex(), 0);
    EXPECT_EQ(PlayerInfo::LevelReached(), 0);
    EXPECT_EQ(PlayerInfo::Version(), 2);
    // The nickname and the per-car list outlive the version change that reset the selection and
    // the level.
    EXPECT_EQ(PlayerInfo::Nickname(), "Zed");
    EXPECT_EQ(PlayerInfo::CarColorIndexes(), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(PlayerInfoTest, UnreadableArraysFallBack) {
    // Both texts fail to decode, so the lists read as empty and the default index 0 falls outside
    // them. Damage thus ends in the same fallbacks as a fresh install, but with errors in the log.
    Prefs::SetString(PlayerInfo::CAR_COLORS_TAG, "garbage!");
    Prefs::SetString(PlayerInfo::CAR_NUMBERS_TAG, "AwIB|a");
    EXPECT_EQ(PlayerInfo::CurrentCarColor(), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(PlayerInfo::CurrentCarNumber(), "PLAYER");
    EXPECT_TRUE(Logged("Corrupt preference file for car_colors"));
    EXPECT_TRUE(Logged("Corrupt preference file for car_numbers"));
}

}  // namespace
