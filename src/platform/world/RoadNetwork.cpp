/*
 * Keeps each road as a polyline with its half width and a ground-plane box, and answers queries by
 * walking the segments. Both queries project the point onto every candidate segment in x and z,
 * and use the box to skip roads that can't matter. Nearest looks for the smallest distance over
 * all roads, while IsOnRoad stops at the first road wide enough to cover the point.
 */
#include "platform/world/RoadNetwork.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace engine {

namespace {

// The result's y holds the world's z; height is dropped.
Vector2 Flat(const Vector3& v) {
    return {v.x, v.z};
}

// Squared distance on the ground plane from a box to a point (0 inside).
float BoxDistance2(const Vector2& lo, const Vector2& hi, const Vector2& p) {
    // At most one of the two differences per axis is positive. With lo.x 0, hi.x 10 and p.x 13, dx
    // is 3.
    const float dx = std::max({lo.x - p.x, 0.f, p.x - hi.x});
    const float dy = std::max({lo.y - p.y, 0.f, p.y - hi.y});
    return dx * dx + dy * dy;
}

}  // namespace

// A heading at right angles to the road, or a vertical one, gives a dot product of 0 and keeps
// `direction`.
Vector3 RoadPoint::DirectionNearest(const Vector3& heading) const {
    return glm::dot(Flat(direction), Flat(heading)) < 0 ? -direction : direction;
}

RoadNetwork& RoadNetwork::Get(Engine& engine) {
    if (auto* n = engine.GetSubsystem<RoadNetwork>()) return *n;
    auto n = std::make_shared<RoadNetwork>();
    RoadNetwork* raw = n.get();
    engine.RegisterSubsystem(std::move(n));
    return *raw;
}

int RoadNetwork::AddRoad(const std::vector<Vector3>& centreLine, float halfWidth, bool closed) {
    // Written as a negation so that a NaN width is refused too.
    if (centreLine.size() < 2 || !(halfWidth > 0)) {
        Log::Warning("RoadNetwork: a road needs two points and a width; " + std::to_string(centreLine.size()) +
                     " points, half width " + std::to_string(halfWidth) + " ignored");
        return -1;
    }
    Road r;
    r.points = centreLine;
    r.halfWidth = halfWidth;
    // With two points the closing segment would only run back over the first, so such a road stays
    // open.
    r.closed = closed && centreLine.size() > 2;
    r.boundsMin = r.boundsMax = Flat(centreLine.front());
    for (const Vector3& p : centreLine) {
        r.boundsMin = glm::min(r.boundsMin, Flat(p));
        r.boundsMax = glm::max(r.boundsMax, Flat(p));
    }
    roads_.push_back(std::move(r));
    return static_cast<int>(roads_.size()) - 1;
}

void RoadNetwork::Clear() {
    roads_.clear();
}

bool RoadNetwork::Nearest(const Vector3& point, RoadPoint& out) const {
    const Vector2 q = Flat(point);
    float best2 = INFINITY;
    bool found = false;
    for (size_t r = 0; r < roads_.size(); ++r) {
        const Road& road = roads_[r];
        // A whole road further than the best so far is skipped by its bounds.
        if (found && BoxDistance2(road.boundsMin, road.boundsMax, q) > best2) continue;
        const size_t n = road.points.size();
        // A closed road has one more segment, from the last point back to the first; the modulo
        // below wraps its end index to 0.
        const size_t segments = road.closed ? n : n - 1;
        for (size_t i = 0; i < segments; ++i) {
            const Vector3& a = road.points[i];
            const Vector3& b = road.points[(i + 1) % n];
            const Vector2 ab = Flat(b) - Flat(a);
            const float len2 = glm::dot(ab, ab);
            // Coincident points would divide by zero here and give no direction to normalize.
            if (len2 < 1e-10f) continue;
            const float t = Clamp01(glm::dot(q - Flat(a), ab) / len2);
            const Vector2 c = Flat(a) + ab * t;
            const float d2 = glm::dot(q - c, q - c);
            // On a tie the segment found first stays.
            if (d2 >= best2) continue;
            best2 = d2;
            found = true;
            out.road = static_cast<int>(r);
            out.segment = static_cast<int>(i);
            // The same t along the 3D segment gives the height between the two points.
            out.position = a + (b - a) * t;
            out.direction = glm::normalize(Vector3(ab.x, 0.f, ab.y));
            out.halfWidth = road.halfWidth;
        }
    }
    if (found) out.distance = std::sqrt(best2);
    return found;
}

bool RoadNetwork::IsOnRoad(const Vector3& point) const {
    // Any road whose surface covers the point will do (not only the nearest centre line).
    const Vector2 q = Flat(point);
    for (const Road& road : roads_) {
        const float w2 = road.halfWidth * road.halfWidth;
        // The box encloses the centre line only, so it is compared with the half width, not with
        // zero.
        if (BoxDistance2(road.boundsMin, road.boundsMax, q) > w2) continue;
        const size_t n = road.points.size();
        const size_t segments = road.closed ? n : n - 1;
        for (size_t i = 0; i < segments; ++i) {
            const Vector2 a = Flat(road.points[i]), b = Flat(road.points[(i + 1) % n]);
            const Vector2 ab = b - a;
            const float len2 = glm::dot(ab, ab);
            // A segment without length counts as a single point, so the disc around it is still
            // road.
            const float t = len2 > 1e-10f ? Clamp01(glm::dot(q - a, ab) / len2) : 0.f;
            const Vector2 c = a + ab * t;
            if (glm::dot(q - c, q - c) <= w2) return true;
        }
    }
    return false;
}

}  // namespace engine
