#pragma once
// More value kinds on top of the preference store's int, float and string entries: booleans, 64-bit
// integers, vectors, quaternions, colours and typed arrays. The encodings are a stored format and
// fixed byte for byte; every multi-byte number in a binary block is little-endian.
//
// Numeric arrays are the Base64 text of [type byte][4-byte components...]; boolean arrays are
// [2][count, 4 bytes][bits, 8 to a byte]; string arrays are Base64([3][one length byte per string])
// + "|" + the strings concatenated, with lengths counted in UTF-16 code units.
// Unreadable entries are logged at error level and read as empty; setters return false when the
// store refused the write or the value failed validation.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

class ExtendedPrefs {
  public:
    enum class ArrayType : uint8_t {
        Float = 0,
        Int32 = 1,
        Bool = 2,
        String = 3,
        Vector2 = 4,
        Vector3 = 5,
        Quaternion = 6,
        Color = 7
    };

    // The member's name ("Color"), or the number itself for a byte that is no member.
    static std::string ArrayTypeName(uint8_t code);

    static bool SetBool(const std::string& name, bool value);
    static bool GetBool(const std::string& name);
    static bool GetBool(const std::string& name, bool defaultValue);

    // Two int entries, key + "_lowBits" and key + "_highBits"; nothing under the bare key. Both are
    // written in one transaction; false when the store refused the write.
    static bool SetLong(const std::string& key, int64_t value);
    static int64_t GetLong(const std::string& key);
    static int64_t GetLong(const std::string& key, int64_t defaultValue);

    static bool SetVector2(const std::string& key, engine::Vector2 value);
    static bool SetVector3(const std::string& key, engine::Vector3 value);
    static bool SetQuaternion(const std::string& key, engine::Quaternion value);
    static bool SetColor(const std::string& key, engine::Color value);
    static engine::Vector3 GetVector3(const std::string& key);
    static engine::Quaternion GetQuaternion(const std::string& key);
    static engine::Color GetColor(const std::string& key);
    static engine::Vector2 GetVector2(const std::string& key, engine::Vector2 defaultValue);
    static engine::Vector3 GetVector3(const std::string& key, engine::Vector3 defaultValue);
    static engine::Quaternion GetQuaternion(const std::string& key, engine::Quaternion defaultValue);
    static engine::Color GetColor(const std::string& key, engine::Color defaultValue);

    static bool SetIntArray(const std::string& key, const std::vector<int32_t>& array);
    static bool SetFloatArray(const std::string& key, const std::vector<float>& array);
    static bool SetVector2Array(const std::string& key, const std::vector<engine::Vector2>& array);
    static bool SetVector3Array(const std::string& key, const std::vector<engine::Vector3>& array);
    static bool SetQuaternionArray(const std::string& key, const std::vector<engine::Quaternion>& array);
    static bool SetColorArray(const std::string& key, const std::vector<engine::Color>& array);
    static bool SetBoolArray(const std::string& key, const std::vector<bool>& array);
    static bool SetStringArray(const std::string& key, const std::vector<std::string>& array);
    // Entries may be none; a none entry is refused like an over-long one.
    static bool SetStringArray(const std::string& key, std::span<const std::optional<std::string>> array);

    static std::vector<int32_t> GetIntArray(const std::string& key);
    static std::vector<float> GetFloatArray(const std::string& key);
    static std::vector<bool> GetBoolArray(const std::string& key);
    static std::vector<std::string> GetStringArray(const std::string& key);
    static std::vector<engine::Vector2> GetVector2Array(const std::string& key);
    static std::vector<engine::Vector3> GetVector3Array(const std::string& key);
    static std::vector<engine::Quaternion> GetQuaternionArray(const std::string& key);
    static std::vector<engine::Color> GetColorArray(const std::string& key);

    // Absent key: `defaultSize` copies of `defaultValue`. A present key reads as the one-argument
    // form, failures included (a corrupt entry reads as empty, not as the default).
    static std::vector<int32_t> GetIntArray(const std::string& key, int32_t defaultValue, int defaultSize);
    static std::vector<float> GetFloatArray(const std::string& key, float defaultValue, int defaultSize);
    static std::vector<bool> GetBoolArray(const std::string& key, bool defaultValue, int defaultSize);
    static std::vector<std::string> GetStringArray(const std::string& key, const std::string& defaultValue,
                                                   int defaultSize);
    static std::vector<engine::Vector2> GetVector2Array(const std::string& key, engine::Vector2 defaultValue,
                                                        int defaultSize);
    static std::vector<engine::Vector3> GetVector3Array(const std::string& key, engine::Vector3 defaultValue,
                                                        int defaultSize);
    static std::vector<engine::Quaternion> GetQuaternionArray(const std::string& key,
                                                              engine::Quaternion defaultValue,
                                                              int defaultSize);
    static std::vector<engine::Color> GetColorArray(const std::string& key, engine::Color defaultValue,
                                                    int defaultSize);

    // Diagnostic: logs key + " is a <type> array" for the stored entry's type byte.
    static void ShowArrayType(const std::string& key);

    // Length of UTF-8 text in UTF-16 code units (what the string-array lengths count). A byte that
    // is not part of a valid sequence counts as one unit.
    static size_t Utf16Length(std::string_view utf8);

    // Largest boolean-array count accepted on reading: more bits than any entry the store can hold.
    static constexpr int32_t kMaxBoolArrayCount = 8 * 1024 * 1024;

  private:
    static engine::Vector2 GetVector2(const std::string& key);
};
