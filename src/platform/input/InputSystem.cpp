/*
 * Keeps an Input up to date once a frame and translates SDL's events into InputEvents. OnInput
 * clears the last frame's edges, then applies queued events, script events and SDL events in that
 * order through Dispatch, and last derives an emulated tilt from the keys and stick just updated.
 * SDL's handles and finger ids stay in a private struct made on the first poll. Readers get the
 * state through Of. A separate counter tells whether a modal is open; it does not itself hold back
 * input here.
 */
#include "platform/input/InputSystem.h"

#include <SDL.h>

#include <algorithm>
#include <unordered_map>

#include "platform/core/Log.h"

namespace engine::input {
namespace {

// The three ranges are mapped by offset, so Key must keep its letters, Alpha1 to Alpha9 and F1 to
// F12 in unbroken runs: SDL_SCANCODE_C is two past A and gives Key::A plus 2. Scancodes name the
// physical key, so the result does not follow the keyboard layout.
Key FromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
        case SDL_SCANCODE_0:
            return Key::Alpha0;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::Return;
        case SDL_SCANCODE_ESCAPE:
        // A phone's Back key arrives as AC_BACK; sharing Escape is what makes Input::backPressed
        // work for both.
        case SDL_SCANCODE_AC_BACK:
            return Key::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_DELETE:
            return Key::Delete;
        case SDL_SCANCODE_INSERT:
            return Key::Insert;
        case SDL_SCANCODE_HOME:
            return Key::Home;
        case SDL_SCANCODE_END:
            return Key::End;
        case SDL_SCANCODE_PAGEUP:
            return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return Key::PageDown;
        case SDL_SCANCODE_LEFT:
            return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return Key::RightArrow;
        case SDL_SCANCODE_UP:
            return Key::UpArrow;
        case SDL_SCANCODE_DOWN:
            return Key::DownArrow;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightControl;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        case SDL_SCANCODE_MINUS:
            return Key::Minus;
        case SDL_SCANCODE_EQUALS:
            return Key::Equals;
        case SDL_SCANCODE_COMMA:
            return Key::Comma;
        case SDL_SCANCODE_PERIOD:
            return Key::Period;
        case SDL_SCANCODE_SLASH:
            return Key::Slash;
        default:
            return Key::None;
    }
}

bool FromSdlButton(Uint8 b, MouseButton& out) {
    if (b == SDL_BUTTON_LEFT)
        out = MouseButton::Left;
    else if (b == SDL_BUTTON_RIGHT)
        out = MouseButton::Right;
    else if (b == SDL_BUTTON_MIDDLE)
        out = MouseButton::Middle;
    else
        return false;
    return true;
}

// Maps by place on the pad, not by printed letter: SDL's A is the lower face button, hence South.
// Buttons without a case here give false, and PollSdl drops them.
bool FromSdlPad(Uint8 b, GamepadButton& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            out = GamepadButton::South;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = GamepadButton::East;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = GamepadButton::West;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = GamepadButton::North;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = GamepadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = GamepadButton::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = GamepadButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = GamepadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            out = GamepadButton::LeftStick;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            out = GamepadButton::RightStick;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = GamepadButton::DPadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = GamepadButton::DPadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = GamepadButton::DPadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = GamepadButton::DPadRight;
            return true;
        default:
            return false;
    }
}

bool FromSdlAxis(Uint8 a, GamepadAxis& out) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            out = GamepadAxis::LeftX;
            return true;
        case SDL_CONTROLLER_AXIS_LEFTY:
            out = GamepadAxis::LeftY;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            out = GamepadAxis::RightX;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            out = GamepadAxis::RightY;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            out = GamepadAxis::LeftTrigger;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            out = GamepadAxis::RightTrigger;
            return true;
        default:
            return false;
    }
}

}  // namespace

