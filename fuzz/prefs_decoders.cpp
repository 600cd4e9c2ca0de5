// Feeds arbitrary bytes, as the stored text of one preference entry, to every decoder of the
// extended preference encodings. Decoders must log and return empty results, never crash, and what
// they return must be storable again.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "profile/ExtendedPrefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        engine::Log::SetStderrEnabled(false);
        engine::Prefs::SetCurrent(engine::PrefsStore::Open(":memory:"));
        return true;
    }();
    (void)ready;

    const std::string key = "k";
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Prefs::DeleteKey(key);
    if (!engine::Prefs::SetString(key, text)) return 0;  // over the store's limit

    const auto ints = ExtendedPrefs::GetIntArray(key);
    const auto floats = ExtendedPrefs::GetFloatArray(key);
    const auto v2 = ExtendedPrefs::GetVector2Array(key);
    const auto v3 = ExtendedPrefs::GetVector3Array(key);
    const auto quats = ExtendedPrefs::GetQuaternionArray(key);
    const auto colors = ExtendedPrefs::GetColorArray(key);
    const auto bools = ExtendedPrefs::GetBoolArray(key);
    const auto strings = ExtendedPrefs::GetStringArray(key);
    ExtendedPrefs::GetBoolArray(key, true, 3);
    ExtendedPrefs::GetStringArray(key, "x", 3);
    ExtendedPrefs::GetVector3(key);
    ExtendedPrefs::GetQuaternion(key);
    ExtendedPrefs::GetColor(key, engine::Color(1));
    ExtendedPrefs::ShowArrayType(key);

    // Every byte of a numeric block is accounted for: (size - 1) is a whole number of elements.
    const size_t numeric =
        ints.size() + floats.size() + 2 * v2.size() + 3 * v3.size() + 4 * quats.size() + 4 * colors.size();
    if (numeric * 4 > size) __builtin_trap();
    if (bools.size() > static_cast<size_t>(ExtendedPrefs::kMaxBoolArrayCount)) __builtin_trap();
    // Strings that were read back must be accepted by the writer again.
    if (!strings.empty() && !ExtendedPrefs::SetStringArray("again", strings)) __builtin_trap();
    if (!strings.empty() && ExtendedPrefs::GetStringArray("again") != strings) __builtin_trap();
    return 0;
}
