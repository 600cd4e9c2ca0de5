/*
 * Plays a scripted session against the running game and reports how it went. Load and Parse turn a
 * JSON list into steps, and AfterFrame, meant to be called once per frame, advances the clock,
 * books the frame to the active scene and gives the current step one try through RunStep. A step
 * stays current until Record notes it as done and moves next_ on. Finish ends the session on
 * success or failure: it detaches the log counter, writes the summary and asks the engine to quit.
 */
#include "app/Autoplay.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/system/ScreenCapture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace fs = std::filesystem;
using engine::Json;
using engine::input::InputEvent;

namespace game {

// Counts what the game logs while the session runs, so that the summary can say which scene was
// noisy; the first few messages are kept word for word.
class AutoplaySession::LogCounter : public engine::LogSink {
  public:
    void Write(const engine::LogEntry& e) override {
        // Information lines are left out, so the session's own progress messages are not counted.
        if (e.level < engine::LogLevel::Warning) return;
        // placeholder
        std::lock_guard lock(mutex_);
        (e.level == engine::LogLevel::Error ? errors_ : warnings_)++;
        if (kept_.size() < kKept) kept_.push_back(std::string(engine::LogLevelName(e.level)) + ": " + e.message);
    }
    // The counts since the last call.
    void Take(int& warnings, int& errors) {
        // Adds to the caller's totals and sets its own back to zero, so each message is booked to
        // one scene only. The kept messages are not touched.
        std::lock_guard lock(mutex_);
        warnings += warnings_;
        errors += errors_;
        warnings_ = errors_ = 0;
    }
    std::vector<std::string> kept() const {
        std::lock_guard lock(mutex_);
        return kept_;
    }

  private:
    // Messages after the twentieth still raise the counts, but their words are not kept.
    static constexpr size_t kKept = 20;
    mutable std::mutex mutex_;
    int warnings_ = 0, errors_ = 0;
    std::vector<std::string> kept_;
};

namespace {

constexpr double kDefaultClickTimeout = 5;
constexpr double kDefaultSceneTimeout = 30;

// Without separators in the name, a screenshot cannot land outside the output folder: "menu-1"
// passes, "a/b" does not. The ".png" ending is added when the step runs.
bool PlainFileName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name == "." || name == "..") return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.';
    });
}

