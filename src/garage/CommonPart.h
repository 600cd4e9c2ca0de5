#pragma once
// What every tuning part object carries: its index in its category, its button picture, its price
// and whether it is unlocked (bought) and selected (shown on the car). "OnBtnPart" sets `selected`.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Sprite.h"

class CommonPart : public engine::Behaviour {
  public:
    int32_t carPartIndex = 0;
    std::shared_ptr<engine::ui::Sprite> carPartIcon;
    bool unlocked = false;
    int32_t price = 0;
    bool selected = false;
    // The name the garage shows for the part (the object's name when empty).
    std::string title;

    std::string DisplayName() const;

    void Awake() override;
    static void Reflect(engine::TypeBuilder<CommonPart>& t);
};
