/*
 * Edits one line of text: pointer and key events move a caret and an anchor, and the text between
 * them is the selection. Both count code points, not UTF-8 bytes, so text is decoded before it is
 * indexed. Typing and deleting go through ReplaceSelection, which stores the text, updates the
 * shown Text and then raises the change events. An edit runs from ActivateInputField, which
 * remembers the starting text, to DeactivateInputField, which can restore it and raises the end
 * event.
 */
#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UiSystem.h"

namespace engine::ui {

using input::Key;

void InputField::Reflect(TypeBuilder<InputField>& t) {
    t.Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Property<std::string>(
            "text", [](const InputField& f) { return f.text_; },
            [](InputField& f, const std::string& v) { f.SetTextWithoutNotify(v); })
        .Field("characterLimit", &InputField::characterLimit)
        .Field("readOnly", &InputField::readOnly)
        .Field("caretBlinkRate", &InputField::caretBlinkRate)
        .Field("caretWidth", &InputField::caretWidth)
        .Field("caretColor", &InputField::caretColor)
        .Field("selectionColor", &InputField::selectionColor)
        .Field("onValueChanged", &InputField::onValueChangedCalls)
        .Field("onEndEdit", &InputField::onEndEditCalls);
}

// Running one update here matches the shown text and the placeholder to the value before the first
// frame.
void InputField::Awake() {
    Selectable::Awake();
    LateUpdate();
}

// Repeats the sync every frame, so a text component assigned or altered elsewhere is brought back
// to `text_`.
void InputField::LateUpdate() {
    Selectable::LateUpdate();
    if (Text* t = textComponent.get(); t && t->text != text_) t->text = text_;
    if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

// The limit counts code points: with a limit of 3, "héllo" becomes "hél", and a caret at 5 moves
// to 3. The caret and anchor are clamped even when the text turns out unchanged, in which case no
// event is raised.
void InputField::Assign(std::string value, bool notify) {
    std::u32string cps = DecodeUtf8(value);
    if (characterLimit > 0 && cps.size() > static_cast<size_t>(characterLimit)) cps.resize(characterLimit);
    std::string cut = EncodeUtf8(cps);
    const int n = static_cast<int>(cps.size());
    caret_ = std::min(caret_, n);
    anchor_ = std::min(anchor_, n);
    if (cut == text_) return;
    text_ = std::move(cut);
    if (Text* t = textComponent.get()) t->text = text_;
    if (notify) Changed();
}

// A listener may change the text or destroy the field, so both kinds of listener get a copy of the
// value and the second kind runs only if the field is still alive.
void InputField::Changed() {
    Ref<InputField> self(this);
    const std::string value = text_;
    onValueChanged.Invoke(value);
    if (self) InvokeAll(onValueChangedCalls, value);
}

void InputField::ActivateInputField() {
    // A second activation must not overwrite `original_`, or a cancel would return to a
    // half-edited text.
    if (focused_) return;
    focused_ = true;
    original_ = text_;
    focusTime_ = engine().time().unscaledTime;
    const int n = static_cast<int>(DecodeUtf8(text_).size());
    caret_ = anchor_ = n;
}

void InputField::DeactivateInputField(bool cancelled) {
    if (!focused_) return;
    // Cleared before any event, so a listener that ends the edit again returns at the check above
    // and onEndEdit is raised once.
    focused_ = false;
    anchor_ = caret_;
    if (cancelled) SetText(original_);
    Ref<InputField> self(this);
    const std::string value = text_;
    onEndEdit.Invoke(value);
    if (self) InvokeAll(onEndEditCalls, value);
}

// Any position is accepted and clamped, so callers may pass `caret_ - 1` at the start of the text.
// Without extendSelection the anchor follows and the selection collapses.
void InputField::SetCaret(int position, bool extendSelection) {
    const int n = static_cast<int>(DecodeUtf8(text_).size());
    caret_ = std::clamp(position, 0, n);
    if (!extendSelection) anchor_ = caret_;
    focusTime_ = engine().time().unscaledTime;  // the caret shows at once after moving
}

void InputField::SelectAll() {
    anchor_ = 0;
    caret_ = static_cast<int>(DecodeUtf8(text_).size());
}

// Relies on the caret and anchor lying within the text, since substr throws when its start is past
// the end.
std::string InputField::selectedText() const {
    const std::u32string cps = DecodeUtf8(text_);
    const size_t a = static_cast<size_t>(std::min(caret_, anchor_)),
                 b = static_cast<size_t>(std::max(caret_, anchor_));
    return EncodeUtf8(std::u32string_view(cps).substr(a, b - a));
}

// Puts `with` in place of the selection, or at the caret if nothing is selected. Empty input
// deletes the selection.
void InputField::ReplaceSelection(std::u32string_view with) {
    std::u32string cps = DecodeUtf8(text_);
    const size_t a = std::min<size_t>(std::min(caret_, anchor_), cps.size());
    const size_t b = std::min<size_t>(std::max(caret_, anchor_), cps.size());
    std::u32string insert(with);
    if (characterLimit > 0) {
        // With a limit of 5 and 2 of 5 characters selected, 3 remain and 2 may be inserted. The
        // min keeps the unsigned subtraction from wrapping when the text already exceeds the
        // limit.
        const size_t room =
            static_cast<size_t>(characterLimit) - std::min<size_t>(characterLimit, cps.size() - (b - a));
        if (insert.size() > room) insert.resize(room);
    }
    if (insert.empty() && a == b) return;
    cps.replace(a, b - a, insert);
    // Set before Changed, so listeners find the caret in its final place. Replacing a selection
    // with equal text still collapses it but raises no event.
    caret_ = anchor_ = static_cast<int>(a + insert.size());
    std::string next = EncodeUtf8(cps);
    if (next == text_) return;
    text_ = std::move(next);
    if (Text* t = textComponent.get()) t->text = text_;
    focusTime_ = engine().time().unscaledTime;
    Changed();
}

void InputField::Insert(std::string_view utf8) {
    if (readOnly) return;
    std::u32string clean;
    for (char32_t c : DecodeUtf8(utf8))
        if (c >= 0x20 && c != 0x7F) clean += c;  // single line: no breaks or control characters
    if (!clean.empty()) ReplaceSelection(clean);
}

void InputField::Backspace() {
    if (readOnly) return;
    if (caret_ == anchor_) {
        if (caret_ == 0) return;
        // With no selection the character before the caret is selected first, so both cases share
        // one deletion: a caret at 3 removes index 2.
        anchor_ = caret_ - 1;
    }
    ReplaceSelection(U"");
}

void InputField::DeleteForward() {
    if (readOnly) return;
    if (caret_ == anchor_) {
        const int n = static_cast<int>(DecodeUtf8(text_).size());
        if (caret_ >= n) return;
        anchor_ = caret_ + 1;
    }
    ReplaceSelection(U"");
}

// Finds the caret stop nearest to the point on the first line, by x alone. With stops at 0, 10 and
// 20, a local x of 14 picks index 1; a tie keeps the earlier stop. Without a text rectangle the
// caret stays where it is.
int InputField::CaretIndexAt(Vector2 screen) const {
    const Text* t = textComponent.get();
    const RectTransform* rt = t ? t->rectTransform() : nullptr;
    if (!rt) return caret_;
    const Text::Layout layout = t->ComputeLayout();
    if (layout.lines.empty()) return 0;
    const Vector2 local = rt->ScreenToLocal(screen);
    const Text::Line& line = layout.lines.front();
    int best = 0;
    float bestDist = INFINITY;
    for (size_t i = 0; i < line.caretX.size(); ++i) {
        const float d = std::fabs(line.caretX[i] - local.x);
        if (d < bestDist) {
            bestDist = d;
            best = static_cast<int>(line.firstChar + i);
        }
    }
    return best;
}

void InputField::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    e.Use();
    // Activation puts the caret at the end, so it has to come before the caret is placed at the
    // pointer.
    if (!focused_) ActivateInputField();
    SetCaret(CaretIndexAt(e.position));
}

void InputField::OnBeginDrag(PointerEventData& e) {
    // The anchor stays where the press put it, so the selection grows from there.
    if (focused_) SetCaret(CaretIndexAt(e.position), true);
}

void InputField::OnDrag(PointerEventData& e) {
    if (!focused_) return;
    e.Use();
    SetCaret(CaretIndexAt(e.position), true);
}

void InputField::OnSelect(BaseEventData&) {
    if (IsInteractable()) ActivateInputField();
}

void InputField::OnDeselect(BaseEventData&) {
    DeactivateInputField();
}

// Handles the keys of one frame. Escape and Return end the edit and return early; the other keys
// are tested independently, so several can act in the same frame, with caret moves before
// deletions and typed text last.
void InputField::OnUpdateSelected(BaseEventData& e) {
    if (!focused_) return;
    const input::Input& in = input::InputSystem::Of(engine());
    const bool shift = in.GetKey(Key::LeftShift) || in.GetKey(Key::RightShift);
    const bool ctrl = in.GetKey(Key::LeftControl) || in.GetKey(Key::RightControl);
    const int n = static_cast<int>(DecodeUtf8(text_).size());
    if (in.GetKeyDown(Key::Escape)) {
        e.Use();
        Ref<InputField> self(this);
        // The cancel must come before the deselection: OnDeselect would otherwise end the edit
        // first and keep the changed text. Once `focused_` is false, that later call does nothing.
        DeactivateInputField(true);
        if (UiSystem* ui = UiSystem::Find(engine()); ui && self) ui->SetSelected(nullptr);
        return;
    }
    if (in.GetKeyDown(Key::Return)) {
        e.Use();
        Ref<InputField> self(this);
        if (UiSystem* ui = UiSystem::Find(engine()))
            ui->SetSelected(nullptr);  // ends the edit through OnDeselect
        // Ends the edit if the deselection did not, and does nothing if it did.
        if (self) DeactivateInputField();
        return;
    }
    if (ctrl && in.GetKeyDown(Key::A)) SelectAll();
    if (in.GetKeyDown(Key::LeftArrow)) {
        // A plain arrow key with a selection only collapses it: for 2 to 5, left goes to 2 and
        // right to 5.
        if (caret_ != anchor_ && !shift)
            SetCaret(std::min(caret_, anchor_));
        else
            SetCaret(caret_ - 1, shift);
    }
    if (in.GetKeyDown(Key::RightArrow)) {
        if (caret_ != anchor_ && !shift)
            SetCaret(std::max(caret_, anchor_));
        else
            SetCaret(caret_ + 1, shift);
    }
    if (in.GetKeyDown(Key::Home)) SetCaret(0, shift);
    if (in.GetKeyDown(Key::End)) SetCaret(n, shift);
    if (in.GetKeyDown(Key::Backspace)) Backspace();
    if (in.GetKeyDown(Key::Delete)) DeleteForward();
    // Skipped while control is held, so a shortcut does not also type its letter.
    if (!ctrl && !in.inputString().empty()) Insert(in.inputString());
    e.Use();
}

void InputField::DrawCaret(DrawContext& ctx) const {
    if (!focused_) return;
    const Text* t = textComponent.get();
    const RectTransform* rt = t ? t->rectTransform() : nullptr;
    if (!rt || !t->isActiveAndEnabled()) return;
    const Text::Layout layout = t->ComputeLayout();
    if (!layout.font) return;
    // Taken from the text's own transform, because the context's world matrix may belong to
    // another element.
    const ElementFrame frame = ElementFrame::Of(*rt);
    // An empty text still has a line to put the caret on.
    float top = 0, bottom = 0;
    std::vector<float> xs;
    size_t first = 0;
    if (!layout.lines.empty()) {
        const Text::Line& line = layout.lines.front();
        top = line.top;
        bottom = line.bottom;
        xs = line.caretX;
        first = line.firstChar;
    }
    if (xs.empty()) return;
    // Maps a text index to an x on the first line; indices outside that line go to its nearest
    // end.
    auto xAt = [&](int index) {
        const long i = std::clamp<long>(static_cast<long>(index) - static_cast<long>(first), 0,
                                        static_cast<long>(xs.size()) - 1);
        return xs[static_cast<size_t>(i)];
    };
    if (caret_ != anchor_) {
        const float a = xAt(std::min(caret_, anchor_)), b = xAt(std::max(caret_, anchor_));
        ctx.AddRect(frame, Rect{{a, bottom}, {b, top}}, selectionColor);
    }
    const double since = engine().time().unscaledTime - focusTime_;
    // The caret shows for the first half of each blink period, counted from the last focus or
    // caret move. At a rate of 2, 0.6 seconds gives 1.2, whose fraction 0.2 is visible. A rate of
    // 0 or less keeps it steady.
    const bool visible = caretBlinkRate <= 0 || std::fmod(since * caretBlinkRate, 1.0) < 0.5;
    if (!visible) return;
    const float x = xAt(caret_);
    // Dividing by the scale gives local units, 2 pixels at scale 4 being 0.5; the lower bound
    // avoids dividing by zero.
    const float w = caretWidth / std::max(1e-3f, frame.scale.x);  // caret width in pixels
    ctx.AddRect(frame, Rect{{x - w * 0.5f, bottom}, {x + w * 0.5f, top}}, caretColor);
}

}  // namespace engine::ui
