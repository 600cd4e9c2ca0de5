/*
 * Checks and tidies the property tables that clients send, and merges an update into a stored
 * table. CleanProperties tests the count, then each entry's key and kind, and hands texts to
 * CleanText, which rewrites them in place. Because entries are changed as the loop runs, a table
 * refused halfway may already hold some cut texts. MergeProperties looks at the resulting count
 * alone and relies on the caller for the other rules.
 */
#include "platform/net/PropertyRules.h"

#include <cctype>

namespace engine::net {

namespace {

enum class Kind { Any, Int, Text };

struct KnownKey {
    const char* key;
    Kind kind;
    size_t maxChars;
};

constexpr KnownKey kKnown[] = {
    {"player_car", Kind::Int, 0}, {"car_color", Kind::Int, 0}, {"room_type", Kind::Int, 0},
    {"nickname", Kind::Text, 20}, {"car_number", Kind::Text, 12}, {"room_map", Kind::Text, 64},
};

// Null means the game does not know the key: its value may then be of any kind, and a text is cut
// to 64.
const KnownKey* Find(const std::string& key) {
    for (const KnownKey& k : kKnown)
        if (key == k.key) return &k;
    return nullptr;
}

bool ValidKey(const std::string& key) {
    if (key.empty() || key.size() > kMaxKeyBytes) return false;
    // The unsigned type matters, since std::isalnum is undefined for negative char values.
    for (unsigned char c : key)
        if (!std::isalnum(c) && c != '_' && c != '-' && c != '.') return false;
    return true;
}

}  // namespace

bool CleanText(std::string& s, size_t maxChars) {
    std::string out;
    size_t chars = 0;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes, while a
        // stray continuation byte such as 0x80 matches nothing and yields 0.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t j = 1; j < len; ++j) {
            const unsigned char cc = static_cast<unsigned char>(s[i + j]);
            if ((cc >> 6) != 0x2) return false;
            // Each continuation byte adds six bits: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 =
            // 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are not UTF-8.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        const bool control = cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == 0x2028 || cp == 0x2029;
        if (!control) {
            // Removed control characters do not use up the limit, which counts kept code points
            // rather than bytes.
            if (chars == maxChars) break;
            out.append(s, i, len);
            ++chars;
        }
        i += len;
    }
    s = std::move(out);
    return true;
}

bool CleanProperties(Properties& props, std::string& why) {
    if (props.size() > kMaxProperties) {
        why = "more than " + std::to_string(kMaxProperties) + " properties";
        return false;
    }
    for (auto& [key, value] : props) {
        if (!ValidKey(key)) {
            why = "a property key that is not a short printable name";
            return false;
        }
        const KnownKey* known = Find(key);
        if (known && known->kind == Kind::Int && !std::holds_alternative<int32_t>(value)) {
            why = "\"" + key + "\" must be a whole number";
            return false;
        }
        if (known && known->kind == Kind::Text && !std::holds_alternative<std::string>(value)) {
            why = "\"" + key + "\" must be a text";
            return false;
        }
        if (auto* s = std::get_if<std::string>(&value)) {
            if (!CleanText(*s, known ? known->maxChars : 64)) {
                why = "\"" + key + "\" is not valid UTF-8";
                return false;
            }
        }
    }
    return true;
}

bool MergeProperties(const Properties& stored, const Properties& update, Properties& merged, std::string& why) {
    merged = stored;
    for (const auto& [k, v] : update) merged[k] = v;
    // Counted after merging because shared keys add nothing: 10 stored and 8 updated with 3 in
    // common make 15, which passes.
    if (merged.size() > kMaxProperties) {
        why = "more than " + std::to_string(kMaxProperties) + " properties";
        return false;
    }
    return true;
}

}  // namespace engine::net
