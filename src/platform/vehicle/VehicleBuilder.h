#pragma once
// Builds a drivable car in code: a root object with a Rigidbody, a box body collider, four ray-cast
// wheels and a VehicleController. The defaults are the reference car (1,400 kg, 100 kW, rear-wheel
// drive, 4.2 m long); content factories and tests adjust these settings.

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace engine {

class VehicleController;

struct VehicleSpec {
    float mass = 1400;
    float enginePower = 100000;
    bool rearWheelDrive = true;
    Vector3 bodySize{1.8f, 0.9f, 4.2f};  // collider of the body
    float bodyBottom = 0.35f;            // height of the body's underside above the ground at rest
    float wheelBase = 2.6f;
    float halfTrack = 0.78f;
    float wheelRadius = 0.32f;
    int layer = 0;
    std::string tag = "Untagged";
};

// Returns the car's root; its VehicleController is GetComponent<VehicleController>().
GameObject* BuildVehicle(Engine& engine, const VehicleSpec& spec, const std::string& name,
                         const Vector3& position, const Quaternion& rotation = Quaternion(1, 0, 0, 0));

}  // namespace engine
