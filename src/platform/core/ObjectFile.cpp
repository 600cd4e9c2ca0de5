/*
 * Turns JSON documents into object trees and object trees back into JSON. Building takes two
 * passes over one TreeBuilder: Build recurses through the document, creating objects, registering
 * ids and attaching components, while the field values of the components wait in a pending list.
 * ApplyPending fills them in afterwards, when the objects and ids of the whole document exist, so
 * a reference can name an object that appears later. A builder lives for one call, so ids are not
 * shared between calls. SaveObject walks a tree on its own and uses none of this state.
 */
#include "platform/core/ObjectFile.h"

#include "platform/core/ContentReader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

// Deeper trees than any scene needs are refused before building (the builder recurses).
constexpr int kMaxObjectDepth = 48;
// Positions, angles and scales a file may give (metres, degrees, factors).
constexpr float kMaxCoordinate = 1e6f;

// A component that exists but whose fields are not filled in yet. The owner is kept for resolving
// its references and for naming the object in errors.
struct PendingComponent {
    Component* component;
    const TypeInfo* type;
    ContentReader doc;
    GameObject* owner;
};

struct TreeBuilder {
    Engine& engine;
    ObjectMap map;
    std::vector<PendingComponent> pending;

    GameObject* Build(const ContentReader& doc, Transform* parent, int depth);
    void Components(const ContentReader& comps, GameObject* go, bool fromTemplate);
    void ApplyPending();
};

// Returns none when this object is refused; its components and children are then not visited, and
// the calling loop goes on with the next sibling. A root has depth 0, so depth 48 is still built
// and 49 is refused.
GameObject* TreeBuilder::Build(const ContentReader& doc, Transform* parent, int depth) {
    if (!doc.ExpectObject()) return nullptr;
    if (depth > kMaxObjectDepth) {
        doc.Error("objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels; skipped");
        return nullptr;
    }
    // A value of the wrong kind is logged and left at its default; the object still loads.
    std::string name = "GameObject";
    // Remembered apart from the name itself, because a template copy without a readable name takes
    // the template's name and not the default "GameObject".
    const bool named = doc.Has("name") && doc.Read("name", name);
    GameObject* go = nullptr;

    if (doc.Has("template")) {
        std::string path;
        GameObject* original = doc.Read("template", path) ? engine.resources().Load(path) : nullptr;
        if (!original) {
            doc["template"].Error("no template " + DescribeJson(doc["template"].json()) + "; object skipped");
            return nullptr;
        }
        go = engine.CloneToPool(*original);
        go->SetName(named ? name : original->name());
        // The parent is set before the local position, rotation and scale below, so those apply
        // relative to it.
        if (parent) go->transform().SetParent(parent, false);
    } else {
        go = parent ? engine.CreateGameObject(name, parent) : engine.CreateTemplateObject(name);
    }

    // Each setting is applied only when it is present and readable; otherwise the new object or
    // template copy keeps the value it already has.
    std::string tag;
    if (doc.Has("tag") && doc.Read("tag", tag)) go->SetTag(tag);
    int layer = 0;
    if (doc.Has("layer") && doc.Read("layer", layer, 0, 31)) go->SetLayer(layer);
    bool active = true;
    if (doc.Has("active") && doc.Read("active", active)) go->SetActive(active);
    Vector3 v;
    if (doc.Has("position") && doc.Read("position", v, kMaxCoordinate)) go->transform().SetLocalPosition(v);
    if (doc.Has("rotation") && doc.Read("rotation", v, kMaxCoordinate)) go->transform().SetLocalEulerAngles(v);
    if (doc.Has("scale") && doc.Read("scale", v, kMaxCoordinate)) go->transform().SetLocalScale(v);
    std::string id;
    if (doc.Has("id") && doc.Read("id", id)) map.AddId(id, go);

    if (doc.Has("components") && doc["components"].ExpectArray()) Components(doc["components"], go, doc.Has("template"));
    if (doc.Has("children") && doc["children"].ExpectArray()) {
        const ContentReader children = doc["children"];
        for (size_t i = 0; i < children.json().size(); ++i) Build(children[i], &go->transform(), depth + 1);
    }
    return go;
}

