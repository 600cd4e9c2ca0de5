#pragma once
// The drivable roads of the running scene, as the builders lay them out: each road is a centre
// line (a polyline, open or closed) with a half width. It answers "where is the nearest road, and
// which way does it run there", for resets, for putting back cars that left the world, and for
// anything that needs to know whether a point is on a road.
//
// Builders register their roads while the scene is built (AddRoad); the network is emptied when
// the scene unloads. Queries are answered on the ground plane (x, z); heights come from the centre
// line's points.

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace engine {

// The nearest point of a road's centre line to a query point.
struct RoadPoint {
    int road = -1;               // index of the road (order of AddRoad)
    int segment = -1;            // index of the segment's first point
    Vector3 position{0.f};       // on the centre line
    Vector3 direction{0, 0, 1};  // along the centre line (the order of its points), level, unit
    float distance = INFINITY;   // from the query point to `position`, on the ground plane
    float halfWidth = 0;
    // Inside the road's surface (within its half width of the centre line).
    bool onRoad() const { return distance <= halfWidth; }
    // `direction` or its reverse, whichever is nearer to `heading` (roads can be driven both ways).
    Vector3 DirectionNearest(const Vector3& heading) const;
};

class RoadNetwork : public Subsystem {
  public:
    // The network of `engine`; one is created and registered on first use.
    static RoadNetwork& Get(Engine& engine);

    // Adds a road; returns its index, or -1 (logged) for fewer than two points or a width <= 0.
    int AddRoad(const std::vector<Vector3>& centreLine, float halfWidth, bool closed = false);
    void Clear();

    size_t roadCount() const { return roads_.size(); }
    bool empty() const { return roads_.empty(); }
    const std::vector<Vector3>& centreLine(int road) const { return roads_[static_cast<size_t>(road)].points; }
    float halfWidth(int road) const { return roads_[static_cast<size_t>(road)].halfWidth; }
    bool closed(int road) const { return roads_[static_cast<size_t>(road)].closed; }

    // The nearest point on any road's centre line; false when there are no roads.
    bool Nearest(const Vector3& point, RoadPoint& out) const;
    // Whether `point` lies on a road's surface (seen from above).
    bool IsOnRoad(const Vector3& point) const;

    void OnSceneUnloading() override { Clear(); }

  private:
    struct Road {
        std::vector<Vector3> points;
        float halfWidth = 0;
        bool closed = false;
        Vector2 boundsMin{0.f}, boundsMax{0.f};  // of the centre line, on the ground plane
    };
    std::vector<Road> roads_;
};

}  // namespace engine
