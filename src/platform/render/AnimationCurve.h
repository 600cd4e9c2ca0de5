#pragma once
// A float curve of keys with optional tangents (cubic Hermite between keys; linear when a key gives
// no tangents). Before the first / after the last key the end value holds; no keys evaluate to 0.

#include <vector>

#include "platform/core/Reflection.h"

namespace engine::render {

class AnimationCurve {
  public:
    struct Key {
        float time = 0;
        float value = 0;
        float inTangent = 0;
        float outTangent = 0;
        bool hasTangents = false;
    };
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Key> keys) { SetKeys(std::move(keys)); }
    static AnimationCurve Constant(float value) { return AnimationCurve({{0.f, value}}); }
    static AnimationCurve Linear(float t0, float v0, float t1, float v1) {
        return AnimationCurve({{t0, v0}, {t1, v1}});
    }
    void SetKeys(std::vector<Key> keys);
    const std::vector<Key>& keys() const { return keys_; }
    float Evaluate(float t) const;

  private:
    std::vector<Key> keys_;
};

}  // namespace engine::render

namespace engine {

// [[time, value], [time, value, inTangent, outTangent], ...]
template <>
struct FieldTraits<render::AnimationCurve> {
    static Json ToJson(const render::AnimationCurve& c);
    static bool FromJson(const Json& j, render::AnimationCurve& c, const ObjectMap&);
    static void Copy(const render::AnimationCurve& src, render::AnimationCurve& dst, const ObjectMap&) {
        dst = src;
    }
};

}  // namespace engine
