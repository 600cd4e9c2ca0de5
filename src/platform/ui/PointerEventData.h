#pragma once
// What a UI handler learns about a pointer event, and the handler interfaces the event system calls.
// Positions are screen pixels, origin bottom-left, y up (as InputSystem reports them).

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine::ui {

struct BaseEventData {
    // A handler that consumed the event marks it used; the system reports used pointers to the game.
    bool used = false;
    void Use() { used = true; }
};

struct PointerEventData : BaseEventData {
    static constexpr int kMouseId = -1;
    int pointerId = kMouseId;  // -1 for the mouse, the finger id for a touch
    Vector2 position{0.f};
    Vector2 delta{0.f};
    Vector2 pressPosition{0.f};
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    GameObject* pointerEnter = nullptr;     // object under the pointer (top-most hit)
    GameObject* pointerPress = nullptr;     // object that took the press
    GameObject* rawPointerPress = nullptr;  // object hit by the press
    GameObject* pointerDrag = nullptr;      // object that gets drag events
};

struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData&) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData&) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData&) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData&) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData&) = 0;
};
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData&) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData&) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData&) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData&) = 0;
};
struct IDropHandler {
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData&) = 0;
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData&) = 0;
};
// Keyboard focus: the selected object gets OnUpdateSelected each frame.
struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    virtual void OnSelect(BaseEventData&) = 0;
};
struct IDeselectHandler {
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect(BaseEventData&) = 0;
};
struct IUpdateSelectedHandler {
    virtual ~IUpdateSelectedHandler() = default;
    virtual void OnUpdateSelected(BaseEventData&) = 0;
};

}  // namespace engine::ui
