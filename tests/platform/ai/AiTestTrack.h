#pragma once
// The computer drivers' test loop on flat asphalt: a 150 m straight north, a hairpin (radius 20 m),
// a 190 m straight south, then two 90° corners (radius 12 m) back onto the start straight.
// Shared by the driver tests and the `handling` benchmark.

#include <cmath>
#include <string>
#include <vector>

#include "platform/ai/AICarController.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleBuilder.h"

namespace engine {

class AiTestTrack {
  public:
    static constexpr float kRoadHalfWidth = 7.f;

    explicit AiTestTrack(Engine& engine) : engine_(engine) {
        PhysicsWorld::Get(engine);
        GameObject* ground = engine.CreateGameObject("Ground");
        ground->transform().SetPosition({0, -0.5f, 50});
        auto* box = ground->AddComponent<BoxCollider>();
        box->size = Vector3(600, 1, 600);
        box->material = PhysicMaterial::Asphalt();
        box->Rebuild();
        BuildCentreline();
    }

    // A reference car with a computer driver at the start, facing along the first straight.
    template <class Driver = AICarController>
    GameObject* SpawnCar(const std::string& name, float x = 0.f) {
        GameObject* car = BuildVehicle(engine_, VehicleSpec{}, name, Vector3(x, 0.05f, -5.f));
        auto* ai = car->AddComponent<Driver>();
        ai->waypoints = waypoints;
        return car;
    }

    // Waypoints: sparse on the straights, every 15-20° on the bends.
    std::vector<Vector3> waypoints;
    std::vector<Vector3> centreline;  // dense polyline for the off-road check

    float DistanceToCentreline(const Vector3& p) const {
        float best = INFINITY;
        const size_t n = centreline.size();
        for (size_t i = 0; i < n; ++i) {
            const Vector2 a(centreline[i].x, centreline[i].z),
                b(centreline[(i + 1) % n].x, centreline[(i + 1) % n].z);
            const Vector2 q(p.x, p.z);
            const Vector2 ab = b - a;
            const float t = glm::clamp(glm::dot(q - a, ab) / std::max(1e-6f, glm::dot(ab, ab)), 0.f, 1.f);
            best = std::min(best, glm::length(q - (a + ab * t)));
        }
        return best;
    }

    float Perimeter() const {
        float total = 0;
        for (size_t i = 0; i < waypoints.size(); ++i)
            total += glm::distance(waypoints[i], waypoints[(i + 1) % waypoints.size()]);
        return total;
    }

  private:
    void Arc(Vector2 centre, float radius, float fromDeg, float toDeg, float stepDeg,
             std::vector<Vector3>& out) {
        const int steps = static_cast<int>(std::lround(std::fabs(toDeg - fromDeg) / stepDeg));
        for (int i = 1; i <= steps; ++i) {
            const float a =
                (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(steps)) *
                0.017453292f;
            out.push_back(Vector3(centre.x + radius * std::cos(a), 0.f, centre.y + radius * std::sin(a)));
        }
    }
    void Straight(Vector3 from, Vector3 to, float spacing, std::vector<Vector3>& out) {
        const int steps = std::max(1, static_cast<int>(std::lround(glm::distance(from, to) / spacing)));
        for (int i = 1; i <= steps; ++i) out.push_back(from + (to - from) * (static_cast<float>(i) / steps));
    }
    void Build(float straightSpacing, float arcStep, std::vector<Vector3>& out) {
        out.clear();
        // Angles in the x-z plane measured from +x towards +z.
        Straight({0, 0, 0}, {0, 0, 150}, straightSpacing, out);
        Arc({20, 150}, 20, 180, 0, arcStep, out);  // hairpin over the top, to (40, 150) heading south
        Straight({40, 0, 150}, {40, 0, -40}, straightSpacing, out);
        Arc({28, -40}, 12, 0, -90, arcStep, out);  // to (28, -52) heading west
        Straight({28, 0, -52}, {12, 0, -52}, straightSpacing, out);
        Arc({12, -40}, 12, -90, -180, arcStep, out);  // to (0, -40) heading north
        Straight({0, 0, -40}, {0, 0, 0}, straightSpacing, out);
        out.pop_back();  // (0, 0, 0) closes the loop onto the first point's segment
    }
    void BuildCentreline() {
        Build(25.f, 15.f, waypoints);
        Build(2.f, 3.f, centreline);
    }

    Engine& engine_;
};

}  // namespace engine
