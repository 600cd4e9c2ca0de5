/*
 * Subscribe stores a handler under a fresh id and returns a token whose closure erases that slot,
 * and Invoke calls the handlers through a copy of the slot list. The list sits in a state block
 * that the event owns and tokens reach only weakly, so a token may outlive its event and then does
 * nothing.
 */
#pragma once
// Multicast events with RAII subscriptions: dropping the token leaves the event.

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> leave) : leave_(std::move(leave)) {}
    Subscription(Subscription&& o) noexcept : leave_(std::exchange(o.leave_, nullptr)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            leave_ = std::exchange(o.leave_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        // The member is emptied before the closure runs, so a nested Reset or the later destructor
        // finds nothing left to call.
        if (leave_) std::exchange(leave_, nullptr)();
    }
    bool active() const { return static_cast<bool>(leave_); }

private:
    std::function<void()> leave_;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : state_(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        const uint64_t id = ++state_->nextId;
        state_->slots.push_back({id, std::make_shared<Handler>(std::move(handler))});
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto s = weak.lock()) {
                auto& v = s->slots;
                v.erase(std::remove_if(v.begin(), v.end(), [id](const Slot& sl) { return sl.id == id; }), v.end());
            }
        });
    }

    // Handlers that leave during the call are skipped; handlers that join are called next time.
    void Invoke(Args... args) const {
        // Holds the state alive should a handler destroy the event. The loop walks a copy because
        // subscribing or leaving changes the live vector.
        auto keep = state_;
        std::vector<Slot> snapshot = keep->slots;
        for (auto& slot : snapshot) {
            // If handler A drops the token of B, the copy still lists B, but its id is gone here
            // and B is not called.
            const bool stillThere = std::any_of(keep->slots.begin(), keep->slots.end(),
                                                [&](const Slot& s) { return s.id == slot.id; });
            if (stillThere) (*slot.handler)(args...);
        }
    }

    size_t SubscriberCount() const { return state_->slots.size(); }

private:
    struct Slot {
        uint64_t id;
        // Shared with the copy in Invoke, so a handler that erases its own slot does not destroy
        // the function it is running in.
        std::shared_ptr<Handler> handler;
    };
    struct State {
        uint64_t nextId = 0;
        std::vector<Slot> slots;
    };
    std::shared_ptr<State> state_;
};

}  // namespace engine
