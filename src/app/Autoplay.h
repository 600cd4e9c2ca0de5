#pragma once
// An unattended session (`--autoplay`): a list of steps read from a session file
// (assets/autoplay/session.json) that plays the game the way a player would — it waits for scenes,
// clicks buttons by their label, presses and holds keys — takes screenshots on the way, and writes a
// summary: every step with its time and outcome, and per scene the frames drawn, frame times and the
// warnings and errors logged. A step that cannot be done in its time (a scene that never comes, a
// button that is not on screen) ends the session as failed, with the reason and the labels that were
// on screen.
//
//     {"steps": [
//         {"wait_scene": "Menu", "timeout": 20},   scene active, loaded and built
//         {"wait": 1.5},                            seconds of real time
//         {"screenshot": "menu"},                   <out>/menu.png
//         {"click": "PLAY", "timeout": 5},          the visible, usable button with this label
//         {"key": "Escape"},                        pressed, released the next frame
//         {"hold": "Up", "seconds": 3},             held down for that long
//         {"quit": true}
//     ]}

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/input/InputEvent.h"
#include "platform/input/KeyCode.h"

namespace engine {
class Engine;
namespace input {
class InputSystem;
}
}  // namespace engine

namespace game {

class AutoplaySession {
  public:
    struct Step {
        enum class Kind { WaitScene, Wait, Screenshot, Click, Key, Hold, Quit };
        Kind kind = Kind::Wait;
        std::string text;       // scene, label or screenshot name
        engine::input::Key key = engine::input::Key::None;
        double seconds = 0;     // wait / hold length, or the time allowed (timeout)
        std::string Describe() const;
    };

    // Reads a session document. Nothing (and `error` says why, with the step's number) when it is
    // not a session: no "steps" list, an unknown action, a bad key, a screenshot name that is not a
    // plain file name.
    static std::optional<AutoplaySession> Parse(const engine::Json& doc, std::string& error);
    static std::optional<AutoplaySession> Load(const std::string& path, std::string& error);

    // Screenshots and the summary go into this folder (created when the session starts).
    void SetOutputDir(std::string dir) { outDir_ = std::move(dir); }
    const std::string& outputDir() const { return outDir_; }

    // Called after every frame with the time the frame advanced the game (the session's clock: waits
    // and timeouts count it, so a headless run with a fixed step plays the same every time) and how
    // long it took to make (the summary's frame times).
    void AfterFrame(engine::Engine& engine, engine::input::InputSystem& input, double stepSeconds,
                    double wallSeconds);

    bool finished() const { return finished_; }
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
    const std::vector<Step>& steps() const { return steps_; }
    const std::vector<std::string>& screenshots() const { return shots_; }

    engine::Json Summary() const;
    // Writes <out>/summary.json; false (and logged) when it cannot.
    bool WriteSummary() const;

  private:
    struct SceneStats {
        std::string name;
        std::vector<double> frameSeconds;  // wall time of each frame
        double gameSeconds = 0;
        int warnings = 0, errors = 0;
    };
    struct Done {
        std::string step;
        double at = 0;    // session time when it finished
        std::string note;  // what it found or made
    };
    class LogCounter;

    void Begin();
    // Does what the current step asks this frame; it moves on once the step is done.
    void RunStep(engine::Engine& engine, engine::input::InputSystem& input);
    void Finish(engine::Engine& engine, std::string failure);
    void Record(std::string note);
    SceneStats& StatsFor(const std::string& scene);

    std::vector<Step> steps_;
    std::string outDir_ = "autoplay";
    size_t next_ = 0;
    bool started_ = false, finished_ = false;
    double clock_ = 0;        // real seconds since the session began
    double stepStart_ = 0;    // when the current step began
    bool holding_ = false;
    std::optional<engine::input::InputEvent> release_;  // the second half of a click or key press
    std::vector<Done> done_;
    std::vector<SceneStats> scenes_;
    std::vector<std::string> shots_;
    std::string failure_;
    std::shared_ptr<LogCounter> counter_;
};

}  // namespace game
