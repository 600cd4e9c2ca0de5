/*
 * Keeps colour keys in time order and blends the two neighbours of a requested time. The
 * constructor and the JSON reader both go through SetKeys, which does the sorting, so Evaluate can
 * scan forward without checking the order.
 */
#include "platform/render/Gradient.h"

#include <algorithm>

namespace engine::render {

void Gradient::SetKeys(std::vector<Key> keys) {
    // Stable, so keys with equal times keep their given order and form a hard colour step.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    keys_ = std::move(keys);
}

Color Gradient::Evaluate(float t) const {
    if (keys_.empty()) return Color(1.f);
    if (t <= keys_.front().time) return keys_.front().color;
    for (size_t i = 1; i < keys_.size(); ++i) {
        const Key& b = keys_[i];
        if (t <= b.time) {
            const Key& a = keys_[i - 1];
            const float span = b.time - a.time;
            // Here a.time < t <= b.time: keys at 0 and 2 with t = 0.5 give u = 0.25.
            const float u = span > 0 ? (t - a.time) / span : 1.f;
            return a.color + (b.color - a.color) * u;
        }
    }
    return keys_.back().color;
}

}  // namespace engine::render

namespace engine {

Json FieldTraits<render::Gradient>::ToJson(const render::Gradient& g) {
    Json a = Json::array();
    for (const auto& k : g.keys())
        a.push_back(Json::array({k.time, k.color.r, k.color.g, k.color.b, k.color.a}));
    return a;
}

// Fills a local list first, so g keeps its old keys when an entry is bad.
bool FieldTraits<render::Gradient>::FromJson(const Json& j, render::Gradient& g, const ObjectMap&) {
    if (!j.is_array()) return false;
    std::vector<render::Gradient::Key> keys;
    for (const Json& k : j) {
        if (!k.is_array() || k.size() < 4 || k.size() > 5) return false;
        for (const Json& v : k)
            if (!v.is_number()) return false;
        keys.push_back({k[0].get<float>(), Color(k[1].get<float>(), k[2].get<float>(), k[3].get<float>(),
                                                 k.size() == 5 ? k[4].get<float>() : 1.f)});
    }
    g.SetKeys(std::move(keys));
    return true;
}

}  // namespace engine
