/*
 * Converts between the input enums and their text names. One table per enum holds the names in
 * enum order, so a value is its own index and a parser turns the matching index back into a value.
 * Parsing ignores case, and keys and gamepad buttons also accept aliases. A parser that finds no
 * match returns false and leaves its output untouched.
 */
#include "platform/input/KeyCode.h"

#include <array>
#include <cctype>
#include <string>

namespace engine::input {
namespace {

// Must follow the Key enum entry by entry. Too many names fail to compile, but a missing one
// leaves a null pointer at the end, which the comparison in ParseKey cannot take; add a key and
// its name together.
constexpr std::array<const char*, static_cast<size_t>(Key::Count)> kKeyNames = {
    "None",       "A",        "B",         "C",         "D",          "E",           "F",
    "G",          "H",        "I",         "J",         "K",          "L",           "M",
    "N",          "O",        "P",         "Q",         "R",          "S",           "T",
    "U",          "V",        "W",         "X",         "Y",          "Z",           "Alpha0",
    "Alpha1",     "Alpha2",   "Alpha3",    "Alpha4",    "Alpha5",     "Alpha6",      "Alpha7",
    "Alpha8",     "Alpha9",   "Space",     "Return",    "Escape",     "Backspace",   "Tab",
    "Delete",     "Insert",   "Home",      "End",       "PageUp",     "PageDown",    "LeftArrow",
    "RightArrow", "UpArrow",  "DownArrow", "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt",    "RightAlt", "F1",        "F2",        "F3",         "F4",          "F5",
    "F6",         "F7",       "F8",        "F9",        "F10",        "F11",         "F12",
    "Minus",      "Equals",   "Comma",     "Period",    "Slash",
};

constexpr std::array<const char*, static_cast<size_t>(GamepadButton::Count)> kButtonNames = {
    "South", "East",      "West",       "North",  "LeftShoulder", "RightShoulder", "Back",
    "Start", "LeftStick", "RightStick", "DPadUp", "DPadDown",     "DPadLeft",      "DPadRight",
};

constexpr std::array<const char*, static_cast<size_t>(GamepadAxis::Count)> kAxisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger",
};

// The sizes are compared first, so the loop can index both strings. The casts matter because
// tolower is undefined for negative values, which a plain char may hold.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// Count or a larger value falls outside the table and reads as "None".
const char* KeyName(Key key) {
    const auto i = static_cast<size_t>(key);
    return i < kKeyNames.size() ? kKeyNames[i] : "None";
}

bool ParseKey(std::string_view name, Key& out) {
    struct Alias {
        const char* name;
        Key key;
    };
    // "Back" means Escape here, while ParseGamepadButton matches the same word to the pad's Back
    // button.
    static constexpr Alias kAliases[] = {
        {"Left", Key::LeftArrow},      {"Right", Key::RightArrow}, {"Up", Key::UpArrow},
        {"Down", Key::DownArrow},      {"Enter", Key::Return},     {"Esc", Key::Escape},
        {"Back", Key::Escape},         {"Shift", Key::LeftShift},  {"Ctrl", Key::LeftControl},
        {"Control", Key::LeftControl}, {"Alt", Key::LeftAlt},
    };
    // A bare digit is not in the table, where it is spelled "Alpha7". "7" becomes Alpha0 + 7, so
    // the digit keys must stay consecutive.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        out = static_cast<Key>(static_cast<int>(Key::Alpha0) + (name[0] - '0'));
        return true;
    }
    // Starts at 1 to pass over "None", so a script cannot name the empty key.
    for (size_t i = 1; i < kKeyNames.size(); ++i)
        if (EqualsIgnoreCase(name, kKeyNames[i])) {
            out = static_cast<Key>(i);
            return true;
        }
    for (const auto& a : kAliases)
        if (EqualsIgnoreCase(name, a.name)) {
            out = a.key;
            return true;
        }
    return false;
}

const char* GamepadButtonName(GamepadButton b) {
    const auto i = static_cast<size_t>(b);
    return i < kButtonNames.size() ? kButtonNames[i] : "?";
}

bool ParseGamepadButton(std::string_view name, GamepadButton& out) {
    static constexpr std::pair<const char*, GamepadButton> kAliases[] = {{"A", GamepadButton::South},
                                                                         {"B", GamepadButton::East},
                                                                         {"X", GamepadButton::West},
                                                                         {"Y", GamepadButton::North}};
    // Starts at 0, unlike ParseKey, since South is a real button. The letters are tried
    // afterwards: "b" matches no full name and ends up as East.
    for (size_t i = 0; i < kButtonNames.size(); ++i)
        if (EqualsIgnoreCase(name, kButtonNames[i])) {
            out = static_cast<GamepadButton>(i);
            return true;
        }
    for (const auto& [n, b] : kAliases)
        if (EqualsIgnoreCase(name, n)) {
            out = b;
            return true;
        }
    return false;
}

bool ParseGamepadAxis(std::string_view name, GamepadAxis& out) {
    for (size_t i = 0; i < kAxisNames.size(); ++i)
        if (EqualsIgnoreCase(name, kAxisNames[i])) {
            out = static_cast<GamepadAxis>(i);
            return true;
        }
    return false;
}

}  // namespace engine::input
