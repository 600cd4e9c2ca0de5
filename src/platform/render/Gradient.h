#pragma once
// Colour gradient and float curve sampled over a parameter (usually 0..1), set from scene files.

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace engine::render {

// Colour keys at times, linearly blended; before the first / after the last key the end colour holds.
class Gradient {
  public:
    struct Key {
        float time = 0;
        Color color{1.f};
    };
    Gradient() = default;
    explicit Gradient(std::vector<Key> keys) { SetKeys(std::move(keys)); }
    void SetKeys(std::vector<Key> keys);  // sorted by time
    const std::vector<Key>& keys() const { return keys_; }
    // White when there are no keys.
    Color Evaluate(float t) const;

  private:
    std::vector<Key> keys_;
};

}  // namespace engine::render

namespace engine {

// [[time, r, g, b], [time, r, g, b, a], ...]
template <>
struct FieldTraits<render::Gradient> {
    static Json ToJson(const render::Gradient& g);
    static bool FromJson(const Json& j, render::Gradient& g, const ObjectMap&);
    static void Copy(const render::Gradient& src, render::Gradient& dst, const ObjectMap&) { dst = src; }
};

}  // namespace engine
