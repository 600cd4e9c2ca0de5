#pragma once
// A tuning option that stands for the car's stock geometry: shows it while selected, hides it
// while another option of its category is.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

class OriginalPart : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::Transform>> originalPart;

    void Awake() override;
    void OnBtnPart(bool selected);
    static void Reflect(engine::TypeBuilder<OriginalPart>& t);
};
