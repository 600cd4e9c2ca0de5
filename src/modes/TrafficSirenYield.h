#pragma once
// Traffic makes way for a car running its siren: a traffic car that such a car comes up behind or
// beside (within `radius`) stops and edges `pullAside` metres to its right; once the siren has
// gone (out of `radius`, or switched off) it edges back and drives on, unless something in front
// still stops it. Sits on the traffic root; every traffic car is a child with a path follower and
// a front sensor (`TrafficCollision`) somewhere below it. Sirens are looked up `checkInterval`
// seconds apart, so the cost does not grow with every frame.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

class TrafficCollision;

class TrafficSirenYield : public engine::Behaviour {
  public:
    float radius = 35;       // m
    float pullAside = 1.4f;  // m to the right
    float sideSpeed = 1.5f;  // m/s while pulling aside and back
    float checkInterval = 0.2f;

    // Traffic cars that stand aside now.
    int yieldingCount() const;
    // Picks up the traffic cars again (after cars were added under the root).
    void Collect();

    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<TrafficSirenYield>& t);

  private:
    struct Car {
        engine::Ref<engine::GameObject> root;
        engine::Ref<TrafficCollision> sensor;
        bool yielding = false;
        float aside = 0;  // m shifted to the right so far
    };
    void Check();
    std::vector<Car> cars_;
    float sinceCheck_ = 1e9f;
};
