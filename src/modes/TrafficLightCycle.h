#pragma once
// The signals of one junction. Two crossing directions (A and B) take turns: A green while B is
// red, A amber, all red, B green while A is red, B amber, all red, and round again. Each direction
// lists the lit lenses to show (red, amber, green objects, switched active) and the stop-line
// volumes of its approaches: a direction's stop lines stand (active) whenever it is not green, so
// traffic sensors (`TrafficCollision`) stop at red and amber and go on after green comes.
//
// `offset` shifts this junction within the cycle, so neighbouring junctions do not all change at
// once. Time is scaled game time (a paused game holds the lights).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

class TrafficLightCycle : public engine::Behaviour {
  public:
    enum class Signal { Green, Amber, Red };

    // Settings.
    float greenSeconds = 9;
    float amberSeconds = 2.5f;
    float allRedSeconds = 1.5f;
    float offset = 0;  // seconds into the cycle at start
    std::vector<engine::Ref<engine::GameObject>> redA, amberA, greenA, stopLinesA;
    std::vector<engine::Ref<engine::GameObject>> redB, amberB, greenB, stopLinesB;

    float CycleSeconds() const { return 2 * (greenSeconds + amberSeconds + allRedSeconds); }
    // The signal a direction (0 = A, 1 = B) shows at a time within the cycle.
    Signal SignalAt(int direction, float cycleTime) const;
    Signal signal(int direction) const { return direction == 0 ? shownA_ : shownB_; }
    float cycleTime() const { return time_; }

    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<TrafficLightCycle>& t);

  private:
    void Show(bool force);
    float time_ = 0;
    bool shownOnce_ = false;
    Signal shownA_ = Signal::Red, shownB_ = Signal::Red;
};
