/*
 * Moves an object along a smooth curve through a list of points at a speed measured in distance,
 * not curve parameter. Build samples the curve into a table of running lengths, Locate turns a
 * distance into a segment and parameter through that table, and Evaluate gives the point there.
 * Update advances distance_ and Place applies it to the transform. Build must run again whenever
 * points or loop change, or the table no longer fits the curve.
 */
#include "platform/paths/SplineMove.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {

namespace {
constexpr int kSamplesPerSegment = 64;
}

// The container's child positions replace points and are read once, so children moved later do not
// change the path.
void SplineMove::Start() {
    if (Transform* container = pathContainer.get()) {
        points.clear();
        for (Transform* child : container->children()) points.push_back(child->position());
    }
    Build();
    if (points.size() < 2) {
        Log::Warning("SplineMove on " + gameObject().name() +
                     " needs at least two points; it stays where it is");
        return;
    }
    distance_ = startDistance;
    if (moveToPathOnStart) Place();
    CreatePathTween();
}

// Clears the finished flag, so SetSpeed can set a stopped mover going again, for instance
// backwards from the end.
void SplineMove::CreatePathTween() {
    finished_ = false;
}

void SplineMove::SetSpeed(float metresPerSecond) {
    speed = metresPerSecond;
    if (built_) CreatePathTween();
}

// Restarts from distance 0, not startDistance. With fewer than two points the object stays put.
void SplineMove::SetPath(const std::vector<Vector3>& newPoints) {
    points = newPoints;
    Build();
    distance_ = 0;
    if (points.size() >= 2) {
        Place();
        CreatePathTween();
    }
}

void SplineMove::SetDistance(float metres) {
    distance_ = metres;
    if (built_ && points.size() >= 2) Place();
}

// A uniform Catmull-Rom cubic: t = 0 gives p1 and t = 1 gives p2, so the curve passes through the
// points.
Vector3 SplineMove::Evaluate(int seg, float t) const {
    const int n = static_cast<int>(points.size());
    auto at = [&](int i) -> const Vector3& {
        // The double modulo keeps negative indices in range: with 4 points, -1 becomes 3. An open
        // path repeats its end points instead.
        if (loop) return points[((i % n) + n) % n];
        return points[std::clamp(i, 0, n - 1)];
    };
    const Vector3& p0 = at(seg - 1);
    const Vector3& p1 = at(seg);
    const Vector3& p2 = at(seg + 1);
    const Vector3& p3 = at(seg + 2);
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.f * p1) + (-p0 + p2) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 +
                   (-p0 + 3.f * p1 - 3.f * p2 + p3) * t3);
}

void SplineMove::Build() {
    samples_.clear();
    length_ = 0;
    built_ = true;
    const int n = static_cast<int>(points.size());
    if (n < 2) return;
    // A loop has one more segment, from the last point back to the first: 4 points give 4 segments
    // and 257 samples, an open path 3 and 193.
    const int segments = loop ? n : n - 1;
    samples_.reserve(static_cast<size_t>(segments * kSamplesPerSegment + 1));
    Vector3 prev = Evaluate(0, 0);
    samples_.push_back({0.f, 0, 0.f});
    for (int s = 0; s < segments; ++s) {
        for (int k = 1; k <= kSamplesPerSegment; ++k) {
            const float t = static_cast<float>(k) / kSamplesPerSegment;
            const Vector3 p = Evaluate(s, t);
            length_ += glm::distance(prev, p);
            prev = p;
            samples_.push_back({length_, s, t});
        }
    }
}

