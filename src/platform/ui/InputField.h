#pragma once
// A one-line text field: a press focuses it and places the caret, dragging selects, typing inserts
// at the caret (replacing the selection) up to `characterLimit` characters, Backspace/Delete,
// Left/Right/Home/End (with Shift to select) and Ctrl+A edit; Return ends the edit, Escape cancels
// it (the text goes back to what it was when the field was focused). `onValueChanged` fires on
// every change of the text, `onEndEdit` when the field loses focus.

#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/ui/PersistentCall.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace engine::ui {

class InputField : public Selectable,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IUpdateSelectedHandler,
                   public IBeginDragHandler,
                   public IDragHandler {
  public:
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    int characterLimit = 0;  // 0: no limit; counts characters (code points)
    bool readOnly = false;
    float caretBlinkRate = 0.85f;  // blinks per second; 0: steady
    float caretWidth = 2.f;
    Color caretColor{0.196f, 0.196f, 0.196f, 1.f};
    Color selectionColor{0.659f, 0.808f, 1.f, 0.753f};
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    PersistentCalls onValueChangedCalls;
    PersistentCalls onEndEditCalls;

    static void Reflect(TypeBuilder<InputField>& t);

    void Awake() override;
    void LateUpdate() override;

    const std::string& text() const { return text_; }
    // Sets the text (cut to the limit); raises onValueChanged when it changed.
    void SetText(std::string value) { Assign(std::move(value), true); }
    void SetTextWithoutNotify(std::string value) { Assign(std::move(value), false); }

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField(bool cancelled = false);

    // Caret and selection, as character indices. With no selection both are equal.
    int caretPosition() const { return caret_; }
    int selectionAnchor() const { return anchor_; }
    void SetCaret(int position, bool extendSelection = false);
    void SelectAll();
    std::string selectedText() const;

    // Editing, as the keyboard does it.
    void Insert(std::string_view utf8);
    void Backspace();
    void DeleteForward();

    // Caret index nearest to a screen point.
    int CaretIndexAt(Vector2 screen) const;

    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnSelect(BaseEventData&) override;
    void OnDeselect(BaseEventData&) override;
    void OnUpdateSelected(BaseEventData& e) override;

    // Draws the selection and the blinking caret over the text (the UI calls it for the focused field).
    void DrawCaret(DrawContext& ctx) const;

  private:
    void Assign(std::string value, bool notify);
    void ReplaceSelection(std::u32string_view with);
    void Changed();
    std::string text_;
    std::string original_;
    bool focused_ = false;
    int caret_ = 0;
    int anchor_ = 0;
    double focusTime_ = 0;
};

}  // namespace engine::ui
