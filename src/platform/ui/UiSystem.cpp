/*
 * Turns pointer state into handler calls and canvas trees into overlay quads. Layout drives the
 * root canvases, then Collect flattens their trees into items_, back to front; drawing fills the
 * overlay during that walk, and hit testing reads the list from its end. OnInput keeps one
 * PointerState per pointer id between frames, so a press, its drags and its release can be
 * matched. Handlers may destroy objects or change the selection, so whatever must outlive a call
 * is held in a Ref and read again afterwards. OnRender marks the overlay stale, and overlay()
 * redraws it once when next asked.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace engine::ui {
namespace {

// Disabled components do not count, so an object whose only handler is disabled is passed over and
// the search goes on to its parent.
template <class I>
bool HasHandler(const GameObject& go) {
    for (const auto& c : go.components())
        if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
}

// The first object from `go` up whose components handle I.
template <class I>
GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
        GameObject& o = t->gameObject();
        if (o.activeInHierarchy() && HasHandler<I>(o)) return &o;
    }
    return nullptr;
}

// Calls every handler of I on the object; handlers may destroy or disable each other meanwhile.
template <class I, class F>
bool Execute(GameObject* go, F&& fn) {
    if (!go) return false;
    // Gathered before the first call, because a handler that adds or removes components would
    // upset a loop over the live list. The Ref beside each pointer shows whether its component
    // still exists when its turn comes.
    std::vector<std::pair<Ref<Component>, I*>> handlers;
    for (const auto& c : go->components())
        if (I* h = dynamic_cast<I*>(c.get()); h && c->isActiveAndEnabled()) handlers.emplace_back(c.get(), h);
    for (auto& [ref, h] : handlers)
        if (ref && ref->isActiveAndEnabled()) fn(*h);
    // True when there were handlers at the start, even if an earlier one disabled a later one
    // before it was called.
    return !handlers.empty();
}

// The nearest handling object alone gets the event; it does not travel on to the parents. That
// object is returned so a press can be remembered.
template <class I, class F>
GameObject* ExecuteHierarchy(GameObject* start, F&& fn) {
    GameObject* go = GetEventHandler<I>(start);
    if (go) Execute<I>(go, fn);
    return go;
}

// Runs from the object itself up to its root, and is empty for null. HandleEnterExit depends on
// this order to stop at the first shared ancestor.
std::vector<GameObject*> Chain(GameObject* go) {
    std::vector<GameObject*> out;
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) out.push_back(&t->gameObject());
    return out;
}

}  // namespace

UiSystem::UiSystem(Engine& engine, UiOptions options)
    : engine_(engine),
      options_(options),
      screenSize_(options.screenSize),
      overlay_(std::make_shared<render::Overlay2D>()) {
    if (auto* in = input::InputSystem::Find(engine_)) {
        in->SetScreenSize(screenSize_.x, screenSize_.y);
        // Remembers what was handed to the input system, so FollowScreen does not take our own
        // size for a window resize.
        lastInputScreen_ = screenSize_;
    }
}

UiSystem::~UiSystem() = default;

Vector2 UiSystem::ScreenSize(const Engine& engine) {
    const UiSystem* ui = Find(engine);
    return ui ? ui->screenSize_ : Vector2(1280.f, 720.f);
}

void UiSystem::SetScreenSize(Vector2 size) {
    // A size with a zero or negative side is ignored and the previous one stays in force.
    if (size.x <= 0 || size.y <= 0) return;
    screenSize_ = size;
    if (auto* in = input::InputSystem::Find(engine_)) {
        in->SetScreenSize(size.x, size.y);
        lastInputScreen_ = size;
    }
    Layout();
}

void UiSystem::SetOverlay(std::shared_ptr<render::Overlay2D> overlay) {
    // Null is swapped for a fresh overlay, so overlay_ always points to something and overlay()
    // can use it unchecked.
    overlay_ = overlay ? std::move(overlay) : std::make_shared<render::Overlay2D>();
}

const std::shared_ptr<render::Overlay2D>& UiSystem::overlay() {
    if (overlayStale_) {
        // Cleared before drawing, so a graphic that reads overlay() while being drawn gets the
        // partly filled overlay instead of starting another draw.
        overlayStale_ = false;
        overlay_->Clear();
        Draw(*overlay_);
    }
    return overlay_;
}

namespace {

std::vector<Canvas*> RootCanvases(const Engine& engine) {
    std::vector<Canvas*> roots;
    for (Canvas* c : Canvas::Active(engine))
        if (c->isActiveAndEnabled() && c->isRootCanvas() && c->renderMode == RenderMode::ScreenSpaceOverlay)
            roots.push_back(c);
    // Stable, so canvases with equal order keep their sequence from Canvas::Active: orders 5, 0, 5
    // become 0, first 5, second 5. The last one is drawn on top and hit first.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

}  // namespace

void UiSystem::Layout() {
    for (Canvas* c : RootCanvases(engine_)) c->Drive(true);
    // Rectangles may have moved, which makes the matrices and screen boxes stored in items_ out of
    // date.
    itemsValid_ = false;
}

const UiSystem::Parts& UiSystem::PartsOf(GameObject& go) {
    Parts& p = parts_[&go];
    const auto& comps = go.components();
    // The map key is a bare address, which a later object may be given again; the owner Ref
    // rejects an entry left by a destroyed one. Count, first and last component reveal additions
    // and removals without a walk through the list.
    const bool same = p.owner.get() == &go && p.count == comps.size() &&
                      (comps.empty() || (p.first == comps.front().get() && p.last == comps.back().get()));
    if (same) return p;
    // Components are only destroyed as a whole list change or with their object, which the checks
    // above see; classify again.
    p = Parts{};
    p.owner = &go;
    p.count = comps.size();
    p.first = comps.empty() ? nullptr : comps.front().get();
    p.last = comps.empty() ? nullptr : comps.back().get();
    // The first rectangle, group and mask win, while every graphic is kept, in component order.
    for (const auto& c : comps) {
        Component* comp = c.get();
        if (auto* rt = dynamic_cast<RectTransform*>(comp)) {
            if (!p.rect) p.rect = rt;
        } else if (auto* g = dynamic_cast<Graphic*>(comp)) {
            p.graphics.push_back(g);
        } else if (dynamic_cast<CanvasGroup*>(comp)) {
            if (!p.group) p.group = comp;
        } else if (dynamic_cast<RectMask2D*>(comp)) {
            if (!p.mask) p.mask = comp;
        }
    }
    return p;
}

void UiSystem::Collect(std::vector<DrawItem>& items, render::Overlay2D* draw) {
    items.clear();
    // Entries of destroyed objects are dropped once more than 300 frames have passed: after a
    // prune at frame 1000, the next comes at 1301 at the earliest. It happens before the walk,
    // because Visit holds references into parts_.
    if (engine_.time().frameCount - lastPrune_ > 300) {
        lastPrune_ = engine_.time().frameCount;
        for (auto it = parts_.begin(); it != parts_.end();)
            it = it->second.owner ? std::next(it) : parts_.erase(it);
    }
    DrawContext ctx;
    ctx.overlay = draw;
    ctx.screenHeight = screenSize_.y;
    struct Visitor {
        UiSystem& ui;
        std::vector<DrawItem>& items;
        DrawContext& ctx;
        void Visit(Transform& t, const Matrix4& parentWorld, float alpha, bool blocks) {
            GameObject& go = t.gameObject();
            // Checking the object's own flag is enough: the walk gets here only through active
            // parents, and the canvas loop below checks the root's whole ancestry.
            if (!go.activeSelf()) return;
            const Matrix4 world = parentWorld * t.localMatrix();
            // Saved here and put back after the children, so a mask clips its own subtree and not
            // the siblings that follow.
            const bool savedClip = ctx.hasClip;
            const Vector2 savedMin = ctx.clipMin, savedMax = ctx.clipMax;
            const Parts& parts = ui.PartsOf(go);
            // Alpha multiplies down the tree: a 0.5 group inside a 0.5 group gives 0.25, or 0.5 if
            // the inner one ignores its parents. Once a group stops blocking raycasts, everything
            // below it stays unhittable unless a deeper group ignores its parents.
            if (auto* cg = static_cast<CanvasGroup*>(parts.group); cg && cg->enabled()) {
                if (cg->ignoreParentGroups) {
                    alpha = 1.f;
                    blocks = true;
                }
                alpha *= Clamp01(cg->alpha);
                blocks = blocks && cg->blocksRaycasts;
            }
            // Applied before this object's graphics are drawn, so the mask clips them as well as
            // the children.
            if (parts.mask && static_cast<RectMask2D*>(parts.mask)->enabled() && parts.rect)
                ctx.ClipTo(ElementFrame::FromMatrix(world), parts.rect->layoutRect());
            bool any = false;
            for (Graphic* g : parts.graphics) any = any || g->isActiveAndEnabled();
            if (any) {
                DrawItem item;
                item.blocksRaycasts = blocks;
                item.world = world;
                if (const RectTransform* rt = parts.rect) {
                    // Screen box of the rectangle, to pass over most graphics quickly when hit testing.
                    const Rect& r = rt->layoutRect();
                    // All four corners are needed because the matrix may rotate. A square from
                    // (-1,-1) to (1,1) turned by 45 degrees sends those two corners to about
                    // (0,-1.41) and (0,1.41), which alone would give a box of no width.
                    const Vector2 corners[4] = {r.min, {r.min.x, r.max.y}, r.max, {r.max.x, r.min.y}};
                    // Starts inside out, so the first corner replaces both bounds.
                    item.boxMin = Vector2(1e30f);
                    item.boxMax = Vector2(-1e30f);
                    for (const auto& p : corners) {
                        const Vector4 w = world * Vector4(p, 0.f, 1.f);
                        item.boxMin = glm::min(item.boxMin, Vector2(w.x, w.y));
                        item.boxMax = glm::max(item.boxMax, Vector2(w.x, w.y));
                    }
                    item.hasBox = true;
                }
                ctx.world = &world;
                ctx.alpha = alpha;
                const std::vector<Graphic*> graphics = parts.graphics;  // drawing may touch the cache
                for (Graphic* g : graphics) {
                    if (!g->isActiveAndEnabled()) continue;
                    item.graphic = g;
                    items.push_back(item);
                    // With no overlay the same walk just builds the hit list, so drawing and hit
                    // testing share one order.
                    if (ctx.overlay) g->Draw(ctx);
                }
                // ctx.world points at a local of this call, so it is cleared before the children
                // set their own.
                ctx.world = nullptr;
            }
            for (Transform* child : t.children()) Visit(*child, world, alpha, blocks);
            ctx.hasClip = savedClip;
            ctx.clipMin = savedMin;
            ctx.clipMax = savedMax;
        }
    } visitor{*this, items, ctx};
    for (Canvas* c : RootCanvases(engine_)) {
        if (!c->gameObject().activeInHierarchy()) continue;
        const Transform* parent = c->transform().parent();
        // A root canvas may sit under ordinary objects, so the walk starts from its parent's world
        // matrix, or identity at the top.
        visitor.Visit(c->transform(), parent ? parent->localToWorldMatrix() : Matrix4(1.f), 1.f, true);
    }
    if (draw) {
        if (GameObject* sel = selected_.get(); sel && sel->activeInHierarchy())
            if (const InputField* f = sel->GetComponent<InputField>()) {
                // The caret is drawn after all canvases, so no graphic covers it. Its alpha is
                // worked out afresh because ctx still holds that of the last object drawn.
                ctx.alpha = CanvasGroup::Effective(*sel).alpha;
                ctx.hasClip = false;
                f->DrawCaret(ctx);
            }
    }
    itemsValid_ = true;
}

void UiSystem::Draw(render::Overlay2D& out) {
    Layout();
    Collect(items_, &out);
    DrawFocus(out);
}

GameObject* UiSystem::Raycast(Vector2 screen) {
    // The hit list is reused only while one frame's pointers are processed; callers outside see the
    // tree as it is now.
    if (!itemsValid_ || !processing_) {
        Layout();
        Collect(items_, nullptr);
    }
    // Read backwards, since later items lie on top. The cheap box test comes before the graphic's
    // own Raycast, and each graphic is checked again because a handler may have destroyed or
    // disabled it since the list was built.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (!it->blocksRaycasts || !it->Near(screen)) continue;
        Graphic* g = it->graphic.get();
        if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
        if (g->Raycast(screen)) return &g->gameObject();
    }
    return nullptr;
}

std::vector<GameObject*> UiSystem::RaycastAll(Vector2 screen) {
    if (!itemsValid_ || !processing_) {
        Layout();
        Collect(items_, nullptr);
    }
    std::vector<GameObject*> out;
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        Graphic* g = it->Near(screen) ? it->graphic.get() : nullptr;
        if (g && it->blocksRaycasts && g->raycastTarget && g->isActiveAndEnabled() && g->Raycast(screen))
            out.push_back(&g->gameObject());
    }
    return out;
}

// An id with no entry gives false. A finger's entry survives the frame in which it lifts and goes
// at the next OnInput, so the game can still ask about it on release.
bool UiSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.over;
}

bool UiSystem::PointerUsed(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.used;
}

void UiSystem::SetSelected(GameObject* go) {
    if (selected_.get() == go) return;
    BaseEventData e;
    GameObject* old = selected_.get();
    // Changed before any handler runs, so OnDeselect already sees the new selection. If that
    // handler selects something else, the nested call sends its own OnSelect and the check below
    // skips ours.
    selected_ = go;
    if (old) Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(e); });
    if (go && selected_.get() == go) Execute<ISelectHandler>(go, [&](ISelectHandler& h) { h.OnSelect(e); });
}

// Run before each handler call: it refreshes the raw pointers from the Refs, so an object
// destroyed by an earlier handler shows as null. It also clears data.used, which callers then add
// to s.used to keep the frame's total.
void UiSystem::Sync(PointerState& s) {
    s.data.used = false;
    s.data.pointerEnter = s.enter.get();
    s.data.pointerPress = s.press.get();
    s.data.rawPointerPress = s.rawPress.get();
    s.data.pointerDrag = s.drag.get();
}

void UiSystem::HandleEnterExit(PointerState& s, GameObject* newEnter) {
    GameObject* old = s.enter.get();
    if (old == newEnter) return;
    // Only the parts of the two chains that differ get events. Moving from A to B under the same
    // parent P exits A and enters B, while P hears nothing. A null target exits the whole old
    // chain.
    const auto oldChain = Chain(old);
    const auto newChain = Chain(newEnter);
    auto contains = [](const std::vector<GameObject*>& v, GameObject* g) {
        return std::find(v.begin(), v.end(), g) != v.end();
    };
    for (GameObject* g : oldChain) {
        if (contains(newChain, g)) break;
        Sync(s);
        Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(s.data); });
        s.used |= s.data.used;
    }
    // Set between the two loops, so exit handlers still see the old object as pointerEnter and
    // enter handlers see the new one.
    s.enter = newEnter;
    for (GameObject* g : newChain) {
        if (contains(oldChain, g)) break;
        Sync(s);
        Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(s.data); });
        s.used |= s.data.used;
    }
}

void UiSystem::ReleasePointer(PointerState& s, GameObject* hit) {
    Sync(s);
    Execute<IPointerUpHandler>(s.press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(s.data); });
    s.used |= s.data.used;
    GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(hit);
    // A click needs the pressed object to be the nearest click handler under the release point.
    // The test for a live press matters, since otherwise two nulls would match. An object that is
    // both pressed and dragged keeps its press, so releasing over it clicks instead of dropping.
    if (s.press && s.press.get() == clickHandler && s.data.eligibleForClick) {
        Sync(s);
        ++s.data.clickCount;
        Execute<IPointerClickHandler>(clickHandler,
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(s.data); });
        s.used |= s.data.used;
    } else if (s.data.dragging && hit) {
        Sync(s);
        ExecuteHierarchy<IDropHandler>(hit, [&](IDropHandler& h) { h.OnDrop(s.data); });
        s.used |= s.data.used;
    }
    // End-drag comes after the drop, so the drop target acts while the drag is still in progress.
    // The object is checked again because the drop handler may have destroyed it.
    if (s.data.dragging && s.drag) {
        Sync(s);
        Execute<IEndDragHandler>(s.drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(s.data); });
        s.used |= s.data.used;
    }
    s.data.eligibleForClick = false;
    s.data.dragging = false;
    s.press.reset();
    s.rawPress.reset();
    s.drag.reset();
    s.pressed = false;
}

void UiSystem::ProcessPointer(int id, Vector2 position, bool down, bool up, bool held, bool isMouse) {
    PointerState& s = pointers_[id];
    s.data.pointerId = id;
    // A pointer seen for the first time has no earlier position, so its delta is zero instead of a
    // jump from the default one.
    s.data.delta = s.known ? position - s.data.position : Vector2(0.f);
    s.data.position = position;
    s.known = true;
    s.used = false;
    GameObject* hit = Raycast(position);
    s.over = hit != nullptr;
    // The mouse hovers at any time; a finger enters objects only while it is pressing.
    if (isMouse || s.pressed || down) HandleEnterExit(s, hit);

    if (down) {
        if (s.pressed) ReleasePointer(s, hit);  // a press we never saw end
        s.pressed = true;
        s.data.eligibleForClick = true;
        // Besides dropping the jump to the press point, a zero delta keeps the drag block below
        // from running in the press frame.
        s.data.delta = Vector2(0.f);
        s.data.dragging = false;
        s.data.useDragThreshold = true;
        s.data.pressPosition = position;
        s.rawPress = hit;
        GameObject* selectTarget = GetEventHandler<ISelectHandler>(hit);
        // Pressing where nothing handles selection gives null here, which clears the current
        // selection.
        if (selectTarget != selected_.get()) SetSelected(selectTarget);
        Sync(s);
        GameObject* press = ExecuteHierarchy<IPointerDownHandler>(
            hit, [&](IPointerDownHandler& h) { h.OnPointerDown(s.data); });
        s.used |= s.data.used;
        // An object that handles clicks but not pointer-down still takes the press, or its release
        // could not be matched to a click.
        if (!press) press = GetEventHandler<IPointerClickHandler>(hit);
        s.press = press;
        s.drag = GetEventHandler<IDragHandler>(hit);
        if (s.drag) {
            Sync(s);
            Execute<IInitializePotentialDragHandler>(s.drag.get(), [&](IInitializePotentialDragHandler& h) {
                h.OnInitializePotentialDrag(s.data);
            });
            s.used |= s.data.used;
        }
    }

    // Movement in the release frame counts too, so the drag gets its last step before
    // ReleasePointer ends it.
    if (s.pressed && (held || up) && s.drag && s.data.delta != Vector2(0.f)) {
        if (!s.data.dragging) {
            // Measured from the press point, not frame by frame. With a threshold of 10 and 3
            // pixels of straight movement per frame, the drag begins in the fourth frame, at 12. A
            // handler that clears useDragThreshold gets it at the first movement.
            const float moved = glm::length(position - s.data.pressPosition);
            if (!s.data.useDragThreshold || moved >= options_.dragThreshold) {
                Sync(s);
                Execute<IBeginDragHandler>(s.drag.get(),
                                           [&](IBeginDragHandler& h) { h.OnBeginDrag(s.data); });
                s.used |= s.data.used;
                s.data.dragging = true;
            }
        }
        if (s.data.dragging && s.drag) {
            // When the drag belongs to another object, such as a scrolling parent, the pressed one
            // gets its pointer-up now and can no longer be clicked.
            if (s.press && s.press.get() != s.drag.get()) {
                Sync(s);
                Execute<IPointerUpHandler>(s.press.get(),
                                           [&](IPointerUpHandler& h) { h.OnPointerUp(s.data); });
                s.used |= s.data.used;
                s.data.eligibleForClick = false;
                s.press.reset();
                s.rawPress.reset();
            }
            Sync(s);
            Execute<IDragHandler>(s.drag.get(), [&](IDragHandler& h) { h.OnDrag(s.data); });
            s.used |= s.data.used;
        }
    }

    // The wheel is passed on only while the mouse is not pressing, and goes to the nearest scroll
    // handler under it.
    if (isMouse && !s.pressed && !down) {
        const float scroll = input::InputSystem::Of(engine_).mouseScrollDelta();
        if (scroll != 0.f && hit) {
            Sync(s);
            ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(s.data); });
            s.used |= s.data.used;
        }
    }

    if (up && s.pressed) {
        ReleasePointer(s, hit);
        // A lifted finger hovers over nothing, so it leaves its objects at once; the mouse stays
        // where it is.
        if (!isMouse) HandleEnterExit(s, nullptr);
    }
}

void UiSystem::FollowScreen() {
    // A renderer knows the real screen (window or off-screen frame); otherwise window resizes
    // reported to the input package, or the size given to SetScreenSize.
    if (const auto* world = engine_.GetSubsystem<render::RenderWorld>(); world && world->renderer) {
        const Vector2 s(static_cast<float>(world->screenWidth), static_cast<float>(world->screenHeight));
        if (s.x > 0 && s.y > 0 && s != screenSize_) {
            screenSize_ = s;
            if (auto* in = input::InputSystem::Find(engine_)) {
                in->SetScreenSize(s.x, s.y);
                lastInputScreen_ = s;
            }
        }
        // With a renderer present its size wins, and sizes reported by the input side are not
        // looked at.
        return;
    }
    const input::Input& in = input::InputSystem::Of(engine_);
    // Compared with the last size exchanged with the input system, not with screenSize_, so only a
    // change reported from there counts.
    if (in.screenSize() != lastInputScreen_ && input::InputSystem::Find(engine_)) {
        lastInputScreen_ = in.screenSize();
        // A size with an empty side is remembered but not adopted, so the UI keeps its last usable
        // one.
        if (lastInputScreen_.x > 0 && lastInputScreen_.y > 0) screenSize_ = lastInputScreen_;
    }
}

void UiSystem::OnInput() {
    FollowScreen();
    const input::Input& in = input::InputSystem::Of(engine_);
    Layout();  // the hit list is made when a pointer first looks (a frame with no pointer needs none)
    // Lets the pointers of this frame share one hit list. A handler that triggers Layout clears
    // itemsValid_, and the next pointer then rebuilds it.
    processing_ = true;

    // Whether a text field was being typed in before this frame's keys reach it.
    const auto* typing = selected_ ? selected_->GetComponent<InputField>() : nullptr;
    const bool editing = typing && typing->isFocused();
    if (in.GetMouseButtonDown(0) || !in.touches().empty()) focusVisible_ = false;  // the pointer took over

    std::vector<int> seen;
    bool anyReal = false;
    for (const auto& t : in.touches()) {
        // Touches made from the mouse are skipped, because the mouse is handled as a pointer of
        // its own below.
        if (t.fromMouse) continue;
        anyReal = true;
        const bool ended = t.phase == input::TouchPhase::Ended || t.phase == input::TouchPhase::Canceled;
        ProcessPointer(t.fingerId, t.position, t.began, ended, !ended, false);
        seen.push_back(t.fingerId);
    }
    // A real finger displaces the mouse for the frame; the mouse then counts as unseen and the
    // loop below ends any press it had.
    if (!anyReal && in.mousePresent()) {
        ProcessPointer(PointerEventData::kMouseId, in.mousePosition(), in.GetMouseButtonDown(0),
                       in.GetMouseButtonUp(0), in.GetMouseButton(0), true);
        seen.push_back(PointerEventData::kMouseId);
    }
    // Fingers that vanished without a release (focus lost, scene change): end their presses.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (std::find(seen.begin(), seen.end(), it->first) != seen.end()) {
            ++it;
            continue;
        }
        // With no object under it, the release sends pointer-up and end-drag but neither a click
        // nor a drop.
        if (it->second.pressed) ReleasePointer(it->second, nullptr);
        if (it->first != PointerEventData::kMouseId) {
            HandleEnterExit(it->second, nullptr);
            it = pointers_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }

    // From here on handlers may change the tree, so every Raycast lays out and collects anew.
    processing_ = false;
    if (GameObject* sel = selected_.get()) {
        if (!sel->activeInHierarchy()) {
            SetSelected(nullptr);
        } else {
            BaseEventData e;
            Execute<IUpdateSelectedHandler>(sel, [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(e); });
        }
    }
    // Uses the editing state taken before the pointers and the selected object's update ran, so a
    // field that gives up focus in this frame still counts as being typed in.
    Navigate(in, editing);
}

void UiSystem::OnRender() {
    if (!drawEnabled) return;
    FollowScreen();
    overlayStale_ = true;
    auto* world = engine_.GetSubsystem<render::RenderWorld>();
    if (!world) return;
    // The renderer draws the world's overlay after the 3D view.
    world->SetOverlaySource([this, alive = std::weak_ptr<char>(alive_)](render::Overlay2D& out) {
        // The world may keep this callback longer than the UI system lives. The weak pointer
        // expires with alive_, so a dead system is not touched and the output is left alone.
        if (!alive.expired()) out = *overlay();
    });
    world->MarkOverlayStale();
    if (world->renderer && world->renderer->hasGpu()) world->overlay();
}

void UiSystem::OnSceneUnloading() {
    // State is dropped without exit, up or deselect events. A finger still held down comes back as
    // a new pointer with no press, so it does nothing until it goes down again. parts_ must go
    // too, as it holds raw component pointers.
    pointers_.clear();
    parts_.clear();
    selected_.reset();
    focus_.reset();
    focusVisible_ = false;
    items_.clear();
    itemsValid_ = false;
}

}  // namespace engine::ui
