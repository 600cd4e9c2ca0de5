#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// About 9.55, so 100 rad/s is 955 rpm.
constexpr float kRpmPerRadS = 60.f / (2.f * kPi);
// Share of the velocity a tyre may cancel in one step; more would overshoot through the yaw inertia.
constexpr float kCancelShare = 0.5f;
constexpr float kAirDensity = 1.225f;

// Zero stays zero, so a wheel with no speed gets no resisting force in either direction.
float Sign(float v) {
    return v > 0 ? 1.f : (v < 0 ? -1.f : 0.f);
}

// Side force share (0..1) for a slip angle, in units of the peak slip angle: rises to 1 at the
// peak, then falls to `tail` at three times the peak and stays there (the tyre slides).
float LateralCurve(float a, float tail) {
    if (a <= 1.f) return std::sin(a * kPi * 0.5f);
    const float k = std::min(1.f, (a - 1.f) * 0.5f);
    return 1.f - (1.f - tail) * k * (2.f - k);
}

}  // namespace

VehicleController::VehicleController() = default;
VehicleController::~VehicleController() {
    // The body can outlive this component and must not keep a pointer to it. The comparison leaves
    // a listener alone that someone else has set since.
    if (rb_ && rb_->contactListener() == this) rb_->SetContactListener(nullptr);
}

PhysicsWorld* VehicleController::world() const {
    return rb_ ? rb_->world() : nullptr;
}

// Wheels are stored front -x, front +x, rear -x, rear +x. The front pair steers, the rear pair
// takes the handbrake, and one of the two pairs drives.
void VehicleController::SetupFourWheels(float frontZ, float rearZ, float halfTrack, float attachY,
                                        float radius, bool rearWheelDrive) {
    wheels.clear();
    for (int i = 0; i < 4; ++i) {
        WheelSettings w;
        const bool front = i < 2;
        w.position = Vector3(i % 2 == 0 ? -halfTrack : halfTrack, attachY, front ? frontZ : rearZ);
        w.radius = radius;
        w.steer = front;
        w.drive = rearWheelDrive ? !front : front;
        w.handbrake = !front;
        wheels.push_back(w);
    }
    // The new set may have as many wheels as the old one, which the size test in FixedUpdate would
    // not notice; this flag forces the per-wheel state and axle pairs to be rebuilt.
    setupDone_ = false;
}

void VehicleController::Awake() {
    rb_ = GetComponent<Rigidbody>();
    // A missing body is only logged here; OnEnable looks once more, and FixedUpdate does no
    // simulation without one.
    if (!rb_)
        Log::Error("VehicleController on " + gameObject().name() + " needs a Rigidbody on the same object");
    if (wheels.empty()) Log::Warning("VehicleController on " + gameObject().name() + " has no wheels");
}

void VehicleController::OnEnable() {
    if (!rb_) rb_ = GetComponent<Rigidbody>();
    if (!rb_) return;
    rb_->SetCenterOfMass(EffectiveCenterOfMass());
    rb_->SetContactListener(this);
}

void VehicleController::OnDisable() {
    if (rb_ && rb_->contactListener() == this) rb_->SetContactListener(nullptr);
}

// Needs impactCount_ above zero, as it divides by it. The position is the mean of the contact
// points, while the velocity stays a sum: two contacts of 3 m/s in one direction report 6. The
// public fields are filled before the event fires so that its handlers can read them.
void VehicleController::RaiseImpact() {
    const Transform& t = transform();
    localImpactVelocity = t.InverseTransformDirection(impactVelocitySum_);
    localImpactPosition = t.InverseTransformPoint(impactPointSum_ / static_cast<float>(impactCount_));
    isHardImpact = impactHard_;
    impactCount_ = 0;
    impactVelocitySum_ = Vector3(0.f);
    impactPointSum_ = Vector3(0.f);
    impactHard_ = false;
    onImpact.Invoke();
}

// Sorts reports into two kinds: a new contact that closes fast enough adds to the impact sums, and
// a lasting contact is a candidate for the drag report. A new contact below the threshold is
// dropped.
void VehicleController::OnContact(const ContactReport& r) {
    if (!processContacts || !r.otherCollider) return;
    const bool hard = !r.otherCollider->material.soft();
    const float approach = glm::dot(r.relativeVelocity, r.normal);
    if (r.isNew && approach > impactThreshold) {
        ++impactCount_;
        impactVelocitySum_ += r.relativeVelocity;
        impactPointSum_ += r.point;
        impactHard_ = impactHard_ || hard;
    } else if (!r.isNew) {
        // Taking out the part along the normal leaves the sliding velocity: (5, 0, 2) against
        // normal (0, 0, 1) has approach 2 and slides at (5, 0, 0).
        const Vector3 tangential = r.relativeVelocity - r.normal * approach;
        const float s = glm::length(tangential);
        // Only the fastest slide since the last step survives, with its own point and hardness.
        if (s > dragThreshold && s > glm::length(dragVelocity_)) {
            dragSeen_ = true;
            dragPoint_ = r.point;
            dragVelocity_ = tangential;
            dragHard_ = hard;
        }
    }
}

