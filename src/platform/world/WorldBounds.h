#pragma once
// The edge of the world. A dynamic body that leaves the drivable area (seen from above) or falls
// below the floor height is put back on the nearest road of the RoadNetwork: upright, facing along
// the road the way it was heading, at rest. Builders set the area when they build the scene;
// without an area only the floor counts, and without roads nothing can be put back.
//
// Checked after the physics step every `checkInterval` steps (leaving the world is never urgent,
// and the check is a loop over the bodies). `onReturned` tells the game (to reset a car's driver,
// say).

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace engine {

class Rigidbody;

class WorldBounds : public Subsystem {
  public:
    // The bounds of `engine`; one is created and registered on first use.
    static WorldBounds& Get(Engine& engine);

    // The drivable area, x and z of its corners; `margin` metres past it still count as inside.
    void SetArea(const Vector2& min, const Vector2& max, float margin = 5.f);
    void ClearArea();
    bool hasArea() const { return hasArea_; }
    Vector2 areaMin() const { return min_; }
    Vector2 areaMax() const { return max_; }
    // Inside the area (with its margin) and above the floor.
    bool Contains(const Vector3& p) const;

    float floorY = -20.f;  // below this a body has fallen out of the world (m)
    int checkInterval = 5;  // physics steps between checks
    float lift = 0.6f;      // a put-back body's origin goes this far above the ground

    // Puts `body` on the nearest road as described above; false (and no move) without roads.
    bool PutOnNearestRoad(Rigidbody& body);

    int returnedCount() const { return returned_; }
    Event<Rigidbody&> onReturned;

    void OnFixedStep(float dt) override;
    void OnSceneUnloading() override;
    int order() const override { return -90; }  // right after the physics step

  private:
    Engine* engine_ = nullptr;
    bool hasArea_ = false;
    Vector2 min_{0.f}, max_{0.f};
    int stepsToCheck_ = 0;
    int returned_ = 0;
};

}  // namespace engine
