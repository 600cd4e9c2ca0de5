// Colour locks: availability of every lock type over time, reward records and the enable step.

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "GarageFixture.h"
#include "garage/AvailableColors.h"
#include "platform/core/LocalClock.h"
#include "profile/PlayerInfo.h"

using State = AvailableColors::ColorState;

namespace {

// Checks when a colour is available under each lock type and what a reward leaves in the
// preference store. LockRules fills colour states by hand and moves the fake clock, so the pure
// time rules are tested without stored records. RewardRecords goes through Init, which reads the
// records of the stored current car, and MakeAvailable, which writes them; its last test runs the
// same loading through the enable step of AvailableColors. The current car has to be chosen before
// Init or the enable step, because the record keys contain its index.
struct LockCase {
    const char* name;
    LockType lockType;
    float lockHours;
    float unlockedMinutes;
    bool rewardReceived;
    int64_t lastReward;  // ticks after kStart (or absolute when `absolute`)
    int64_t now;         // ticks after kStart
    bool available;
};

}  // namespace

class LockRules : public GarageTest {};

// The first launch is at kStart; "now" and the last reward are given relative to it.
TEST_F(LockRules, AvailabilityOverTime) {
    const int64_t H = kHour, M = kMinute;
    // The two time locks treat their limit differently. ByTime opens strictly after the first
    // launch plus the lock: with 24 h it is still closed at 24 * H and opens at 24 * H + 1. Timed
    // is open from the reward up to the tick before the end: a reward at 5 h for 30 minutes is
    // closed again at 5 h 30. The 1e30 rows exceed what 64-bit ticks can hold and must act as a
    // very long time, not wrap to a negative one.
    const LockCase cases[] = {
        {"None, at the first launch", LockType::None, 0, 1, false, 0, 0, true},
        {"None, years later", LockType::None, 5, 1, false, 0, 40'000 * H, true},
        {"ByAd without the advert", LockType::ByAd, 0, 1, false, 0, 100 * H, false},
        {"ByAd with the advert", LockType::ByAd, 0, 1, true, 0, 0, true},
        {"ByTime 24 h, one tick short", LockType::ByTime, 24, 1, false, 0, 24 * H - 1, false},
        {"ByTime 24 h, exactly 24 h (strictly later needed)", LockType::ByTime, 24, 1, false, 0, 24 * H,
         false},
        {"ByTime 24 h, one tick after", LockType::ByTime, 24, 1, false, 0, 24 * H + 1, true},
        {"ByTime 1.5 h counts one whole hour", LockType::ByTime, 1.5f, 1, false, 0, H + 1, true},
        {"ByTime 1.5 h, at one hour", LockType::ByTime, 1.5f, 1, false, 0, H, false},
        {"ByTime 0 h, just after the launch", LockType::ByTime, 0, 1, false, 0, 1, true},
        {"ByTime 0 h, at the launch", LockType::ByTime, 0, 1, false, 0, 0, false},
        {"ByTime -1.5 h truncates to -1 h", LockType::ByTime, -1.5f, 1, false, 0, -H + 1, true},
        {"ByTime ignores an advert", LockType::ByTime, 24, 1, true, 0, H, false},
        {"Timed 30 min, at the reward", LockType::Timed, 0, 30, false, 5 * H, 5 * H, true},
        {"Timed 30 min, one tick before the end", LockType::Timed, 0, 30, false, 5 * H, 5 * H + 30 * M - 1,
         true},
        {"Timed 30 min, at the end", LockType::Timed, 0, 30, false, 5 * H, 5 * H + 30 * M, false},
        {"Timed 30 min, an hour later", LockType::Timed, 0, 30, false, 5 * H, 6 * H, false},
        {"Timed 1.9 min counts one minute", LockType::Timed, 0, 1.9f, false, 0, M - 1, true},
        {"Timed 1.9 min, after one minute", LockType::Timed, 0, 1.9f, false, 0, M, false},
        {"Timed below one minute gives no time", LockType::Timed, 0, 0.5f, false, 0, 0, false},
        {"Timed ignores the ByAd flag", LockType::Timed, 0, 30, true, -10 * H, 0, false},
        {"ByTime, absurd hours stay locked", LockType::ByTime, 1e30f, 1, false, 0, 70'000 * H, false},
        {"Timed, absurd minutes do not wrap", LockType::Timed, 0, 1e30f, false, 0, 70'000 * H, true},
        {"Unknown lock type", static_cast<LockType>(3), 0, 1, true, 0, 0, false},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A static shared by all colour states, so each case sets it again and does not depend on
        // what ran before.
        AvailableColors::firstLaunchTime = kStart;
        State s;
        s.lockType = c.lockType;
        s.lockHours = c.lockHours;
        s.unlockedMinutes = c.unlockedMinutes;
        s.isRewardRecieved = c.rewardReceived;
        // Also relative to the first launch: a 0 in the table means a reward at kStart, not a
        // missing reward.
        s.lastRewardTime = kStart + c.lastReward;
        clock.Set(kStart + c.now);
        EXPECT_EQ(s.IsAvailable(), c.available);
    }
}

// The value is cut towards zero first and multiplied afterwards. For -2.7 that gives -2, so -2 *
// 36'000'000'000 ticks as hours and -2 * 600'000'000 as minutes; rounding down would give -3. A
// NaN has to count as 0.
TEST_F(LockRules, DurationsAreWholeUnitsInTicks) {
    struct Case {
        float value;
        int64_t hoursTicks, minutesTicks;
    };
    const Case cases[] = {
        {0.f, 0, 0},
        {0.99f, 0, 0},
        {1.f, 36'000'000'000, 600'000'000},
        {1.5f, 36'000'000'000, 600'000'000},
        {30.f, 1'080'000'000'000, 18'000'000'000},
        {-2.7f, -72'000'000'000, -1'200'000'000},
        {std::numeric_limits<float>::quiet_NaN(), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        State s;
        s.lockHours = c.value;
        s.unlockedMinutes = c.value;
        EXPECT_EQ(s.LockTicks(), c.hoursTicks);
        EXPECT_EQ(s.UnlockedTicks(), c.minutesTicks);
    }
}

TEST_F(LockRules, StoredTimedRewardNearTheClockLimitDoesNotWrap) {
    State s;
    s.lockType = LockType::Timed;
    s.unlockedMinutes = 30;
    // One minute below the largest tick count. Adding the 30 minutes directly would overflow, and
    // the reward would look long expired.
    s.lastRewardTime = std::numeric_limits<int64_t>::max() - kMinute;
    EXPECT_TRUE(s.IsAvailable()) << "a reward stored in the far future must not wrap into the past";
    // The opposite end: subtracting this value from the present would overflow as well, yet the
    // reward has to read as expired.
    s.lastRewardTime = std::numeric_limits<int64_t>::min();
    EXPECT_FALSE(s.IsAvailable());
}

class RewardRecords : public GarageTest {
  protected:
    // The key is spelled out here instead of being taken from PlayerInfo, so a change of its
    // format, which would orphan rewards already stored, fails the test. Car 4 and colour 6 give
    // "reward_recieved_4_6"; the spelling belongs to the key.
    static std::string RewardKey(int car, int colour) {
        return "reward_recieved_" + std::to_string(car) + "_" + std::to_string(colour);
    }
    static std::string TimedKey(int car, int colour) {
        // A 64-bit time is stored as two ints, "<key>_lowBits" and "<key>_highBits".
        return "timed_reward_recieved_" + std::to_string(car) + "_" + std::to_string(colour) + "_lowBits";
    }
};

TEST_F(RewardRecords, InitLoadsTheRecordsOfTheStoredCurrentCar) {
    // Both records belong to car 2. The first Init below runs with car 1 as the current car and
    // must find neither of them.
    ASSERT_TRUE(PlayerInfo::SetRewardRecieved(2, 3, true));
    PlayerInfo::SetLastRewardTime(2, 3, kStart - 5 * kMinute);

    State s;
    s.lockType = LockType::ByAd;
    ASSERT_TRUE(PlayerInfo::SetCurrentCarIndex(1));
    s.Init(3);
    EXPECT_EQ(s.colorNumber, 3);
    EXPECT_FALSE(s.isRewardRecieved) << "car 2's reward must not unlock colour 3 of car 1";
    EXPECT_EQ(s.lastRewardTime, 0);
    EXPECT_FALSE(s.IsAvailable());

    ASSERT_TRUE(PlayerInfo::SetCurrentCarIndex(2));
    // The same state is initialised again, so Init has to replace the flag and the time left from
    // car 1.
    s.Init(3);
    EXPECT_TRUE(s.isRewardRecieved);
    EXPECT_EQ(s.lastRewardTime, kStart - 5 * kMinute);
    EXPECT_TRUE(s.IsAvailable());
}

TEST_F(RewardRecords, MakeAvailableRecordsByLockType) {
    struct Case {
        LockType lockType;
        bool storesFlag, storesTime;
    };
    // ByAd stores a flag and Timed stores a time; the other two lock types write nothing.
    const Case cases[] = {{LockType::None, false, false},
                          {LockType::ByAd, true, false},
                          {LockType::ByTime, false, false},
                          {LockType::Timed, false, true}};
    ASSERT_TRUE(PlayerInfo::SetCurrentCarIndex(4));
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.lockType));
        engine::Prefs::DeleteAll();
        // DeleteAll also removed the stored car index, and without it the record would go under
        // another car's key.
        ASSERT_TRUE(PlayerInfo::SetCurrentCarIndex(4));
        State s;
        s.lockType = c.lockType;
        s.lockHours = 24;
        s.unlockedMinutes = 30;
        s.Init(6);
        // ByTime depends on the static firstLaunchTime, which this test does not set, so the
        // result is compared with the state before the reward and not with a fixed value.
        const bool before = s.IsAvailable();
        s.MakeAvailable();
        EXPECT_EQ(engine::Prefs::HasKey(RewardKey(4, 6)), c.storesFlag);
        EXPECT_EQ(engine::Prefs::HasKey(TimedKey(4, 6)), c.storesTime);
        if (c.storesFlag) {
            EXPECT_TRUE(PlayerInfo::IsRewardRecieved(4, 6));
        }
        if (c.storesTime) {
            EXPECT_EQ(PlayerInfo::GetLastTimedRewardTime(4, 6), kStart);
        }
        if (c.storesFlag || c.storesTime) {
            EXPECT_TRUE(s.IsAvailable());
        } else {
            EXPECT_EQ(s.IsAvailable(), before) << "this lock ignores adverts";
        }
    }
}

TEST_F(RewardRecords, TimedColourRelocksAndEveryRewardRestartsItsFullTime) {
    State s;
    s.lockType = LockType::Timed;
    s.unlockedMinutes = 30;
    // The store holds no reward yet, so the last reward time loads as 0 and its 30 minutes are
    // long over.
    s.Init(1);
    EXPECT_FALSE(s.IsAvailable());
    s.MakeAvailable();
    clock.Advance(engine::TimeSpan::FromMinutes(29));
    EXPECT_TRUE(s.IsAvailable());
    // 29 + 1 minutes is exactly the end, where a timed colour is already closed.
    clock.Advance(engine::TimeSpan::FromMinutes(1));
    EXPECT_FALSE(s.IsAvailable()) << "relocks by itself after 30 minutes";

    clock.Advance(engine::TimeSpan::FromHours(3));
    // The new period counts from this moment and is neither added to nor shortened by the first
    // one. It is checked at its last open tick, 30 minutes minus one.
    s.MakeAvailable();
    const int64_t second = engine::LocalClock::NowTicks();
    EXPECT_EQ(PlayerInfo::GetLastTimedRewardTime(0, 1), second);
    clock.Advance({30 * kMinute - 1});
    EXPECT_TRUE(s.IsAvailable());

    // A fresh load of the same car sees the stored reward.
    State reloaded = s;
    // Cleared in the copy, so the value expected below can come only from the store.
    reloaded.lastRewardTime = 0;
    reloaded.Init(1);
    EXPECT_EQ(reloaded.lastRewardTime, second);
    EXPECT_TRUE(reloaded.IsAvailable());
}

TEST_F(RewardRecords, RewardOfAnUninitialisedColourIsNotStoredUnderAWrongKey) {
    State s;
    s.lockType = LockType::ByAd;
    // Init was not called, so there is no colour number to build a key from. The reward is kept in
    // the state's own flag, and the attempt to store it is logged as an error.
    s.MakeAvailable();
    EXPECT_TRUE(s.IsAvailable()) << "the watched advert still counts while the car is shown";
    EXPECT_FALSE(engine::Prefs::HasKey(RewardKey(0, -1)));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Colour reward cannot be stored: the colour has no number (car 0)"));
}

TEST_F(RewardRecords, EnableStepNumbersTheColoursAndReloadsTheirRecords) {
    engine::Engine e;
    PlayerInfo::SetFirstLaunchDate(kStart - 48 * kHour);
    ASSERT_TRUE(PlayerInfo::SetCurrentCarIndex(3));

    engine::GameObject* car = e.CreateGameObject("Car");
    // Inactive while the colours are filled in, otherwise the enable step would run on an empty
    // list.
    car->SetActive(false);
    auto* colors = car->AddComponent<AvailableColors>();
    colors->colors.resize(4);
    colors->colors[1].lockType = LockType::ByAd;
    colors->colors[2].lockType = LockType::ByTime;
    colors->colors[2].lockHours = 72;
    colors->colors[3].lockType = LockType::Timed;
    colors->colors[3].unlockedMinutes = 10;

    // Overwritten so that the next check proves the enable step loads the stored launch date.
    AvailableColors::firstLaunchTime = 0;
    car->SetActive(true);
    EXPECT_EQ(AvailableColors::firstLaunchTime, kStart - 48 * kHour);
    std::vector<int> numbers, available;
    for (auto& c : colors->colors) {
        numbers.push_back(c.colorNumber);
        available.push_back(c.IsAvailable());
    }
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3}));
    // Only 48 of the 72 hours have passed, and neither the ByAd nor the Timed colour has a reward
    // yet.
    EXPECT_EQ(available, (std::vector<int>{1, 0, 0, 0}));

    // Rewards recorded while the car is hidden show when it is enabled again; time moves on too.
    car->SetActive(false);
    // Written straight to the store, so the states in memory learn of it only at the next enable.
    // By then 48 + 25 = 73 hours have passed, which opens the 72-hour colour, while the 10-minute
    // reward has run out.
    PlayerInfo::SetRewardRecieved(3, 1, true);
    PlayerInfo::SetLastRewardTime(3, 3, kStart);
    clock.Advance(engine::TimeSpan::FromHours(25));
    car->SetActive(true);
    available.clear();
    for (auto& c : colors->colors) available.push_back(c.IsAvailable());
    EXPECT_EQ(available, (std::vector<int>{1, 1, 1, 0})) << "72 h passed; the 10 timed minutes are long gone";
}