float VehicleController::EngineTorqueAt(float rpm) const {
    float share = 1;
    if (torqueCurve.size() >= 2) {
        const float x = Clamp01(InverseLerp(idleRpm, maxRpm, rpm)) * static_cast<float>(torqueCurve.size() - 1);
        const size_t i = std::min(static_cast<size_t>(x), torqueCurve.size() - 2);
        share = Lerp(torqueCurve[i], torqueCurve[i + 1], x - static_cast<float>(i));
    } else if (torqueCurve.size() == 1) {
        share = torqueCurve[0];
    }
    const float omega = std::max(rpm, idleRpm) / kRpmPerRadS;
    return std::max(0.f, std::min(maxEngineTorque * share, enginePower / omega));
}

float VehicleController::RatioOf(int gear) const {
    if (gear < 0) return reverseRatio;
    if (gear == 0 || gear > static_cast<int>(gearRatios.size())) return 0;
    return gearRatios[static_cast<size_t>(gear - 1)];
}

float VehicleController::DriveTorque(float throttle, float drivenOmega, float dt) {
    const int nGears = static_cast<int>(gearRatios.size());
    if (nGears == 0) return 0;
    if (throttle < -0.01f)
        gear_ = -1;
    else if (throttle > 0.01f && gear_ <= 0)
        gear_ = 1;
    if (gear_ == 0 || gear_ > nGears) gear_ = 1;
    shiftTimer_ = std::max(0.f, shiftTimer_ - dt);

    // The gearbox shifts on the road speed; the engine turns with the driven wheels (faster when
    // they spin).
    const float roadOmega = std::fabs(speed_) / std::max(0.05f, drivenRadius_);
    auto rpmIn = [&](int g, float wheelOmega) { return wheelOmega * RatioOf(g) * finalDrive * kRpmPerRadS; };
    if (gear_ > 0 && shiftTimer_ <= 0) {
        // Light throttle shifts up early (but high enough not to shift straight back down), full
        // throttle at shiftUpRpm.
        float upAt = shiftUpRpm;
        if (gear_ < nGears && RatioOf(gear_ + 1) > 0) {
            const float early = std::min(shiftUpRpm, shiftDownRpm * RatioOf(gear_) / RatioOf(gear_ + 1) * 1.15f);
            upAt = Lerp(early, shiftUpRpm, Clamp01(std::fabs(throttle)));
        }
        if (rpmIn(gear_, roadOmega) > upAt && gear_ < nGears) {
            ++gear_;
            shiftTimer_ = shiftTime;
        } else if (gear_ > 1 && rpmIn(gear_, roadOmega) < shiftDownRpm &&
                   rpmIn(gear_ - 1, roadOmega) < shiftUpRpm * 0.9f) {
            --gear_;
        }
    }
    const float ratio = RatioOf(gear_) * finalDrive;
    const float wheelRpm = rpmIn(gear_, std::max(std::fabs(drivenOmega), roadOmega));
    engineRpm_ = std::max(idleRpm, wheelRpm);
    const float amount = std::fabs(throttle);
    if (shiftTimer_ > 0) return 0;
    float torque = 0;
    if (amount >= 0.01f && engineRpm_ < maxRpm) torque = EngineTorqueAt(engineRpm_) * amount * drivetrainEfficiency;
    if (gear_ > 0) {
        // Engine braking with the throttle closed: friction and pumping grow with the rpm, and fade
        // out as the wheels slow the engine to idle (the clutch opens).
        const float engaged = Clamp01((wheelRpm - idleRpm) / (0.5f * idleRpm));
        const float revs = Clamp01((engineRpm_ - idleRpm) / std::max(1.f, maxRpm - idleRpm));
        torque -= (1.f - amount) * engineBrakeTorque * (0.3f + 0.7f * revs) * engaged;
    }
    if (gear_ < 0) return speed_ < -maxReverseSpeed ? 0.f : -torque * ratio;
    return torque * ratio;
}

void VehicleController::Setup() {
    const size_t n = wheels.size();
    wheelData_.assign(n, WheelData{});
    lastCompression_.assign(n, 0.f);
    axleMate_.assign(n, -1);
    scratch_.assign(n, TyreScratch{});
    springScale_.assign(n, 1.f);
    sideForce_.assign(n, 0.f);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            if (i != j && std::fabs(wheels[i].position.z - wheels[j].position.z) < 0.1f &&
                wheels[i].position.x * wheels[j].position.x < 0)
                axleMate_[i] = static_cast<int>(j);
    drivenRadius_ = 0;
    int driven = 0;
    for (const WheelSettings& w : wheels)
        if (w.drive) {
            drivenRadius_ += w.radius;
            ++driven;
        }
    drivenRadius_ = driven ? drivenRadius_ / static_cast<float>(driven) : 0.32f;
    if (rb_) rb_->SetCenterOfMass(EffectiveCenterOfMass());
    // With a weight split set, the springs are scaled to each wheel's static load so that the car
    // sits level; otherwise every spring is as set.
    float frontZ = -INFINITY, rearZ = INFINITY;
    int nFront = 0, nRear = 0;
    for (const WheelSettings& w : wheels) {
        frontZ = std::max(frontZ, w.position.z);
        rearZ = std::min(rearZ, w.position.z);
    }
    for (const WheelSettings& w : wheels) {
        if (w.position.z > (frontZ + rearZ) * 0.5f) ++nFront;
        else ++nRear;
    }
    if (frontWeight > 0 && n > 0 && frontZ - rearZ > 0.1f && nFront > 0 && nRear > 0) {
        const float front = Clamp(InverseLerp(rearZ, frontZ, EffectiveCenterOfMass().z), 0.2f, 0.8f);
        for (size_t i = 0; i < n; ++i) {
            const bool isFront = wheels[i].position.z > (frontZ + rearZ) * 0.5f;
            springScale_[i] = isFront ? front * static_cast<float>(n) / static_cast<float>(nFront)
                                      : (1.f - front) * static_cast<float>(n) / static_cast<float>(nRear);
        }
    }
    setupDone_ = true;
}

