#pragma once
// Turns a world-space canvas (a name tag) according to a target once per frame: with
// d = target - main position, its rectangle's local rotation looks along -d, so the canvas's front
// (its readable side, seen along +z) faces the target, upright.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

class CanvasBillboard : public engine::Behaviour {
  public:
    bool useCustomTransform = false;
    engine::Ref<engine::Transform> customTransform;
    engine::Ref<engine::Transform> lookTransform;
    engine::Ref<engine::Transform> selfTransform;
    engine::Ref<engine::Transform> mainTransform;

    static void Reflect(engine::TypeBuilder<CanvasBillboard>& t) {
        t.Field("useCustomTransform", &CanvasBillboard::useCustomTransform)
            .Field("customTransform", &CanvasBillboard::customTransform)
            .Field("lookTransform", &CanvasBillboard::lookTransform);
    }

    void Awake() override;
    void Update() override;
};
