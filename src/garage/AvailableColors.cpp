/*
 * Decides which paint colours can be used now and keeps their reward records in step with the
 * profile. OnEnable loads the first-launch time and lets each entry load its own records;
 * IsAvailable then works from those copies and the clock alone, and MakeAvailable changes both the
 * copy and the profile. OnEnable therefore has to run before the answers mean anything. Durations
 * and sums saturate, so that extreme settings or stored times cannot wrap and flip a lock.
 */
#include "garage/AvailableColors.h"

#include <cmath>
#include <limits>

#include "platform/core/LocalClock.h"
#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"
#include "profile/PlayerInfo.h"

using engine::TimeSpan;

namespace {

constexpr int64_t kMaxTicks = std::numeric_limits<int64_t>::max();
constexpr int64_t kMinTicks = std::numeric_limits<int64_t>::min();

// Whole units of a float setting (truncated toward zero) in ticks, saturated instead of overflowing
// for absurd settings; a setting that is not a number counts as zero.
int64_t WholeUnitsInTicks(float units, int64_t ticksPerUnit) {
    // NaN fails both range tests below and would reach the integer cast, which is undefined for
    // it.
    if (std::isnan(units)) return 0;
    const double whole = std::trunc(static_cast<double>(units));
    const double limit = static_cast<double>(kMaxTicks / ticksPerUnit);
    // The range is checked while the value is still a double, since casting one beyond int64 is
    // undefined and the product could overflow. Ordinary values pass through: 1.9 hours truncates
    // to 1, giving 36,000,000,000 ticks.
    if (whole >= limit) return (kMaxTicks / ticksPerUnit) * ticksPerUnit;
    if (whole <= -limit) return -(kMaxTicks / ticksPerUnit) * ticksPerUnit;
    return static_cast<int64_t>(whole) * ticksPerUnit;
}

// a + b without wrapping around (stored times may be corrupt).
int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t out = 0;
    // A sum can only overflow when both operands have the same sign, so the sign of `b` tells
    // which end was passed.
    if (__builtin_add_overflow(a, b, &out)) return b > 0 ? kMaxTicks : kMinTicks;
    return out;
}

}  // namespace

const engine::render::EnumNames<LockType, 4>& LockTypeNames() {
    // Built on the first call and shared afterwards, so the returned reference stays valid. Values
    // are paired with names because they have a gap: Timed is 4, not 3.
    static const engine::render::EnumNames<LockType, 4> names{{{{LockType::None, "None"},
                                                                {LockType::ByAd, "ByAd"},
                                                                {LockType::ByTime, "ByTime"},
                                                                {LockType::Timed, "Timed"}}}};
    return names;
}

int64_t AvailableColors::ColorState::LockTicks() const {
    return WholeUnitsInTicks(lockHours, TimeSpan::kTicksPerHour);
}

// Fractions are dropped: 1.5 minutes gives one minute, and a setting below 1 gives no time at all.
int64_t AvailableColors::ColorState::UnlockedTicks() const {
    return WholeUnitsInTicks(unlockedMinutes, TimeSpan::kTicksPerMinute);
}

void AvailableColors::ColorState::Init(int number) {
    // Set before the lookups, which use it as part of their key.
    colorNumber = number;
    const int car = PlayerInfo::CurrentCarIndex();
    lastRewardTime = PlayerInfo::GetLastTimedRewardTime(car, colorNumber);
    isRewardRecieved = PlayerInfo::IsRewardRecieved(car, colorNumber);
}

bool AvailableColors::ColorState::IsAvailable() const {
    switch (lockType) {
        case LockType::None:
            return true;
        case LockType::ByAd:
            return isRewardRecieved;
        case LockType::ByTime:
            // The comparison is strict: with `lockHours` 24.7 the colour opens just after 24 full
            // hours, not at that very tick. firstLaunchTime is shared by all cars, and `lockHours`
            // sets the entries apart.
            return SaturatingAdd(AvailableColors::firstLaunchTime, LockTicks()) <
                   engine::LocalClock::NowTicks();
        case LockType::Timed:
            // The end is exclusive: 30 minutes from a reward at 12:00 last until just before
            // 12:30. A stored time near the maximum stays there instead of wrapping to a negative
            // one.
            return engine::LocalClock::NowTicks() < SaturatingAdd(lastRewardTime, UnlockedTicks());
    }
    // Reached only when `lockType` holds a value outside the enum, such as 3; the colour then
    // counts as locked.
    return false;
}

