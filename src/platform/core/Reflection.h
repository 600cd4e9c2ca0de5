#pragma once
// Reflected settings: each component lists the fields a scene or template sets, once, by name.
// That one list serves loading from JSON, copying templates, and the inspector.
//
//   void LevelLoader::Reflect(engine::TypeBuilder<LevelLoader>& t) {
//       t.Field("readLevelFromPrefs", &LevelLoader::readLevelFromPrefs).Field("levelName", &LevelLoader::levelName);
//   }
//   engine::RegisterType<LevelLoader>("LevelLoader");   // in the folder's Register function
//
// Field kinds are extended by specialising engine::FieldTraits<T> (ToJson, FromJson, Copy).

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {

using Json = nlohmann::json;

// Maps originals to copies while a template is copied, and ids to objects while a file is loaded.
class ObjectMap {
public:
    void Add(const GameObject* from, GameObject* to) { objects_[from] = to; }
    GameObject* MapObject(const GameObject* from) const;  // identity when not inside the copied tree
    Component* MapComponent(const Component* from) const;
    void AddComponent(const Component* from, Component* to) { components_[from] = to; }

    // File loading: objects by their "id".
    void AddId(const std::string& id, GameObject* go) { ids_[id] = go; }
    GameObject* FindId(const std::string& id) const;
    bool copying() const { return copying_; }
    void SetCopying(bool c) { copying_ = c; }
    // The object whose fields are being read: relative paths ("./Wheel") start here.
    GameObject* context = nullptr;

private:
    std::unordered_map<const GameObject*, GameObject*> objects_;
    std::unordered_map<const Component*, Component*> components_;
    std::unordered_map<std::string, GameObject*> ids_;
    bool copying_ = false;
};

// Resolves a reference written in a file: "id", "id/child/path", or "./child/path" from the context.
GameObject* ResolveObjectReference(const std::string& text, const ObjectMap& map);
// Writes the path of an object from the root of its tree (for saving and the inspector).
std::string ObjectPath(const GameObject* go);

template <class T, class Enable = void>
struct FieldTraits;

// A JSON number as a float: false when it is not a number or does not fit (no conversion of a value
// outside the type's range, which would be undefined).
inline bool JsonToFloat(const Json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (!(d >= -static_cast<double>(std::numeric_limits<float>::max()) &&
          d <= static_cast<double>(std::numeric_limits<float>::max())))
        return false;
    out = static_cast<float>(d);
    return true;
}

// A JSON number as an integer type: whole and within the type's range.
template <class T>
bool JsonToInteger(const Json& j, T& out) {
    static_assert(std::is_integral_v<T>);
    using L = std::numeric_limits<T>;
    if (j.is_number_unsigned()) {
        const auto u = j.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(L::max())) return false;
        out = static_cast<T>(u);
        return true;
    }
    if (j.is_number_integer()) {
        const auto i = j.get<long long>();
        if constexpr (std::is_unsigned_v<T>) {
            if (i < 0 || static_cast<unsigned long long>(i) > static_cast<unsigned long long>(L::max())) return false;
        } else {
            if (i < static_cast<long long>(L::min()) || i > static_cast<long long>(L::max())) return false;
        }
        out = static_cast<T>(i);
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // 2^63 and the like are not representable in long long: compare in double first.
        if (!(d >= static_cast<double>(L::min()) && d <= static_cast<double>(L::max())) || std::floor(d) != d)
            return false;
        if (d >= 9.2e18 || d <= -9.2e18) return false;
        out = static_cast<T>(static_cast<long long>(d));
        return true;
    }
    return false;
}

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T>>> {
    static Json ToJson(const T& v) { return v; }
    static bool FromJson(const Json& j, T& v, const ObjectMap&) {
        if constexpr (std::is_same_v<T, bool>) {
            if (j.is_boolean()) { v = j.get<bool>(); return true; }
            if (j.is_number_integer()) { v = j.get<long long>() != 0; return true; }
            return false;
        } else {
            if (j.is_boolean()) { v = static_cast<T>(j.get<bool>() ? 1 : 0); return true; }
            if constexpr (std::is_integral_v<T>) {
                return JsonToInteger(j, v);
            } else {
                float f = 0;
                if (!JsonToFloat(j, f)) return false;
                v = static_cast<T>(std::is_same_v<T, float> ? f : j.get<double>());
                return true;
            }
        }
    }
    static void Copy(const T& src, T& dst, const ObjectMap&) { dst = src; }
    static std::string Expected() {
        if constexpr (std::is_same_v<T, bool>) return "true or false";
        else if constexpr (std::is_integral_v<T>)
            return "a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                   std::to_string(std::numeric_limits<T>::max());
        else return "a number";
    }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static Json ToJson(const T& v) { return static_cast<long long>(v); }
    static bool FromJson(const Json& j, T& v, const ObjectMap&) {
        std::underlying_type_t<T> n{};
        if (!j.is_number_integer() || !JsonToInteger(j, n)) return false;
        v = static_cast<T>(n);
        return true;
    }
    static void Copy(const T& src, T& dst, const ObjectMap&) { dst = src; }
    static std::string Expected() { return "a whole number naming one of the setting's values"; }
};