// A usable button showing exactly `label`, and the screen point (pixels, y up) a click would land on
// it; false when none is on screen and uncovered.
bool FindButton(engine::Engine& engine, const std::string& label, engine::Vector2& at) {
    auto* ui = engine::ui::UiSystem::Find(engine);
    if (!ui) return false;
    // Starts from the texts and climbs to the control that holds them, since a label is often a
    // child of its button.
    for (engine::ui::Text* t : engine.FindObjectsOfType<engine::ui::Text>()) {
        if (t->text != label || !t->enabled()) continue;
        auto* button = t->gameObject().GetComponentInParent<engine::ui::Selectable>();
        if (!button || !button->IsInteractable()) continue;
        auto* rect = button->gameObject().GetComponent<engine::ui::RectTransform>();
        if (!rect) continue;
        engine::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        // The middle of two opposite corners: (100, 200) and (300, 260) give (200, 230).
        const engine::Vector2 centre((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
        // Only a button the pointer would really reach there: not covered by a panel on top of it.
        engine::GameObject* hit = ui->Raycast(centre);
        // The ray may hit the button itself or something inside it, such as its label. Anything
        // else covers it, and the search goes on to another text with the same label.
        if (!hit || !(hit == &button->gameObject() || hit->transform().IsChildOf(button->transform()))) continue;
        at = centre;
        return true;
    }
    return false;
}

// Lists the usable buttons for the message of a failed click, each label once. It does not test
// whether a button is covered, so a label that FindButton passed over can still appear here.
std::string LabelsOnScreen(engine::Engine& engine) {
    std::vector<std::string> labels;
    for (engine::ui::Text* t : engine.FindObjectsOfType<engine::ui::Text>()) {
        if (t->text.empty() || !t->enabled()) continue;
        auto* button = t->gameObject().GetComponentInParent<engine::ui::Selectable>();
        if (button && button->IsInteractable() &&
            std::find(labels.begin(), labels.end(), t->text) == labels.end())
            labels.push_back(t->text);
    }
    std::string out;
    for (const std::string& l : labels) out += (out.empty() ? "\"" : ", \"") + l + "\"";
    return out.empty() ? "none" : out;
}

InputEvent KeyUp(engine::input::Key k) { return InputEvent::KeyUpEvent(k); }

}  // namespace

std::string AutoplaySession::Step::Describe() const {
    switch (kind) {
        case Kind::WaitScene: return "wait for the scene " + text;
        // std::to_string gives six decimals, and the cut keeps one without rounding: 1.25 becomes
        // "1.250000" and then "1.2".
        case Kind::Wait: return "wait " + std::to_string(seconds).substr(0, std::to_string(seconds).find('.') + 2) + " s";
        case Kind::Screenshot: return "screenshot " + text;
        case Kind::Click: return "click \"" + text + "\"";
        case Kind::Key: return std::string("press ") + engine::input::KeyName(key);
        case Kind::Hold: return std::string("hold ") + engine::input::KeyName(key);
        case Kind::Quit: return "quit";
    }
    return "?";
}

// Stops at the first bad step and returns nothing, with the reason in error; steps are numbered
// from 1 there. A list that is valid only in part is never returned.
std::optional<AutoplaySession> AutoplaySession::Parse(const Json& doc, std::string& error) {
    if (!doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array() || doc["steps"].empty()) {
        error = "a session is an object with a non-empty \"steps\" list";
        return std::nullopt;
    }
    AutoplaySession s;
    int n = 0;
    for (const Json& j : doc["steps"]) {
        ++n;
        const std::string where = "step " + std::to_string(n) + ": ";
        if (!j.is_object()) {
            error = where + "not an object";
            return std::nullopt;
        }
        Step st;
        // A missing key takes the fallback and is no error. A key that is present must be a number
        // from 0 to 600, both ends included, so 700 or "5" as text is refused.
        auto number = [&](const char* key, double fallback, double& out) {
            if (!j.contains(key)) {
                out = fallback;
                return true;
            }
            if (!j[key].is_number() || j[key].get<double>() < 0 || j[key].get<double>() > 600) {
                error = where + "\"" + key + "\" must be a number of seconds from 0 to 600";
                return false;
            }
            out = j[key].get<double>();
            return true;
        };
        // Expects the key to exist; the chain below calls it only after contains has found it.
        auto text = [&](const char* key) {
            if (!j[key].is_string() || j[key].get<std::string>().empty()) {
                error = where + "\"" + key + "\" must be a non-empty text";
                return false;
            }
            st.text = j[key].get<std::string>();
            return true;
        };
        auto keyName = [&](const char* key) {
            if (!j[key].is_string() || !engine::input::ParseKey(j[key].get<std::string>(), st.key)) {
                error = where + "\"" + key + "\" must name a key (such as \"Escape\" or \"Up\")";
                return false;
            }
            return true;
        };
        bool ok = true;
        // The order of this chain decides when a step names several actions: one with both "wait"
        // and "click" is a wait, and its click is ignored.
        if (j.contains("wait_scene")) {
            st.kind = Step::Kind::WaitScene;
            // The second check runs only if the first passed, so error keeps the first problem
            // found.
            ok = text("wait_scene") && number("timeout", kDefaultSceneTimeout, st.seconds);
        } else if (j.contains("wait")) {
            st.kind = Step::Kind::Wait;
            ok = number("wait", 0, st.seconds);
        } else if (j.contains("screenshot")) {
            st.kind = Step::Kind::Screenshot;
            ok = text("screenshot");
            if (ok && !PlainFileName(st.text)) {
                error = where + "a screenshot is named by a plain file name (letters, digits, - _ .)";
                ok = false;
            }
        } else if (j.contains("click")) {
            st.kind = Step::Kind::Click;
            ok = text("click") && number("timeout", kDefaultClickTimeout, st.seconds);
        } else if (j.contains("key")) {
            st.kind = Step::Kind::Key;
            ok = keyName("key");
        } else if (j.contains("hold")) {
            st.kind = Step::Kind::Hold;
            // Without "seconds" the key is held for one second.
            ok = keyName("hold") && number("seconds", 1, st.seconds);
        } else if (j.contains("quit")) {
            st.kind = Step::Kind::Quit;
        } else {
            error = where + "no action (wait_scene, wait, screenshot, click, key, hold or quit)";
            return std::nullopt;
        }
        if (!ok) return std::nullopt;
        s.steps_.push_back(std::move(st));
    }
    return s;
}

std::optional<AutoplaySession> AutoplaySession::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    // With exceptions switched off, broken JSON comes back as a discarded value, which is tested
    // next.
    Json doc = Json::parse(in, nullptr, false);
    if (doc.is_discarded()) {
        error = path + " is not JSON";
        return std::nullopt;
    }
    auto s = Parse(doc, error);
    if (!s) error = path + ": " + error;
    return s;
}

// Scenes stay in the order of their first visit, and coming back to one adds to its old entry. Do
// not keep the reference across a call for another scene, since adding an entry may move the list.
AutoplaySession::SceneStats& AutoplaySession::StatsFor(const std::string& scene) {
    for (SceneStats& s : scenes_)
        if (s.name == scene) return s;
    scenes_.push_back({scene, {}, 0, 0, 0});
    return scenes_.back();
}

