#pragma once
// The places where the siren pick-up may appear: every direct child of this object marks one. The
// marker object hides itself when it is created.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

class SirenSpherePlace : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::Transform>> places;

    // The position of a uniformly chosen place (this object's own position when it has none).
    engine::Vector3 GetRandomPlace();

    void Awake() override;
    static void Reflect(engine::TypeBuilder<SirenSpherePlace>& t);
};
