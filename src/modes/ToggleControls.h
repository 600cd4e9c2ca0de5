#pragma once
// The options panel's steering-scheme chooser (tilt, arrows, wheel). It shows the stored scheme
// ("ControlType", clamped to 0..2) on its three toggles when created; the confirm button stores
// the chosen one and applies it through the level controller on the object tagged "MAIN".

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Toggle.h"

class ToggleControls : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Toggle> toggleGSensor;
    engine::Ref<engine::ui::Toggle> toggleArrows;
    engine::Ref<engine::ui::Toggle> toggleWheel;
    bool isInit = false;

    int ControlType() const { return controlType_; }
    void SetControlType(int type) { controlType_ = type; }
    void LoadControlType();
    void OnBtnOkSelectedControls();

    void Awake() override;
    static void Reflect(engine::TypeBuilder<ToggleControls>& t);

  private:
    int controlType_ = 0;
};
