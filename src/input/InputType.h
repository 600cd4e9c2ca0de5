#pragma once
// The touch-input family's control types. RIGHT and LEFT name the hand layout of the on-screen
// controls (the side the steering control sits on); the tilt control has no layout variant.

#include <string>

enum class InputType {
    ARROWS_RIGHT = 0,
    VISUAL_WHEEL_RIGHT = 1,
    ACCELEROMETER = 2,
    ARROWS_LEFT = 3,
    VISUAL_WHEEL_LEFT = 4
};

enum class InputTypeOption { LEFT = 0, RIGHT = 1 };

// The enumerator's name ("ACCELEROMETER"); a value outside the enumeration as its number.
inline std::string InputTypeName(int type) {
    switch (type) {
        case 0:
            return "ARROWS_RIGHT";
        case 1:
            return "VISUAL_WHEEL_RIGHT";
        case 2:
            return "ACCELEROMETER";
        case 3:
            return "ARROWS_LEFT";
        case 4:
            return "VISUAL_WHEEL_LEFT";
        default:
            return std::to_string(type);
    }
}
