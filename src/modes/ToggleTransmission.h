#pragma once
// The options panel's manual-gears switch. It shows the stored "Transmission" (on only when
// stored as 1) when created; confirming stores it and applies it through the level controller.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Toggle.h"

class ToggleTransmission : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Toggle> toggleTransmission;
    int transmissionInt = 0;

    bool Transmission() const { return transmission_; }
    void SetTransmission(bool manual) { transmission_ = manual; }
    void LoadSetting();
    void SaveSetting();
    void OnBtnOk();

    void Awake() override;
    static void Reflect(engine::TypeBuilder<ToggleTransmission>& t);

  private:
    bool transmission_ = false;
};
