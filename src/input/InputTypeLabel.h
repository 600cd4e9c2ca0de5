#pragma once
// A label that says which controls are stored ("input_type"), such as "ARROWS, LEFT HAND".
// The text is its own or its first child's. It reads the store when it starts and when told "Refresh" (the menu's control buttons do).

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class InputTypeLabel : public engine::Behaviour {
  public:
    static void Reflect(engine::TypeBuilder<InputTypeLabel>&) {}
    void Awake() override;
    void Start() override { Refresh(); }
    void Refresh();

    // The text for a stored input type; a value outside the list reads as its number.
    static std::string Describe(int type);
};
