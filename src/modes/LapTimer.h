#pragma once
// Times laps of a closed track. A lap runs from one forward crossing of the start line to the next,
// and counts only if the car came near the halfway mark in between (so rocking over the line does
// not make a lap). A jump of more than `maxStep` between two updates (a reset or a restart puts the
// car elsewhere) voids the lap under way; the next crossing starts a fresh one.

#include <optional>

#include "platform/core/Math.h"

class LapTimer {
  public:
    engine::Vector3 linePoint{0.f};
    engine::Vector3 lineForward{0, 0, 1};  // the direction of travel over the line
    float lineHalfWidth = 8;               // m either side of the point
    engine::Vector3 halfway{0.f};
    float halfwayRadius = 20;
    float maxStep = 15;  // m between two updates

    // Feeds the car's position at `time` (seconds); true when this update completed a lap.
    bool Update(const engine::Vector3& position, double time);

    bool running() const { return start_.has_value(); }
    double currentLap(double now) const { return start_ ? now - *start_ : 0; }
    std::optional<double> lastLap() const { return last_; }
    std::optional<double> bestLap() const { return best_; }
    void SetBestLap(double seconds) { best_ = seconds; }
    int laps() const { return laps_; }

  private:
    std::optional<engine::Vector3> previous_;
    std::optional<double> start_, last_, best_;
    bool halfwaySeen_ = false;
    int laps_ = 0;
};