// Finds or creates the component for each entry and queues its fields. A bad entry is skipped
// alone; the ones after it are still handled.
void TreeBuilder::Components(const ContentReader& comps, GameObject* go, bool fromTemplate) {
    for (size_t i = 0; i < comps.json().size(); ++i) {
        const ContentReader cdoc = comps[i];
        std::string typeName;
        if (!cdoc.ExpectObject()) continue;
        if (!cdoc.Has("type")) {
            cdoc.Error("a component needs a \"type\"; skipped");
            continue;
        }
        if (!cdoc["type"].Get(typeName)) continue;
        const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
        // A type can be known but have no create function; it gets the same error as an unknown
        // name.
        if (!type || !type->create) {
            cdoc["type"].Error("unknown component type " + typeName + "; skipped");
            continue;
        }
        // A template copy may already carry the component: then the document overrides it.
        Component* c = nullptr;
        // The loop runs on after a match, so the last component of that type is the one
        // overridden. Without a template the search is skipped, and two entries of one type lead
        // to two AddComponent calls.
        if (fromTemplate)
            for (auto& existing : go->components())
                if (existing->type() == type) c = existing.get();
        if (!c) c = go->AddComponent(*type);
        if (!c) continue;
        bool enabled = true;
        // Takes effect in the first pass, ahead of the component's fields.
        if (cdoc.Has("enabled") && cdoc.Read("enabled", enabled)) c->SetEnabled(enabled);
        pending.push_back({c, type, cdoc, go});
    }
}

void TreeBuilder::ApplyPending() {
    for (auto& p : pending) {
        // A reference such as "./Body" starts from the object that owns the component, so the map
        // needs the owner before ApplyFields runs.
        map.context = p.owner;
        // The callback builds the location text only when it is called. It holds the list entry by
        // reference, which works because nothing is added to the pending list during this loop.
        const PendingComponent& here = p;
        ApplyFields(*p.component, *p.type, p.doc.json(), map,
                    std::function<std::string()>([&here] { return here.doc.Where() + " (" + here.owner->name() + ")"; }));
    }
    map.context = nullptr;
}

}  // namespace

// The roots share one builder, so a component under one root can refer to an id under another.
// Refused roots are left out: the result can be shorter than the array, and its indexes need not
// match.
std::vector<GameObject*> BuildObjects(Engine& engine, const ContentReader& objects) {
    std::vector<GameObject*> roots;
    if (!objects.ExpectArray()) return roots;
    TreeBuilder builder{engine, {}, {}};
    for (size_t i = 0; i < objects.json().size(); ++i)
        if (GameObject* go = builder.Build(objects[i], nullptr, 0)) roots.push_back(go);
    builder.ApplyPending();
    return roots;
}

GameObject* BuildObject(Engine& engine, const ContentReader& doc) {
    TreeBuilder builder{engine, {}, {}};
    // If the root is refused, nothing has been queued, so ApplyPending has no work and the result
    // is none.
    GameObject* go = builder.Build(doc, nullptr, 0);
    builder.ApplyPending();
    return go;
}

std::vector<GameObject*> BuildObjects(Engine& engine, const Json& objects, const std::string& where) {
    const ContentReader root(objects, where);
    return BuildObjects(engine, root);
}

GameObject* BuildObject(Engine& engine, const Json& doc, const std::string& where) {
    return BuildObject(engine, ContentReader(doc, where));
}

// Recurses over the children and writes each object in full. Neither an id nor a template path is
// written, so a document saved from a template copy describes the whole tree itself.
Json SaveObject(const GameObject& go) {
    Json out = Json::object();
    out["name"] = go.name();
    out["tag"] = go.tag();
    out["layer"] = go.layer();
    out["active"] = go.activeSelf();
    const Vector3 p = go.transform().localPosition();
    const Vector3 r = go.transform().localEulerAngles();
    const Vector3 s = go.transform().localScale();
    out["position"] = {p.x, p.y, p.z};
    out["rotation"] = {r.x, r.y, r.z};
    out["scale"] = {s.x, s.y, s.z};
    Json comps = Json::array();
    for (auto& c : go.components())
        if (const TypeInfo* t = c->type()) comps.push_back(FieldsToJson(*c, *t));
    out["components"] = comps;
    Json children = Json::array();
    for (Transform* child : go.transform().children()) children.push_back(SaveObject(child->gameObject()));
    out["children"] = children;
    return out;
}

}  // namespace engine
