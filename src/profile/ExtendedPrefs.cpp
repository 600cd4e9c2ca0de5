/*
 * Stores booleans, 64-bit integers, vectors, colours and arrays in Prefs, using its integers and
 * strings. A numeric or boolean array becomes a Base64 block that opens with a type byte; a string
 * array puts such a block before a "|" and its plain text after it. Single vectors, quaternions
 * and colours are saved as float arrays and go through the same code. Array reads check the type
 * byte and the size, and log an error and return an empty array on a mismatch. Overloads with a
 * default use it when the key is missing, not when the stored value is corrupt.
 */
#include "profile/ExtendedPrefs.h"

#include <array>
#include <bit>
#include <cstring>

#include "platform/core/Base64.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"

using engine::Base64;
using engine::Color;
using engine::Log;
using engine::Prefs;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

using ArrayType = ExtendedPrefs::ArrayType;

void LogCorrupt(const std::string& key) {
    Log::Error("Corrupt preference file for " + key);
}

// Component access per element type: the type code, the number of 4-byte components and their order.
template <class T>
struct Element;

// The bits are copied unchanged, so negative zero and NaN survive a save and load. The component
// index is ignored, as there is only one.
template <>
struct Element<float> {
    static constexpr ArrayType type = ArrayType::Float;
    static constexpr int components = 1;
    static uint32_t Get(const float& v, int) { return std::bit_cast<uint32_t>(v); }
    static void Set(float& v, int, uint32_t bits) { v = std::bit_cast<float>(bits); }
};

// The casts keep the bit pattern, so -1 is stored as FF FF FF FF.
template <>
struct Element<int32_t> {
    static constexpr ArrayType type = ArrayType::Int32;
    static constexpr int components = 1;
    static uint32_t Get(const int32_t& v, int) { return static_cast<uint32_t>(v); }
    static void Set(int32_t& v, int, uint32_t bits) { v = static_cast<int32_t>(bits); }
};

// Shared by the types whose components are reached by index; their number comes from the type
// itself and sets the stride of the stored block.
template <class V, ArrayType Code>
struct FloatVector {
    static constexpr ArrayType type = Code;
    static constexpr int components = V::length();
    static uint32_t Get(const V& v, int i) { return std::bit_cast<uint32_t>(v[i]); }
    static void Set(V& v, int i, uint32_t bits) { v[i] = std::bit_cast<float>(bits); }
};

template <>
struct Element<Vector2> : FloatVector<Vector2, ArrayType::Vector2> {};
template <>
struct Element<Vector3> : FloatVector<Vector3, ArrayType::Vector3> {};
template <>
struct Element<Color> : FloatVector<Color, ArrayType::Color> {};

// Components are picked by name and not by index, so the stored order doesn't depend on how the
// math library lays out a quaternion.
template <>
struct Element<Quaternion> {
    static constexpr ArrayType type = ArrayType::Quaternion;
    static constexpr int components = 4;
    // Stored order x, y, z, w.
    static float& At(Quaternion& q, int i) { return i == 0 ? q.x : i == 1 ? q.y : i == 2 ? q.z : q.w; }
    static uint32_t Get(const Quaternion& q, int i) {
        return std::bit_cast<uint32_t>(i == 0 ? q.x : i == 1 ? q.y : i == 2 ? q.z : q.w);
    }
    static void Set(Quaternion& q, int i, uint32_t bits) { At(q, i) = std::bit_cast<float>(bits); }
};

// Lowest byte first, whatever the machine's own order: 0x01020304 is written as 04 03 02 01. The
// caller must have made room for four bytes from `at`.
void PutLE(std::vector<uint8_t>& block, size_t at, uint32_t v) {
    for (int b = 0; b < 4; ++b) block[at + static_cast<size_t>(b)] = static_cast<uint8_t>(v >> (8 * b));
}

uint32_t GetLE(const std::vector<uint8_t>& block, size_t at) {
    uint32_t v = 0;
    // Each byte is widened to 32 unsigned bits before the shift; as a plain int, a byte of 0x80 or
    // more shifted by 24 would reach the sign bit.
    for (int b = 0; b < 4; ++b) v |= uint32_t{block[at + static_cast<size_t>(b)]} << (8 * b);
    return v;
}

