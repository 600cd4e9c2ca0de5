#pragma once
// A row of buttons of which one is selected: the selected one is painted `selectedColor`, the others
// `defaultColor`. Each child of the group's object is one button (index = child index). Selecting
// raises onSelectedItemChanged with the index (and the scene-bound "onSelectedItemChanged" calls,
// which get the index as their argument).

#include <vector>

#include "input/RadioButton.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/ui/PersistentCall.h"

class RadioGroup : public engine::Behaviour {
  public:
    engine::Color defaultColor{0.5f, 0.5f, 0.5f, 1.f};
    engine::Color selectedColor{1.f, 1.f, 1.f, 1.f};
    int selectedItem = -1;  // selected when the group wakes
    engine::Event<int> onSelectedItemChanged;
    engine::ui::PersistentCalls onSelectedItemChangedCalls;
    std::vector<engine::Ref<RadioButton>> radioButtons;

    int Count();
    void SelectItem(int index);
    void OnSelectedItemChanged(int index);

    void Awake() override;
    static void Reflect(engine::TypeBuilder<RadioGroup>& t);

  private:
    // Builds the buttons once (at wake, or earlier when another component asks first).
    void Build();
    bool built_ = false;
    std::vector<engine::Subscription> clicks_;
};
