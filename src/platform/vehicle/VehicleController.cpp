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
constexpr float kRpmPerRadS = 60.f / (2.f * kPi);
// Share of the velocity a tyre may cancel in one step; more would overshoot through the yaw inertia.
constexpr float kCancelShare = 0.5f;
constexpr float kAirDensity = 1.225f;

float Sign(float v) {
    return v > 0 ? 1.f : (v < 0 ? -1.f : 0.f);
}

// Side force share (0..1) for a slip angle, in units of the peak slip angle: rises to 1 at the
// peak, then falls off gently to 0.8.
float LateralCurve(float a) {
    if (a <= 1.f) return std::sin(a * kPi * 0.5f);
    return 1.f - 0.2f * std::min(1.f, (a - 1.f) * 0.5f);
}

}  // namespace

VehicleController::VehicleController() = default;
VehicleController::~VehicleController() {
    if (rb_ && rb_->contactListener() == this) rb_->SetContactListener(nullptr);
}

PhysicsWorld* VehicleController::world() const {
    return rb_ ? rb_->world() : nullptr;
}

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
    setupDone_ = false;
}

void VehicleController::Awake() {
    rb_ = GetComponent<Rigidbody>();
    if (!rb_)
        Log::Error("VehicleController on " + gameObject().name() + " needs a Rigidbody on the same object");
    if (wheels.empty()) Log::Warning("VehicleController on " + gameObject().name() + " has no wheels");
}

void VehicleController::OnEnable() {
    if (!rb_) rb_ = GetComponent<Rigidbody>();
    if (!rb_) return;
    rb_->SetCenterOfMass(centerOfMass);
    rb_->SetContactListener(this);
}

void VehicleController::OnDisable() {
    if (rb_ && rb_->contactListener() == this) rb_->SetContactListener(nullptr);
}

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
        const Vector3 tangential = r.relativeVelocity - r.normal * approach;
        const float s = glm::length(tangential);
        if (s > dragThreshold && s > glm::length(dragVelocity_)) {
            dragSeen_ = true;
            dragPoint_ = r.point;
            dragVelocity_ = tangential;
            dragHard_ = hard;
        }
    }
}

float VehicleController::EngineForce(float throttle, float drivenSpeed, float dt) {
    const int nGears = static_cast<int>(gearRatios.size());
    if (nGears == 0) return 0;
    if (throttle < -0.01f)
        gear_ = -1;
    else if (throttle > 0.01f && gear_ <= 0)
        gear_ = 1;
    if (gear_ == 0 || gear_ > nGears) gear_ = 1;
    shiftTimer_ = std::max(0.f, shiftTimer_ - dt);

    float radius = 0;
    int driven = 0;
    for (const WheelSettings& w : wheels)
        if (w.drive) {
            radius += w.radius;
            ++driven;
        }
    if (driven == 0) return 0;
    radius /= static_cast<float>(driven);

    auto ratioOf = [&](int g) { return g < 0 ? reverseRatio : gearRatios[g - 1]; };
    auto rpmIn = [&](int g) {
        return std::fabs(drivenSpeed) / radius * ratioOf(g) * finalDrive * kRpmPerRadS;
    };
    if (gear_ > 0 && shiftTimer_ <= 0) {
        if (rpmIn(gear_) > shiftUpRpm && gear_ < nGears) {
            ++gear_;
            shiftTimer_ = shiftTime;
        } else if (gear_ > 1 && rpmIn(gear_) < shiftDownRpm && rpmIn(gear_ - 1) < shiftUpRpm * 0.9f) {
            --gear_;
        }
    }
    const float ratio = ratioOf(gear_);
    const float wheelRpm = rpmIn(gear_);
    engineRpm_ = std::max(idleRpm, wheelRpm);
    const float amount = std::fabs(throttle);
    if (shiftTimer_ > 0) return 0;
    float torque = 0;
    if (amount >= 0.01f && engineRpm_ < maxRpm) {
        const float omega = engineRpm_ / kRpmPerRadS;
        torque = std::min(maxEngineTorque, enginePower / omega) * amount * drivetrainEfficiency;
    }
    if (gear_ > 0) {
        // Engine braking with the throttle closed: friction and pumping grow with the rpm, and fade
        // out as the wheels slow the engine to idle (the clutch opens).
        const float engaged = Clamp01((wheelRpm - idleRpm) / (0.5f * idleRpm));
        const float revs = Clamp01((engineRpm_ - idleRpm) / std::max(1.f, maxRpm - idleRpm));
        torque -= (1.f - amount) * engineBrakeTorque * (0.3f + 0.7f * revs) * engaged;
    }
    const float force = torque * ratio * finalDrive / radius;
    if (gear_ < 0) return speed_ < -maxReverseSpeed ? 0.f : -force;
    return force;
}

