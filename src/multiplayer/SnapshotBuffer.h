#pragma once
// Where a remote object should be drawn now, from the states its owner sent.
//
// Each state carries the owner's clock. The buffer keeps the offset between the owner's clock and
// ours (the smallest delay seen lately, so a late packet does not pull it), and draws the object
// `delay` seconds in the owner's past: between the two states around that moment, so jitter in
// arrival never shows. When no newer state has come (a lost or late update) it runs on along the
// last velocity for at most `maxExtrapolation` seconds, then holds. After a silence longer than
// `snapAfter`, the next state is taken as it is (a jump, not a slide across the map).

#include <deque>

#include "platform/core/Math.h"

class SnapshotBuffer {
  public:
    struct State {
        double ownerTime = 0;
        engine::Vector3 position{0.f};
        engine::Quaternion rotation{1.f, 0.f, 0.f, 0.f};
        engine::Vector3 velocity{0.f};
    };

    double delay = 0.2;
    double maxExtrapolation = 0.3;
    double snapAfter = 1.0;

    // A state received at our time `now`. States older than the newest held are dropped.
    void Add(const State& s, double now);
    bool empty() const { return states_.empty(); }
    // The pose to draw at our time `now`; false before the first state.
    bool Sample(double now, State& out) const;
    // Whether the last Add came after a silence longer than `snapAfter` (the caller teleports).
    bool snapped() const { return snapped_; }
    void Clear() { states_.clear(); }

  private:
    std::deque<State> states_;
    std::deque<std::pair<double, double>> offsets_;  // (our time, owner time - our time) of recent packets
    double offset_ = 0;  // the largest of them: the packet that came fastest
    double lastAdd_ = -1e9;
    bool snapped_ = false;
};
