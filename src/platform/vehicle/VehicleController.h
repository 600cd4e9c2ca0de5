#pragma once
// A drivable car on a Rigidbody with ray-cast wheels.
//
// Every physics step (FixedUpdate, before the world steps) each wheel casts one ray down its
// suspension. A grounded wheel pushes the body up with a spring and damper and grips the ground
// with a tyre model: the force each tyre asks for (drive, brakes, rolling resistance, cornering)
// is limited by the friction circle of its load and the surface grip; what is left over becomes
// wheel spin, wheel lock or side slip and is reported per wheel. The engine delivers torque through
// an automatic gearbox; brakes hold the car at rest without creeping; the handbrake locks the rear
// axle; steering has a speed-dependent limit; anti-roll bars couple the wheels of an axle.
//
// Inputs are plain fields written by an input component or a computer driver. Nothing in the step
// allocates.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

class PhysicsWorld;
class Collider;

// One wheel of the car (a setting).
struct WheelSettings {
    Vector3 position{0.f};  // wheel centre with the suspension fully compressed, car coordinates
    float radius = 0.32f;
    bool steer = false;
    bool drive = false;
    bool handbrake = false;
    Ref<Transform> visual;  // optional wheel model, posed every frame
};

// What a wheel is doing (read by sound, effects, the HUD).
struct WheelData {
    bool driven = false;
    bool steered = false;
    bool grounded = false;
    const PhysicMaterial* groundMaterial = nullptr;  // none while airborne or on a collider without one
    Collider* groundCollider = nullptr;
    float angularVelocity = 0;   // rad/s, positive rolling forwards
    float steerAngle = 0;        // degrees
    float compression = 0;       // 0 = fully extended .. 1 = fully compressed
    float suspensionLength = 0;  // metres of travel in use
    float downforce = 0;         // suspension load on the tyre, N
    Vector2 velocity{0.f};       // contact patch velocity: x sideways, y forwards (m/s)
    Vector2 tireSlip{0.f};       // x side slip, y longitudinal slip (m/s; + spin, - lock)
    float combinedTireSlip = 0;  // length of tireSlip
    Vector2 tireForce{0.f};      // x sideways, y forwards (N)
    Vector3 contactPoint{0.f};   // world
    Vector3 contactNormal{0.f, 1.f, 0.f};
    Vector3 worldPosition{0.f};  // wheel centre
    float spinAngle = 0;         // degrees, for the model
    Transform* transform = nullptr;
};

class VehicleController;

// A component that sets a controller's inputs right before each of its steps (the player's input:
// whatever else wrote the inputs earlier in the step, the provider has the last word).
class VehicleInputProvider {
  public:
    virtual ~VehicleInputProvider() = default;
    virtual void ProvideInput(VehicleController& vehicle) = 0;
};

class VehicleController : public Behaviour, public ContactListener {
  public:
    VehicleController();
    ~VehicleController() override;

    // ---- inputs ----
    float steerInput = 0;      // -1 (left) .. 1 (right)
    float throttleInput = 0;   // -1 .. 1; negative drives backwards
    float brakeInput = 0;      // 0 .. 1
    float handbrakeInput = 0;  // 0 .. 1