void VehicleController::FixedUpdate() {
    if (inputProvider_) inputProvider_->ProvideInput(*this);
    if (!rb_ || !rb_->world()) return;
    rb_->SyncTransform();  // a reset or teleport this frame: forces must act on the new pose
    const size_t n = wheels.size();
    if (wheelData_.size() != n || !setupDone_) {
        wheelData_.assign(n, WheelData{});
        lastCompression_.assign(n, 0.f);
        axleMate_.assign(n, -1);
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j)
                if (i != j && std::fabs(wheels[i].position.z - wheels[j].position.z) < 0.1f &&
                    wheels[i].position.x * wheels[j].position.x < 0)
                    axleMate_[i] = static_cast<int>(j);
        setupDone_ = true;
    }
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
    steerAngle_ = MoveTowards(steerAngle_, steer * limit, steerSpeed * dt);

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
    float drivenSpeed = 0;
    int drivenCount = 0;
    for (size_t i = 0; i < n; ++i) {
        const WheelSettings& ws = wheels[i];
        if (ws.steer) ++steeredCount;
        if (ws.handbrake) ++handbrakeCount;
        if (ws.drive) {
            drivenSpeed += wheelData_[i].angularVelocity * ws.radius;
            ++drivenCount;
        }
    }
    drivenSpeed = drivenCount ? drivenSpeed / static_cast<float>(drivenCount) : speed_;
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
            float force = suspensionSpring * x + suspensionDamper * rate + suspensionSpring * 10.f * excess;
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
        }
        wd.worldPosition = attach - up * wd.suspensionLength;
        wd.steerAngle = ws.steer ? steerAngle_ : 0.f;
    }
    // Anti-roll bars move load from the more compressed wheel of an axle to the other.
    for (size_t i = 0; i < n; ++i) {
        const int j = axleMate_[i];
        if (j < static_cast<int>(i)) continue;
        const float transfer = (lastCompression_[i] - lastCompression_[j]) * antiRoll;
        if (wheelData_[i].grounded)
            wheelData_[i].downforce = std::max(0.f, wheelData_[i].downforce + transfer);
        if (wheelData_[j].grounded)
            wheelData_[j].downforce = std::max(0.f, wheelData_[j].downforce - transfer);
    }
    for (size_t i = 0; i < n; ++i)
        if (wheelData_[i].grounded)
            rb_->AddForceAtPosition(up * wheelData_[i].downforce, pos + rot * wheels[i].position);

    // Engine and tyres.
    const float drive = EngineForce(throttle, drivenSpeed, dt);
    const float massShare = mass / static_cast<float>(std::max(1, grounded));
    const Vector3 com = rb_->worldCenterOfMass();
    const float peak = std::max(0.5f, peakSlipAngle) * kDeg2Rad;
    float stepDriveRoom = INFINITY;
    for (size_t i = 0; i < n; ++i) {
        const WheelSettings& ws = wheels[i];
        WheelData& wd = wheelData_[i];
        const float r = std::max(0.05f, ws.radius);
        if (!wd.grounded) {
            // Free wheels slow down; driven ones spin up under throttle.
            wd.angularVelocity *= 0.98f;
            if (ws.drive && drive != 0) wd.angularVelocity += Sign(drive) * 40.f * dt;
            wd.spinAngle = Repeat(wd.spinAngle + wd.angularVelocity * dt * kRad2Deg, 360.f);
            continue;
        }
        const Vector3 nrm = wd.contactNormal;
        const Vector3 heading = ws.steer ? AngleAxis(steerAngle_, up) * fwd : fwd;
        Vector3 fwdG = heading - nrm * glm::dot(heading, nrm);
        const float fl = glm::length(fwdG);
        fwdG = fl > 1e-4f ? fwdG / fl : fwd;
        const Vector3 rightG = glm::cross(nrm, fwdG);
        const Vector3 vp = rb_->GetPointVelocity(wd.contactPoint);
        const float vLong = glm::dot(vp, fwdG);
        const float vLat = glm::dot(vp, rightG);
        const float load = wd.downforce;
        const float grip = tireFriction * (wd.groundMaterial ? wd.groundMaterial->grip : 1.f);
        const float fMax = grip * load;
        const float cancelLong = kCancelShare * massShare * std::fabs(vLong) / dt;

        // Longitudinal demand: drive, then everything that resists rolling.
        float fDrive = ws.drive && drivenGrounded > 0 ? drive / static_cast<float>(drivenGrounded) : 0.f;
        // Engine braking resists the rolling like the brakes do (it never drives the car backwards).
        float engineBrake = 0;
        if (gear_ > 0 && fDrive < 0) {
            engineBrake = -fDrive;
            fDrive = 0;
        }
        float brakeDemand = 0;
        if (brake > 0) {
            const float share =
                steeredCount > 0 && otherCount > 0
                    ? (ws.steer ? frontBrakeBias / steeredCount : (1.f - frontBrakeBias) / otherCount)
                    : 1.f / static_cast<float>(n);
            brakeDemand = brake * maxBrakeForce * share;
        }
        const float handbrakeDemand =
            ws.handbrake && handbrake > 0 ? handbrake * handbrakeForce / std::max(1, handbrakeCount) : 0.f;
        const bool locked = handbrakeDemand > 0 && handbrakeDemand + brakeDemand >= fMax * 0.5f;
        float fx, fy;
        float slipLong = 0;
        if (locked) {
            // Sliding: friction against the motion, no drive, less side grip.
            fx = -Sign(vLong) * std::min(fMax * slidingFriction, cancelLong);
        } else {
            const float surfaceRolling = wd.groundMaterial ? wd.groundMaterial->rollingResistance : 0.f;
            const float resist = std::min(fMax, brakeDemand + handbrakeDemand + engineBrake) +
                                 (rollingResistance + surfaceRolling) * load;
            fx = fDrive - Sign(vLong) * std::min(resist, cancelLong);
        }
        // Side force: the slip curve, but never more than what stops the side motion.
        const float slipAngle = std::atan2(std::fabs(vLat), std::max(std::fabs(vLong), 2.f));
        const float curve = -Sign(vLat) * fMax * LateralCurve(slipAngle / peak);
        const float cancelLat = -kCancelShare * massShare * vLat / dt;
        fy = std::fabs(cancelLat) < std::fabs(curve) ? cancelLat : curve;
        if (locked) fy *= handbrakeGrip;
        // Traction control: the drive takes only the grip the side force leaves. Through an open
        // differential every driven wheel pushes alike, with what the weakest one could take (as
        // of the last step): an outer wheel pushing harder than the inner one would turn the car
        // further into the bend and spin it.
        if (!locked && fDrive != 0 && tractionControl > 0 && Sign(fx) == Sign(fDrive)) {
            const float room = std::sqrt(std::max(0.f, fMax * fMax - fy * fy)) * tractionControl;
            stepDriveRoom = std::min(stepDriveRoom, room);
            const float limit = std::min(room, driveRoom_);
            if (std::fabs(fx) > limit) fx = Sign(fx) * limit;
        }

        // Friction circle.
        const float cap = locked ? fMax * slidingFriction : fMax;
        const float demand = std::sqrt(fx * fx + fy * fy);
        if (demand > cap && demand > 0) {
            const float k = cap / demand;
            if (!locked && fDrive != 0) {
                // Wheel spin: the surplus drive turns into slip.
                const float surplus = std::fabs(fx) - std::fabs(fx * k);
                slipLong = Sign(fDrive) * std::min(15.f, surplus / std::max(cap, 1.f) * 6.f);
            }
            fx *= k;
            fy *= k;
        }
        if (locked) {
            wd.angularVelocity = 0;
            slipLong = -vLong;
        } else {
            wd.angularVelocity = (vLong + slipLong) / r;
        }
        wd.spinAngle = Repeat(wd.spinAngle + wd.angularVelocity * dt * kRad2Deg, 360.f);
        wd.velocity = Vector2(vLat, vLong);
        wd.tireSlip = Vector2(vLat, slipLong);
        wd.combinedTireSlip = std::sqrt(vLat * vLat + slipLong * slipLong);
        wd.tireForce = computeExtendedTireData ? Vector2(fy, fx) : Vector2(0.f);

        const Vector3 force = fwdG * fx + rightG * fy;
        const Vector3 at = wd.contactPoint + up * (forceHeight * glm::dot(com - wd.contactPoint, up));
        rb_->AddForceAtPosition(force, at);
    }
    driveRoom_ = stepDriveRoom;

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
    for (size_t i = 0; i < wheels.size(); ++i) {
        Transform* vis = wheels[i].visual.get();
        if (!vis) continue;
        const WheelData& wd = wheelData_[i];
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
    for (WheelData& wd : wheelData_) wd.angularVelocity = 0;
    std::fill(lastCompression_.begin(), lastCompression_.end(), 0.f);
    steerAngle_ = 0;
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
    if (!(out.radius > 0)) return false;
    w = out;
    return true;
}

