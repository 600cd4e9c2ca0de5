#pragma once
// A car's share of the room: on the owner's copy it writes, in this order, steering, brake and
// handbrake inputs, position, rotation, the body's velocity, the light bar shown, its Blinker on
// (flashing and siren), headlights, left and right signal lamps, brake lamps, the throttle, the
// horn held, and the owner's clock. Another player's copy reads them: the inputs go to its vehicle controller,
// the lamps, light bar and horn follow, and the car is drawn where the owner's car was a moment ago
// (SnapshotBuffer), made kinematic so that its own physics does not fight the owner's.
// A correction further than DISTANCE_TRESHOLD from the last received position is a jump.

#include "multiplayer/NetworkObject.h"
#include "multiplayer/SnapshotBuffer.h"
#include "platform/core/Math.h"

namespace engine {
class Rigidbody;
class VehicleController;
}  // namespace engine
class CarBehaviour;

class NetworkCar : public NetworkObject {
  public:
    static constexpr float DISTANCE_TRESHOLD = 5.f;

    engine::Vector3 correctPlayerPos{0.f};
    engine::Quaternion correctPlayerRot{1.f, 0.f, 0.f, 0.f};
    engine::Vector3 currentVelocity{0.f};
    float updateTime = 0;
    SnapshotBuffer buffer;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnSerialize(NetworkStream& stream) override;

    engine::VehicleController* controls() const;
    CarBehaviour* behaviour() const;

  private:
    engine::Ref<engine::VehicleController> controls_;
    engine::Ref<CarBehaviour> behaviour_;
    engine::Ref<engine::Rigidbody> body_;
    bool placed_ = false;
    bool stopShown_ = false;
};