Vector3 VehicleController::EffectiveCenterOfMass() const {
    Vector3 c = centerOfMass;
    if (!wheels.empty()) {
        float frontZ = -INFINITY, rearZ = INFINITY;
        for (const WheelSettings& w : wheels) {
            frontZ = std::max(frontZ, w.position.z);
            rearZ = std::min(rearZ, w.position.z);
        }
        if (frontWeight > 0 && frontZ - rearZ > 0.1f) c.z = rearZ + Clamp(frontWeight, 0.2f, 0.8f) * (frontZ - rearZ);
    }
    if (centerOfMassHeight > 0) c.y = centerOfMassHeight;
    return c;
}

void VehicleController::FixedUpdate() {
    if (inputProvider_) inputProvider_->ProvideInput(*this);
    if (!rb_ || !rb_->world()) return;
    rb_->SyncTransform();  // a reset or teleport this frame: forces must act on the new pose
    const size_t n = wheels.size();
    if (wheelData_.size() != n || !setupDone_) Setup();
    for (size_t i = 0; i < n; ++i) {
        wheelData_[i].driven = wheels[i].drive;
        wheelData_[i].steered = wheels[i].steer;
        wheelData_[i].transform = wheels[i].visual.get();
    }

    // Reports gathered in the last step.
    if (impactCount_ > 0) RaiseImpact();
    if (dragSeen_) {
        localDragVelocity = transform().InverseTransformDirection(dragVelocity_);
        localDragPosition = transform().InverseTransformPoint(dragPoint_);
        isHardDrag = dragHard_;
    } else {
        localDragVelocity = Vector3(0.f);
    }
    dragSeen_ = false;
    dragVelocity_ = Vector3(0.f);

    const float dt =
        engine().time().deltaTime > 0 ? engine().time().deltaTime : engine().time().fixedDeltaTime;
    const float steer = Clamp(std::isfinite(steerInput) ? steerInput : 0.f, -1.f, 1.f);
    const float throttle = Clamp(std::isfinite(throttleInput) ? throttleInput : 0.f, -1.f, 1.f);
    const float brake = Clamp01(std::isfinite(brakeInput) ? brakeInput : 0.f);
    const float handbrake = Clamp01(std::isfinite(handbrakeInput) ? handbrakeInput : 0.f);

    const Transform& t = transform();
    const Vector3 pos = t.position();
    const Quaternion rot = t.rotation();
    const Vector3 up = rot * Vector3(0, 1, 0);
    const Vector3 fwd = rot * Vector3(0, 0, 1);
    const Vector3 v = rb_->velocity();
    speed_ = glm::dot(v, fwd);

    const float limit = maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) *
                                            InverseLerp(0.f, highSpeedSteerSpeed, std::fabs(speed_));
    // The wheels follow the steering at steerSpeed at most, and with the lag of the column and rack.
    steerCommand_ = MoveTowards(steerCommand_, steer * limit, steerSpeed * dt);
    steerAngle_ = steerLag > 0 ? steerAngle_ + (steerCommand_ - steerAngle_) * Clamp01(dt / steerLag) : steerCommand_;

    if (rb_->IsSleeping()) {
        if (std::fabs(throttle) > 0.01f) {
            rb_->WakeUp();
        } else {
            speed_ = 0;
            for (WheelData& wd : wheelData_) wd.angularVelocity = 0;
            return;
        }
    }

    PhysicsWorld& w = *rb_->world();
    const float mass = std::max(rb_->mass, 1.f);
    int grounded = 0, drivenGrounded = 0, steeredCount = 0, handbrakeCount = 0;
    float drivenOmega = 0;
    int drivenCount = 0;
    for (size_t i = 0; i < n; ++i) {
        const WheelSettings& ws = wheels[i];
        if (ws.steer) ++steeredCount;
        if (ws.handbrake) ++handbrakeCount;
        if (ws.drive) {
            drivenOmega += wheelData_[i].angularVelocity;
            ++drivenCount;
        }
    }
    drivenOmega = drivenCount ? drivenOmega / static_cast<float>(drivenCount) : 0.f;
    const int otherCount = static_cast<int>(n) - steeredCount;

    // Suspension.
    for (size_t i = 0; i < n; ++i) {
        const WheelSettings& ws = wheels[i];
        WheelData& wd = wheelData_[i];
        const Vector3 attach = pos + rot * ws.position;
        const float length = suspensionDistance + ws.radius;
        RaycastHit hit;
        wd.grounded = w.Raycast(attach, -up, hit, length, groundLayers, QueryTriggerInteraction::Ignore, rb_);
        if (wd.grounded) {
            const float compressed = length - hit.distance;
            const float x = std::min(compressed, suspensionDistance);
            const float excess = compressed - x;
            const float rate = (compressed - lastCompression_[i]) / dt;
            const float k = suspensionSpring * springScale_[i];
            const float c = suspensionDamper * std::sqrt(springScale_[i]);
            float force = k * x + c * rate + k * 10.f * excess;
            lastCompression_[i] = compressed;
            wd.downforce = std::max(0.f, force);
            wd.compression = suspensionDistance > 0 ? x / suspensionDistance : 1.f;
            wd.suspensionLength = suspensionDistance - x;
            wd.contactPoint = hit.point;
            wd.contactNormal = hit.normal;
            wd.groundCollider = hit.collider;
            wd.groundMaterial = hit.collider ? &hit.collider->material : nullptr;
            ++grounded;
            if (ws.drive) ++drivenGrounded;
        } else {
            lastCompression_[i] = 0;
            wd.downforce = 0;
            wd.compression = 0;
            wd.suspensionLength = suspensionDistance;
            wd.groundCollider = nullptr;
            wd.groundMaterial = nullptr;
            wd.velocity = Vector2(0.f);
            wd.tireSlip = Vector2(0.f);
            wd.combinedTireSlip = 0;
            wd.tireForce = Vector2(0.f);
            wd.locked = false;
        }
        wd.worldPosition = attach - up * wd.suspensionLength;
        wd.steerAngle = ws.steer ? steerAngle_ : 0.f;
    }
    // Anti-roll bars move load from the more compressed wheel of an axle to the other; the front
    // bar takes antiRollFrontShare of the total stiffness.
    for (size_t i = 0; i < n; ++i) {
        const int j = axleMate_[i];
        if (j < static_cast<int>(i)) continue;
        const float share = Clamp01(antiRollFrontShare);
        const float bar = antiRoll * 2.f * (wheels[i].steer ? share : 1.f - share);
        const float transfer = (lastCompression_[i] - lastCompression_[j]) * bar;
        if (wheelData_[i].grounded)
            wheelData_[i].downforce = std::max(0.f, wheelData_[i].downforce + transfer);
        if (wheelData_[j].grounded)
            wheelData_[j].downforce = std::max(0.f, wheelData_[j].downforce - transfer);
    }
    for (size_t i = 0; i < n; ++i)
        if (wheelData_[i].grounded)
            rb_->AddForceAtPosition(up * wheelData_[i].downforce, pos + rot * wheels[i].position);

    // Engine and gearbox: the torque at the driven wheels, all of them together.
    const float wheelTorque = DriveTorque(throttle, drivenOmega, dt);
    const float gearing = RatioOf(gear_) * finalDrive;
    // While the wheels roll, the engine and the wheels spin up with the car and take their share
    // of the drive.
    float wheelInertiaSum = 0;
    for (const WheelSettings& ws : wheels) wheelInertiaSum += wheelInertia / std::max(0.05f, ws.radius * ws.radius);
    const float rotating =
        engineInertia * gearing * gearing / std::max(0.0025f, drivenRadius_ * drivenRadius_) + wheelInertiaSum;
    const float inertiaShare = mass / (mass + rotating);
    const float massShare = mass / static_cast<float>(std::max(1, grounded));
    const float nominalLoad = mass * 9.81f / static_cast<float>(std::max<size_t>(1, n));
    const Vector3 com = rb_->worldCenterOfMass();
    const bool tcOn = tractionControlOn && tractionControl > 0;

    // Pass 1: what each tyre can give, and the side force its slip angle asks for.
    for (size_t i = 0; i < n; ++i) {
        const WheelSettings& ws = wheels[i];
        WheelData& wd = wheelData_[i];
        TyreScratch& s = scratch_[i];
        if (!wd.grounded) continue;
        const Vector3 nrm = wd.contactNormal;
        // The steering gives a little under the side force (bushes, column, tyre wall).
        const float compliance = ws.steer ? steerCompliance * sideForce_[i] * 0.001f : 0.f;
        const Vector3 heading = ws.steer ? AngleAxis(steerAngle_ - compliance, up) * fwd : fwd;
        Vector3 fwdG = heading - nrm * glm::dot(heading, nrm);
        const float fl = glm::length(fwdG);
        s.fwd = fl > 1e-4f ? fwdG / fl : fwd;
        s.right = glm::cross(nrm, s.fwd);
        const Vector3 vp = rb_->GetPointVelocity(wd.contactPoint);
        s.vLong = glm::dot(vp, s.fwd);
        s.vLat = glm::dot(vp, s.right);
        const float load = wd.downforce;
        // Load sensitivity: a tyre pressed harder grips a smaller share of its load.
        const float sensitivity = Clamp(1.f - loadSensitivity * (load / nominalLoad - 1.f), 0.6f, 1.25f);
        const float grip = tireFriction * (wd.groundMaterial ? wd.groundMaterial->grip : 1.f) * sensitivity;
        s.maxLong = grip * load;
        s.maxLat = grip * lateralGrip * load;
        const float peak = std::max(0.5f, ws.steer ? frontPeakSlipAngle : rearPeakSlipAngle) * kDeg2Rad;
        const float slipAngle = std::atan2(std::fabs(s.vLat), std::max(std::fabs(s.vLong), 2.f));
        float curve = -Sign(s.vLat) * s.maxLat * LateralCurve(slipAngle / peak, lateralTailGrip);
        // The side force builds up over the relaxation length as the tyre rolls.
        if (relaxationLength > 0) {
            const float k = Clamp01(std::max(std::fabs(s.vLong), 3.f) * dt / relaxationLength);
            curve = sideForce_[i] + (curve - sideForce_[i]) * k;
        }
        // Never more than what stops the side motion in a step (slow cars would shake).
        const float cancelLat = -kCancelShare * massShare * s.vLat / dt;
        s.fy = std::fabs(cancelLat) < std::fabs(curve) ? cancelLat : curve;
        const float used = s.maxLat > 0 ? Clamp01(std::fabs(s.fy) / s.maxLat) : 1.f;
        s.roomLong = s.maxLong * std::sqrt(std::max(0.f, 1.f - used * used));
        s.cancelLong = kCancelShare * massShare * std::fabs(s.vLong) / dt;
        // Brakes (the pedal split by the bias, the handbrake on its wheels) and rolling resistance.
        s.brake = 0;
        if (brake > 0) {
            const float split =
                steeredCount > 0 && otherCount > 0
                    ? (ws.steer ? frontBrakeBias / steeredCount : (1.f - frontBrakeBias) / otherCount)
                    : 1.f / static_cast<float>(n);
            s.brake = brake * maxBrakeForce * split;
        }
        s.handbrake = ws.handbrake && handbrake > 0 ? handbrake * handbrakeForce / std::max(1, handbrakeCount) : 0.f;
        const float surfaceRolling = wd.groundMaterial ? wd.groundMaterial->rollingResistance : 0.f;
        s.rolling = (rollingResistance + surfaceRolling) * load;
        s.drive = 0;
    }

    // Pass 2: the drive through the differential. Every driven wheel gets the same torque from an
    // open differential, so none pushes harder than the one that slips first can; a limited-slip
    // one lets the better-gripping wheel take up to limitedSlipBias times as much. Traction control
    // holds every wheel below the grip it has left after cornering.
    if (drivenGrounded > 0 && wheelTorque != 0) {
        const float perWheel = wheelTorque / static_cast<float>(drivenGrounded);
        const float bias = limitedSlip ? std::max(1.f, limitedSlipBias) : 1.f;
        float weakest = INFINITY;  // the smallest force a driven wheel can react (rolling or slipping)
        for (size_t i = 0; i < n; ++i) {
            if (!wheels[i].drive || !wheelData_[i].grounded) continue;
            const TyreScratch& s = scratch_[i];
            const float reacts = wheelData_[i].spinning ? s.maxLong * slidingFriction : s.roomLong;
            weakest = std::min(weakest, reacts);
        }
        for (size_t i = 0; i < n; ++i) {
            if (!wheels[i].drive || !wheelData_[i].grounded) continue;
            TyreScratch& s = scratch_[i];
            const float r = std::max(0.05f, wheels[i].radius);
            float f = perWheel / r;
            const bool driving = (gear_ > 0 && wheelTorque > 0) || (gear_ < 0 && wheelTorque < 0);
            if (driving) {
                f *= inertiaShare;  // driving (not engine braking)
                if (tcOn) {
                    f = Sign(f) * std::min(std::fabs(f), std::min(weakest * bias, s.roomLong) * tractionControl);
                } else {
                    // The weakest wheel takes the full torque (and spins if it cannot carry it);
                    // the others push only as hard as the differential lets them.
                    const float reacts = wheelData_[i].spinning ? s.maxLong * slidingFriction : s.roomLong;
                    if (reacts > weakest * 1.05f) f = Sign(f) * std::min(std::fabs(f), weakest * bias);
                }
                s.drive = f;
            } else {
                // Engine braking resists the rolling like the brakes do (it never drives the car
                // backwards, and traction control leaves it alone).
                s.rolling += std::fabs(f);
            }
        }
    }

    // Pass 3: each tyre's force, wheel spin and lock.
    for (size_t i = 0; i < n; ++i) {
        const WheelSettings& ws = wheels[i];
        WheelData& wd = wheelData_[i];
        TyreScratch& s = scratch_[i];
        const float r = std::max(0.05f, ws.radius);
        if (!wd.grounded) {
            sideForce_[i] = 0;
            // Free wheels slow down; driven ones spin up under throttle.
            wd.angularVelocity *= 0.98f;
            if (ws.drive && wheelTorque != 0) wd.angularVelocity += Sign(wheelTorque) * 40.f * dt;
            wd.spinAngle = Repeat(wd.spinAngle + wd.angularVelocity * dt * kRad2Deg, 360.f);
            wd.spinning = false;
            continue;
        }
        const float brakeDemand = s.brake + s.handbrake;
        // Lock: the brakes ask more than the tyre can take. ABS holds the pedal's share at the limit
        // (the handbrake still locks); once locked a wheel stays so while the brakes beat the
        // sliding friction.
        const float lockAt = wd.locked ? s.maxLong * slidingFriction : s.roomLong;
        const bool handbrakeLock = s.handbrake > 0 && brakeDemand >= s.maxLong * 0.5f;
        const bool brakeLock = !antiLockBrakes && brakeDemand > lockAt && std::fabs(s.vLong) > 0.5f;
        wd.locked = handbrakeLock || brakeLock;
        float fx, fy = s.fy, slipLong = 0;
        if (wd.locked) {
            // Sliding: the friction works against the motion of the contact patch, so little is
            // left to hold the car sideways.
            const float slide = std::sqrt(s.vLong * s.vLong + s.vLat * s.vLat);
            const float k = slide > 0.05f ? 1.f / slide : 0.f;
            fx = -s.vLong * k * std::min(s.maxLong * slidingFriction, s.cancelLong);
            const float sideSlide = -s.vLat * k * s.maxLat * slidingFriction;
            fy = handbrakeLock && !brakeLock ? s.fy * handbrakeGrip : sideSlide;
            if (std::fabs(fy) > std::fabs(s.fy)) fy = s.fy;
            wd.angularVelocity = 0;
            wd.spinning = false;
            slipLong = -s.vLong;
        } else {
            float brakeForce = std::min(brakeDemand, antiLockBrakes ? std::max(s.roomLong, 0.3f * s.maxLong) : s.maxLong);
            const float resist = std::min(brakeForce + s.rolling, s.cancelLong);
            const float spinCap = s.maxLong * slidingFriction;
            bool spin = ws.drive && s.drive != 0 && !tcOn && (wd.spinning || std::fabs(s.drive) > s.roomLong);
            if (spin) {
                // Wheel spin: the tyre slides forwards on the ground with its sliding friction, the
                // rest of the torque spins up the wheel and the engine.
                const float inertia = wheelInertia + engineInertia * gearing * gearing / std::max(1, drivenGrounded);
                const float torque = s.drive * r / std::max(0.05f, inertiaShare);
                float omega = wd.spinning ? wd.angularVelocity : s.vLong / r;
                const float slipSpeed = omega * r - s.vLong;
                const float slideLen = std::max(2.f, std::sqrt(slipSpeed * slipSpeed + s.vLat * s.vLat));
                const float fLong = spinCap * slipSpeed / slideLen;
                omega += dt * (torque - fLong * r - Sign(omega) * brakeForce * r) / std::max(0.05f, inertia);
                const float newSlip = omega * r - s.vLong;
                if (newSlip * Sign(s.drive) < 0.3f && std::fabs(s.drive) <= s.roomLong) {
                    spin = false;  // it has caught up with the ground: rolling again
                } else {
                    wd.angularVelocity = omega;
                    fx = fLong - Sign(s.vLong) * std::min(s.rolling, s.cancelLong);
                    fy = -spinCap * lateralGrip * s.vLat / slideLen;
                    if (std::fabs(fy) > std::fabs(s.fy)) fy = s.fy;
                    slipLong = newSlip;
                }
            }
            wd.spinning = spin;
            if (!spin) {
                fx = s.drive - Sign(s.vLong) * resist;
                // Friction ellipse: a tyre asked for more than it has gives its limit.
                const float nx = s.maxLong > 0 ? fx / s.maxLong : 0.f;
                const float ny = s.maxLat > 0 ? fy / s.maxLat : 0.f;
                const float demand = std::sqrt(nx * nx + ny * ny);
                if (demand > 1.f) {
                    fx /= demand;
                    fy /= demand;
                }
                wd.angularVelocity = s.vLong / r;
            }
        }
        wd.spinAngle = Repeat(wd.spinAngle + wd.angularVelocity * dt * kRad2Deg, 360.f);
        wd.velocity = Vector2(s.vLat, s.vLong);
        wd.tireSlip = Vector2(s.vLat, slipLong);
        wd.combinedTireSlip = std::sqrt(s.vLat * s.vLat + slipLong * slipLong);
        wd.tireForce = computeExtendedTireData ? Vector2(fy, fx) : Vector2(0.f);
        sideForce_[i] = fy;

        const Vector3 force = s.fwd * fx + s.right * fy;
        const Vector3 at = wd.contactPoint + up * (forceHeight * glm::dot(com - wd.contactPoint, up));
        rb_->AddForceAtPosition(force, at);
    }

    // Air drag.
    const float sp = glm::length(v);
    if (sp > 0.01f) rb_->AddForce(-v * sp * (0.5f * kAirDensity * dragCoefficient));

    // A car standing still on its wheels with no throttle goes to sleep (it costs nothing then).
    const bool still =
        sp < 0.05f && glm::length(rb_->angularVelocity()) < 0.05f && std::fabs(throttle) < 0.01f;
    restTimer_ = still && grounded >= 3 ? restTimer_ + dt : 0.f;
    if (restTimer_ > 1.0f) {
        rb_->Sleep();
        restTimer_ = 0;
    }
}