template <class T>
bool WriteNumeric(const std::string& key, const std::vector<T>& array) {
    using E = Element<T>;
    // One type byte, then four bytes per component: two Vector3 take 1 + 4 * 3 * 2 = 25 bytes. An
    // empty array is stored as the type byte alone, and so differs from a missing key.
    std::vector<uint8_t> block(1 + 4 * E::components * array.size());
    block[0] = static_cast<uint8_t>(E::type);
    size_t idx = 1;
    for (const T& v : array) {
        // `idx` runs on across elements, so the components lie back to back without padding.
        for (int c = 0; c < E::components; ++c, idx += 4) PutLE(block, idx, E::Get(v, c));
    }
    return Prefs::SetString(key, Base64::Encode(block));
}

template <class T>
std::vector<T> ReadNumeric(const std::string& key) {
    using E = Element<T>;
    // A missing key is an ordinary case and isn't logged.
    if (!Prefs::HasKey(key)) return {};
    std::vector<uint8_t> block;
    const size_t stride = 4 * E::components;
    // The test for an empty block has to come before the subtraction, which would wrap around at
    // size 0. For Vector3 the stride is 12: 25 bytes pass, as 24 divides evenly, and 24 bytes
    // fail, as 23 doesn't.
    if (!Base64::Decode(Prefs::GetString(key), block) || block.empty() || (block.size() - 1) % stride != 0) {
        LogCorrupt(key);
        return {};
    }
    // The size alone can't tell types apart: floats and int32 values have the same stride, so only
    // this byte keeps one from being read as the other.
    if (block[0] != static_cast<uint8_t>(E::type)) {
        Log::Error(key + " is not a " + ExtendedPrefs::ArrayTypeName(static_cast<uint8_t>(E::type)) +
                   " array");
        return {};
    }
    // The division is exact after the check above, so the loop ends at the block's last byte.
    std::vector<T> out((block.size() - 1) / stride);
    size_t idx = 1;
    for (T& v : out) {
        for (int c = 0; c < E::components; ++c, idx += 4) E::Set(v, c, GetLE(block, idx));
    }
    return out;
}

template <class T>
std::vector<T> OrDefault(const std::string& key, const T& defaultValue, int defaultSize,
                         std::vector<T> (*read)(const std::string&)) {
    // An existing key is handed to the reader whatever it holds, so a corrupt or wrongly typed
    // entry gives an empty array and not the default.
    if (Prefs::HasKey(key)) return read(key);
    // A negative size counts as 0.
    return std::vector<T>(defaultSize > 0 ? static_cast<size_t>(defaultSize) : 0, defaultValue);
}

// Length in bytes and UTF-16 units of the UTF-8 sequence starting at s[i].
void NextCodePoint(std::string_view s, size_t i, size_t& bytes, size_t& units) {
    const auto b0 = static_cast<uint8_t>(s[i]);
    // Tells whether the byte k places on exists and lies in the given range; the default range is
    // that of a continuation byte. A sequence cut off by the end of the text fails here.
    auto cont = [&](size_t k, uint8_t lo = 0x80, uint8_t hi = 0xBF) {
        if (i + k >= s.size()) return false;
        const auto b = static_cast<uint8_t>(s[i + k]);
        return b >= lo && b <= hi;
    };
    // The result for ASCII, and also for malformed input: a bad byte counts as one byte and one
    // unit, so callers move forward on any text.
    bytes = 1;
    units = 1;
    if (b0 < 0x80) return;
    // Lead bytes C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (cont(1)) bytes = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        // After E0 a second byte below A0 would be an overlong form of a two-byte character.
        const uint8_t lo = b0 == 0xE0 ? 0xA0 : 0x80;
        const uint8_t hi = b0 == 0xED ? 0x9F : 0xBF;  // no UTF-16 surrogates in UTF-8
        if (cont(1, lo, hi) && cont(2)) bytes = 3;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        // The limits rule out overlong forms after F0 and code points above U+10FFFF after F4.
        const uint8_t lo = b0 == 0xF0 ? 0x90 : 0x80;
        const uint8_t hi = b0 == 0xF4 ? 0x8F : 0xBF;
        if (cont(1, lo, hi) && cont(2) && cont(3)) {
            bytes = 4;
            // Four-byte sequences encode code points above U+FFFF, which UTF-16 writes as a
            // surrogate pair.
            units = 2;
        }
    }
}

}  // namespace

