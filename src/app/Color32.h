#pragma once
// A colour with 8 bits per channel, as the logo faders keep their colours. Written in scene files
// as [r, g, b, a] with each value 0..255.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;

    // Channels divided by 255.
    engine::Color ToColor() const { return engine::Color(r / 255.f, g / 255.f, b / 255.f, a / 255.f); }
    // Each channel clamped to 0..1, times 255, rounded to the nearest integer (halves to even).
    static Color32 FromColor(const engine::Color& c) {
        auto ch = [](float v) {
            if (!std::isfinite(v)) v = 0;
            return static_cast<uint8_t>(std::nearbyint(engine::Clamp01(v) * 255.f));
        };
        return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
    }
    bool operator==(const Color32&) const = default;
};

template <>
struct engine::FieldTraits<Color32> {
    static Json ToJson(const Color32& c) { return Json::array({c.r, c.g, c.b, c.a}); }
    static bool FromJson(const Json& j, Color32& c, const ObjectMap&) {
        if (!j.is_array() || j.size() != 4) return false;
        uint8_t v[4];
        for (size_t i = 0; i < 4; ++i) {
            if (!j[i].is_number()) return false;
            const double d = j[i].get<double>();
            if (!(d >= 0 && d <= 255)) return false;
            v[i] = static_cast<uint8_t>(std::lround(d));
        }
        c = {v[0], v[1], v[2], v[3]};
        return true;
    }
    static void Copy(const Color32& src, Color32& dst, const ObjectMap&) { dst = src; }
};
