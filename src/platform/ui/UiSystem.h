#pragma once
// The UI package plugged into the engine: lays out every canvas, routes pointer and keyboard input to
// the UI (the event system), and draws the canvases into the 2D overlay each frame.
//
// Input (OnInput, after the input package): for each pointer (the mouse, or each real finger) the
// top-most graphic under it that takes hits is found; the press goes to the first object from there
// up that handles pointer-down (else click), drag events to the first that handles drag (after the
// pointer moved `dragThreshold` pixels), and a release over the pressed object is a click. Handlers
// may mark an event used; the game asks IsPointerOverGameObject / PointerUsed to leave such pointers
// alone. The object that took the last press and handles selection has the keyboard focus.
//
// Navigation (after the pointers): on every canvas that keeps `navigation` on, the arrows, the d-pad
// or the left stick move a visible focus frame to the nearest interactable control in that
// direction (the first press focuses the top-left one), Return or the gamepad's South button presses
// the focused control (with no focus showing, the screen's DefaultButton if it has one), and Escape
// (the Back key) or East presses the screen's BackButton. A text field being typed in keeps the keys; driving
// screens turn `navigation` off on their canvas.
//
// Drawing (OnRender, before the renderer): root canvases by sorting order, each tree depth-first,
// children over their parent, later siblings over earlier ones; alpha groups multiply in. Only a
// renderer that draws gets the quads every frame; otherwise the overlay is drawn when it is read
// (overlay(), or the render world's overlay), from the UI as it is then.
//
// Everything works without a renderer: give the screen size with SetScreenSize and read overlay().
// With a renderer (render::RenderWorld with a renderer set) the UI follows its screen size and hands
// its quads to the world's overlay each frame; register the UI system before the renderer runs
// (its order, -50, is lower than the renderer's).

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Overlay2D.h"
#include "platform/ui/PointerEventData.h"

namespace engine::input {
class Input;
}

namespace engine::ui {

class Canvas;
class Graphic;
class RectTransform;

struct UiOptions {
    Vector2 screenSize{1280.f, 720.f};
    float dragThreshold = 10.f;  // pixels
};

class UiSystem : public Subsystem {
  public:
    explicit UiSystem(Engine& engine, UiOptions options = {});
    ~UiSystem() override;

    static UiSystem* Find(const Engine& engine) { return engine.GetSubsystem<UiSystem>(); }
    // The screen size canvases fit (1280 × 720 when there is no UI system).
    static Vector2 ScreenSize(const Engine& engine);

    Vector2 screenSize() const { return screenSize_; }
    void SetScreenSize(Vector2 size);

    // The overlay the UI fills (drawn now if this frame's drawing was left until read); the renderer
    // draws it. It may be shared with the renderer.
    const std::shared_ptr<render::Overlay2D>& overlay();
    void SetOverlay(std::shared_ptr<render::Overlay2D> overlay);

    // Lays out every canvas now.
    void Layout();
    // Fills `out` with the canvases' quads (after a layout).
    void Draw(render::Overlay2D& out);
    // The object of the top-most graphic under a screen point that takes hits, or none.
    GameObject* Raycast(Vector2 screen);
    // Every hit graphic's object, top-most first.
    std::vector<GameObject*> RaycastAll(Vector2 screen);

    // Whether the pointer (-1: mouse, else a finger id) is over a UI element that takes hits.
    bool IsPointerOverGameObject(int pointerId = PointerEventData::kMouseId) const;
    // Whether a UI handler used this pointer's events in this frame.
    bool PointerUsed(int pointerId = PointerEventData::kMouseId) const;

    // Keyboard focus.
    GameObject* selected() const { return selected_.get(); }
    void SetSelected(GameObject* go);
    // The control the navigation keys have reached, and whether its frame shows.
    GameObject* navigationFocus() const { return focus_.get(); }
    bool navigationFocusVisible() const { return focusVisible_ && focus_.get(); }

    float dragThreshold() const { return options_.dragThreshold; }
    void SetDragThreshold(float pixels) { options_.dragThreshold = pixels; }
    bool drawEnabled = true;

    void OnInput() override;
    void OnRender() override;
    void OnSceneUnloading() override;
    void OnFrameEnd() override { itemsValid_ = false; }
    int order() const override { return -50; }

  private:
    struct DrawItem {
        Ref<Graphic> graphic;
        bool blocksRaycasts = true;
        bool hasBox = false;
        Vector2 boxMin{0.f}, boxMax{0.f};  // screen box (y up) at the time of the pass
        Matrix4 world{1.f};
        bool Near(Vector2 p) const {
            return !hasBox || (p.x >= boxMin.x - 0.5f && p.x <= boxMax.x + 0.5f && p.y >= boxMin.y - 0.5f &&
                               p.y <= boxMax.y + 0.5f);
        }
    };
    struct PointerState {
        PointerEventData data;
        Ref<GameObject> enter, press, rawPress, drag;
        bool known = false;
        bool pressed = false;
        bool over = false;
        bool used = false;
    };
    // What UI parts an object has, found once and reused while its component list stays the same.
    struct Parts {
        Ref<GameObject> owner;
        size_t count = 0;
        const Component* first = nullptr;
        const Component* last = nullptr;
        RectTransform* rect = nullptr;
        Component* group = nullptr;  // CanvasGroup
        Component* mask = nullptr;   // RectMask2D
        std::vector<Graphic*> graphics;
    };
    struct NavTarget {
        Ref<GameObject> go;
        Vector2 min, max;  // screen box, y up
        int sortingOrder = 0;
    };
    std::vector<NavTarget> NavigationTargets() const;
    static GameObject* NavigationNeighbour(const std::vector<NavTarget>& targets, GameObject* from, Vector2 dir);
    void Navigate(const input::Input& in, bool editing);
    void PressFromKeys(GameObject& go);
    void DrawFocus(render::Overlay2D& out) const;
    const Parts& PartsOf(GameObject& go);
    void Collect(std::vector<DrawItem>& items, render::Overlay2D* draw);
    void FollowScreen();
    void ProcessPointer(int id, Vector2 position, bool down, bool up, bool held, bool isMouse);
    void HandleEnterExit(PointerState& s, GameObject* newEnter);
    void Sync(PointerState& s);
    void ReleasePointer(PointerState& s, GameObject* hit);

    Engine& engine_;
    UiOptions options_;
    Vector2 screenSize_;
    Vector2 lastInputScreen_{0.f};
    std::shared_ptr<render::Overlay2D> overlay_;
    bool overlayStale_ = false;
    std::shared_ptr<char> alive_ = std::make_shared<char>();  // the render world's overlay source checks it
    std::vector<DrawItem> items_;
    bool itemsValid_ = false;
    bool processing_ = false;
    std::unordered_map<int, PointerState> pointers_;
    std::unordered_map<const GameObject*, Parts> parts_;
    int64_t lastPrune_ = 0;
    Ref<GameObject> selected_;
    Ref<GameObject> focus_;
    bool focusVisible_ = false;
    bool stickWasOut_ = false;
};

}  // namespace engine::ui