void VehicleController::Update() {
    if (wheelData_.size() != wheels.size()) return;
    const Transform& t = transform();
    const Vector3 pos = t.position();
    const Quaternion rot = t.rotation();
    const Vector3 up = rot * Vector3(0, 1, 0);
    const bool unscaled = t.lossyScale() == Vector3(1.f);
    // Whether a wheel's parent sees the car's frame: the car itself, or groups under it that do not
    // move, turn or scale what they hold.
    auto inCarFrame = [&](const Transform& vis) {
        for (const Transform* p = vis.parent(); p; p = p->parent()) {
            if (p == &t) return true;
            if (p->localPosition() != Vector3(0.f) || p->localRotation() != IdentityRotation() ||
                p->localScale() != Vector3(1.f))
                return false;
        }
        return false;
    };
    for (size_t i = 0; i < wheels.size(); ++i) {
        Transform* vis = wheels[i].visual.get();
        if (!vis) continue;
        const WheelData& wd = wheelData_[i];
        if (unscaled && inCarFrame(*vis)) {
            // A wheel in the car's frame (the usual case) is placed there: no world pose to work
            // out and take back.
            vis->SetLocalPosition(wheels[i].position - Vector3(0, wd.suspensionLength, 0));
            vis->SetLocalRotation(AngleAxis(wd.steerAngle, Vector3(0, 1, 0)) * AngleAxis(wd.spinAngle, Vector3(1, 0, 0)));
            continue;
        }
        vis->SetPosition(pos + rot * wheels[i].position - up * wd.suspensionLength);
        vis->SetRotation(rot * AngleAxis(wd.steerAngle, Vector3(0, 1, 0)) *
                         AngleAxis(wd.spinAngle, Vector3(1, 0, 0)));
    }
}

