#pragma once
// Something in a free-ride level that follows the player's car: the missions. The free-ride
// controller tells every active receiver in the scene which car is the player's when it places the
// car, whenever the car is replaced (none when it is gone) and after a car reset, so receivers
// never search the scene for it. A component takes part by deriving from this beside its
// component base.

namespace engine {
class Transform;
}

class PlayerCarReceiver {
  public:
    virtual ~PlayerCarReceiver() = default;
    virtual void SetPlayer(engine::Transform* car) = 0;
};
