/*
 * Holds the state shared by the interactive controls and the JSON form of their colours. Pointer
 * events set two flags, and LateUpdate turns them into a tint once per frame, so several events in
 * a frame lead to a single colour choice. The tint also picks up changes to the interactable flag
 * or to a group above, with no notification needed.
 */
#pragma once
// Base of the interactive controls (buttons, toggles, text fields): the interactable flag, which also
// follows the alpha groups above, and a colour tint of the target graphic per state.

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEventData.h"

namespace engine::ui {

enum class Transition { None = 0, ColorTint = 1 };

// One colour per state; the chosen one is multiplied by colorMultiplier before it reaches the
// graphic.
struct ColorBlock {
    Color normalColor{1.f, 1.f, 1.f, 1.f};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.f;
};

class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
  public:
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    // When left empty, Awake fills it with the Graphic on the same object. With none there either,
    // no tint is applied.
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    static void Reflect(TypeBuilder<Selectable>& t);

    void Awake() override;
    // A derived class that overrides LateUpdate replaces this call and has to run ApplyTint itself
    // to keep the tint.
    void LateUpdate() override { ApplyTint(); }
    void OnDisable() override;

    // The flag and every alpha group above allow interaction.
    bool IsInteractable() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }
    void ApplyTint();

    void OnPointerEnter(PointerEventData&) override { pointerInside_ = true; }
    void OnPointerExit(PointerEventData&) override { pointerInside_ = false; }
    void OnPointerDown(PointerEventData& e) override;
    // Clears the flag without asking IsInteractable, so a control that became disabled during a
    // press does not stay pressed.
    void OnPointerUp(PointerEventData&) override { pointerDown_ = false; }

  protected:
    bool pointerInside_ = false;
    bool pointerDown_ = false;
};

}  // namespace engine::ui

namespace engine {

// {"normalColor": [r,g,b,a], "highlightedColor": ..., "pressedColor": ..., "disabledColor": ...,
//  "colorMultiplier": 1}; missing entries keep their defaults.
template <>
struct FieldTraits<ui::ColorBlock> {
    static Json ToJson(const ui::ColorBlock& c) {
        return Json{{"normalColor", FieldTraits<Color>::ToJson(c.normalColor)},
                    {"highlightedColor", FieldTraits<Color>::ToJson(c.highlightedColor)},
                    {"pressedColor", FieldTraits<Color>::ToJson(c.pressedColor)},
                    {"disabledColor", FieldTraits<Color>::ToJson(c.disabledColor)},
                    {"colorMultiplier", c.colorMultiplier}};
    }
    static bool FromJson(const Json& j, ui::ColorBlock& c, const ObjectMap& map) {
        if (!j.is_object()) return false;
        // Starts from the current values, so {"colorMultiplier": 2} changes that entry alone. The
        // result is assigned only at the end: one bad entry rejects the whole block and leaves c
        // unchanged, even if earlier colours were read.
        ui::ColorBlock out = c;
        const std::pair<const char*, Color*> entries[] = {{"normalColor", &out.normalColor},
                                                          {"highlightedColor", &out.highlightedColor},
                                                          {"pressedColor", &out.pressedColor},
                                                          {"disabledColor", &out.disabledColor}};
        for (auto& [name, field] : entries)
            if (j.contains(name) && !FieldTraits<Color>::FromJson(j[name], *field, map)) return false;
        if (j.contains("colorMultiplier")) {
            if (!j["colorMultiplier"].is_number()) return false;
            out.colorMultiplier = j["colorMultiplier"].get<float>();
        }
        c = out;
        return true;
    }
    static void Copy(const ui::ColorBlock& src, ui::ColorBlock& dst, const ObjectMap&) { dst = src; }
};

}  // namespace engine
