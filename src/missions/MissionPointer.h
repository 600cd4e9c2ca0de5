#pragma once
// The pointer to where a running mission wants the player to go. It rides `height` metres above
// the player's car; the BillboardObject among its children turns to the mission's target (the
// mission sets the billboard's look target). On the driving screen `screenArrow` (an arrow image
// pointing up) turns to show that direction as seen from the camera, and `distanceText`, when set,
// shows the straight-line distance from the car to the target.
//
// The car comes from the free-ride controller's hand-over, or from the mission that shows the
// pointer (a pointer hidden at the hand-over is not given the car).

#include <string>

#include "modes/PlayerCarReceiver.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"

class BillboardObject;

// "{0} m" with the metres cut to a whole number below `threshold`, else "{0:0.0} km".
std::string FormatMissionDistance(float metres, float threshold);

class MissionPointer : public engine::Behaviour, public PlayerCarReceiver {
  public:
    float height = 2.4f;           // m above the car's origin
    float distanceTreshold = 500;  // m: below it the distance reads in metres
    engine::Ref<engine::ui::Text> distanceText;
    engine::Ref<engine::GameObject> screenArrow;

    engine::Ref<engine::Transform> car;

    void SetPlayer(engine::Transform* playerCar) override { car = playerCar; }
    // What the pointer points at: its billboard's look target, or none.
    engine::Transform* target() const;
    BillboardObject* billboard() const { return billboard_.get(); }
    // Degrees clockwise from the camera's heading to the billboard's (0: straight ahead on screen).
    float ScreenAngle() const { return screenAngle_; }

    void Awake() override;
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<MissionPointer>& t);

  private:
    engine::Ref<BillboardObject> billboard_;
    float screenAngle_ = 0;
};
