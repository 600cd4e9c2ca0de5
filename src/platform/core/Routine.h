#pragma once
// Frame-stepped routines as C++20 coroutines.
//
//   engine::Routine Blink() {
//       while (true) { light->SetEnabled(!light->enabled()); co_await engine::WaitForSeconds{0.5f}; }
//   }
//   StartRoutine(Blink());
//
// A routine runs synchronously up to its first co_await inside StartRoutine, is resumed by the engine
// at the frame phase its wait names, and stops when its behaviour's object is deactivated or destroyed.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

struct NextFrame {};                                // resume in the next frame, after Update
struct WaitForSeconds { float seconds; };           // scaled game time
struct WaitForSecondsRealtime { float seconds; };   // real time, ignores the time scale
struct WaitForEndOfFrame {};                        // after rendering, this frame
struct WaitForFixedUpdate {};                       // after the next physics step
struct WaitUntil { std::function<bool()> condition; };
struct WaitWhile { std::function<bool()> condition; };

enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, FixedStep, Until, Child };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0;          // absolute time for the two seconds kinds
    int64_t frame = 0;         // frame in which the wait started
    std::function<bool()> condition;
    std::shared_ptr<bool> childDone;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::shared_ptr<bool> done = std::make_shared<bool>(false);
        std::exception_ptr error;
        // Child routines started by co_await are handed to the scheduler through this hook.
        std::function<void(Routine&&)> spawnChild;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            *done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(NextFrame) { return Set(WaitKind::NextFrame); }
        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(WaitForEndOfFrame) { return Set(WaitKind::EndOfFrame); }
        std::suspend_always await_transform(WaitForFixedUpdate) { return Set(WaitKind::FixedStep); }
        std::suspend_always await_transform(WaitUntil w) {
            wait = {};
            wait.kind = WaitKind::Until;
            wait.condition = std::move(w.condition);
            return {};
        }
        std::suspend_always await_transform(WaitWhile w) {
            auto c = std::move(w.condition);
            return await_transform(WaitUntil{[c] { return !c(); }});
        }
        // co_await AnotherRoutine(): runs the child, resumes when it has finished.
        std::suspend_always await_transform(Routine&& child);

    private:
        std::suspend_always Set(WaitKind k);
    };

    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, nullptr); }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

// Identifies a started routine so that it can be stopped.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

}  // namespace engine