// Runs on the first AfterFrame call. If the folder cannot be made, that is logged and the session
// still goes on.
void AutoplaySession::Begin() {
    started_ = true;
    std::error_code ec;
    fs::create_directories(outDir_, ec);
    if (ec) engine::Log::Error("Autoplay: cannot create " + outDir_ + ": " + ec.message());
    counter_ = std::make_shared<LogCounter>();
    engine::Log::AddSink(counter_);
    engine::Log::Info("Autoplay: " + std::to_string(steps_.size()) + " steps, screenshots and summary in " + outDir_);
}

void AutoplaySession::Record(std::string note) {
    // The description is taken before next_ moves, so it names the step just finished. A step must
    // be current when this is called.
    const std::string step = steps_[next_].Describe();
    engine::Log::Info("Autoplay: " + step + (note.empty() ? "" : " (" + note + ")"));
    done_.push_back({step, clock_, std::move(note)});
    ++next_;
    // The next step's waiting time and timeout count from here, not from the start of the session.
    stepStart_ = clock_;
}

void AutoplaySession::Finish(engine::Engine& engine, std::string failure) {
    // Set before the summary is written, so that the result reads "passed" rather than "running"
    // when there is no failure.
    finished_ = true;
    failure_ = std::move(failure);
    if (counter_) {
        // Collects the messages logged since the last frame for the scene now active. The counter
        // leaves the log before the failure line below, so that line is not counted as a game
        // error, but the object stays so the summary can read its kept messages.
        SceneStats& s = StatsFor(engine.scenes().activeScene().name);
        counter_->Take(s.warnings, s.errors);
        engine::Log::RemoveSink(counter_);
    }
    if (failure_.empty())
        engine::Log::Info("Autoplay: done, " + std::to_string(done_.size()) + " steps in " +
                          std::to_string(static_cast<int>(clock_)) + " s");
    else
        engine::Log::Error("Autoplay failed: " + failure_);
    WriteSummary();
    engine.RequestQuit();
}

void AutoplaySession::AfterFrame(engine::Engine& engine, engine::input::InputSystem& input, double stepSeconds,
                                 double wallSeconds) {
    if (finished_) return;
    if (!started_) Begin();
    clock_ += stepSeconds;
    // Sends the release owed by the click or key step of an earlier frame. Press and release thus
    // fall in different frames, and the release goes out before the next step sends anything.
    if (release_) {
        input.Inject(*release_);
        release_.reset();
    }
    SceneStats& stats = StatsFor(engine.scenes().activeScene().name);
    // Frame times use the wall clock, while waits and timeouts run on clock_, which adds up
    // stepSeconds; the two may differ.
    stats.frameSeconds.push_back(wallSeconds);
    stats.gameSeconds += engine.time().deltaTime;
    counter_->Take(stats.warnings, stats.errors);
    // One step a frame at most, so that every input the step sends is seen by a frame of its own.
    if (next_ >= steps_.size()) {
        Finish(engine, "");
        return;
    }
    RunStep(engine, input);
}

