#pragma once
// The menu side of the touch-input family: the stored input type ("input_type", default
// ACCELEROMETER), its radio buttons, and the left/right layout panel. A change takes effect at the
// next level start, when the level's InputContainer reads it.
//
// Scene bindings: "OnInputTypeChanged" (int), "OnInputOptionChanged" (int: 0 left, 1 right),
// "ShowControlTypeOptions".

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

class RadioGroup;

class InputManager : public engine::Behaviour {
  public:
    static inline const std::string INPUT_TYPE_TAG = "input_type";

    engine::Ref<engine::GameObject> inputOptionsGraphic;  // the left/right layout panel
    engine::Ref<RadioGroup> controlTypeRadioGroup;        // optional

    static int CurrentInputType();
    static void SetCurrentInputType(int type);

    void OnInputTypeChanged(int type);
    void OnInputOptionChanged(int option);
    void ShowControlTypeOptions();

    void Awake() override;
    void OnEnable() override;
    static void Reflect(engine::TypeBuilder<InputManager>& t);
};
