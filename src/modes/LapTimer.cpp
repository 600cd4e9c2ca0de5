/*
 * Finds lap crossings from the sign of the car's distance to the start line: negative before the
 * step and zero or more after it means a forward crossing, if the car is within the line's width.
 */
#include "modes/LapTimer.h"

#include <cmath>

bool LapTimer::Update(const engine::Vector3& position, double time) {
    const engine::Vector3 forward = glm::normalize(engine::Vector3(lineForward.x, 0, lineForward.z));
    const engine::Vector3 across(forward.z, 0, -forward.x);
    if (previous_ && glm::distance(*previous_, position) > maxStep) {
        start_.reset();  // put back somewhere: this lap does not count
        previous_.reset();
    }
    bool completed = false;
    if (previous_) {
        const float before = glm::dot(*previous_ - linePoint, forward);
        const float now = glm::dot(position - linePoint, forward);
        const bool onLine = std::fabs(glm::dot(position - linePoint, across)) <= lineHalfWidth;
        if (before < 0 && now >= 0 && onLine) {
            // The first crossing has no start time, so it only starts the clock. A crossing
            // without the halfway mark restarts the clock and adds no lap.
            if (start_ && halfwaySeen_) {
                last_ = time - *start_;
                if (!best_ || *last_ < *best_) best_ = last_;
                ++laps_;
                completed = true;
            }
            start_ = time;
            halfwaySeen_ = false;
        }
    }
    const engine::Vector3 offHalfway = position - halfway;
    if (start_ && std::hypot(offHalfway.x, offHalfway.z) <= halfwayRadius) halfwaySeen_ = true;
    previous_ = position;
    return completed;
}