void AvailableColors::ColorState::MakeAvailable() {
    if (lockType != LockType::Timed && lockType != LockType::ByAd) return;
    const int car = PlayerInfo::CurrentCarIndex();
    // An entry that was never initialised has no colour number to store the reward under; the
    // reward still counts for as long as this car is shown.
    const bool canStore = colorNumber >= 0;
    if (!canStore)
        engine::Log::Error("Colour reward cannot be stored: the colour has no number (car " +
                           std::to_string(car) + ")");
    if (lockType == LockType::Timed) {
        // The period restarts from now; time left from an earlier advert is not added to it.
        lastRewardTime = engine::LocalClock::NowTicks();
        if (canStore) PlayerInfo::SetLastRewardTime(car, colorNumber, lastRewardTime);
    } else {
        if (canStore && !PlayerInfo::SetRewardRecieved(car, colorNumber, true))
            engine::Log::Error(
                engine::Format("Colour reward of car {0}, colour {1} could not be stored", car, colorNumber));
        // Set even when storing failed, so the colour stays open until the next Init reads the
        // profile again.
        isRewardRecieved = true;
    }
}

void AvailableColors::OnEnable() {
    firstLaunchTime = PlayerInfo::FirstLaunchDate();
    // The position in `colors` becomes the number that rewards are stored under, so reordering or
    // inserting entries would hand earned rewards to other colours.
    for (size_t i = 0; i < colors.size(); ++i) colors[i].Init(static_cast<int>(i));
}

void AvailableColors::Reflect(engine::TypeBuilder<AvailableColors>& t) {
    t.Field("colors", &AvailableColors::colors);
}

engine::Json engine::FieldTraits<AvailableColors::ColorState>::ToJson(const AvailableColors::ColorState& s) {
    return Json{{"material", FieldTraits<std::shared_ptr<render::Material>>::ToJson(s.material)},
                {"color", FieldTraits<Color>::ToJson(s.color)},
                {"sprite", FieldTraits<std::shared_ptr<ui::Sprite>>::ToJson(s.sprite)},
                {"lockType", FieldTraits<LockType>::ToJson(s.lockType)},
                {"lockHours", s.lockHours},
                {"unlockedMinutes", s.unlockedMinutes}};
}

// Parses into a fresh entry and assigns it only when every present key was read, so a failure
// leaves `s` as it was. Success also resets the runtime fields, with `colorNumber` back at -1
// until Init runs.
bool engine::FieldTraits<AvailableColors::ColorState>::FromJson(const Json& j, AvailableColors::ColorState& s,
                                                                const ObjectMap& map) {
    if (!j.is_object()) return false;
    AvailableColors::ColorState out;
    if (j.contains("material") &&
        !FieldTraits<std::shared_ptr<render::Material>>::FromJson(j["material"], out.material, map))
        return false;
    if (j.contains("color") && !FieldTraits<Color>::FromJson(j["color"], out.color, map)) return false;
    if (j.contains("sprite") &&
        !FieldTraits<std::shared_ptr<ui::Sprite>>::FromJson(j["sprite"], out.sprite, map))
        return false;
    if (j.contains("lockType") && !FieldTraits<LockType>::FromJson(j["lockType"], out.lockType, map))
        return false;
    if (j.contains("lockHours") && !FieldTraits<float>::FromJson(j["lockHours"], out.lockHours, map))
        return false;
    if (j.contains("unlockedMinutes") &&
        !FieldTraits<float>::FromJson(j["unlockedMinutes"], out.unlockedMinutes, map))
        return false;
    s = out;
    return true;
}
