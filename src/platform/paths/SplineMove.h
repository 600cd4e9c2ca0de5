#pragma once
// Moves its object along a Catmull-Rom spline through a list of points at a constant speed along
// the arc, optionally looping and turning the object along the path. Pause/Resume stop and restart
// it where it is. Moves in Update (scaled time); a kinematic Rigidbody on the object follows.
//
// Subclasses may extend Start and CreatePathTween (run when the movement along the current path
// is set up: at start and whenever the path or the speed changes); call the base version first.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

namespace engine {

class SplineMove : public Behaviour {
  public:
    // Settings.
    std::vector<Vector3> points;    // world positions the spline passes through
    Ref<Transform> pathContainer;   // when set, its children's positions become the points at start
    float speed = 10;               // m/s along the arc
    bool loop = true;               // closed path; otherwise it stops at the end
    bool orientToPath = true;       // turn the object's forward along the path
    bool moveToPathOnStart = true;  // jump to the start distance at start
    float startDistance = 0;        // m along the path where it starts

    bool paused() const { return paused_; }
    bool finished() const { return finished_; }
    float distance() const { return distance_; }  // m travelled along the arc (wrapped when looping)
    float pathLength() const { return length_; }

    void Pause() { paused_ = true; }
    void Resume() { paused_ = false; }
    void SetSpeed(float metresPerSecond);
    void SetPath(const std::vector<Vector3>& newPoints);
    void SetDistance(float metres);

    // Position and tangent (unit) at a distance along the arc.
    Vector3 PositionAt(float metres) const;
    Vector3 TangentAt(float metres) const;

    void Start() override;
    void Update() override;

    static void Reflect(TypeBuilder<SplineMove>& t);

  protected:
    virtual void CreatePathTween();

  private:
    void Build();
    Vector3 Evaluate(int segment, float t) const;
    void Locate(float metres, int& segment, float& t) const;
    void Place();

    struct Sample {
        float length;  // cumulative arc length at this sample
        int segment;
        float t;
    };
    std::vector<Sample> samples_;
    float length_ = 0;
    float distance_ = 0;
    bool paused_ = false;
    bool finished_ = false;
    bool built_ = false;
};

}  // namespace engine
