#pragma once
// One raw input event, as SDL, an input script or a test delivers it.
// Positions are screen pixels with the origin at the bottom-left corner and y pointing up (the
// convention of the game's code: "up" on screen is +y).

#include <string>

#include "platform/core/Math.h"
#include "platform/input/KeyCode.h"

namespace engine::input {

struct InputEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        Text,         // typed text (UTF-8) for text fields
        PointerMove,  // mouse moved to `position`
        PointerDown,  // mouse `button` pressed at `position`
        PointerUp,
        Wheel,      // scroll by `value` (positive: away from the user)
        TouchDown,  // finger `id` touched at `position`
        TouchMove,
        TouchUp,
        TouchCancel,
        Tilt,  // device acceleration in g (`vector`)
        GamepadButtonDown,
        GamepadButtonUp,
        GamepadAxisMove,  // `axis` to `value` (-1..1, triggers 0..1)
        GamepadConnected,
        GamepadDisconnected,
        Resize,  // screen size changed to `position` (width, height)
        Quit,
    };

    Type type = Type::PointerMove;
    Key key = Key::None;
    MouseButton button = MouseButton::Left;
    GamepadButton gamepadButton = GamepadButton::South;
    GamepadAxis axis = GamepadAxis::LeftX;
    int id = 0;
    Vector2 position{0.f};
    Vector3 vector{0.f};
    float value = 0;
    std::string text;

    static InputEvent KeyDownEvent(Key k) {
        InputEvent e;
        e.type = Type::KeyDown;
        e.key = k;
        return e;
    }
    static InputEvent KeyUpEvent(Key k) {
        InputEvent e;
        e.type = Type::KeyUp;
        e.key = k;
        return e;
    }
    static InputEvent TextEvent(std::string t) {
        InputEvent e;
        e.type = Type::Text;
        e.text = std::move(t);
        return e;
    }
    static InputEvent Pointer(Type t, Vector2 p, MouseButton b = MouseButton::Left) {
        InputEvent e;
        e.type = t;
        e.position = p;
        e.button = b;
        return e;
    }
    static InputEvent TouchEvent(Type t, int finger, Vector2 p) {
        InputEvent e;
        e.type = t;
        e.id = finger;
        e.position = p;
        return e;
    }
    static InputEvent TiltEvent(Vector3 g) {
        InputEvent e;
        e.type = Type::Tilt;
        e.vector = g;
        return e;
    }
};

}  // namespace engine::input