// Finds the first sample at or beyond the distance and interpolates from the one before. Between
// lengths 2.0 and 2.5, a distance of 2.1 lies 0.2 of the way from one t to the next.
void SplineMove::Locate(float metres, int& segment, float& t) const {
    if (samples_.size() < 2) {
        segment = 0;
        t = 0;
        return;
    }
    metres = Clamp(metres, 0.f, length_);
    auto it = std::lower_bound(samples_.begin(), samples_.end(), metres,
                               [](const Sample& s, float m) { return s.length < m; });
    if (it == samples_.begin()) {
        segment = 0;
        t = 0;
        return;
    }
    if (it == samples_.end()) it = samples_.end() - 1;
    const Sample& b = *it;
    const Sample& a = *(it - 1);
    const float span = b.length - a.length;
    // Coincident points give a span of 0, which must not be divided by.
    const float f = span > 1e-6f ? (metres - a.length) / span : 0.f;
    // Across a segment boundary, a sits at t = 1 of the previous segment, the same place as t = 0
    // of b's.
    const float ta = a.segment == b.segment ? a.t : 0.f;
    segment = b.segment;
    t = ta + (b.t - ta) * f;
}

Vector3 SplineMove::PositionAt(float metres) const {
    if (points.empty()) return transform().position();
    if (points.size() == 1 || length_ <= 0) return points.front();
    if (loop) metres = Repeat(metres, length_);
    int seg;
    float t;
    Locate(metres, seg, t);
    return Evaluate(seg, t);
}

Vector3 SplineMove::TangentAt(float metres) const {
    // The step is a thousandth of the length, held between 0.01 and 0.25: a length of 100 gives
    // 0.1.
    const float h = std::min(0.25f, std::max(0.01f, length_ * 0.001f));
    float a = metres - h, b = metres + h;
    if (!loop) {
        a = std::max(0.f, a);
        b = std::min(length_, b);
    }
    const Vector3 d = PositionAt(b) - PositionAt(a);
    const float len = glm::length(d);
    return len > 1e-6f ? d / len : transform().forward();
}

void SplineMove::Place() {
    Transform& t = transform();
    if (points.size() < 2 || length_ <= 0) return;
    const float d = loop ? Repeat(distance_, length_) : distance_;
    int seg;
    float u;
    Locate(d, seg, u);
    const Vector3 p = Evaluate(seg, u);
    if (!orientToPath) {
        t.SetPosition(p);
        return;
    }
    // The curve's derivative gives the heading (no second lookup along the arc).
    const int n = static_cast<int>(points.size());
    auto at = [&](int i) -> const Vector3& {
        if (loop) return points[((i % n) + n) % n];
        return points[std::clamp(i, 0, n - 1)];
    };
    const Vector3 &p0 = at(seg - 1), &p1 = at(seg), &p2 = at(seg + 1), &p3 = at(seg + 2);
    // The derivative of the cubic in Evaluate; change both together.
    const Vector3 dv = 0.5f * ((-p0 + p2) + 2.f * (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * u +
                               3.f * (-p0 + 3.f * p1 - 3.f * p2 + p3) * u * u);
    const float len = glm::length(dv);
    t.SetPositionAndRotation(p, len > 1e-6f ? LookRotation(dv / len, Vector3(0, 1, 0)) : t.rotation());
}

// A loop wraps and never finishes. An open path stops at either end, the start being reached with
// negative speed.
void SplineMove::Update() {
    if (paused_ || finished_ || !built_ || points.size() < 2 || length_ <= 0) return;
    distance_ += speed * engine().time().deltaTime;
    if (loop) {
        distance_ = Repeat(distance_, length_);
    } else if (distance_ >= length_) {
        distance_ = length_;
        finished_ = true;
    } else if (distance_ < 0) {
        distance_ = 0;
        finished_ = true;
    }
    Place();
}

void SplineMove::Reflect(TypeBuilder<SplineMove>& t) {
    t.Field("points", &SplineMove::points)
        .Field("pathContainer", &SplineMove::pathContainer)
        .Field("speed", &SplineMove::speed)
        .Field("loop", &SplineMove::loop)
        .Field("orientToPath", &SplineMove::orientToPath)
        .Field("moveToPathOnStart", &SplineMove::moveToPathOnStart)
        .Field("startDistance", &SplineMove::startDistance);
}

}  // namespace engine
