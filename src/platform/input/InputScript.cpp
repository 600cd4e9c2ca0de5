/*
 * Turns script text into timed entries and hands them out as input events frame by frame. Parse
 * splits and checks each line and appends one entry, or two for a tap or click; Load adds the file
 * checks and refuses a script with a bad line. Poll walks the list with a cursor that only moves
 * forward. Coordinates are converted there, not in Parse, because the screen height is known only
 * at that point.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <charconv>
#include <cmath>

#include "platform/core/AssetFile.h"
#include "platform/core/Log.h"

namespace engine::input {
namespace {

// The words are views into the line, so they live only as long as the script text. No word is ever
// empty, which lets Parse look at w[0][0].
std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// The whole word must be a number: "1.5" passes, "1.5s" stops early and fails. from_chars also
// accepts "inf" and "nan", which isfinite turns away.
bool ParseNumber(std::string_view s, double& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

bool ParseFloat(std::string_view s, float& out) {
    double d = 0;
    // A number beyond float's range would turn into infinity (and the conversion is undefined).
    if (!ParseNumber(s, d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

// Overflow gives false, not a wrapped value. A minus sign is accepted, so callers check the range
// themselves.
bool ParseInt(std::string_view s, int64_t& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

bool ParseButton(std::string_view s, MouseButton& out) {
    if (s == "left")
        out = MouseButton::Left;
    else if (s == "right")
        out = MouseButton::Right;
    else if (s == "middle")
        out = MouseButton::Middle;
    else
        return false;
    return true;
}

// Everything after the first `skip` words of the line, with the separating blank removed.
std::string_view RestAfter(std::string_view line, int skip) {
    // For "1 text Hello  world" and skip 2, i stops just after "text"; dropping one separator
    // leaves "Hello  world" with its inner blanks, which joining the split words would lose.
    size_t i = 0;
    for (int w = 0; w < skip; ++w) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    }
    if (i < line.size()) ++i;  // one separator
    return line.substr(std::min(i, line.size()));
}

}  // namespace

InputScript InputScript::Parse(std::string_view text, const std::string& where) {
    using T = InputEvent::Type;
    InputScript script;
    bool flipY = true;
    int lineNo = 0;
    size_t pos = 0;
    // The <= lets a final empty line through, which is skipped as blank. After the last line pos
    // is past the end, so a plain continue also ends the loop.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        // Without this, a file with CRLF line ends would keep the return in its last word, and
        // "left" would not match in ParseButton.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto w = Split(line);
        if (w.empty() || w[0][0] == '#') {
            if (nl == text.size()) break;
            continue;
        }
        // Logs and counts only; the caller still has to leave the line itself. Counting goes on
        // after the logging stops, so errorCount stays exact.
        auto fail = [&](const char* why) {
            // A file of garbage must not flood the log: the first few bad lines say enough.
            constexpr size_t kShown = 20;
            if (script.errors_ < kShown)
                Log::Error(where + ":" + std::to_string(lineNo) + ": " + why + ": " + std::string(line.substr(0, 200)));
            else if (script.errors_ == kShown)
                Log::Error(where + ": more bad lines follow; not shown");
            ++script.errors_;
        };
        // This line has no time in front, so it must be handled before w[0] is read as one. It
        // affects the lines below it, since each entry copies flipY.
        if (w[0] == "coords") {
            if (w.size() == 2 && w[1] == "top-left")
                flipY = true;
            else if (w.size() == 2 && w[1] == "bottom-left")
                flipY = false;
            else
                fail("expected 'coords top-left' or 'coords bottom-left'");
            if (nl == text.size()) break;
            continue;
        }
        Entry e;
        e.flipY = flipY;
        if (w[0][0] == 'f') {
            int64_t f = 0;
            if (!ParseInt(w[0].substr(1), f) || f < 0) {
                fail("bad frame number");
                continue;
            }
            e.byFrame = true;
            e.frame = f;
        } else if (!ParseNumber(w[0], e.time) || e.time < 0) {
            fail("bad time");
            continue;
        }
        if (w.size() < 2) {
            fail("missing event");
            continue;
        }
        const std::string_view kind = w[1];
        const size_t n = w.size();
        auto xy = [&](size_t i, Vector2& p) {
            return n > i + 1 && ParseFloat(w[i], p.x) && ParseFloat(w[i + 1], p.y);
        };
        bool ok = true;
        Entry second;  // the "up" half of tap/click
        bool hasSecond = false;
        if (kind == "key" && n == 4) {
            Key k;
            if (!ParseKey(w[3], k)) {
                fail("unknown key");
                continue;
            }
            if (w[2] == "down")
                e.event = InputEvent::KeyDownEvent(k);
            else if (w[2] == "up")
                e.event = InputEvent::KeyUpEvent(k);
            else if (w[2] == "tap") {
                // The copy takes over the time or frame and flipY, so the release becomes due
                // together with the press; deferOneFrame, set further down, is what holds it back.
                e.event = InputEvent::KeyDownEvent(k);
                second = e;
                second.event = InputEvent::KeyUpEvent(k);
                hasSecond = true;
            } else
                ok = false;
        } else if (kind == "text" && n >= 3) {
            e.event = InputEvent::TextEvent(std::string(RestAfter(line, 2)));
        } else if (kind == "pointer" && (n == 5 || n == 6)) {
            Vector2 p;
            MouseButton b = MouseButton::Left;
            if (!xy(3, p) || (n == 6 && !ParseButton(w[5], b))) {
                fail("bad pointer arguments");
                continue;
            }
            if (w[2] == "move")
                e.event = InputEvent::Pointer(T::PointerMove, p, b);
            else if (w[2] == "down")
                e.event = InputEvent::Pointer(T::PointerDown, p, b);
            else if (w[2] == "up")
                e.event = InputEvent::Pointer(T::PointerUp, p, b);
            else
                ok = false;
        } else if (kind == "click" && (n == 4 || n == 5)) {
            Vector2 p;
            MouseButton b = MouseButton::Left;
            if (!xy(2, p) || (n == 5 && !ParseButton(w[4], b))) {
                fail("bad click arguments");
                continue;
            }
            e.event = InputEvent::Pointer(T::PointerDown, p, b);
            second = e;
            second.event = InputEvent::Pointer(T::PointerUp, p, b);
            hasSecond = true;
        } else if (kind == "touch" && n == 6) {
            int64_t id = 0;
            Vector2 p;
            // The range is checked before the cast to int below, which is exact for 0 to 1000.
            if (!ParseInt(w[3], id) || id < 0 || id > 1000 || !xy(4, p)) {
                fail("bad touch arguments");
                continue;
            }
            T t;
            if (w[2] == "down")
                t = T::TouchDown;
            else if (w[2] == "move")
                t = T::TouchMove;
            else if (w[2] == "up")
                t = T::TouchUp;
            else if (w[2] == "cancel")
                t = T::TouchCancel;
            else {
                fail("unknown touch action");
                continue;
            }
            e.event = InputEvent::TouchEvent(t, static_cast<int>(id), p);
        } else if (kind == "tilt" && n == 5) {
            Vector3 g;
            if (!ParseFloat(w[2], g.x) || !ParseFloat(w[3], g.y) || !ParseFloat(w[4], g.z)) {
                fail("bad tilt");
                continue;
            }
            e.event = InputEvent::TiltEvent(g);
        } else if (kind == "wheel" && n == 3) {
            e.event.type = T::Wheel;
            if (!ParseFloat(w[2], e.event.value)) {
                fail("bad wheel amount");
                continue;
            }
        } else if (kind == "pad" && n >= 3) {
            // The word count is tested together with the action, so "pad down" without a button
            // reaches the last else and gets the general error.
            if ((w[2] == "down" || w[2] == "up") && n == 4) {
                if (!ParseGamepadButton(w[3], e.event.gamepadButton)) {
                    fail("unknown gamepad button");
                    continue;
                }
                e.event.type = w[2] == "down" ? T::GamepadButtonDown : T::GamepadButtonUp;
            } else if (w[2] == "axis" && n == 5) {
                if (!ParseGamepadAxis(w[3], e.event.axis) || !ParseFloat(w[4], e.event.value)) {
                    fail("bad gamepad axis");
                    continue;
                }
                e.event.type = T::GamepadAxisMove;
            } else if (w[2] == "connect" && n == 3) {
                e.event.type = T::GamepadConnected;
            } else if (w[2] == "disconnect" && n == 3) {
                e.event.type = T::GamepadDisconnected;
            } else
                ok = false;
        } else if (kind == "quit" && n == 2) {
            e.event.type = T::Quit;
        } else {
            ok = false;
        }
        if (!ok) {
            fail("unknown event or wrong number of arguments");
            continue;
        }
        // Kept in file order, not sorted by time; Poll depends on this.
        script.entries_.push_back(e);
        if (hasSecond) {
            second.deferOneFrame = true;
            script.entries_.push_back(second);
        }
        if (nl == text.size()) break;
    }
    return script;
}

bool InputScript::Load(const std::string& path, InputScript& out) {
    std::string text, problem;
    if (!ReadFileChecked(path, kMaxFileBytes, text, problem)) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) Log::Error("Input script not found: " + path);
        else Log::Error("Input script " + path + " " + problem);
        return false;
    }
    if (const size_t nul = text.find('\0'); nul != std::string::npos) {
        const auto line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n') + 1;
        Log::Error("Input script " + path + ":" + std::to_string(line) + ": not a text file (a NUL byte)");
        return false;
    }
    // out is replaced even when bad lines make the result false. A caller that wants to keep its
    // current script loads into a temporary, as InputSystem::LoadScript does.
    out = Parse(text, path);
    if (out.errorCount() > 0) {
        Log::Error("Input script " + path + " has " + std::to_string(out.errorCount()) + " bad line" +
                   (out.errorCount() == 1 ? "" : "s"));
        return false;
    }
    return true;
}

// Works on a copy, so the stored entry keeps its coordinates as written. With a height of 720, a y
// of 100 from the top edge becomes 620.
InputEvent InputScript::Resolve(const Entry& e, float screenHeight) const {
    InputEvent ev = e.event;
    using T = InputEvent::Type;
    const bool positional = ev.type == T::PointerMove || ev.type == T::PointerDown ||
                            ev.type == T::PointerUp || ev.type == T::TouchDown || ev.type == T::TouchMove ||
                            ev.type == T::TouchUp || ev.type == T::TouchCancel;
    if (positional && e.flipY) ev.position.y = screenHeight - ev.position.y;
    return ev;
}

void InputScript::Poll(double time, int64_t frame, float screenHeight, std::vector<InputEvent>& out) {
    // Releases held back by the previous call go out first. This must come before the loop, which
    // refills deferred_; otherwise a press and its release would land in the same frame.
    for (auto& d : deferred_) out.push_back(Resolve(d, screenHeight));
    deferred_.clear();
    while (next_ < entries_.size()) {
        const Entry& e = entries_[next_];
        // The small tolerance lets an entry fire when the clock falls short of its time by
        // rounding alone.
        const bool due = e.byFrame ? frame >= e.frame : time + 1e-9 >= e.time;
        // An entry that is not due holds back those after it, even if their time has passed: "5
        // quit" followed by "1 wheel 1" sends both at 5 seconds.
        if (!due) break;
        if (e.deferOneFrame)
            deferred_.push_back(e);
        else
            out.push_back(Resolve(e, screenHeight));
        ++next_;
    }
}

}  // namespace engine::input
