#pragma once
// The numbers round a needle gauge's dial: one label every `step` from 0 to `top`, shown divided by
// `divisor` (a rev counter reads 0..8 for 0..8000 rpm), placed where the needle points at that
// value. It sits on the dial (the needle's parent) and lays its labels out when it wakes, at
// `radius` of the dial's half size.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

class GaugeNumbers : public engine::Behaviour {
  public:
    float top = 240;
    float step = 20;
    float divisor = 1;
    int minAnglePointer = -90;
    int maxAnglePointer = 180;
    float radius = 0.66f;  // of the dial's half size
    int fontSize = 13;
    engine::Color color{1.f, 1.f, 1.f, 1.f};

    struct Mark {
        std::string label;
        engine::Vector2 position;  // from the dial's centre, y up, canvas units
    };
    // The labels and their places `distance` from the centre (none for a step that is not positive).
    static std::vector<Mark> Marks(float top, float step, float divisor, int minAngle, int maxAngle,
                                   float distance);

    void Awake() override;

    static void Reflect(engine::TypeBuilder<GaugeNumbers>& t);
};