// Gives the current step one try. Returning without Record or Finish leaves it current, so it is
// tried again after the next frame.
void AutoplaySession::RunStep(engine::Engine& engine, engine::input::InputSystem& input) {
    const Step& st = steps_[next_];
    const double inStep = clock_ - stepStart_;
    switch (st.kind) {
        case Step::Kind::WaitScene:
            // The name alone is not enough: while another load is pending, the scene may be about
            // to change. Success is tested before the timeout, so a scene that arrives on a late
            // frame still passes.
            if (engine.scenes().activeScene().name == st.text && !engine.scenes().loadPending()) {
                Record("after " + std::to_string(static_cast<int>(inStep * 1000)) + " ms");
                return;
            }
            if (inStep > st.seconds)
                Finish(engine, st.Describe() + ": still in " + engine.scenes().activeScene().name + " after " +
                                   std::to_string(static_cast<int>(st.seconds)) + " s");
            return;
        case Step::Kind::Wait:
            // The small margin absorbs rounding in the summed clock: ten steps of 0.1 add up to
            // just under 1, and without it a wait of 1 s would take an extra frame.
            if (inStep + 1e-9 < st.seconds) return;
            Record("");
            return;
        case Step::Kind::Screenshot: {
            const std::string path = (fs::path(outDir_) / (st.text + ".png")).string();
            auto* renderer = engine.GetSubsystem<engine::render::RenderSystem>();
            // Without a GPU the step still counts as done, with a note, so a session with
            // screenshots can pass in a run that draws nothing.
            if (!renderer || !renderer->hasGpu()) {
                Record("not taken: nothing is drawn with this renderer");
                return;
            }
            if (!engine::ScreenCapture::CaptureScreenshot(path)) {
                Finish(engine, st.Describe() + ": cannot write " + path);
                return;
            }
            shots_.push_back(path);
            Record(path);
            return;
        }
        case Step::Kind::Click: {
            engine::Vector2 at;
            // The button is looked for again on each frame until it can be clicked or the timeout
            // passes, so a click may be scripted before its panel has opened.
            if (FindButton(engine, st.text, at)) {
                // The move comes first, so the pointer is already over the button when the press
                // arrives.
                input.Inject(InputEvent::Pointer(InputEvent::Type::PointerMove, at));
                input.Inject(InputEvent::Pointer(InputEvent::Type::PointerDown, at));
                // Kept for the next AfterFrame, which sends it before running another step.
                release_ = InputEvent::Pointer(InputEvent::Type::PointerUp, at);
                std::ostringstream where;
                where << "at " << static_cast<int>(at.x) << "," << static_cast<int>(at.y) << " in "
                      << engine.scenes().activeScene().name;
                Record(where.str());
                return;
            }
            if (inStep > st.seconds)
                Finish(engine, st.Describe() + ": no such button on screen in " + engine.scenes().activeScene().name +
                                   " (buttons there: " + LabelsOnScreen(engine) + ")");
            return;
        }
        case Step::Kind::Key:
            input.Inject(InputEvent::KeyDownEvent(st.key));
            release_ = KeyUp(st.key);
            Record("");
            return;
        case Step::Kind::Hold:
            // The first try presses the key and stays on this step; later tries wait for the time
            // to pass and then release it. Even with 0 seconds, the release comes a frame after
            // the press.
            if (!holding_) {
                input.Inject(InputEvent::KeyDownEvent(st.key));
                holding_ = true;
                return;
            }
            if (inStep + 1e-9 < st.seconds) return;
            input.Inject(KeyUp(st.key));
            holding_ = false;
            Record("");
            return;
        case Step::Kind::Quit:
            // Recorded before finishing, so the quit itself appears among the steps done. Steps
            // listed after it are not run, and the session counts as passed.
            Record("");
            Finish(engine, "");
            return;
    }
}

Json AutoplaySession::Summary() const {
    Json steps = Json::array();
    for (const Done& d : done_) steps.push_back({{"step", d.step}, {"at", d.at}, {"note", d.note}});
    Json scenes = Json::array();
    for (const SceneStats& s : scenes_) {
        // Sorts a copy, so the recorded frame order stays as it was and the percentile and worst
        // time can be read by position.
        std::vector<double> t = s.frameSeconds;
        std::sort(t.begin(), t.end());
        double sum = 0;
        for (double v : t) sum += v;
        // Turns seconds into milliseconds cut to two decimals: 0.016678 gives 1667 and then 16.67.
        const auto ms = [](double v) { return static_cast<double>(static_cast<int64_t>(v * 1e5)) / 100.0; };
        Json j = {{"name", s.name}, {"frames", t.size()}, {"game_seconds", s.gameSeconds},
                  {"warnings", s.warnings}, {"errors", s.errors}};
        if (!t.empty()) {
            j["frame_ms_mean"] = ms(sum / static_cast<double>(t.size()));
            // With 200 frames this reads index 190, leaving nine slower frames above it. A single
            // frame gives index 0.
            j["frame_ms_p95"] = ms(t[std::min(t.size() - 1, t.size() * 95 / 100)]);
            j["frame_ms_worst"] = ms(t.back());
        }
        scenes.push_back(std::move(j));
    }
    // A recorded failure decides the result first; without one it is "passed" once finished and
    // "running" before that.
    Json out = {{"result", failure_.empty() ? (finished_ ? "passed" : "running") : "failed"},
                {"seconds", clock_},
                {"steps_done", done_.size()},
                {"steps", steps},
                {"scenes", scenes},
                {"screenshots", shots_}};
    if (!failure_.empty()) out["failure"] = failure_;
    if (counter_) out["log"] = counter_->kept();
    return out;
}

bool AutoplaySession::WriteSummary() const {
    const std::string path = (fs::path(outDir_) / "summary.json").string();
    // The text goes to a side file that is then renamed over summary.json, so a reader does not
    // meet a half-written summary. The inner block closes the file before the rename.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << Summary().dump(2) << "\n";
        if (!out) {
            engine::Log::Error("Autoplay: cannot write " + path);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        engine::Log::Error("Autoplay: cannot write " + path + ": " + ec.message());
        return false;
    }
    return true;
}

}  // namespace game
