#pragma once
// A drivable car on a Rigidbody with ray-cast wheels.
//
// Every physics step (FixedUpdate, before the world steps) each wheel casts one ray down its
// suspension. A grounded wheel pushes the body up with a spring and damper (scaled to the wheel's
// share of the weight, so the car sits level) and grips the ground with a tyre model:
// - the side force follows a curve of the slip angle that peaks at the axle's peak slip angle and
//   falls to a sliding tail; the peak is the tyre's friction times its load, a harder-pressed tyre
//   gripping a smaller share (load sensitivity), times the surface grip;
// - the tyre forces act at the ground, so braking, accelerating and cornering move the load between
//   the wheels as the centre-of-mass height says; anti-roll bars share the roll stiffness between
//   the axles (antiRollFrontShare), which sets how the car balances at the limit;
// - drive and brakes use the grip cornering leaves (a friction ellipse). Asked for more, a wheel
//   locks or spins and the tyre slides, with little side grip left. ABS and traction control, when
//   on, hold the wheels at the limit instead;
// - the engine has a torque curve, a power limit, engine braking and inertia; an automatic gearbox
//   with per-car ratios; an open or limited-slip differential shares the torque between the driven
//   wheels.
// Brakes hold the car at rest without creeping; the handbrake locks the rear axle; steering has a
// speed-dependent limit; soft surfaces add rolling resistance.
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
    bool spinning = false;       // a driven wheel turning faster than the ground goes
    bool locked = false;         // a braked wheel standing still while the car moves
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
    float antiRoll = 12000;            // N/m of compression difference on an axle (the mean of both)
    float antiRollFrontShare = 0.5f;   // share of the anti-roll stiffness on the front axle
    float tireFriction = 1.0f;         // peak friction coefficient on grip-1 ground, along the tyre
    float lateralGrip = 1.0f;          // peak side friction over the peak friction along the tyre
    float frontPeakSlipAngle = 6;      // degrees of side slip at the peak side force, steered axle
    float rearPeakSlipAngle = 5;       // ... the other axle
    float lateralTailGrip = 0.75f;     // share of the peak side force left far past the peak
    float loadSensitivity = 0.15f;     // friction lost per unit of load above the static load share
    float relaxationLength = 0.5f;     // m a tyre rolls while its side force builds up
    float steerCompliance = 0.25f;     // degrees a steered wheel gives per kN of its side force
    bool tractionControlOn = true;     // off: the driven wheels spin when asked for too much
    float tractionControl = 0.95f;     // share of the grip left after cornering the drive may use; 0 = off
    bool antiLockBrakes = true;        // off: the wheels lock when braked harder than they grip
    float slidingFriction = 0.85f;     // share of the peak that a sliding tyre keeps
    float handbrakeGrip = 0.5f;        // side grip of a handbrake-locked rear tyre
    bool limitedSlip = false;          // false: an open differential
    float limitedSlipBias = 2.5f;      // how many times the weaker wheel's force the other may take
    float rollingResistance = 0.015f;  // share of the load
    float maxSteerAngle = 35;          // degrees, at rest
    float highSpeedSteerAngle = 8;     // degrees, at highSpeedSteerSpeed and above
    float highSpeedSteerSpeed = 35;    // m/s
    float steerSpeed = 180;            // degrees per second the wheels turn
    float steerLag = 0.05f;            // s, how far the wheels lag the steering (column and rack)
    float enginePower = 100000;        // W at the crank
    float maxEngineTorque = 250;       // N m
    float engineBrakeTorque = 85;      // N m the closed-throttle engine resists with at maxRpm
    // Torque over the rev range, shares of maxEngineTorque at even steps from idleRpm to maxRpm
    // (empty: flat); enginePower caps it as well.
    std::vector<float> torqueCurve{0.72f, 0.86f, 0.96f, 1.f, 0.98f, 0.9f, 0.78f};
    float engineInertia = 0.2f;        // kg m², crank and flywheel
    float wheelInertia = 1.1f;         // kg m² per wheel with its brake disc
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
    float forceHeight = 0;  // tyre forces act this share of the way from the ground to the centre of mass
    Vector3 centerOfMass{0.f, 0.45f, 0.05f};  // car coordinates
    float frontWeight = 0;         // share of the weight on the front axle; 0 = centerOfMass.z as it is
    float centerOfMassHeight = 0;  // above the ground at rest, m; 0 = centerOfMass.y as it is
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

    // The centre of mass the car uses (centerOfMass with frontWeight and centerOfMassHeight applied).
    Vector3 EffectiveCenterOfMass() const;
    // Full-throttle engine torque at `rpm` (N m).
    float EngineTorqueAt(float rpm) const;

  private:
    struct TyreScratch {
        Vector3 fwd{0.f}, right{0.f};
        float vLong = 0, vLat = 0;
        float maxLong = 0, maxLat = 0;  // peak forces along and across
        float fy = 0;                   // side force the slip angle asks for
        float roomLong = 0;             // force along the tyre the side force leaves
        float cancelLong = 0;           // what stops the rolling in one step
        float brake = 0, handbrake = 0, rolling = 0, drive = 0;
    };
    void Setup();
    float RatioOf(int gear) const;
    float DriveTorque(float throttle, float drivenOmega, float dt);
    void RaiseImpact();

    Ref<Rigidbody> rb_;
    VehicleInputProvider* inputProvider_ = nullptr;
    std::vector<WheelData> wheelData_;
    std::vector<float> lastCompression_;  // metres, per wheel
    std::vector<int> axleMate_;           // the other wheel of the axle, or -1
    float speed_ = 0;
    float steerAngle_ = 0;
    float steerCommand_ = 0;  // where the steering is; the wheels lag it
    int gear_ = 1;
    float engineRpm_ = 0;
    float shiftTimer_ = 0;
    float restTimer_ = 0;
    std::vector<TyreScratch> scratch_;
    std::vector<float> springScale_;  // per wheel: its static load over the mean
    std::vector<float> sideForce_;    // per wheel: last step's side force (N)
    float drivenRadius_ = 0.32f;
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