void VehicleController::ResetVehicle() {
    Transform& t = transform();
    const Vector3 pos = t.position();
    Vector3 fwd = t.forward();
    fwd.y = 0;
    if (glm::length(fwd) < 1e-3f) {
        // Nose straight up or down: take the heading from the roof instead.
        fwd = t.up();
        fwd.y = 0;
        if (glm::length(fwd) < 1e-3f) fwd = Vector3(0, 0, 1);
    }
    const Quaternion upright = LookRotation(glm::normalize(fwd), Vector3(0, 1, 0));
    // Lowest point of the wheels with the suspension fully extended, in car coordinates.
    float lowest = 0;
    for (const WheelSettings& ws : wheels)
        lowest = std::min(lowest, ws.position.y - suspensionDistance - ws.radius);
    Vector3 target = pos + Vector3(0, 0.5f, 0);
    if (PhysicsWorld* w = world()) {
        RaycastHit hit;
        if (w->Raycast(pos + Vector3(0, 3, 0), Vector3(0, -1, 0), hit, 10.f, groundLayers,
                       QueryTriggerInteraction::Ignore, rb_))
            target = Vector3(pos.x, hit.point.y - lowest + 0.05f, pos.z);
    }
    t.SetPositionAndRotation(target, upright);
    if (rb_) {
        rb_->SetVelocity(Vector3(0.f));
        rb_->SetAngularVelocity(Vector3(0.f));
        rb_->WakeUp();
    }
    for (WheelData& wd : wheelData_) {
        wd.angularVelocity = 0;
        wd.spinning = false;
        wd.locked = false;
    }
    std::fill(lastCompression_.begin(), lastCompression_.end(), 0.f);
    std::fill(sideForce_.begin(), sideForce_.end(), 0.f);
    steerAngle_ = 0;
    steerCommand_ = 0;
    speed_ = 0;
    gear_ = 1;
    shiftTimer_ = 0;
    restTimer_ = 0;
}

