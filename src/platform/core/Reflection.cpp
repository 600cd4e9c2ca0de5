/*
 * Moves component settings between JSON and live objects, using the field lists kept in one
 * process-wide type registry. ApplyFields walks a JSON object, finds each key with FindField,
 * checks its range, then hands the value to the field's own reader together with the ObjectMap.
 * Reference fields use that map to turn text into objects, so ids and the context must be set
 * before the fields that rely on them are applied. A bad setting is logged and skipped while the
 * others still apply. FieldsToJson goes the other way through AllFields.
 */
#include "platform/core/Reflection.h"

#include "platform/core/ContentReader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {

GameObject* ObjectMap::MapObject(const GameObject* from) const {
    auto it = objects_.find(from);
    // An object with no entry maps to itself, so a reference that leaves the copied tree still
    // points at the shared original. The cast is needed because the keys are const while reference
    // fields store a mutable pointer.
    return it == objects_.end() ? const_cast<GameObject*>(from) : it->second;
}

Component* ObjectMap::MapComponent(const Component* from) const {
    auto it = components_.find(from);
    return it == components_.end() ? const_cast<Component*>(from) : it->second;
}

GameObject* ObjectMap::FindId(const std::string& id) const {
    auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : it->second;
}

GameObject* ResolveObjectReference(const std::string& text, const ObjectMap& map) {
    if (text.empty()) return nullptr;
    if (text == ".") return map.context;
    // Searching backwards from position 0 tests only the prefix. "./Wheel" becomes Find("Wheel")
    // on the context's transform.
    if (text.rfind("./", 0) == 0) {
        if (!map.context) return nullptr;
        Transform* t = map.context->transform().Find(text.substr(2));
        return t ? &t->gameObject() : nullptr;
    }
    // Only the first slash splits: "car/Left/Rim" gives the id "car" and the path "Left/Rim".
    // Without a slash, substr takes the whole text as the id, and the object found is returned as
    // it is.
    const size_t slash = text.find('/');
    GameObject* base = map.FindId(text.substr(0, slash));
    if (!base || slash == std::string::npos) return base;
    Transform* t = base->transform().Find(text.substr(slash + 1));
    return t ? &t->gameObject() : nullptr;
}

std::string ObjectPath(const GameObject* go) {
    std::string path = go->name();
    // Climbs to the root, putting each parent's name in front: Rim under Left under Car gives
    // "Car/Left/Rim".
    for (const Transform* t = go->transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return path;
}

const FieldInfo* TypeInfo::FindField(const std::string& fieldName) const {
    // The most derived type is searched first, so its field hides a base field of the same name.
    // The result points into the type's field vector, so adding fields later can invalidate it.
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& f : t->fields)
            if (f.name == fieldName) return &f;
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const FieldInfo*> out;
    // If base and derived types share a field name, both are listed. FieldsToJson then keeps the
    // derived value, because it is written last.
    if (base) out = base->AllFields();
    for (const auto& f : fields) out.push_back(&f);
    return out;
}

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    // The map is ordered, so the list comes out sorted by name.
    for (auto& [n, t] : byName_) out.push_back(t.get());
    return out;
}

TypeInfo& TypeRegistry::Add(const std::string& name, std::type_index type) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    // Taken before the move below empties info. Both maps then refer to one TypeInfo, which
    // byName_ owns.
    TypeInfo* raw = info.get();
    if (byName_.count(name)) Log::Warning("Component type name registered twice: " + name);
    byName_[name] = std::move(info);
    byType_[type] = raw;
    return *raw;
}

namespace {

// Every number in `j` (itself, or in a flat array) lies in [lo, hi].
bool WithinRange(const Json& j, double lo, double hi) {
    if (j.is_number()) {
        const double d = j.get<double>();
        return d >= lo && d <= hi;
    }
    if (j.is_array()) {
        // Elements that are not numbers are passed over for the field's reader to judge. With a
        // range of 0 to 10, [1, 12] fails here but [1, "a"] passes.
        for (const Json& e : j)
            if (e.is_number() && !(e.get<double>() >= lo && e.get<double>() <= hi)) return false;
        return true;
    }
    return true;  // not a number: the field's own reader says what it expected
}

}  // namespace

void ApplyFields(Component& c, const TypeInfo& type, const Json& fields, const ObjectMap& map,
                 const std::string& where, bool nested) {
    ApplyFields(c, type, fields, map, [&where] { return where; }, nested);
}

void ApplyFields(Component& c, const TypeInfo& type, const Json& fields, const ObjectMap& map,
                 const std::function<std::string()>& where, bool nested) {
    if (!fields.is_object()) return;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const std::string& key = it.key();
        if (!nested && (key == "type" || key == "enabled")) continue;
        // A type with its own setting called "fields" keeps this key for itself, so the nested
        // form is not available to it.
        if (key == "fields" && !type.FindField("fields")) {
            // Settings whose names clash with the document's own keys ("type") go in "fields".
            ApplyFields(c, type, it.value(), map, where, true);
            continue;
        }
        const FieldInfo* f = type.FindField(key);
        if (!f) {
            Log::Warning(where() + ": " + type.name + " has no setting '" + key + "'");
            continue;
        }
        // Checked before the reader runs, so a refused number never reaches the component.
        if (f->ranged && !WithinRange(it.value(), f->lo, f->hi)) {
            Log::Error(where() + ": bad value for " + type.name + "." + key + ": expected " +
                       (it.value().is_array() ? "numbers" : "a number") + " from " + DescribeJson(Json(f->lo)) +
                       " to " + DescribeJson(Json(f->hi)) + ", found " + DescribeJson(it.value()));
            continue;
        }
        bool ok = false;
        try {
            ok = f->fromJson(c, it.value(), map);
        } catch (const std::exception&) {
            ok = false;  // a kind's reader that throws still only costs this one setting
        }
        // The setting keeps its value; the message says what the file should have held.
        if (!ok)
            Log::Error(where() + ": bad value for " + type.name + "." + key + ": expected " + f->expected + ", found " +
                       DescribeJson(it.value()));
    }
}

Json FieldsToJson(const Component& c, const TypeInfo& type) {
    Json out = Json::object();
    out["type"] = type.name;
    out["enabled"] = c.enabled();
    for (const FieldInfo* f : type.AllFields()) out[f->name] = f->toJson(c);
    return out;
}

}  // namespace engine