// The names are found by position, so their order has to follow the numeric values of ArrayType. A
// code past the last name comes back as its number, 9 as "9".
std::string ExtendedPrefs::ArrayTypeName(uint8_t code) {
    static constexpr std::array<const char*, 8> kNames = {"Float",   "Int32",   "Bool",       "String",
                                                          "Vector2", "Vector3", "Quaternion", "Color"};
    return code < kNames.size() ? kNames[code] : std::to_string(code);
}

// Counts by NextCodePoint, as the string array reader does, so that both agree on where a string
// ends. A letter "a", an "é" and an emoji of four bytes make 1 + 1 + 2 = 4 units from 7 bytes.
size_t ExtendedPrefs::Utf16Length(std::string_view utf8) {
    size_t units = 0;
    for (size_t i = 0; i < utf8.size();) {
        size_t bytes, u;
        NextCodePoint(utf8, i, bytes, u);
        i += bytes;
        units += u;
    }
    return units;
}

// ---- single values ----

bool ExtendedPrefs::SetBool(const std::string& name, bool value) {
    return Prefs::SetInt(name, value ? 1 : 0);
}

bool ExtendedPrefs::GetBool(const std::string& name) {
    // Any stored number other than 1 reads as false.
    return Prefs::GetInt(name) == 1;
}

bool ExtendedPrefs::GetBool(const std::string& name, bool defaultValue) {
    if (!Prefs::HasKey(name)) return defaultValue;
    return GetBool(name);
}

// The value is split into two 32-bit integers under keys of their own; nothing is stored under
// `key` itself. For -2 the low half is -2 and the high half -1.
bool ExtendedPrefs::SetLong(const std::string& key, int64_t value) {
    const auto bits = static_cast<uint64_t>(value);
    // Both halves in one transaction, so that a crash never leaves one half of a new value.
    return Prefs::SetMany({{key + "_lowBits", static_cast<int32_t>(static_cast<uint32_t>(bits))},
                           {key + "_highBits", static_cast<int32_t>(static_cast<uint32_t>(bits >> 32))}});
}

int64_t ExtendedPrefs::GetLong(const std::string& key) {
    return GetLong(key, 0);
}

int64_t ExtendedPrefs::GetLong(const std::string& key, int64_t defaultValue) {
    const auto def = static_cast<uint64_t>(defaultValue);
    // Each half that is missing falls back to the same half of the default.
    const int32_t low = Prefs::GetInt(key + "_lowBits", static_cast<int32_t>(static_cast<uint32_t>(def)));
    const int32_t high =
        Prefs::GetInt(key + "_highBits", static_cast<int32_t>(static_cast<uint32_t>(def >> 32)));
    // The low half goes through uint32_t first: a negative one would otherwise be sign-extended
    // and overwrite the high half with ones.
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) |
                                static_cast<uint32_t>(low));
}

// The entry carries the Float type code, so GetFloatArray can read it and GetVector2Array refuses
// it. The same holds for the three setters below.
bool ExtendedPrefs::SetVector2(const std::string& key, Vector2 value) {
    return SetFloatArray(key, {value.x, value.y});
}

bool ExtendedPrefs::SetVector3(const std::string& key, Vector3 value) {
    return SetFloatArray(key, {value.x, value.y, value.z});
}

bool ExtendedPrefs::SetQuaternion(const std::string& key, Quaternion value) {
    return SetFloatArray(key, {value.x, value.y, value.z, value.w});
}

bool ExtendedPrefs::SetColor(const std::string& key, Color value) {
    return SetFloatArray(key, {value.r, value.g, value.b, value.a});
}