// ---- settings in files ---------------------------------------------------------------------

Json FieldTraits<WheelSettings>::ToJson(const WheelSettings& w) {
    return Json{{"position", FieldTraits<Vector3>::ToJson(w.position)},
                {"radius", w.radius},
                {"steer", w.steer},
                {"drive", w.drive},
                {"handbrake", w.handbrake},
                {"visual", FieldTraits<Ref<Transform>>::ToJson(w.visual)}};
}

bool FieldTraits<WheelSettings>::FromJson(const Json& j, WheelSettings& w, const ObjectMap& map) {
    if (!j.is_object()) return false;
    // Values are read into a fresh object, so a failure leaves w untouched and absent keys keep
    // their defaults.
    WheelSettings out;
    if (j.contains("position") && !FieldTraits<Vector3>::FromJson(j["position"], out.position, map))
        return false;
    if (j.contains("radius") && !FieldTraits<float>::FromJson(j["radius"], out.radius, map)) return false;
    if (j.contains("steer") && !FieldTraits<bool>::FromJson(j["steer"], out.steer, map)) return false;
    if (j.contains("drive") && !FieldTraits<bool>::FromJson(j["drive"], out.drive, map)) return false;
    if (j.contains("handbrake") && !FieldTraits<bool>::FromJson(j["handbrake"], out.handbrake, map))
        return false;
    if (j.contains("visual") && !FieldTraits<Ref<Transform>>::FromJson(j["visual"], out.visual, map))
        return false;
    // Written as a negation so that NaN is refused along with zero and negative radii.
    if (!(out.radius > 0)) return false;
    w = out;
    return true;
}