template <>
struct FieldTraits<std::string> {
    static Json ToJson(const std::string& v) { return v; }
    static bool FromJson(const Json& j, std::string& v, const ObjectMap&) {
        if (!j.is_string()) return false;
        v = j.get<std::string>();
        return true;
    }
    static void Copy(const std::string& src, std::string& dst, const ObjectMap&) { dst = src; }
    static std::string Expected() { return "a string"; }
};

// Vectors and colours as JSON arrays; quaternions as Euler degrees [x, y, z] or [x, y, z, w].
template <glm::length_t N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static Json ToJson(const V& v) {
        Json a = Json::array();
        for (glm::length_t i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
    static bool FromJson(const Json& j, V& v, const ObjectMap&) {
        if (!j.is_array() || j.size() < static_cast<size_t>(N) - (N == 4 ? 1 : 0)) return false;
        for (glm::length_t i = 0; i < N; ++i) {
            if (static_cast<size_t>(i) < j.size()) {
                if (!JsonToFloat(j[i], v[i])) return false;
            } else {
                v[i] = 1.f;  // colours given as [r, g, b] are opaque
            }
        }
        return true;
    }
    static void Copy(const V& src, V& dst, const ObjectMap&) { dst = src; }
    static std::string Expected() { return "an array of " + std::to_string(N) + " numbers"; }
};

template <>
struct FieldTraits<Quaternion> {
    static Json ToJson(const Quaternion& q) { return Json::array({q.x, q.y, q.z, q.w}); }
    static bool FromJson(const Json& j, Quaternion& q, const ObjectMap&) {
        if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
        float f[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < j.size(); ++i)
            if (!JsonToFloat(j[i], f[i])) return false;
        q = j.size() == 3 ? Euler(f[0], f[1], f[2]) : QuaternionXYZW(f[0], f[1], f[2], f[3]);
        return true;
    }
    static void Copy(const Quaternion& src, Quaternion& dst, const ObjectMap&) { dst = src; }
    static std::string Expected() { return "Euler degrees [x, y, z] or a quaternion [x, y, z, w]"; }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static Json ToJson(const std::vector<T>& v) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(FieldTraits<T>::ToJson(e));
        return a;
    }
    static bool FromJson(const Json& j, std::vector<T>& v, const ObjectMap& map) {
        if (!j.is_array()) return false;
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            if (!FieldTraits<T>::FromJson(j[i], out[i], map)) return false;
        v = std::move(out);
        return true;
    }
    static void Copy(const std::vector<T>& src, std::vector<T>& dst, const ObjectMap& map) {
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) FieldTraits<T>::Copy(src[i], dst[i], map);
    }
    static std::string Expected() { return "an array"; }
};

// References to objects, transforms and components: written as an object reference (see
// ResolveObjectReference); a component reference takes the first component of its type there.
template <class T>
struct FieldTraits<Ref<T>> {
    static Json ToJson(const Ref<T>& r) {
        if (!r) return nullptr;
        return ObjectPath(OwnerOf(r.get()));
    }
    static bool FromJson(const Json& j, Ref<T>& r, const ObjectMap& map) {
        if (j.is_null()) { r.reset(); return true; }
        if (!j.is_string()) return false;
        GameObject* go = ResolveObjectReference(j.get<std::string>(), map);
        if (!go) return false;
        if constexpr (std::is_same_v<T, GameObject>) r = go;
        else if constexpr (std::is_same_v<T, Transform>) r = &go->transform();
        else {
            T* c = go->GetComponent<T>();
            if (!c) return false;
            r = c;
        }
        return true;
    }
    static void Copy(const Ref<T>& src, Ref<T>& dst, const ObjectMap& map) {
        T* p = src.get();
        if (!p) { dst.reset(); return; }
        if constexpr (std::is_same_v<T, GameObject>) dst = map.MapObject(p);
        else if constexpr (std::is_same_v<T, Transform>) dst = &map.MapObject(&p->gameObject())->transform();
        else {
            Component* mapped = map.MapComponent(p);
            dst = static_cast<T*>(mapped);
        }
    }

