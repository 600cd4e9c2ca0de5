#pragma once
// Scripted input for headless runs and tests (`--input-script FILE`).
//
// A text file, one event per line; blank lines and lines starting with '#' are ignored.
//
//     <when> <event> <arguments...>
//
// <when> is real time in seconds since start-up ("1.5") or a frame number ("f90"). Events fire in
// file order once their time has come. Coordinates are screen pixels; by default y counts down from
// the top edge, as on a screenshot ("coords bottom-left" on a line of its own switches to y up).
//
//     0.5  key down Escape          key down|up|tap NAME   (tap: up one frame after down)
//     1    text Hello world         typed text, the rest of the line
//     2    pointer down 640 360     pointer move|down|up X Y [left|right|middle]
//     2    click 640 360            pointer down, then up one frame later
//     3    touch down 1 200 500     touch down|move|up|cancel FINGER X Y
//     4    tilt 0.3 0 -0.95         device acceleration in g
//     4    wheel 1                  scroll
//     5    pad down South           pad down|up BUTTON, pad axis AXIS VALUE, pad connect|disconnect
//     f600 quit                     asks the game to quit
//
// Key names: A..Z, 0..9, Escape, Return, Space, Backspace, Tab, Delete, LeftArrow (Left), ...
// Gamepad buttons: South (A), East (B), West (X), North (Y), LeftShoulder, Start, DPadUp, ...
// Axes: LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger.
// A malformed line is logged with its line number and skipped.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputEvent.h"

namespace engine::input {

class InputScript {
  public:
    struct Entry {
        bool byFrame = false;
        double time = 0;
        int64_t frame = 0;
        bool flipY = true;           // coordinates were written from the top edge
        bool deferOneFrame = false;  // second half of a tap or click
        InputEvent event;
    };

    // Parses script text; `where` names it in error messages. Bad lines are logged and skipped.
    static InputScript Parse(std::string_view text, const std::string& where = "input script");
    // Reads a file: a regular text file of at most kMaxFileBytes. False (and an error logged) when
    // it cannot be read, is not text, or has a malformed line (each logged with its line number).
    static bool Load(const std::string& path, InputScript& out);
    static constexpr size_t kMaxFileBytes = 1024 * 1024;

    const std::vector<Entry>& entries() const { return entries_; }
    size_t errorCount() const { return errors_; }
    bool finished() const { return next_ >= entries_.size() && deferred_.empty(); }

    // Appends the events due at this time/frame. `screenHeight` turns top-edge coordinates into the
    // game's bottom-left ones.
    void Poll(double time, int64_t frame, float screenHeight, std::vector<InputEvent>& out);

  private:
    InputEvent Resolve(const Entry& e, float screenHeight) const;
    std::vector<Entry> entries_;
    std::vector<Entry> deferred_;
    size_t next_ = 0;
    size_t errors_ = 0;
};

}  // namespace engine::input
