#pragma once
// The input state the game reads during a frame: keys, mouse pointer, touches, device tilt, the Back
// key, text typed and a gamepad. Events are applied between frames (InputSystem::OnInput); the
// "...Down"/"...Up" flags hold for exactly the frame in which they happened.
//
// Positions are screen pixels, origin bottom-left, y up. By default the mouse also acts as a single
// touch (finger 0) while no real finger is down, and the first real finger also drives the pointer
// and mouse button 0, so touch-driven and pointer-driven code both work on a desktop and a phone.

#include <array>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/InputEvent.h"
#include "platform/input/KeyCode.h"

namespace engine::input {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.f};
    Vector2 deltaPosition{0.f};  // movement since the previous frame
    Vector2 rawStart{0.f};
    TouchPhase phase = TouchPhase::Began;
    bool fromMouse = false;  // emulated from the mouse
    bool began = false;      // came down in this frame (also when it already ended again)
};

class Input {
  public:
    // Starts a new frame: edge flags clear, ended touches go, deltas reset.
    void BeginFrame();
    void Apply(const InputEvent& e);

    // Keys.
    bool GetKey(Key k) const { return keys_[Index(k)].held; }
    bool GetKeyDown(Key k) const { return keys_[Index(k)].down; }
    bool GetKeyUp(Key k) const { return keys_[Index(k)].up; }
    bool anyKey() const;
    bool anyKeyDown() const;
    // The device's Back button; Escape on a desktop.
    bool backPressed() const { return GetKeyDown(Key::Escape); }
    // Text typed this frame (UTF-8).
    const std::string& inputString() const { return inputString_; }

    // Mouse / pointer.
    Vector2 mousePosition() const { return mousePosition_; }
    Vector2 mouseDelta() const { return mouseDelta_; }
    float mouseScrollDelta() const { return scroll_; }
    bool mousePresent() const { return mousePresent_; }
    bool GetMouseButton(int b) const { return InRange(b) && mouse_[b].held; }
    bool GetMouseButtonDown(int b) const { return InRange(b) && mouse_[b].down; }
    bool GetMouseButtonUp(int b) const { return InRange(b) && mouse_[b].up; }

    // Touches, in the order the fingers came down.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_.at(static_cast<size_t>(i)); }
    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* FindTouch(int fingerId) const;

    // Device acceleration in g; at rest about (0, 0, -1) (lying flat).
    Vector3 acceleration() const { return acceleration_; }
    void SetAcceleration(const Vector3& g) { acceleration_ = g; }
    bool tiltFromSensor() const { return tiltFromSensor_; }

    // Gamepad.
    bool gamepadConnected() const { return gamepadConnected_; }
    float GetAxis(GamepadAxis a) const { return axes_[static_cast<size_t>(a)]; }
    bool GetButton(GamepadButton b) const { return pad_[static_cast<size_t>(b)].held; }
    bool GetButtonDown(GamepadButton b) const { return pad_[static_cast<size_t>(b)].down; }
    bool GetButtonUp(GamepadButton b) const { return pad_[static_cast<size_t>(b)].up; }

    // Screen size in pixels (for flipping window coordinates and clamping).
    Vector2 screenSize() const { return screenSize_; }
    void SetScreenSize(Vector2 s) { screenSize_ = s; }

    bool simulateTouchWithMouse = true;
    bool simulateMouseWithTouch = true;

    // Drops every held key, button and finger (focus lost, scene reset).
    void ReleaseAll();

  private:
    struct Button {
        bool held = false, down = false, up = false;
    };
    static size_t Index(Key k) {
        const auto i = static_cast<size_t>(k);
        return i < static_cast<size_t>(Key::Count) ? i : 0;
    }
    static bool InRange(int b) { return b >= 0 && b < static_cast<int>(MouseButton::Count); }
    static void Press(Button& b);
    static void Release(Button& b);
    Touch* FindTouchMutable(int fingerId);
    void TouchBegan(int id, Vector2 p, bool fromMouse);
    void TouchMoved(int id, Vector2 p);
    void TouchEnded(int id, Vector2 p, TouchPhase phase);
    void MouseTo(Vector2 p);
    int realTouches() const;

    std::array<Button, static_cast<size_t>(Key::Count)> keys_{};
    std::array<Button, static_cast<size_t>(MouseButton::Count)> mouse_{};
    std::array<Button, static_cast<size_t>(GamepadButton::Count)> pad_{};
    std::array<float, static_cast<size_t>(GamepadAxis::Count)> axes_{};
    std::string inputString_;
    Vector2 mousePosition_{0.f};
    Vector2 mouseDelta_{0.f};
    float scroll_ = 0;
    bool mousePresent_ = false;
    std::vector<Touch> touches_;
    int primaryFinger_ = -1;  // the real finger that drives the pointer
    Vector3 acceleration_{0.f, 0.f, -1.f};
    bool tiltFromSensor_ = false;
    bool gamepadConnected_ = false;
    Vector2 screenSize_{1280.f, 720.f};
    static constexpr int kMouseFinger = 0;
};

}  // namespace engine::input