    static std::string Expected() { return "a reference to an object (\"id\", \"id/Child\" or \"./Child\")"; }

private:
    static const GameObject* OwnerOf(const T* p) {
        if constexpr (std::is_same_v<T, GameObject>) return p;
        else return &p->gameObject();
    }
};

// What a setting's value must look like, for messages; kinds may say it with a static Expected().
template <class F>
std::string FieldExpectation() {
    if constexpr (requires { FieldTraits<F>::Expected(); }) return FieldTraits<F>::Expected();
    else return "a value of the setting's kind";
}

struct FieldInfo {
    std::string name;
    std::string expected;
    // Numbers a file may give (each number, for a vector or an array); none: the type's own range.
    bool ranged = false;
    double lo = 0, hi = 0;
    std::function<Json(const Component&)> toJson;
    std::function<bool(Component&, const Json&, const ObjectMap&)> fromJson;
    std::function<void(const Component&, Component&, const ObjectMap&)> copy;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    const TypeInfo* base = nullptr;

    const FieldInfo* FindField(const std::string& fieldName) const;
    // Own fields and the base type's, base first.
    std::vector<const FieldInfo*> AllFields() const;
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F, class C>
    TypeBuilder& Field(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.expected = FieldExpectation<F>();
        f.toJson = [member](const Component& c) {
            return FieldTraits<F>::ToJson(static_cast<const T&>(c).*member);
        };
        f.fromJson = [member](Component& c, const Json& j, const ObjectMap& map) {
            return FieldTraits<F>::FromJson(j, static_cast<T&>(c).*member, map);
        };
        f.copy = [member](const Component& src, Component& dst, const ObjectMap& map) {
            FieldTraits<F>::Copy(static_cast<const T&>(src).*member, static_cast<T&>(dst).*member, map);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field read and written through accessors (for settings that need work when they change).
    template <class F>
    TypeBuilder& Property(std::string name, std::function<F(const T&)> get, std::function<void(T&, const F&)> set) {
        FieldInfo f;
        f.name = std::move(name);
        f.expected = FieldExpectation<F>();
        f.toJson = [get](const Component& c) { return FieldTraits<F>::ToJson(get(static_cast<const T&>(c))); };
        f.fromJson = [set](Component& c, const Json& j, const ObjectMap& map) {
            F v{};
            if (!FieldTraits<F>::FromJson(j, v, map)) return false;
            set(static_cast<T&>(c), v);
            return true;
        };
        f.copy = [get, set](const Component& src, Component& dst, const ObjectMap& map) {
            F v{};
            FieldTraits<F>::Copy(get(static_cast<const T&>(src)), v, map);
            set(static_cast<T&>(dst), v);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // Limits the field added last to numbers from `lo` to `hi` (every number of a vector or array):
    // a count or size outside is refused like a value of the wrong kind.
    TypeBuilder& Range(double lo, double hi) {
        if (!info_.fields.empty()) {
            FieldInfo& f = info_.fields.back();
            f.ranged = true;
            f.lo = lo;
            f.hi = hi;
        }
        return *this;
    }

private:
    TypeInfo& info_;
};

class TypeRegistry {
public:
    static TypeRegistry& Instance();
    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(std::type_index type) const;
    std::vector<const TypeInfo*> All() const;
    TypeInfo& Add(const std::string& name, std::type_index type);

private:
    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

template <class T>
concept HasReflect = requires(TypeBuilder<T>& b) { T::Reflect(b); };

// Registers a component type under its document name. Idempotent. Fields come from T::Reflect when
// it has one; `Base` names a registered base type whose fields T inherits.
template <class T, class Base = void>
const TypeInfo& RegisterType(const std::string& name) {
    auto& reg = TypeRegistry::Instance();
    if (const TypeInfo* existing = reg.Find(std::type_index(typeid(T)))) return *existing;
    TypeInfo& info = reg.Add(name, typeid(T));
    if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::make_unique<T>(); };
    if constexpr (!std::is_void_v<Base>) info.base = reg.Find(std::type_index(typeid(Base)));
    if constexpr (HasReflect<T>) {
        TypeBuilder<T> b(info);
        T::Reflect(b);
    }
    return info;
}

// Applies {"field": value, ...} to a component; unknown fields and bad values are logged and skipped.
// The keys "type" and "enabled" belong to the document; a setting with such a name is given inside
// a nested "fields": {...} object (where every key is a setting).
void ApplyFields(Component& c, const TypeInfo& type, const Json& fields, const ObjectMap& map,
                 const std::string& where, bool nested = false);
// The same, with the place named only when there is something to report.
void ApplyFields(Component& c, const TypeInfo& type, const Json& fields, const ObjectMap& map,
                 const std::function<std::string()>& where, bool nested = false);
Json FieldsToJson(const Component& c, const TypeInfo& type);

}  // namespace engine
