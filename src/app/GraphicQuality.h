#pragma once
// Shows the engine's current quality level in its label ("Quality level : 2"), for checking builds.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class GraphicQuality : public engine::Behaviour {
  public:
    bool isShown = false;

    static void Reflect(engine::TypeBuilder<GraphicQuality>& t) {
        t.Field("isShown", &GraphicQuality::isShown);
    }

    void OnEnable() override;
};
