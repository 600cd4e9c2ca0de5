#pragma once
// A set of layers as 32 bits (bit n = layer n). Converts to and from the plain int the physics
// package takes; scene files write it as that integer.

#include <cstdint>

#include "platform/core/Reflection.h"

namespace engine {

struct LayerMask {
    int32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int32_t v) : value(v) {}
    constexpr operator int32_t() const { return value; }

    static constexpr LayerMask Of(int layer) { return LayerMask(static_cast<int32_t>(1u << (layer & 31))); }
};

template <>
struct FieldTraits<LayerMask> {
    static Json ToJson(const LayerMask& m) { return m.value; }
    static bool FromJson(const Json& j, LayerMask& m, const ObjectMap&) {
        if (!j.is_number_integer()) return false;
        const auto v = j.get<int64_t>();
        // Accept both the signed and the unsigned reading of the 32 bits.
        if (v < INT32_MIN || v > UINT32_MAX) return false;
        m.value = static_cast<int32_t>(static_cast<uint32_t>(v));
        return true;
    }
    static void Copy(const LayerMask& src, LayerMask& dst, const ObjectMap&) { dst = src; }
};

}  // namespace engine
