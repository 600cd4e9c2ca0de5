#pragma once
// A trigger volume that reports colliders of its layers: onCollide when one enters, IsCollided
// while something is inside (set every physics step it stays, cleared when one leaves).

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Reflection.h"

namespace engine {
class Collider;
}

class CollisionDetector : public engine::Behaviour {
  public:
    engine::LayerMask collisionMask{-1};
    engine::Event<engine::Collider&> onCollide;

    bool IsCollided() const { return isCollided_; }
    void SetIsCollided(bool v) { isCollided_ = v; }

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<CollisionDetector>& t);

  private:
    bool Accepts(const engine::Collider& other) const;
    bool isCollided_ = false;
};
