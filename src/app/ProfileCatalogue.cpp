/*
 * Copies each per-car array out of PlayerInfo, pads the copy to the catalogue's length and writes
 * it back only if it grew, so a profile already in line gets no array writes. Awake supplies the
 * car count and the time.
 */
#include "app/ProfileCatalogue.h"

#include <string>
#include <vector>

#include "app/RkResources.h"
#include "platform/core/LocalClock.h"
#include "platform/core/Log.h"
#include "profile/PlayerInfo.h"

namespace {

template <class T>
bool Grow(std::vector<T>& v, size_t n, const T& fill) {
    // With 3 entries and n = 5, two fills are appended; with n = 3 or less, v stays untouched.
    if (v.size() >= n) return false;
    v.resize(n, fill);
    return true;
}

}  // namespace

void ProfileCatalogue::Align(int carCount, int64_t now) {
    // A negative count cast straight to size_t would become a huge length.
    const size_t n = carCount > 0 ? static_cast<size_t>(carCount) : 0;
    std::vector<engine::Color> colors = PlayerInfo::CarColors();
    if (Grow(colors, n, engine::Color(0.f, 0.f, 0.f, 0.f))) PlayerInfo::SetCarColors(colors);
    std::vector<int32_t> indexes = PlayerInfo::CarColorIndexes();
    if (Grow(indexes, n, 0)) PlayerInfo::SetCarColorIndexes(indexes);
    std::vector<std::string> numbers = PlayerInfo::CarNumbers();
    if (Grow(numbers, n, std::string("PLAYER"))) PlayerInfo::SetCarNumbers(numbers);
    if (PlayerInfo::FirstLaunchDate() == 0) PlayerInfo::SetFirstLaunchDate(now);
}

void ProfileCatalogue::Awake() {
    Align(static_cast<int>(Rk::RkResources::Cars::GetAll().size()), engine::LocalClock::NowTicks());
}
