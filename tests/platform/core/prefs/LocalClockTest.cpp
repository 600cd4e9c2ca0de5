/*
 * Checks the conversions between calendar fields, tick counts and text, and the clock that
 * supplies the current local time. Tick 0 is the start of 1 January of year 1, and counts run to
 * the last tick of year 9999. Many expected values are themselves built with ToTicks through a
 * helper, so the fixed anchors in the first test are what tie the scale to known dates. A fake
 * clock replaces the current time only while its scope lasts.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "platform/core/LocalClock.h"

namespace {

using engine::CalendarTime;
using engine::LocalClock;
using engine::ScopedFakeClock;
using engine::TimeSpan;

// A helper that returns a value cannot use ASSERT, so a refused date is recorded as a failure and
// the function carries on.
int64_t Ticks(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    int64_t t = -1;
    EXPECT_TRUE(LocalClock::ToTicks({y, mo, d, h, mi, s, 0}, t));
    return t;
}

TEST(LocalClock, CalendarAnchorsAndRoundTrips) {
    EXPECT_EQ(Ticks(1, 1, 1), 0);
    EXPECT_EQ(Ticks(1970, 1, 1), LocalClock::kUnixEpochTicks);
    // 2024-03-01 12:34:56 = 19783 days after 1970-01-01 plus the time of day.
    EXPECT_EQ(Ticks(2024, 3, 1, 12, 34, 56), LocalClock::kUnixEpochTicks + TimeSpan::FromDays(19783).ticks +
                                                 (12 * 3600 + 34 * 60 + 56) * TimeSpan::kTicksPerSecond);
    int64_t max = 0;
    ASSERT_TRUE(LocalClock::ToTicks({9999, 12, 31, 23, 59, 59, 9'999'999}, max));
    EXPECT_EQ(max, LocalClock::kMaxTicks);

    // 1600 and 2000 are leap years because 400 divides them. 1900 is not, so its 1 March comes
    // directly after 28 February.
    for (const CalendarTime& t :
         {CalendarTime{1, 1, 1, 0, 0, 0, 0}, CalendarTime{1600, 2, 29, 1, 2, 3, 4},
          CalendarTime{1900, 3, 1, 23, 59, 59, 9'999'999}, CalendarTime{2000, 2, 29, 0, 0, 0, 0},
          CalendarTime{2023, 12, 31, 12, 0, 0, 0}, CalendarTime{9999, 12, 31, 23, 59, 59, 9'999'999}}) {
        int64_t ticks = 0;
        ASSERT_TRUE(LocalClock::ToTicks(t, ticks));
        EXPECT_EQ(LocalClock::FromTicks(ticks), t) << ticks;
    }
    // Day after day across a leap day and a year end.
    int64_t t = Ticks(2000, 2, 28);
    EXPECT_EQ(LocalClock::FromTicks(t + TimeSpan::FromDays(1).ticks),
              (CalendarTime{2000, 2, 29, 0, 0, 0, 0}));
    EXPECT_EQ(LocalClock::FromTicks(t + TimeSpan::FromDays(2).ticks), (CalendarTime{2000, 3, 1, 0, 0, 0, 0}));
    EXPECT_EQ(LocalClock::FromTicks(Ticks(1999, 12, 31, 23, 59, 59) + TimeSpan::kTicksPerSecond),
              (CalendarTime{2000, 1, 1, 0, 0, 0, 0}));
}

TEST(LocalClock, RejectsImpossibleDates) {
    int64_t t = 0;
    // Each entry is wrong in one field, mostly by a single step past its range: hour 24, minute
    // 60, day 0, year 10000. 1900 is divisible by 100 but not by 400, so it has no 29 February.
    // Second 60 is refused, so leap seconds have no representation.
    for (const CalendarTime& bad :
         {CalendarTime{1900, 2, 29}, CalendarTime{2023, 2, 29}, CalendarTime{2023, 4, 31},
          CalendarTime{0, 1, 1}, CalendarTime{10000, 1, 1}, CalendarTime{2023, 13, 1},
          CalendarTime{2023, 1, 0}, CalendarTime{2023, 1, 1, 24}, CalendarTime{2023, 1, 1, 0, 60},
          CalendarTime{2023, 1, 1, 0, 0, 60}}) {
        EXPECT_FALSE(LocalClock::ToTicks(bad, t)) << bad.year << "-" << bad.month << "-" << bad.day;
    }
}

TEST(LocalClock, TextRoundTripsAndBadTextIsRefused) {
    const int64_t t = Ticks(2031, 7, 4, 9, 5, 7) + 1234;  // sub-second ticks are not written
    EXPECT_EQ(LocalClock::ToText(t), "2031-07-04 09:05:07");
    int64_t back = 0;
    ASSERT_TRUE(LocalClock::ParseText("2031-07-04 09:05:07", back));
    // Parsing yields the start of the written second, so the 1234 extra ticks are gone after a
    // round trip.
    EXPECT_EQ(back, t - 1234);

    // The text has one fixed-width form. Missing seconds, unpadded numbers, a T separator, a
    // trailing space and a sign in the year are refused, and so are well-formed texts that name an
    // impossible date or hour.
    for (const char* bad : {"", "garbage", "2031-07-04", "2031-07-04 09:05", "2031-07-04T09:05:07",
                            "2031-7-4 9:5:7", "2031-02-30 00:00:00", "2031-07-04 25:00:00",
                            "-031-07-04 09:05:07", "2031-07-04 09:05:07 ", "0000-01-01 00:00:00"}) {
        int64_t out = 42;
        EXPECT_FALSE(LocalClock::ParseText(bad, out)) << bad;
    }
}

TEST(LocalClock, NowIsLocalWallTimeUnlessFaked) {
    // Reading the system time on both sides of the call brackets it, so the test holds even if a
    // second passes in between.
    const std::time_t before = std::time(nullptr);
    const int64_t now = LocalClock::NowTicks();
    const std::time_t after = std::time(nullptr);
    std::tm local{};
    localtime_r(&before, &local);
    const CalendarTime c = LocalClock::FromTicks(now);
    // The clock's calendar fields are the local ones (allowing for a second ticking over).
    const int64_t expected = Ticks(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                   local.tm_min, local.tm_sec);
    EXPECT_GE(now, expected);
    // The extra second covers the fraction that whole-second times drop: when before equals after,
    // now may lie up to one second past expected.
    EXPECT_LT(now, expected + (after - before + 1) * TimeSpan::kTicksPerSecond) << c.hour << ":" << c.minute;

    {
        ScopedFakeClock fake(Ticks(2030, 1, 1));
        EXPECT_EQ(LocalClock::NowTicks(), Ticks(2030, 1, 1));
        // 25 hours from midnight crosses a day boundary and lands at 01:00 on 2 January.
        fake.Advance(TimeSpan::FromHours(25));
        EXPECT_EQ(LocalClock::FromTicks(LocalClock::NowTicks()), (CalendarTime{2030, 1, 2, 1, 0, 0, 0}));
    }
    // Leaving the block destroyed the fake, which must put the clock back to real time for the
    // tests that follow.
    EXPECT_FALSE(LocalClock::FakeNow().has_value());
}

}  // namespace
