/*
 * Turns the children into selectable buttons and sends selections, by click or by code, through
 * OnSelectedItemChanged, which repaints first and then notifies. Both Awake and Count trigger the
 * build, so a component that wakes earlier can already select.
 */
#include "input/RadioGroup.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

void RadioGroup::Build() {
    if (built_) return;
    // Set before the loop, so a call that comes in while components are being added does not build
    // again.
    built_ = true;
    radioButtons.clear();
    clicks_.clear();
    const auto children = transform().children();
    for (size_t i = 0; i < children.size(); ++i) {
        engine::GameObject& child = children[i]->gameObject();
        RadioButton* rb = child.GetComponent<RadioButton>();
        if (!rb) rb = child.AddComponent<RadioButton>();
        radioButtons.emplace_back(rb);
        // A child without a Button still takes an index, which keeps indexes equal to child
        // positions; it can be selected by code but not by click.
        if (auto* button = child.GetComponent<engine::ui::Button>()) {
            const int index = static_cast<int>(i);
            clicks_.push_back(button->onClick.Subscribe([this, index] { OnSelectedItemChanged(index); }));
        }
    }
}

void RadioGroup::Awake() {
    Build();
    if (selectedItem >= 0 && selectedItem < Count()) OnSelectedItemChanged(selectedItem);
}

int RadioGroup::Count() {
    Build();
    return static_cast<int>(radioButtons.size());
}

void RadioGroup::SelectItem(int index) {
    if (index >= 0 && index < Count()) OnSelectedItemChanged(index);
}

// Resets all buttons first, so the previous choice need not be known. selectedItem is not updated
// and stays the starting value.
void RadioGroup::OnSelectedItemChanged(int index) {
    for (auto& rb : radioButtons)
        if (rb) rb->Paint(defaultColor);
    if (index >= 0 && index < static_cast<int>(radioButtons.size()) &&
        radioButtons[static_cast<size_t>(index)])
        radioButtons[static_cast<size_t>(index)]->Paint(selectedColor);
    onSelectedItemChanged.Invoke(index);
    engine::ui::InvokeAll(onSelectedItemChangedCalls, index);
}

void RadioGroup::Reflect(engine::TypeBuilder<RadioGroup>& t) {
    t.Field("defaultColor", &RadioGroup::defaultColor)
        .Field("selectedColor", &RadioGroup::selectedColor)
        .Field("selectedItem", &RadioGroup::selectedItem)
        .Field("onSelectedItemChanged", &RadioGroup::onSelectedItemChangedCalls);
}
