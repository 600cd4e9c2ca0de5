#pragma once
// Turns an object to face a target once per physics step: its forward axis points from
// `mainTransform` (itself, or `customTransform`) to `lookTransform`, with the world's up.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

class BillboardObject : public engine::Behaviour {
  public:
    bool useCustomTransform = false;
    engine::Ref<engine::Transform> customTransform;
    engine::Ref<engine::Transform> lookTransform;
    engine::Ref<engine::Transform> selfTransform;
    engine::Ref<engine::Transform> mainTransform;

    static void Reflect(engine::TypeBuilder<BillboardObject>& t) {
        t.Field("useCustomTransform", &BillboardObject::useCustomTransform)
            .Field("customTransform", &BillboardObject::customTransform)
            .Field("lookTransform", &BillboardObject::lookTransform);
    }

    void Awake() override;
    void FixedUpdate() override;
};
