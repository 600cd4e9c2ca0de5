#include "platform/vehicle/VehicleBuilder.h"

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"

namespace engine {

GameObject* BuildVehicle(Engine& engine, const VehicleSpec& spec, const std::string& name,
                         const Vector3& position, const Quaternion& rotation) {
    GameObject* root = engine.CreateGameObject(name);
    root->SetLayer(spec.layer);
    root->SetTag(spec.tag);
    root->SetActive(false);  // configure everything before it joins the world
    root->transform().SetPositionAndRotation(position, rotation);

    auto* rb = root->AddComponent<Rigidbody>();
    rb->mass = spec.mass;
    rb->angularDrag = 0.05f;
    auto* body = root->AddComponent<BoxCollider>();
    body->size = spec.bodySize;
    body->center = Vector3(0, spec.bodyBottom + spec.bodySize.y * 0.5f, 0);
    body->material.friction = 0.3f;

    auto* vc = root->AddComponent<VehicleController>();
    vc->enginePower = spec.enginePower;
    // Ride height: the wheel centre sits at its radius above the ground with the suspension half in.
    const float attachY = spec.wheelRadius + vc->suspensionDistance * 0.5f;
    vc->SetupFourWheels(spec.wheelBase * 0.5f, -spec.wheelBase * 0.5f, spec.halfTrack, attachY,
                        spec.wheelRadius, spec.rearWheelDrive);
    // Scale the springs with the weight so every car sits at the same height.
    const float perWheel = spec.mass * 9.81f * 0.25f;
    vc->suspensionSpring = perWheel / (vc->suspensionDistance * 0.5f);
    vc->suspensionDamper = 2.f * 0.4f * std::sqrt(vc->suspensionSpring * spec.mass * 0.25f);
    vc->antiRoll = vc->suspensionSpring * 0.35f;
    vc->maxBrakeForce = spec.mass * 9.81f * 1.3f;
    vc->handbrakeForce = spec.mass * 9.81f * 0.6f;
    vc->centerOfMass = Vector3(0, spec.bodyBottom + 0.1f, 0.05f);
    root->SetActive(true);
    return root;
}

}  // namespace engine