    // ---- settings ----
    std::vector<WheelSettings> wheels;
    float suspensionDistance = 0.2f;   // travel, m
    float suspensionSpring = 35000;    // N/m
    float suspensionDamper = 3000;     // N s/m
    float antiRoll = 12000;            // N/m of compression difference on an axle
    float tireFriction = 1.0f;         // peak friction coefficient on grip-1 ground
    float tractionControl = 0.95f;     // share of the grip left after cornering the drive may use; 0 = off
    float slidingFriction = 0.85f;     // share of the peak that a sliding tyre keeps
    float peakSlipAngle = 8;           // degrees of side slip at the peak
    float handbrakeGrip = 0.5f;        // side grip of a locked rear tyre
    float rollingResistance = 0.015f;  // share of the load
    float maxSteerAngle = 35;          // degrees, at rest
    float highSpeedSteerAngle = 8;     // degrees, at highSpeedSteerSpeed and above
    float highSpeedSteerSpeed = 35;    // m/s
    float steerSpeed = 180;            // degrees per second the wheels turn
    float enginePower = 100000;        // W at the crank
    float maxEngineTorque = 250;       // N m
    float engineBrakeTorque = 70;      // N m the closed-throttle engine resists with at maxRpm
    float idleRpm = 900;
    float maxRpm = 6500;
    float shiftUpRpm = 6000;
    float shiftDownRpm = 2500;
    float shiftTime = 0.2f;  // s without drive while shifting
    std::vector<float> gearRatios{3.2f, 2.1f, 1.5f, 1.15f, 0.92f};
    float reverseRatio = 3.2f;
    float finalDrive = 3.9f;
    float drivetrainEfficiency = 0.9f;
    float maxReverseSpeed = 12;     // m/s
    float maxBrakeForce = 18000;    // N, all wheels together
    float frontBrakeBias = 0.6f;    // share of the brake force on steered wheels
    float handbrakeForce = 9000;    // N, the handbrake wheels together
    float dragCoefficient = 0.70f;  // drag coefficient times frontal area, m²
    float forceHeight = 0.4f;  // tyre forces act this share of the way from the ground to the centre of mass
    Vector3 centerOfMass{0.f, 0.45f, 0.05f};  // car coordinates
    int groundLayers = kAllLayers;
    bool processContacts = false;          // impact and drag reports
    bool computeExtendedTireData = false;  // slip vectors and forces per wheel
    float impactThreshold = 0.6f;          // m/s of approach speed that counts as an impact
    float dragThreshold = 0.5f;            // m/s of sliding that counts as a drag

    // ---- state ----
    float speed() const { return speed_; }            // signed forward speed, m/s
    float steerAngle() const { return steerAngle_; }  // degrees, current
    int gear() const { return gear_; }                // -1 reverse, 0 neutral, 1.. forward
    float engineRpm() const { return engineRpm_; }
    const std::vector<WheelData>& wheelData() const { return wheelData_; }
    Rigidbody* rigidbody() const { return rb_; }
    PhysicsWorld* world() const;

    // Last impact (car coordinates) and the current drag.
    Vector3 localImpactPosition{0.f};
    Vector3 localImpactVelocity{0.f};  // summed approach velocities of the step's new contacts
    bool isHardImpact = true;
    Vector3 localDragPosition{0.f};
    Vector3 localDragVelocity{0.f};  // zero when nothing scrapes
    bool isHardDrag = true;
    Event<> onImpact;

    void SetInputProvider(VehicleInputProvider* p) { inputProvider_ = p; }
    VehicleInputProvider* inputProvider() const { return inputProvider_; }

    // Puts the car back on its wheels where it is: upright with its heading kept, on the ground
    // below it, at rest.
    void ResetVehicle();

    // Four wheels: front axle steered, `rearWheelDrive` or front-wheel drive, handbrake at the rear.
    void SetupFourWheels(float frontZ, float rearZ, float halfTrack, float attachY, float radius,
                         bool rearWheelDrive);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;

    void OnContact(const ContactReport& report) override;

    static void Reflect(TypeBuilder<VehicleController>& t);

  private:
    float EngineForce(float throttle, float drivenSpeed, float dt);
    void RaiseImpact();

    Ref<Rigidbody> rb_;
    VehicleInputProvider* inputProvider_ = nullptr;
    std::vector<WheelData> wheelData_;
    std::vector<float> lastCompression_;  // metres, per wheel
    std::vector<int> axleMate_;           // the other wheel of the axle, or -1
    float speed_ = 0;
    float steerAngle_ = 0;
    int gear_ = 1;
    float engineRpm_ = 0;
    float shiftTimer_ = 0;
    float restTimer_ = 0;
    float driveRoom_ = INFINITY;  // what the weakest driven wheel could take last step (N)
    bool setupDone_ = false;
    // Contact reports gathered during a step.
    int impactCount_ = 0;
    Vector3 impactVelocitySum_{0.f};
    Vector3 impactPointSum_{0.f};
    bool impactHard_ = false;
    bool dragSeen_ = false;
    Vector3 dragPoint_{0.f};
    Vector3 dragVelocity_{0.f};
    bool dragHard_ = false;
};

template <>
struct FieldTraits<WheelSettings> {
    static Json ToJson(const WheelSettings& w);
    static bool FromJson(const Json& j, WheelSettings& w, const ObjectMap& map);
    static void Copy(const WheelSettings& src, WheelSettings& dst, const ObjectMap& map);
};

}  // namespace engine
