/*
 * Declares a component that funnels every pointer callback into Fire, which picks the listeners by
 * event type. Code listeners live in an array of events indexed by the enum, while scene bindings
 * live in the public `triggers` list and are matched by eventID at each event. The FieldTraits
 * specialization at the end lets reflection save, load and copy those bindings.
 */
#pragma once
// Receives every pointer event of its object and hands it to listeners per event type: code adds
// listeners with AddListener (an RAII subscription), scenes bind messages through "triggers":
//
//     "triggers": [{"eventID": "PointerDown", "callback": [{"target": "main", "method": "OnGas"}]}]
//
// Like any handler it captures the events it receives, so objects above it do not get them.

#include <array>
#include <functional>
#include <string>

#include "platform/core/Event.h"
#include "platform/ui/PersistentCall.h"
#include "platform/ui/PointerEventData.h"

namespace engine::ui {

// Scenes may store these values as numbers, so existing ones must keep their value. The jump to 12
// leaves 8 to 11 without a type, and Count comes out as 15. A new type also needs a row in the
// name table, or scenes cannot name it.
enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    Drag,
    Drop,
    Scroll,
    InitializePotentialDrag = 12,
    BeginDrag,
    EndDrag,
    Count
};
// Gives "?" for a value without a row in the name table.
const char* EventTriggerTypeName(EventTriggerType t);
bool ParseEventTriggerType(const std::string& name, EventTriggerType& out);

class EventTrigger : public Behaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler {
  public:
    // One scene binding. Several entries may share an eventID; each of them then runs.
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        PersistentCalls callback;
    };
    std::vector<Entry> triggers;

    static void Reflect(TypeBuilder<EventTrigger>& t) { t.Field("triggers", &EventTrigger::triggers); }

    // The handler stays attached only as long as the returned subscription is kept, hence
    // nodiscard.
    [[nodiscard]] Subscription AddListener(EventTriggerType type,
                                           std::function<void(PointerEventData&)> handler);
    size_t ListenerCount(EventTriggerType type) const;

    void OnPointerEnter(PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Fire(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
    void OnInitializePotentialDrag(PointerEventData& e) override {
        Fire(EventTriggerType::InitializePotentialDrag, e);
    }
    void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }
    void OnDrop(PointerEventData& e) override { Fire(EventTriggerType::Drop, e); }
    void OnScroll(PointerEventData& e) override { Fire(EventTriggerType::Scroll, e); }

  private:
    // Handlers may edit `triggers` or destroy the component while this runs.
    void Fire(EventTriggerType type, PointerEventData& e);
    // One slot for each value below Count, so a type indexes directly; slots 8 to 11 are never
    // reached by a named type.
    std::array<Event<PointerEventData&>, static_cast<size_t>(EventTriggerType::Count)> events_;
};

}  // namespace engine::ui

namespace engine {

template <>
struct FieldTraits<ui::EventTrigger::Entry> {
    // Writes the name even if the scene gave a number, so 2 is saved as "PointerDown".
    static Json ToJson(const ui::EventTrigger::Entry& e) {
        return Json{{"eventID", ui::EventTriggerTypeName(e.eventID)},
                    {"callback", FieldTraits<ui::PersistentCalls>::ToJson(e.callback)}};
    }
    static bool FromJson(const Json& j, ui::EventTrigger::Entry& e, const ObjectMap& map) {
        if (!j.is_object() || !j.contains("eventID")) return false;
        // Parsing fills a local entry, so `e` keeps its old content when any part is rejected.
        ui::EventTrigger::Entry out;
        const Json& id = j["eventID"];
        if (id.is_string()) {
            if (!ui::ParseEventTriggerType(id.get<std::string>(), out.eventID)) return false;
        } else if (id.is_number_integer()) {
            const int v = id.get<int>();
            // Going through text applies the same table check to numbers: 12 is accepted, 9 is
            // refused.
            if (!ui::ParseEventTriggerType(std::to_string(v), out.eventID)) return false;
        } else {
            return false;
        }
        // The callback is optional, and an entry without one loads with no calls. One that is
        // present but malformed rejects the whole entry.
        if (j.contains("callback") &&
            !FieldTraits<ui::PersistentCalls>::FromJson(j["callback"], out.callback, map))
            return false;
        e = std::move(out);
        return true;
    }
    // Only the calls need the object map; the type is a plain value.
    static void Copy(const ui::EventTrigger::Entry& src, ui::EventTrigger::Entry& dst, const ObjectMap& map) {
        dst.eventID = src.eventID;
        FieldTraits<ui::PersistentCalls>::Copy(src.callback, dst.callback, map);
    }
};

}  // namespace engine