Vector2 ExtendedPrefs::GetVector2(const std::string& key) {
    const auto f = GetFloatArray(key);
    // A missing or unreadable entry arrives here as an empty array and gives zero. Extra floats
    // are ignored, so a saved Vector3 reads as its x and y.
    return f.size() < 2 ? Vector2(0) : Vector2(f[0], f[1]);
}

Vector3 ExtendedPrefs::GetVector3(const std::string& key) {
    const auto f = GetFloatArray(key);
    return f.size() < 3 ? Vector3(0) : Vector3(f[0], f[1], f[2]);
}

Quaternion ExtendedPrefs::GetQuaternion(const std::string& key) {
    const auto f = GetFloatArray(key);
    // The fallback is the identity and not zeros, as a quaternion of zeros is no rotation.
    return f.size() < 4 ? engine::IdentityRotation() : engine::QuaternionXYZW(f[0], f[1], f[2], f[3]);
}

Color ExtendedPrefs::GetColor(const std::string& key) {
    const auto f = GetFloatArray(key);
    // The fallback has alpha 0 as well, so it is fully transparent black.
    return f.size() < 4 ? Color(0) : Color(f[0], f[1], f[2], f[3]);
}

// The default stands in for a missing key only; an entry that exists but can't be read gives zero,
// as in the overload without a default. The other three types follow the same pattern, with their
// own fallback.
Vector2 ExtendedPrefs::GetVector2(const std::string& key, Vector2 defaultValue) {
    return Prefs::HasKey(key) ? GetVector2(key) : defaultValue;
}

Vector3 ExtendedPrefs::GetVector3(const std::string& key, Vector3 defaultValue) {
    return Prefs::HasKey(key) ? GetVector3(key) : defaultValue;
}

Quaternion ExtendedPrefs::GetQuaternion(const std::string& key, Quaternion defaultValue) {
    return Prefs::HasKey(key) ? GetQuaternion(key) : defaultValue;
}

Color ExtendedPrefs::GetColor(const std::string& key, Color defaultValue) {
    return Prefs::HasKey(key) ? GetColor(key) : defaultValue;
}

// ---- numeric arrays ----

bool ExtendedPrefs::SetIntArray(const std::string& key, const std::vector<int32_t>& a) {
    return WriteNumeric(key, a);
}
bool ExtendedPrefs::SetFloatArray(const std::string& key, const std::vector<float>& a) {
    return WriteNumeric(key, a);
}
// Unlike a single vector, the array is marked with its element type, and only the matching getter
// accepts it.
bool ExtendedPrefs::SetVector2Array(const std::string& key, const std::vector<Vector2>& a) {
    return WriteNumeric(key, a);
}
bool ExtendedPrefs::SetVector3Array(const std::string& key, const std::vector<Vector3>& a) {
    return WriteNumeric(key, a);
}
bool ExtendedPrefs::SetQuaternionArray(const std::string& key, const std::vector<Quaternion>& a) {
    return WriteNumeric(key, a);
}
bool ExtendedPrefs::SetColorArray(const std::string& key, const std::vector<Color>& a) {
    return WriteNumeric(key, a);
}

std::vector<int32_t> ExtendedPrefs::GetIntArray(const std::string& key) {
    return ReadNumeric<int32_t>(key);
}
std::vector<float> ExtendedPrefs::GetFloatArray(const std::string& key) {
    return ReadNumeric<float>(key);
}
std::vector<Vector2> ExtendedPrefs::GetVector2Array(const std::string& key) {
    return ReadNumeric<Vector2>(key);
}
std::vector<Vector3> ExtendedPrefs::GetVector3Array(const std::string& key) {
    return ReadNumeric<Vector3>(key);
}
std::vector<Quaternion> ExtendedPrefs::GetQuaternionArray(const std::string& key) {
    return ReadNumeric<Quaternion>(key);
}
std::vector<Color> ExtendedPrefs::GetColorArray(const std::string& key) {
    return ReadNumeric<Color>(key);
}

