#include "multiplayer/SnapshotBuffer.h"

#include <algorithm>

void SnapshotBuffer::Add(const State& s, double now) {
    snapped_ = !states_.empty() && now - lastAdd_ > snapAfter;
    if (snapped_) {
        states_.clear();
        offsets_.clear();
    }
    lastAdd_ = now;
    // The clock offset follows the fastest packet of the last two seconds, so late packets
    // (jitter) never move the moment drawn.
    offsets_.emplace_back(now, s.ownerTime - now);
    while (offsets_.size() > 1 && now - offsets_.front().first > 2.0) offsets_.pop_front();
    double target = offsets_.front().second;
    for (const auto& o : offsets_) target = std::max(target, o.second);
    // The moment drawn never jumps: the offset moves to its new value by at most 5 ms a packet.
    if (states_.empty()) offset_ = target;
    else offset_ += std::clamp(target - offset_, -0.005, 0.005);
    // A packet overtaken by a later one still fills its place in the order.
    auto at = std::upper_bound(states_.begin(), states_.end(), s.ownerTime,
                               [](double t, const State& x) { return t < x.ownerTime; });
    if (at != states_.begin() && (at - 1)->ownerTime == s.ownerTime) return;  // a copy
    states_.insert(at, s);
    while (states_.size() > 32) states_.pop_front();
}

bool SnapshotBuffer::Sample(double now, State& out) const {
    if (states_.empty()) return false;
    const double t = now + offset_ - delay;  // the owner's moment to draw
    if (t <= states_.front().ownerTime) {
        out = states_.front();
        return true;
    }
    for (size_t i = 1; i < states_.size(); ++i) {
        const State& a = states_[i - 1];
        const State& b = states_[i];
        if (t <= b.ownerTime) {
            const float f = static_cast<float>((t - a.ownerTime) / std::max(1e-6, b.ownerTime - a.ownerTime));
            out.ownerTime = t;
            out.position = glm::mix(a.position, b.position, f);
            out.rotation = glm::slerp(a.rotation, b.rotation, f);
            out.velocity = glm::mix(a.velocity, b.velocity, f);
            return true;
        }
    }
    const State& last = states_.back();
    const double ahead = std::min(t - last.ownerTime, maxExtrapolation);
    out = last;
    out.ownerTime = last.ownerTime + ahead;
    out.position = last.position + last.velocity * static_cast<float>(ahead);
    return true;
}
