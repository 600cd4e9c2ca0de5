/*
 * Maps enum values to names and back through a fixed table, so reflected fields can be stored
 * readably. The macro at the end connects such a table to FieldTraits: loading goes through Parse
 * and saving through Write. It takes a function rather than a table, and calls it on each
 * conversion.
 */
#pragma once
// Reflected enums that scene files may write by name ("Directional") or by number (1).

#include <array>
#include <string_view>
#include <utility>

#include "platform/core/Reflection.h"

namespace engine::render {

template <class E, size_t N>
struct EnumNames {
    std::array<std::pair<E, std::string_view>, N> entries;
    bool Parse(const Json& j, E& out) const {
        // Numbers must match a listed value, so an unlisted one is refused and out keeps its old
        // value. A fractional number such as 1.5 is neither an integer nor a string and fails
        // below.
        if (j.is_number_integer()) {
            const auto v = j.get<long long>();
            for (auto& [e, n] : entries)
                if (static_cast<long long>(e) == v) {
                    out = e;
                    return true;
                }
            return false;
        }
        if (!j.is_string()) return false;
        const std::string s = j.get<std::string>();
        // Names match exactly, including case.
        for (auto& [e, n] : entries)
            if (n == s) {
                out = e;
                return true;
            }
        return false;
    }
    Json Write(E v) const {
        // The name is preferred; a value with no entry is written as its number.
        for (auto& [e, n] : entries)
            if (e == v) return std::string(n);
        return static_cast<long long>(v);
    }
};

}  // namespace engine::render

// Declares FieldTraits for an enum given a function returning its EnumNames table.
#define BOULEVARD_ENUM_FIELD(Enum, table)                                                              \
    template <>                                                                                        \
    struct engine::FieldTraits<Enum> {                                                                 \
        static Json ToJson(const Enum& v) { return table().Write(v); }                                 \
        static bool FromJson(const Json& j, Enum& v, const ObjectMap&) { return table().Parse(j, v); } \
        static void Copy(const Enum& s, Enum& d, const ObjectMap&) { d = s; }                          \
    };