void FieldTraits<WheelSettings>::Copy(const WheelSettings& src, WheelSettings& dst, const ObjectMap& map) {
    // Must come first: it also assigns visual, and would overwrite the copy made with the object
    // map below.
    dst = src;
    FieldTraits<Ref<Transform>>::Copy(src.visual, dst.visual, map);
}

void VehicleController::Reflect(TypeBuilder<VehicleController>& t) {
    t.Field("wheels", &VehicleController::wheels)
        .Field("suspensionDistance", &VehicleController::suspensionDistance)
        .Field("suspensionSpring", &VehicleController::suspensionSpring)
        .Field("suspensionDamper", &VehicleController::suspensionDamper)
        .Field("antiRoll", &VehicleController::antiRoll)
        .Field("antiRollFrontShare", &VehicleController::antiRollFrontShare)
        .Field("tireFriction", &VehicleController::tireFriction)
        .Field("tractionControl", &VehicleController::tractionControl)
        .Field("slidingFriction", &VehicleController::slidingFriction)
        .Field("lateralGrip", &VehicleController::lateralGrip)
        .Field("frontPeakSlipAngle", &VehicleController::frontPeakSlipAngle)
        .Field("rearPeakSlipAngle", &VehicleController::rearPeakSlipAngle)
        .Field("lateralTailGrip", &VehicleController::lateralTailGrip)
        .Field("loadSensitivity", &VehicleController::loadSensitivity)
        .Field("relaxationLength", &VehicleController::relaxationLength)
        .Field("steerCompliance", &VehicleController::steerCompliance)
        .Field("tractionControlOn", &VehicleController::tractionControlOn)
        .Field("antiLockBrakes", &VehicleController::antiLockBrakes)
        .Field("limitedSlip", &VehicleController::limitedSlip)
        .Field("limitedSlipBias", &VehicleController::limitedSlipBias)
        .Field("handbrakeGrip", &VehicleController::handbrakeGrip)
        .Field("rollingResistance", &VehicleController::rollingResistance)
        .Field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .Field("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle)
        .Field("highSpeedSteerSpeed", &VehicleController::highSpeedSteerSpeed)
        .Field("steerSpeed", &VehicleController::steerSpeed)
        .Field("steerLag", &VehicleController::steerLag)
        .Field("enginePower", &VehicleController::enginePower)
        .Field("maxEngineTorque", &VehicleController::maxEngineTorque)
        .Field("engineBrakeTorque", &VehicleController::engineBrakeTorque)
        .Field("torqueCurve", &VehicleController::torqueCurve)
        .Field("engineInertia", &VehicleController::engineInertia)
        .Field("wheelInertia", &VehicleController::wheelInertia)
        .Field("idleRpm", &VehicleController::idleRpm)
        .Field("maxRpm", &VehicleController::maxRpm)
        .Field("shiftUpRpm", &VehicleController::shiftUpRpm)
        .Field("shiftDownRpm", &VehicleController::shiftDownRpm)
        .Field("shiftTime", &VehicleController::shiftTime)
        .Field("gearRatios", &VehicleController::gearRatios)
        .Field("reverseRatio", &VehicleController::reverseRatio)
        .Field("finalDrive", &VehicleController::finalDrive)
        .Field("drivetrainEfficiency", &VehicleController::drivetrainEfficiency)
        .Field("maxReverseSpeed", &VehicleController::maxReverseSpeed)
        .Field("maxBrakeForce", &VehicleController::maxBrakeForce)
        .Field("frontBrakeBias", &VehicleController::frontBrakeBias)
        .Field("handbrakeForce", &VehicleController::handbrakeForce)
        .Field("dragCoefficient", &VehicleController::dragCoefficient)
        .Field("forceHeight", &VehicleController::forceHeight)
        .Field("centerOfMass", &VehicleController::centerOfMass)
        .Field("frontWeight", &VehicleController::frontWeight)
        .Field("centerOfMassHeight", &VehicleController::centerOfMassHeight)
        .Field("groundLayers", &VehicleController::groundLayers)
        .Field("processContacts", &VehicleController::processContacts)
        .Field("computeExtendedTireData", &VehicleController::computeExtendedTireData)
        .Field("impactThreshold", &VehicleController::impactThreshold)
        .Field("dragThreshold", &VehicleController::dragThreshold);
}

}  // namespace engine