// The reader is passed as a function pointer, so one OrDefault serves all element types.
std::vector<int32_t> ExtendedPrefs::GetIntArray(const std::string& key, int32_t defaultValue,
                                                int defaultSize) {
    return OrDefault<int32_t>(key, defaultValue, defaultSize, &ReadNumeric<int32_t>);
}
std::vector<float> ExtendedPrefs::GetFloatArray(const std::string& key, float defaultValue, int defaultSize) {
    return OrDefault<float>(key, defaultValue, defaultSize, &ReadNumeric<float>);
}
std::vector<Vector2> ExtendedPrefs::GetVector2Array(const std::string& key, Vector2 defaultValue,
                                                    int defaultSize) {
    return OrDefault<Vector2>(key, defaultValue, defaultSize, &ReadNumeric<Vector2>);
}
std::vector<Vector3> ExtendedPrefs::GetVector3Array(const std::string& key, Vector3 defaultValue,
                                                    int defaultSize) {
    return OrDefault<Vector3>(key, defaultValue, defaultSize, &ReadNumeric<Vector3>);
}
std::vector<Quaternion> ExtendedPrefs::GetQuaternionArray(const std::string& key, Quaternion defaultValue,
                                                          int defaultSize) {
    return OrDefault<Quaternion>(key, defaultValue, defaultSize, &ReadNumeric<Quaternion>);
}
std::vector<Color> ExtendedPrefs::GetColorArray(const std::string& key, Color defaultValue, int defaultSize) {
    return OrDefault<Color>(key, defaultValue, defaultSize, &ReadNumeric<Color>);
}

// ---- boolean arrays ----

