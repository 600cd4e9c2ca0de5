#pragma once
// Draws its UI element above its siblings: it moves to the last place among them when enabled.

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

class BringToTop : public engine::Behaviour {
  public:
    void OnEnable() override {
        if (engine::Transform* p = transform().parent())
            transform().SetSiblingIndex(static_cast<int>(p->childCount()) - 1);
    }
};
