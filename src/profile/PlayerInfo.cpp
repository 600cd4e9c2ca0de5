/*
 * Reads and writes the player profile as separate entries in the preference store. Single ints and
 * strings go straight through Prefs, while arrays, 64-bit times and the reward flag's write go
 * through ExtendedPrefs. Changing one car's entry means decoding the whole array, editing the copy
 * and storing it all again. The getters for the current car join such an array with the stored car
 * index and fall back to a fixed value when the index lies outside it.
 */
#include "profile/PlayerInfo.h"

#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/TextFormat.h"
#include "profile/ExtendedPrefs.h"

using engine::Color;
using engine::Prefs;

namespace {

bool IsZeroColor(const Color& c) {
    return c.r * c.r + c.g * c.g + c.b * c.b + c.a * c.a < 1e-10f;
}

// False for any index when the array is empty, which is how the getters reach their fallback on a
// new profile.
template <class T>
bool InRange(int index, const std::vector<T>& array) {
    return index >= 0 && static_cast<size_t>(index) < array.size();
}

}  // namespace

int PlayerInfo::Version() {
    return Prefs::GetInt(INFO_VERSION_TAG, 1);
}

bool PlayerInfo::SetVersion(int version) {
    return Prefs::SetInt(INFO_VERSION_TAG, version);
}

// An absent version reads as 1, so on an empty store Update(1) clears nothing while Update(2)
// does. The comparison has to come before SetVersion, which would otherwise make the two versions
// equal.
void PlayerInfo::Update(int version) {
    if (version != Version()) Clear();
    SetVersion(version);
}

void PlayerInfo::Clear() {
    SetCurrentCarName(std::nullopt);
    SetCurrentCarIndex(0);
    SetLevelReached(LEVEL_REACHED_NONE);
}

// The key test keeps "no car chosen" apart from a stored name that happens to be empty.
std::optional<std::string> PlayerInfo::CurrentCarName() {
    if (!Prefs::HasKey(CURRENT_CAR_NAME_TAG)) return std::nullopt;
    return Prefs::GetString(CURRENT_CAR_NAME_TAG);
}

bool PlayerInfo::SetCurrentCarName(const std::optional<std::string>& name) {
    if (!name) return Prefs::DeleteKey(CURRENT_CAR_NAME_TAG);
    return Prefs::SetString(CURRENT_CAR_NAME_TAG, *name);
}

// The index is not checked against any per-car array here or in its setter, so code that uses it
// as a subscript must test the range first.
int PlayerInfo::CurrentCarIndex() {
    return Prefs::GetInt(CURRENT_CAR_INDEX_TAG, 0);
}

bool PlayerInfo::SetCurrentCarIndex(int index) {
    return Prefs::SetInt(CURRENT_CAR_INDEX_TAG, index);
}

std::vector<Color> PlayerInfo::CarColors() {
    return ExtendedPrefs::GetColorArray(CAR_COLORS_TAG);
}

bool PlayerInfo::SetCarColors(const std::vector<Color>& colors) {
    return ExtendedPrefs::SetColorArray(CAR_COLORS_TAG, colors);
}

bool PlayerInfo::SetCarColor(int index, Color color) {
    if (index < 0) {
        engine::Log::Error(engine::Format("Index is negative! Cannot remember car color ({0} - {1})", index,
                                          engine::ColorToString(color)));
        return false;
    }
    std::vector<Color> colors = CarColors();
    if (static_cast<size_t>(index) >= colors.size()) {
        // With one colour stored and index 3, the array grows to four and slots 1 to 3 start as
        // zeros, the mark that the loop below looks for. The loop covers the old slots too, so a
        // zero colour stored earlier also turns white.
        colors.resize(static_cast<size_t>(index) + 1, Color(0, 0, 0, 0));
        // Cars that never had a colour stored show white rather than transparent black.
        for (Color& c : colors)
            if (IsZeroColor(c)) c = Color(1, 1, 1, 1);
    }
    // Assigned after the white fill so that the caller's colour is kept exactly, even if it is all
    // zeros.
    colors[static_cast<size_t>(index)] = color;
    return SetCarColors(colors);
}

Color PlayerInfo::CurrentCarColor() {
    const std::vector<Color> colors = CarColors();
    const int index = CurrentCarIndex();
    return InRange(index, colors) ? colors[static_cast<size_t>(index)] : Color(0.5f, 0.5f, 0.5f, 1.f);
}

std::vector<int32_t> PlayerInfo::CarColorIndexes() {
    return ExtendedPrefs::GetIntArray(CAR_COLOR_INDEXES_TAG);
}

