/*
 * Converts between tick counts, calendar fields and text, and supplies the current local time or a
 * fake one. Both directions go through a day number counted from 0001-01-01, with the time of day
 * as the remainder within that day. Parsing and ToTicks reject bad fields, whereas FromTicks
 * clamps, so formatting always has a valid date to work with.
 */
#include "platform/core/LocalClock.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

// Kept apart from the tick value because every tick count, zero included, is a possible fake time.
std::atomic<bool> gHasFake{false};
std::atomic<int64_t> gFakeTicks{0};

bool IsLeap(int64_t y) {
    // So 1900 is not a leap year but 2000 is.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month indexes the table, so callers must pass 1 to 12.
int DaysInMonth(int64_t y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days from 0001-01-01 to the given date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    const int64_t prev = y - 1;
    // Counts the leap days of the completed years only. For 1970-01-01, 1969 years give 718685 +
    // 492 - 19 + 4 = 719162 days, which times kTicksPerDay is kUnixEpochTicks.
    int64_t days = prev * 365 + prev / 4 - prev / 100 + prev / 400;
    static constexpr int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    // The current year's leap day counts only from March on.
    days += kBefore[m - 1] + (m > 2 && IsLeap(y) ? 1 : 0);
    return days + d - 1;
}

void CivilFromDays(int64_t days, int& y, int& m, int& d) {
    // 400-year cycles of 146097 days, then centuries, 4-year cycles and years.
    int64_t n400 = days / 146097;
    days %= 146097;
    int64_t n100 = days / 36524;
    // The last century of a cycle is one day longer, so its final day would divide to 4. Day
    // 146096 is 0400-12-31: capped at 3 it stays in that year instead of spilling into the next.
    if (n100 == 4) n100 = 3;
    days -= n100 * 36524;
    int64_t n4 = days / 1461;
    days %= 1461;
    int64_t n1 = days / 365;
    // The same cap for the leap day that ends a 4-year group: day 1460 gives 4, becomes year index
    // 3 with 365 days left, and ends as 0004-12-31.
    if (n1 == 4) n1 = 3;
    days -= n1 * 365;
    y = static_cast<int>(n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1);
    m = 1;
    while (days >= DaysInMonth(y, m)) {
        days -= DaysInMonth(y, m);
        ++m;
    }
    d = static_cast<int>(days) + 1;
}

// Accepts digits alone, so signs and spaces fail. On failure the output may hold a partial number,
// and ParseText then discards its fields.
bool ReadDigits(std::string_view text, size_t pos, size_t count, int& out) {
    if (pos + count > text.size()) return false;
    out = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

}  // namespace

int64_t LocalClock::NowTicks() {
    if (gHasFake.load()) return gFakeTicks.load();
    using namespace std::chrono;
    const auto now = system_clock::now();
    const int64_t unix100ns =
        duration_cast<duration<int64_t, std::ratio<1, 10'000'000>>>(now.time_since_epoch()).count();
    const std::time_t secs = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&secs, &local);
    // The offset is in seconds east of UTC and includes daylight saving, so one hour east adds
    // 36,000,000,000 ticks and the result jumps when the clocks change.
    return kUnixEpochTicks + unix100ns + static_cast<int64_t>(local.tm_gmtoff) * TimeSpan::kTicksPerSecond;
}

void LocalClock::SetFakeNow(std::optional<int64_t> ticks) {
    // The value is stored before the flag is raised, so a thread that sees the flag does not read
    // a stale time.
    if (ticks) gFakeTicks.store(*ticks);
    gHasFake.store(ticks.has_value());
}

std::optional<int64_t> LocalClock::FakeNow() {
    if (!gHasFake.load()) return std::nullopt;
    return gFakeTicks.load();
}

bool LocalClock::IsValid(const CalendarTime& t) {
    // The month has to pass before the next check uses it to look up the month's length.
    if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12) return false;
    if (t.day < 1 || t.day > DaysInMonth(t.year, t.month)) return false;
    if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
        return false;
    return t.subSecondTicks >= 0 && t.subSecondTicks < TimeSpan::kTicksPerSecond;
}

bool LocalClock::ToTicks(const CalendarTime& t, int64_t& ticks) {
    // A rejected time leaves the caller's ticks untouched.
    if (!IsValid(t)) return false;
    const int64_t days = DaysFromCivil(t.year, t.month, t.day);
    const int64_t seconds = int64_t{t.hour} * 3600 + int64_t{t.minute} * 60 + t.second;
    ticks = days * TimeSpan::kTicksPerDay + seconds * TimeSpan::kTicksPerSecond + t.subSecondTicks;
    return true;
}

CalendarTime LocalClock::FromTicks(int64_t ticks) {
    // Clamping also keeps the divisions below non-negative and the year within four digits.
    if (ticks < kMinTicks) ticks = kMinTicks;
    if (ticks > kMaxTicks) ticks = kMaxTicks;
    CalendarTime t;
    const int64_t days = ticks / TimeSpan::kTicksPerDay;
    // Each unit is divided out and the remainder passed down: 36,610,000,000 ticks give 1 hour, 1
    // minute and 1 second.
    int64_t rest = ticks % TimeSpan::kTicksPerDay;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / TimeSpan::kTicksPerHour);
    rest %= TimeSpan::kTicksPerHour;
    t.minute = static_cast<int>(rest / TimeSpan::kTicksPerMinute);
    rest %= TimeSpan::kTicksPerMinute;
    t.second = static_cast<int>(rest / TimeSpan::kTicksPerSecond);
    t.subSecondTicks = rest % TimeSpan::kTicksPerSecond;
    return t;
}

std::string LocalClock::ToText(int64_t ticks) {
    const CalendarTime t = FromTicks(ticks);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

bool LocalClock::ParseText(std::string_view text, int64_t& ticks) {
    // yyyy-MM-dd HH:mm:ss
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return false;
    CalendarTime t;
    if (!ReadDigits(text, 0, 4, t.year) || !ReadDigits(text, 5, 2, t.month) ||
        !ReadDigits(text, 8, 2, t.day) || !ReadDigits(text, 11, 2, t.hour) ||
        !ReadDigits(text, 14, 2, t.minute) || !ReadDigits(text, 17, 2, t.second))
        return false;
    // Well-formed but impossible dates such as 2023-02-29 fail here, not in the digit checks.
    return ToTicks(t, ticks);
}

}  // namespace engine