// Holds what has to be released or translated on SDL's side. It is created by the first PollSdl,
// so a run that does not poll SDL does not start the controller subsystem here.
struct InputSystem::Sdl {
    bool controllerInit = false;
    std::unordered_map<SDL_JoystickID, SDL_GameController*> pads;
    std::unordered_map<SDL_FingerID, int> fingers;  // SDL finger -> small id
    ~Sdl() {
        for (auto& [id, pad] : pads) SDL_GameControllerClose(pad);
        if (controllerInit) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // Gives a new finger the lowest number not in use: with 0 and 2 taken it gets 1. With create
    // false an unknown finger gives -1 and nothing is stored.
    int FingerId(SDL_FingerID f, bool create) {
        auto it = fingers.find(f);
        if (it != fingers.end()) return it->second;
        if (!create) return -1;
        int id = 0;
        for (bool used = true; used; ++id) {
            used = false;
            for (auto& [k, v] : fingers)
                if (v == id) used = true;
            if (!used) break;
        }
        fingers[f] = id;
        return id;
    }
};

InputSystem::InputSystem(Engine& engine, InputOptions options) : engine_(engine), options_(options) {}

// Defined here, where Sdl is a complete type, since destroying sdl_ needs its destructor.
InputSystem::~InputSystem() = default;

// A count rather than a flag, so modals can nest: after two opens and one close ModalOpen is still
// true. If no InputSystem is found, nothing happens.
void InputSystem::OpenModal(Engine& engine) {
    if (InputSystem* s = Find(engine)) ++s->modal_;
}

void InputSystem::CloseModal(Engine& engine) {
    if (InputSystem* s = Find(engine); s && s->modal_ > 0) --s->modal_;
}

bool InputSystem::ModalOpen(Engine& engine) {
    const InputSystem* s = Find(engine);
    return s && s->modal_ > 0;
}

// Without the subsystem this returns a shared Input in its initial state, so callers need no null
// check and see no keys or touches.
const Input& InputSystem::Of(Engine& engine) {
    static const Input kIdle;
    const InputSystem* s = engine.GetSubsystem<InputSystem>();
    return s ? s->state_ : kIdle;
}

// Loads into a local script, so a failed load leaves the current one in place. The log line must
// come before the move, which may empty s; a tap or click counts as two events.
bool InputSystem::LoadScript(const std::string& path) {
    InputScript s;
    if (!InputScript::Load(path, s)) return false;
    Log::Info("Input script " + path + ": " + std::to_string(s.entries().size()) + " events");
    script_ = std::move(s);
    return true;
}

void InputSystem::Dispatch(const InputEvent& e) {
    if (e.type == InputEvent::Type::Quit) engine_.RequestQuit();
    state_.Apply(e);
}

void InputSystem::OnInput() {
    // Must come first: the down and up flags set below have to last until the next call.
    state_.BeginFrame();
    // scratch_ is empty here, so the swap takes over the queue, and events queued from now on wait
    // for the next frame.
    scratch_.swap(queue_);
    queue_.clear();
    for (const auto& e : scratch_) Dispatch(e);
    scratch_.clear();
    if (script_) {
        const Time& t = engine_.time();
        script_->Poll(t.unscaledTime, t.frameCount, state_.screenSize().y, scratch_);
        for (const auto& e : scratch_) Dispatch(e);
        scratch_.clear();
    }
    if (options_.pollSdl && SDL_WasInit(SDL_INIT_VIDEO)) PollSdl();
    // Comes last, so it sees this frame's keys and stick. A real sensor takes precedence;
    // otherwise both would write the same acceleration.
    if (options_.emulateTilt && !state_.tiltFromSensor()) EmulateTilt(engine_.time().unscaledDeltaTime);
}

// Left and right together cancel out; right plus a full stick makes 2 and is clamped to 1 before
// scaling by tiltMax. Only x changes, by at most tiltSpeed times dt a call, so the tilt eases in:
// with tiltSpeed 2 and dt 0.016 the step is 0.032. A negative dt counts as zero.
void InputSystem::EmulateTilt(float dt) {
    float target = 0;
    if (state_.GetKey(Key::LeftArrow) || state_.GetKey(Key::A)) target -= 1;
    if (state_.GetKey(Key::RightArrow) || state_.GetKey(Key::D)) target += 1;
    if (state_.gamepadConnected()) target += state_.GetAxis(GamepadAxis::LeftX);
    target = std::clamp(target, -1.f, 1.f) * options_.tiltMax;
    Vector3 g = state_.acceleration();
    g.x = MoveTowards(g.x, target, options_.tiltSpeed * std::max(dt, 0.f));
    state_.SetAcceleration(g);
}

void InputSystem::PollSdl() {
    // sdl_ is set even when the controller subsystem fails, so the setup and its warning happen
    // once, and the other devices go on working without gamepads.
    if (!sdl_) {
        sdl_ = std::make_unique<Sdl>();
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
            sdl_->controllerInit = true;
        else
            Log::Warning(std::string("Gamepads unavailable: ") + SDL_GetError());
        SDL_StartTextInput();
    }
    const float h = state_.screenSize().y;
    auto flip = [h](float x, float y) { return Vector2(x, h - y); };
    const Vector2 size = state_.screenSize();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        using T = InputEvent::Type;
        switch (ev.type) {
            case SDL_QUIT:
                Dispatch(InputEvent{.type = T::Quit});
                break;
            case SDL_KEYDOWN:
                // Auto-repeat is dropped, so holding a key is one press; repeated characters still
                // arrive as text.
                if (!ev.key.repeat) Dispatch(InputEvent::KeyDownEvent(FromScancode(ev.key.keysym.scancode)));
                break;
            case SDL_KEYUP:
                Dispatch(InputEvent::KeyUpEvent(FromScancode(ev.key.keysym.scancode)));
                break;
            case SDL_TEXTINPUT:
                Dispatch(InputEvent::TextEvent(ev.text.text));
                break;
            case SDL_MOUSEMOTION:
                // SDL also reports touches as mouse events under this id. Fingers come through
                // their own events and Input does its own mouse emulation, so taking these too
                // would count a touch twice.
                if (ev.motion.which != SDL_TOUCH_MOUSEID)
                    Dispatch(
                        InputEvent::Pointer(T::PointerMove, flip(float(ev.motion.x), float(ev.motion.y))));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                MouseButton b;
                if (ev.button.which == SDL_TOUCH_MOUSEID || !FromSdlButton(ev.button.button, b)) break;
                Dispatch(InputEvent::Pointer(ev.type == SDL_MOUSEBUTTONDOWN ? T::PointerDown : T::PointerUp,
                                             flip(float(ev.button.x), float(ev.button.y)), b));
                break;
            }
            case SDL_MOUSEWHEEL: {
                InputEvent e;
                e.type = T::Wheel;
                e.value = static_cast<float>(ev.wheel.y);
                Dispatch(e);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Only a finger going down gets a new id; a move or release of a finger not on
                // record is ignored.
                const int id = sdl_->FingerId(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
                if (id < 0) break;
                // Finger coordinates are fractions of the window from its top-left corner: (0.5,
                // 0.25) on 1280 by 720 gives (640, 540).
                const Vector2 p(ev.tfinger.x * size.x, (1.f - ev.tfinger.y) * size.y);
                const T t = ev.type == SDL_FINGERDOWN ? T::TouchDown
                            : ev.type == SDL_FINGERUP ? T::TouchUp
                                                      : T::TouchMove;
                Dispatch(InputEvent::TouchEvent(t, id, p));
                if (t == T::TouchUp) sdl_->fingers.erase(ev.tfinger.fingerId);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which)) {
                    // The added event carries a device index but the removed event an instance id,
                    // so pads are stored by instance id to be found again on removal.
                    sdl_->pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
                    Log::Info(std::string("Gamepad connected: ") + SDL_GameControllerName(pad));
                    Dispatch(InputEvent{.type = T::GamepadConnected});
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED: {
                auto it = sdl_->pads.find(ev.cdevice.which);
                if (it != sdl_->pads.end()) {
                    SDL_GameControllerClose(it->second);
                    sdl_->pads.erase(it);
                }
                // All pads feed the same state, so it counts as disconnected only when none is
                // left.
                if (sdl_->pads.empty()) Dispatch(InputEvent{.type = T::GamepadDisconnected});
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                InputEvent e;
                if (!FromSdlPad(ev.cbutton.button, e.gamepadButton)) break;
                e.type = ev.type == SDL_CONTROLLERBUTTONDOWN ? T::GamepadButtonDown : T::GamepadButtonUp;
                Dispatch(e);
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                InputEvent e;
                if (!FromSdlAxis(ev.caxis.axis, e.axis)) break;
                e.type = T::GamepadAxisMove;
                // A raw 16384 gives about 0.5, and 4000 about 0.12, which the dead zone turns to
                // 0. Values outside the zone are not rescaled, so the smallest non-zero size is
                // about 0.15.
                float v = static_cast<float>(ev.caxis.value) / 32767.f;
                if (std::fabs(v) < 0.15f) v = 0;                                            // stick dead zone
                if (e.axis == GamepadAxis::LeftY || e.axis == GamepadAxis::RightY) v = -v;  // up is +
                e.value = v;
                Dispatch(e);
                break;
            }
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    InputEvent e;
                    e.type = T::Resize;
                    e.position = Vector2(float(ev.window.data1), float(ev.window.data2));
                    Dispatch(e);
                } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // Once focus is lost the key releases go to another window, so without this a
                    // held key would stay held.
                    state_.ReleaseAll();
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace engine::input