void FieldTraits<WheelSettings>::Copy(const WheelSettings& src, WheelSettings& dst, const ObjectMap& map) {
    dst = src;
    FieldTraits<Ref<Transform>>::Copy(src.visual, dst.visual, map);
}

void VehicleController::Reflect(TypeBuilder<VehicleController>& t) {
    t.Field("wheels", &VehicleController::wheels)
        .Field("suspensionDistance", &VehicleController::suspensionDistance)
        .Field("suspensionSpring", &VehicleController::suspensionSpring)
        .Field("suspensionDamper", &VehicleController::suspensionDamper)
        .Field("antiRoll", &VehicleController::antiRoll)
        .Field("tireFriction", &VehicleController::tireFriction)
        .Field("tractionControl", &VehicleController::tractionControl)
        .Field("slidingFriction", &VehicleController::slidingFriction)
        .Field("peakSlipAngle", &VehicleController::peakSlipAngle)
        .Field("handbrakeGrip", &VehicleController::handbrakeGrip)
        .Field("rollingResistance", &VehicleController::rollingResistance)
        .Field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .Field("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle)
        .Field("highSpeedSteerSpeed", &VehicleController::highSpeedSteerSpeed)
        .Field("steerSpeed", &VehicleController::steerSpeed)
        .Field("enginePower", &VehicleController::enginePower)
        .Field("maxEngineTorque", &VehicleController::maxEngineTorque)
        .Field("engineBrakeTorque", &VehicleController::engineBrakeTorque)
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
        .Field("groundLayers", &VehicleController::groundLayers)
        .Field("processContacts", &VehicleController::processContacts)
        .Field("computeExtendedTireData", &VehicleController::computeExtendedTireData)
        .Field("impactThreshold", &VehicleController::impactThreshold)
        .Field("dragThreshold", &VehicleController::dragThreshold);
}

}  // namespace engine
