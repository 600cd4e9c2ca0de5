/*
 * Evaluates a curve of time-sorted keys and converts it to and from JSON. Evaluate relies on the
 * order that SetKeys establishes, so new keys must go through it. Loading ends in Constant or
 * SetKeys, which lets the JSON list its keys in any order.
 */
#include "platform/render/AnimationCurve.h"

#include <algorithm>

namespace engine::render {

void AnimationCurve::SetKeys(std::vector<Key> keys) {
    // Stable, so keys sharing a time keep their given order and form a step: with (1, 2) then (1,
    // 5), t = 1 gives 2 and any later t starts from 5.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    keys_ = std::move(keys);
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.f;
    if (t <= keys_.front().time) return keys_.front().value;
    for (size_t i = 1; i < keys_.size(); ++i) {
        const Key& b = keys_[i];
        // The first key at or after t ends the segment, and the key before it starts it.
        if (t > b.time) continue;
        const Key& a = keys_[i - 1];
        const float span = b.time - a.time;
        if (span <= 0) return b.value;
        const float u = (t - a.time) / span;
        if (!a.hasTangents && !b.hasTangents) return a.value + (b.value - a.value) * u;
        const float slope = (b.value - a.value) / span;
        // Tangents are slopes per unit of time, so they are multiplied by the span to suit u in
        // 0..1. A key without tangents borrows the chord's slope. From (0, 0) with outTangent 0 to
        // a plain (2, 4), m0 = 0 and m1 = 4, so t = 1 gives 1.5 instead of the linear 2.
        const float m0 = (a.hasTangents ? a.outTangent : slope) * span;
        const float m1 = (b.hasTangents ? b.inTangent : slope) * span;
        const float u2 = u * u, u3 = u2 * u;
        return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * b.value +
               (u3 - u2) * m1;
    }
    return keys_.back().value;
}

}  // namespace engine::render

namespace engine {

Json FieldTraits<render::AnimationCurve>::ToJson(const render::AnimationCurve& c) {
    Json a = Json::array();
    for (const auto& k : c.keys()) {
        if (k.hasTangents)
            a.push_back(Json::array({k.time, k.value, k.inTangent, k.outTangent}));
        else
            a.push_back(Json::array({k.time, k.value}));
    }
    return a;
}

bool FieldTraits<render::AnimationCurve>::FromJson(const Json& j, render::AnimationCurve& c,
                                                   const ObjectMap&) {
    // A bare number is shorthand for a constant curve.
    if (j.is_number()) {
        c = render::AnimationCurve::Constant(j.get<float>());
        return true;
    }
    if (!j.is_array()) return false;
    // Keys are gathered separately, so a malformed entry leaves c unchanged.
    std::vector<render::AnimationCurve::Key> keys;
    for (const Json& k : j) {
        if (!k.is_array() || (k.size() != 2 && k.size() != 4)) return false;
        for (const Json& v : k)
            if (!v.is_number()) return false;
        render::AnimationCurve::Key key;
        key.time = k[0].get<float>();
        key.value = k[1].get<float>();
        if (k.size() == 4) {
            key.inTangent = k[2].get<float>();
            key.outTangent = k[3].get<float>();
            key.hasTangents = true;
        }
        keys.push_back(key);
    }
    c.SetKeys(std::move(keys));
    return true;
}

}  // namespace engine
