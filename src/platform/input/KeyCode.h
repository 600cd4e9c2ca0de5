#pragma once
// Keyboard keys, mouse buttons and gamepad controls, with the names the input script uses.

#include <cstdint>
#include <string_view>

namespace engine::input {

enum class Key : uint16_t {
    None = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Minus,
    Equals,
    Comma,
    Period,
    Slash,
    Count
};

enum class MouseButton : uint8_t { Left = 0, Right = 1, Middle = 2, Count = 3 };

enum class GamepadButton : uint8_t {
    South,
    East,
    West,
    North,  // A, B, X, Y on the usual layout
    LeftShoulder,
    RightShoulder,
    Back,
    Start,
    LeftStick,
    RightStick,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

enum class GamepadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// Names as written in input scripts and logs ("A", "Escape", "LeftArrow", "Alpha1", ...).
const char* KeyName(Key key);
bool ParseKey(std::string_view name, Key& out);  // case-insensitive; also "Left"/"Enter"/"Esc"/"0".."9"
const char* GamepadButtonName(GamepadButton b);
bool ParseGamepadButton(std::string_view name, GamepadButton& out);
bool ParseGamepadAxis(std::string_view name, GamepadAxis& out);

}  // namespace engine::input
