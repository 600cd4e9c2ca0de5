#pragma once
// The steering schemes of the driving screen; the values are stored under "ControlType".

enum class ControlTypeEnum { Accelerometr = 0, Arrows = 1, SteeringWheel = 2 };
