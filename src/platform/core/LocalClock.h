#pragma once
// Local wall-clock time as the game stores it: 100 ns ticks counted from 0001-01-01 00:00:00 local
// time (proleptic Gregorian calendar). One second = 10,000,000 ticks.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A signed span of ticks (negative when the end lies before the start).
struct TimeSpan {
    int64_t ticks = 0;

    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

    static constexpr TimeSpan FromSeconds(double s) { return {static_cast<int64_t>(s * kTicksPerSecond)}; }
    static constexpr TimeSpan FromMinutes(int64_t m) { return {m * kTicksPerMinute}; }
    static constexpr TimeSpan FromHours(int64_t h) { return {h * kTicksPerHour}; }
    static constexpr TimeSpan FromDays(int64_t d) { return {d * kTicksPerDay}; }

    double TotalSeconds() const { return static_cast<double>(ticks) / kTicksPerSecond; }
    double TotalMinutes() const { return static_cast<double>(ticks) / kTicksPerMinute; }
    double TotalHours() const { return static_cast<double>(ticks) / kTicksPerHour; }
    double TotalDays() const { return static_cast<double>(ticks) / kTicksPerDay; }

    constexpr auto operator<=>(const TimeSpan&) const = default;
    constexpr TimeSpan operator+(TimeSpan o) const { return {ticks + o.ticks}; }
    constexpr TimeSpan operator-(TimeSpan o) const { return {ticks - o.ticks}; }
    constexpr TimeSpan operator-() const { return {-ticks}; }
};

// A calendar date and time of day.
struct CalendarTime {
    int year = 1;   // 1..9999
    int month = 1;  // 1..12
    int day = 1;    // 1..days in month
    int hour = 0;
    int minute = 0;
    int second = 0;
    int64_t subSecondTicks = 0;  // 0..9,999,999

    bool operator==(const CalendarTime&) const = default;
};

class LocalClock {
  public:
    static constexpr int64_t kMinTicks = 0;
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
    // Ticks at 1970-01-01 00:00:00.
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    // The current local time, or the fake time set for tests.
    static int64_t NowTicks();

    // Tests: make NowTicks return `ticks` until cleared (nullopt restores the real clock).
    static void SetFakeNow(std::optional<int64_t> ticks);
    static std::optional<int64_t> FakeNow();

    static bool IsValid(const CalendarTime& t);
    // Ticks of a calendar time; false when the fields are out of range.
    static bool ToTicks(const CalendarTime& t, int64_t& ticks);
    // Clamped to the representable range.
    static CalendarTime FromTicks(int64_t ticks);

    // "yyyy-MM-dd HH:mm:ss" (sub-second ticks are dropped).
    static std::string ToText(int64_t ticks);
    // Reads the form ToText writes; false for anything else, including impossible dates.
    static bool ParseText(std::string_view text, int64_t& ticks);
};

// Sets a fake "now" for its lifetime and restores the previous one afterwards.
class ScopedFakeClock {
  public:
    explicit ScopedFakeClock(int64_t ticks) : previous_(LocalClock::FakeNow()) {
        LocalClock::SetFakeNow(ticks);
    }
    ~ScopedFakeClock() { LocalClock::SetFakeNow(previous_); }
    ScopedFakeClock(const ScopedFakeClock&) = delete;
    ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;
    void Set(int64_t ticks) { LocalClock::SetFakeNow(ticks); }
    void Advance(TimeSpan span) { LocalClock::SetFakeNow(LocalClock::NowTicks() + span.ticks); }

  private:
    std::optional<int64_t> previous_;
};

}  // namespace engine
