/*
 * Folds raw events into the state that the game polls. BeginFrame must run before a frame's events
 * are applied, because it wipes the edge flags and deltas that Apply then gathers. Apply routes
 * keys and buttons through Press and Release, and fingers through the Touch methods. Mouse and
 * touch emulate each other by calling these helpers directly instead of Apply, so one event cannot
 * bounce back and forth between them.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace engine::input {

// The down flag is set only on the change from released to held, so repeated down events do not
// count as new presses. A press and release within one frame leaves both down and up set, with
// held false.
void Input::Press(Button& b) {
    if (!b.held) b.down = true;
    b.held = true;
}

void Input::Release(Button& b) {
    if (b.held) b.up = true;
    b.held = false;
}

// Held states survive, since they last until a release.
void Input::BeginFrame() {
    for (auto& k : keys_) k.down = k.up = false;
    for (auto& b : mouse_) b.down = b.up = false;
    for (auto& b : pad_) b.down = b.up = false;
    inputString_.clear();
    mouseDelta_ = Vector2(0.f);
    scroll_ = 0;
    // Finished touches stay listed for the frame in which they end, so the game can see the end.
    // They must go before the loop below, which would turn them into stationary ones.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.f);
        t.began = false;
    }
}

bool Input::anyKey() const {
    // Slot 0 is skipped because Index sends out-of-range keys there.
    return std::any_of(keys_.begin() + 1, keys_.end(), [](const Button& b) { return b.held; }) ||
           std::any_of(mouse_.begin(), mouse_.end(), [](const Button& b) { return b.held; });
}

bool Input::anyKeyDown() const {
    return std::any_of(keys_.begin() + 1, keys_.end(), [](const Button& b) { return b.down; }) ||
           std::any_of(mouse_.begin(), mouse_.end(), [](const Button& b) { return b.down; });
}

// Finished touches are passed over, since the same finger id may come down again while its old
// record is still listed.
const Touch* Input::FindTouch(int fingerId) const {
    for (auto& t : touches_)
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            return &t;
    return nullptr;
}

Touch* Input::FindTouchMutable(int fingerId) {
    for (auto& t : touches_)
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            return &t;
    return nullptr;
}

int Input::realTouches() const {
    int n = 0;
    for (auto& t : touches_)
        if (!t.fromMouse && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) ++n;
    return n;
}

void Input::TouchBegan(int id, Vector2 p, bool fromMouse) {
    if (Touch* t = FindTouchMutable(id)) {  // a second "down" for a finger already down: treat as a move
        TouchMoved(id, p);
        (void)t;
        return;
    }
    Touch t;
    t.fingerId = id;
    t.position = p;
    t.rawStart = p;
    t.phase = TouchPhase::Began;
    t.fromMouse = fromMouse;
    t.began = true;
    touches_.push_back(t);
}

void Input::TouchMoved(int id, Vector2 p) {
    Touch* t = FindTouchMutable(id);
    if (!t) return;
    // Adds up over the frame: moves from x 10 to 12 and then to 15 give a delta of 5.
    t->deltaPosition += p - t->position;
    t->position = p;
    // A new touch keeps Began for its whole first frame, even if it moves.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void Input::TouchEnded(int id, Vector2 p, TouchPhase phase) {
    Touch* t = FindTouchMutable(id);
    if (!t) return;
    t->deltaPosition += p - t->position;
    t->position = p;
    t->phase = phase;
}

void Input::MouseTo(Vector2 p) {
    mouseDelta_ += p - mousePosition_;
    mousePosition_ = p;
}

void Input::Apply(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
        case T::KeyDown:
            Press(keys_[Index(e.key)]);
            break;
        case T::KeyUp:
            Release(keys_[Index(e.key)]);
            break;
        case T::Text:
            inputString_ += e.text;
            break;
        case T::PointerMove:
            mousePresent_ = true;
            MouseTo(e.position);
            // A real finger may also have id 0, so the fromMouse check keeps the mouse from
            // dragging it.
            if (simulateTouchWithMouse && FindTouch(kMouseFinger) && FindTouch(kMouseFinger)->fromMouse)
                TouchMoved(kMouseFinger, e.position);
            break;
        case T::PointerDown: {
            mousePresent_ = true;
            MouseTo(e.position);
            Press(mouse_[static_cast<size_t>(e.button)]);
            if (simulateTouchWithMouse && e.button == MouseButton::Left && realTouches() == 0)
                TouchBegan(kMouseFinger, e.position, true);
            break;
        }
        case T::PointerUp: {
            MouseTo(e.position);
            Release(mouse_[static_cast<size_t>(e.button)]);
            // The simulation switch is not checked here, so an emulated touch still ends if the
            // switch was turned off while the button was held.
            const Touch* t = FindTouch(kMouseFinger);
            if (e.button == MouseButton::Left && t && t->fromMouse)
                TouchEnded(kMouseFinger, e.position, TouchPhase::Ended);
            break;
        }
        case T::Wheel:
            scroll_ += e.value;
            break;
        case T::TouchDown:
            TouchBegan(e.id, e.position, false);
            // The first finger owns the pointer until it lifts. If finger 3 leads and 5 joins,
            // lifting 3 does not promote 5; the next finger to come down takes over.
            if (simulateMouseWithTouch && primaryFinger_ < 0) {
                primaryFinger_ = e.id;
                MouseTo(e.position);
                Press(mouse_[0]);
            }
            break;
        case T::TouchMove:
            TouchMoved(e.id, e.position);
            if (e.id == primaryFinger_) MouseTo(e.position);
            break;
        case T::TouchUp:
        case T::TouchCancel:
            TouchEnded(e.id, e.position, e.type == T::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled);
            if (e.id == primaryFinger_) {
                primaryFinger_ = -1;
                MouseTo(e.position);
                Release(mouse_[0]);
            }
            break;
        case T::Tilt:
            acceleration_ = e.vector;
            tiltFromSensor_ = true;
            break;
        case T::GamepadButtonDown:
            Press(pad_[static_cast<size_t>(e.gamepadButton)]);
            break;
        case T::GamepadButtonUp:
            Release(pad_[static_cast<size_t>(e.gamepadButton)]);
            break;
        case T::GamepadAxisMove:
            axes_[static_cast<size_t>(e.axis)] = std::clamp(e.value, -1.f, 1.f);
            break;
        case T::GamepadConnected:
            gamepadConnected_ = true;
            break;
        case T::GamepadDisconnected:
            gamepadConnected_ = false;
            // Going through Release gives held buttons their up flag, so the game sees them let
            // go.
            for (auto& b : pad_) Release(b);
            axes_.fill(0.f);
            break;
        case T::Resize:
            // A size with a zero or negative side is ignored and the last usable one stays.
            if (e.position.x > 0 && e.position.y > 0) screenSize_ = e.position;
            break;
        case T::Quit:
            break;
    }
}

// Touches are marked Canceled rather than erased, so they can be read until the next BeginFrame. A
// late up event for one of these fingers then finds no active touch and changes nothing.
void Input::ReleaseAll() {
    for (auto& k : keys_) Release(k);
    for (auto& b : mouse_) Release(b);
    for (auto& b : pad_) Release(b);
    for (auto& t : touches_)
        if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
    primaryFinger_ = -1;
}

}  // namespace engine::input