bool PlayerInfo::SetCarColorIndexes(const std::vector<int32_t>& indexes) {
    return ExtendedPrefs::SetIntArray(CAR_COLOR_INDEXES_TAG, indexes);
}

bool PlayerInfo::SetCarColorIndex(int index, int colorIndex) {
    if (index < 0) {
        engine::Log::Error(engine::Format("Index is negative! Cannot remember car color index ({0} - {1})",
                                          index, colorIndex));
        return false;
    }
    std::vector<int32_t> indexes = CarColorIndexes();
    // Gaps are filled with 0, the same value CurrentCarColorIndex returns for a car beyond the
    // end.
    if (static_cast<size_t>(index) >= indexes.size()) indexes.resize(static_cast<size_t>(index) + 1, 0);
    indexes[static_cast<size_t>(index)] = colorIndex;
    return SetCarColorIndexes(indexes);
}

int PlayerInfo::CurrentCarColorIndex() {
    const std::vector<int32_t> indexes = CarColorIndexes();
    const int index = CurrentCarIndex();
    return InRange(index, indexes) ? indexes[static_cast<size_t>(index)] : 0;
}

int64_t PlayerInfo::FirstLaunchDate() {
    return ExtendedPrefs::GetLong(FIRST_LAUNCH_DATE_TAG);
}

bool PlayerInfo::SetFirstLaunchDate(int64_t ticks) {
    return ExtendedPrefs::SetLong(FIRST_LAUNCH_DATE_TAG, ticks);
}

// Reads the entry as a plain int, so it depends on SetBool storing true as the int 1 under the
// same key. Car 2 with colour 5 uses "reward_recieved_2_5".
bool PlayerInfo::IsRewardRecieved(int carNumber, int colorNumber) {
    return Prefs::GetInt(engine::Format(REWARD_TAG_FORMAT, carNumber, colorNumber)) == 1;
}

bool PlayerInfo::SetRewardRecieved(int carNumber, int colorNumber, bool value) {
    return ExtendedPrefs::SetBool(engine::Format(REWARD_TAG_FORMAT, carNumber, colorNumber), value);
}

int64_t PlayerInfo::GetLastTimedRewardTime(int carNumber, int colorNumber) {
    return ExtendedPrefs::GetLong(engine::Format(TIMED_REWARD_TAG_FORMAT, carNumber, colorNumber));
}

// Must build its key from the same format and argument order as GetLastTimedRewardTime, or the
// stored time would not be found again.
bool PlayerInfo::SetLastRewardTime(int carNumber, int colorNumber, int64_t value) {
    return ExtendedPrefs::SetLong(engine::Format(TIMED_REWARD_TAG_FORMAT, carNumber, colorNumber), value);
}

std::vector<std::string> PlayerInfo::CarNumbers() {
    return ExtendedPrefs::GetStringArray(CAR_NUMBERS_TAG);
}

bool PlayerInfo::SetCarNumbers(const std::vector<std::string>& numbers) {
    return ExtendedPrefs::SetStringArray(CAR_NUMBERS_TAG, numbers);
}

std::string PlayerInfo::CurrentCarNumber() {
    const std::vector<std::string> numbers = CarNumbers();
    const int index = CurrentCarIndex();
    return InRange(index, numbers) ? numbers[static_cast<size_t>(index)] : "PLAYER";
}

bool PlayerInfo::SetCarNumber(int carIndex, const std::optional<std::string>& number) {
    const std::vector<std::string> stored = CarNumbers();
    // Copied into optionals so that a none plate reaches SetStringArray, which then refuses the
    // whole write and leaves the stored array untouched.
    std::vector<std::optional<std::string>> numbers(stored.begin(), stored.end());
    if (InRange(carIndex, numbers)) numbers[static_cast<size_t>(carIndex)] = number;
    return ExtendedPrefs::SetStringArray(CAR_NUMBERS_TAG, numbers);
}

// The fallback equals the value Clear writes, so a new profile and a cleared one read alike.
int PlayerInfo::LevelReached() {
    return Prefs::GetInt(LEVEL_REACHED_TAG, LEVEL_REACHED_NONE);
}

bool PlayerInfo::SetLevelReached(int level) {
    return Prefs::SetInt(LEVEL_REACHED_TAG, level);
}

std::string PlayerInfo::Nickname() {
    return Prefs::GetString(NICKNAME_TAG, "");
}

bool PlayerInfo::SetNickname(const std::string& nickname) {
    return Prefs::SetString(NICKNAME_TAG, nickname);
}
