#pragma once
// Positions of the manual gear selector.

enum class TransmissionEnum { D = 0, N = 1, R = 2 };
