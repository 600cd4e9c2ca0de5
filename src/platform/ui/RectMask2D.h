#pragma once
// Clips everything drawn below it to its own rectangle (text fields, scrolling lists).

#include "platform/core/Component.h"

namespace engine::ui {

class RectMask2D : public Behaviour {};

}  // namespace engine::ui