bool ExtendedPrefs::SetBoolArray(const std::string& key, const std::vector<bool>& array) {
    // A type byte, a four-byte count, then eight flags to a byte, rounded up: 10 flags take 5 + 2
    // = 7 bytes. Flag 9 goes to bit 1 of byte 6.
    std::vector<uint8_t> block(5 + (array.size() + 7) / 8);
    block[0] = static_cast<uint8_t>(ArrayType::Bool);
    // The count has to be stored, as the unused bits of the last byte look just like false flags.
    PutLE(block, 1, static_cast<uint32_t>(array.size()));
    for (size_t i = 0; i < array.size(); ++i)
        if (array[i]) block[5 + i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    return Prefs::SetString(key, Base64::Encode(block));
}

std::vector<bool> ExtendedPrefs::GetBoolArray(const std::string& key) {
    if (!Prefs::HasKey(key)) return {};
    std::vector<uint8_t> block;
    // Five bytes are the fixed part, which even an empty array has; the reads of the type and
    // count below rely on it.
    if (!Base64::Decode(Prefs::GetString(key), block) || block.size() < 5) {
        LogCorrupt(key);
        return {};
    }
    if (block[0] != static_cast<uint8_t>(ArrayType::Bool)) {
        Log::Error(key + " is not a boolean array");
        return {};
    }
    const auto count = static_cast<int32_t>(GetLE(block, 1));
    // Checked before the vector is made, so that a damaged count can't ask for a huge allocation.
    // A count with its top bit set turns negative in the cast and is refused as well.
    if (count < 0 || count > kMaxBoolArrayCount) {
        LogCorrupt(key);
        return {};
    }
    // Bits beyond the stored bytes read false; stored bits beyond the count are ignored.
    std::vector<bool> out(static_cast<size_t>(count));
    const size_t stored = (block.size() - 5) * 8;
    for (size_t i = 0; i < out.size() && i < stored; ++i) out[i] = (block[5 + i / 8] >> (i % 8)) & 1;
    return out;
}

std::vector<bool> ExtendedPrefs::GetBoolArray(const std::string& key, bool defaultValue, int defaultSize) {
    if (Prefs::HasKey(key)) return GetBoolArray(key);
    return std::vector<bool>(defaultSize > 0 ? static_cast<size_t>(defaultSize) : 0, defaultValue);
}

// ---- string arrays ----

namespace {

// `text` turns an element into a pointer to its string, or null for an entry without one. Any
// refused element ends the call before Prefs is touched, so the value stored earlier stays as it
// was.
template <class Range, class Access>
bool WriteStrings(const std::string& key, const Range& array, Access text) {
    std::vector<uint8_t> header{static_cast<uint8_t>(ArrayType::String)};
    header.reserve(array.size() + 1);
    std::string body;
    for (const auto& element : array) {
        const std::string* s = text(element);
        if (!s) {
            Log::Error("Can't save null entries in the string array when setting " + key);
            return false;
        }
        // The length is kept in one header byte and counts UTF-16 units, not bytes: 200 letters
        // "é" are 400 bytes but fit.
        const size_t units = ExtendedPrefs::Utf16Length(*s);
        if (units >= 256) {
            Log::Error("Strings cannot be longer than 255 characters when setting " + key);
            return false;
        }
        header.push_back(static_cast<uint8_t>(units));
        body += *s;
    }
    // Base64 has no "|" in its alphabet, so the first one in the stored text always ends the
    // header and the strings may contain more of them. For "ab" and "c" the header is the type
    // byte, 2 and 1, and the body is "abc".
    return Prefs::SetString(key, Base64::Encode(header) + "|" + body);
}

}  // namespace

bool ExtendedPrefs::SetStringArray(const std::string& key, const std::vector<std::string>& array) {
    return WriteStrings(key, array, [](const std::string& s) { return &s; });
}

bool ExtendedPrefs::SetStringArray(const std::string& key,
                                   std::span<const std::optional<std::string>> array) {
    // An empty optional becomes a null pointer, which makes WriteStrings refuse the whole array.
    return WriteStrings(key, array, [](const std::optional<std::string>& s) { return s ? &*s : nullptr; });
}

std::vector<std::string> ExtendedPrefs::GetStringArray(const std::string& key) {
    if (!Prefs::HasKey(key)) return {};
    const std::string text = Prefs::GetString(key);
    const size_t bar = text.find('|');
    std::vector<uint8_t> header;
    // Padded Base64 needs four characters for even a single byte, so a bar before position 4 can't
    // follow a valid header.
    if (bar == std::string::npos || bar < 4 ||
        !Base64::Decode(std::string_view(text).substr(0, bar), header) || header.empty()) {
        LogCorrupt(key);
        return {};
    }
    if (header[0] != static_cast<uint8_t>(ArrayType::String)) {
        Log::Error(key + " is not a string array");
        return {};
    }
    std::vector<std::string> out;
    // The header has one length byte per string after the type byte.
    out.reserve(header.size() - 1);
    size_t pos = bar + 1;
    for (size_t e = 1; e < header.size(); ++e) {
        const size_t start = pos;
        // Steps through whole characters until the stored number of units is used up; a length of
        // 0 skips the loop and gives an empty string.
        for (size_t units = 0; units < header[e];) {
            // The header promises more text than there is. The strings read so far are dropped, so
            // a caller never gets a partial array.
            if (pos >= text.size()) {
                LogCorrupt(key);
                return {};
            }
            size_t bytes, u;
            NextCodePoint(text, pos, bytes, u);
            units += u;
            pos += bytes;
            if (units > header[e]) {  // the length ends inside a surrogate pair
                LogCorrupt(key);
                return {};
            }
        }
        // `pos` stays just past this string, which is where the next one starts, as no separator
        // is stored between them.
        out.push_back(text.substr(start, pos - start));
    }
    return out;
}

std::vector<std::string> ExtendedPrefs::GetStringArray(const std::string& key,
                                                       const std::string& defaultValue, int defaultSize) {
    if (Prefs::HasKey(key)) return GetStringArray(key);
    return std::vector<std::string>(defaultSize > 0 ? static_cast<size_t>(defaultSize) : 0, defaultValue);
}

// Only the type byte is looked at, so an entry can be named here and still be refused by its
// getter for a wrong size.
void ExtendedPrefs::ShowArrayType(const std::string& key) {
    std::string text = Prefs::GetString(key);
    // A string array keeps its binary header in front of the "|".
    const size_t bar = text.find('|');
    if (bar != std::string::npos) text.resize(bar);
    std::vector<uint8_t> block;
    if (!Base64::Decode(text, block)) {
        LogCorrupt(key);
        return;
    }
    // A text that decodes to no bytes has no type to report and logs nothing.
    if (!block.empty()) Log::Info(key + " is a " + ArrayTypeName(block[0]) + " array");
}
