#pragma once
// Which turn signal a junction switches on.

enum class BlinkerDirection { RIGHT = 0, LEFT = 1 };
