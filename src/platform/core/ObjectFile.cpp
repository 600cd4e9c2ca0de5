/*
 * Turns JSON documents into object trees and object trees back into JSON. Building takes two
 * passes: BuildTree creates objects and components recursively, records ids in an ObjectMap and
 * queues the components, then ApplyPending fills in their fields. The fields must wait for the
 * whole tree, because a reference may name an object that comes later in the document. SaveObject
 * walks a finished tree the other way.
 */
#include "platform/core/ObjectFile.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

// A component whose fields are still to be filled. doc points into the caller's JSON, which must
// stay alive and unchanged until ApplyPending has run.
struct PendingComponent {
    Component* component;
    const TypeInfo* type;
    const Json* doc;
    GameObject* owner;
};

// A missing key returns false silently, a malformed one is logged; in both cases out keeps its old
// value, so the caller sets nothing.
bool ReadVec3(const Json& doc, const char* key, Vector3& out, const std::string& where) {
    if (!doc.contains(key)) return false;
    const Json& v = doc[key];
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
        Log::Error(where + ": '" + key + "' must be three numbers");
        return false;
    }
    out = Vector3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    return true;
}

// Returns null, with no object made and the children skipped, if doc is not an object or its
// template cannot be loaded. Other errors are logged and building goes on. Each level adds its
// name to the location in messages, as in "where 'Car' 'Body'".
GameObject* BuildTree(Engine& engine, const Json& doc, Transform* parent, ObjectMap& map,
                      std::vector<PendingComponent>& pending, const std::string& where) {
    if (!doc.is_object()) {
        Log::Error(where + ": an object must be a JSON object");
        return nullptr;
    }
    const std::string name = doc.value("name", std::string("GameObject"));
    const std::string here = where + " '" + name + "'";
    GameObject* go = nullptr;

    if (doc.contains("template")) {
        const Json& t = doc["template"];
        GameObject* original = t.is_string() ? engine.resources().Load(t.get<std::string>()) : nullptr;
        if (!original) {
            Log::Error(here + ": no template " + t.dump());
            return nullptr;
        }
        go = engine.CloneToPool(*original);
        // Without a name of its own the copy takes the template's name, not the "GameObject"
        // default used above.
        go->SetName(doc.value("name", original->name()));
        if (parent) go->transform().SetParent(parent, false);
    } else {
        // A root is made as a template object, so only children are created under a parent.
        go = parent ? engine.CreateGameObject(name, parent) : engine.CreateTemplateObject(name);
    }

    if (doc.contains("tag")) {
        if (doc["tag"].is_string()) go->SetTag(doc["tag"].get<std::string>());
        else Log::Error(here + ": 'tag' must be a string");
    }
    if (doc.contains("layer")) {
        if (doc["layer"].is_number_integer()) go->SetLayer(doc["layer"].get<int>());
        else Log::Error(here + ": 'layer' must be an integer");
    }
    if (doc.contains("active")) {
        if (doc["active"].is_boolean()) go->SetActive(doc["active"].get<bool>());
        else Log::Error(here + ": 'active' must be true or false");
    }
    Vector3 v;
    // These are local values, so they are set after the object has its parent. On a template copy,
    // a key left out keeps what the copy has.
    if (ReadVec3(doc, "position", v, here)) go->transform().SetLocalPosition(v);
    if (ReadVec3(doc, "rotation", v, here)) go->transform().SetLocalEulerAngles(v);
    if (ReadVec3(doc, "scale", v, here)) go->transform().SetLocalScale(v);
    if (doc.contains("id")) {
        if (doc["id"].is_string()) map.AddId(doc["id"].get<std::string>(), go);
        else Log::Error(here + ": 'id' must be a string");
    }

    if (doc.contains("components")) {
        const Json& comps = doc["components"];
        if (!comps.is_array()) {
            Log::Error(here + ": 'components' must be an array");
        } else {
            for (const Json& cdoc : comps) {
                if (!cdoc.is_object() || !cdoc.contains("type") || !cdoc["type"].is_string()) {
                    Log::Error(here + ": a component needs a \"type\"");
                    continue;
                }
                const std::string typeName = cdoc["type"].get<std::string>();
                const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
                if (!type || !type->create) {
                    Log::Error(here + ": unknown component type " + typeName);
                    continue;
                }
                // A template copy may already carry the component: then the document overrides it.
                Component* c = nullptr;
                // Without a template, two entries of one type add two components. In a template
                // copy they can both land on the one it already has; if it has several of that
                // type, the last is taken.
                if (doc.contains("template"))
                    for (auto& existing : go->components())
                        if (existing->type() == type) c = existing.get();
                if (!c) c = go->AddComponent(*type);
                if (cdoc.contains("enabled") && cdoc["enabled"].is_boolean()) c->SetEnabled(cdoc["enabled"].get<bool>());
                // Only the address of the entry is queued; its fields are read in ApplyPending,
                // once all ids are known.
                pending.push_back({c, type, &cdoc, go});
            }
        }
    }
    if (doc.contains("children")) {
        const Json& children = doc["children"];
        if (!children.is_array()) Log::Error(here + ": 'children' must be an array");
        else
            for (const Json& child : children) BuildTree(engine, child, &go->transform(), map, pending, here);
    }
    return go;
}

// Runs in queue order, so a parent's components are filled before those of its children.
// map.context names the owner of the component being filled and is cleared at the end, so no owner
// lingers in the map.
void ApplyPending(std::vector<PendingComponent>& pending, ObjectMap& map, const std::string& where) {
    for (auto& p : pending) {
        map.context = p.owner;
        ApplyFields(*p.component, *p.type, *p.doc, map, where + " '" + p.owner->name() + "'");
    }
    map.context = nullptr;
}

}  // namespace

std::vector<GameObject*> BuildObjects(Engine& engine, const Json& objects, const std::string& where) {
    std::vector<GameObject*> roots;
    if (!objects.is_array()) {
        Log::Error(where + ": 'objects' must be an array");
        return roots;
    }
    // One map serves all the roots, so a component in the first tree can refer to an id in the
    // last. That is why ApplyPending runs after the loop and not per root.
    ObjectMap map;
    std::vector<PendingComponent> pending;
    // Failed entries are dropped: three documents with a bad second one give two roots, so
    // positions in the result need not match the array.
    for (const Json& doc : objects)
        if (GameObject* go = BuildTree(engine, doc, nullptr, map, pending, where)) roots.push_back(go);
    ApplyPending(pending, map, where);
    return roots;
}

// Ids are looked up within this one document, as the map is its own. If the root fails, nothing
// was queued, ApplyPending has no work and null is returned.
GameObject* BuildObject(Engine& engine, const Json& doc, const std::string& where) {
    ObjectMap map;
    std::vector<PendingComponent> pending;
    GameObject* go = BuildTree(engine, doc, nullptr, map, pending, where);
    ApplyPending(pending, map, where);
    return go;
}

// Writes the current state in full: neither "id" nor "template" is written, so a template copy is
// saved as an ordinary tree. Components without type information are left out.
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
