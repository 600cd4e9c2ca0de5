#pragma once
// The options panel's car-damage switch. It shows the stored "CarDamage" (on only when stored
// as 1) when created; confirming stores it and applies it through the level controller (switching
// damage off also repairs the car).

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Toggle.h"

class ToggleCarDamage : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Toggle> toggleCarDamage;
    int carDamageInt = 0;

    bool CarDamage() const { return carDamage_; }
    void SetCarDamage(bool on) { carDamage_ = on; }
    void LoadSetting();
    void SaveSetting();
    void OnBtnOk();

    void Awake() override;
    static void Reflect(engine::TypeBuilder<ToggleCarDamage>& t);

  private:
    bool carDamage_ = false;
};
