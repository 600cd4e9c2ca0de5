#include "multiplayer/NetworkCar.h"

#include "multiplayer/NetworkView.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/CarBehaviour.h"

namespace {
bool HornOn(const CarBehaviour* b) {
    return b && b->hornSource() && b->hornSource()->enabled();
}
bool Shown(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeSelf();
}
void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go && go->activeSelf() != shown) go->SetActive(shown);
}
}  // namespace

void NetworkCar::Awake() {
    controls_ = gameObject().GetComponent<engine::VehicleController>();
    behaviour_ = gameObject().GetComponent<CarBehaviour>();
    body_ = gameObject().GetComponent<engine::Rigidbody>();
}

engine::VehicleController* NetworkCar::controls() const {
    return controls_.get();
}

CarBehaviour* NetworkCar::behaviour() const {
    return behaviour_.get();
}

void NetworkCar::Start() {
    NetworkObject::Start();
    // Until the first update, the car stands where it was made.
    correctPlayerPos = gameObject().transform().position();
    correctPlayerRot = gameObject().transform().rotation();
    if (!isMine() && body_) body_->SetIsKinematic(true);
}

void NetworkCar::OnSerialize(NetworkStream& stream) {
    engine::VehicleController* c = controls_.get();
    CarBehaviour* b = behaviour_.get();
    if (stream.isWriting()) {
        stream.Send(c ? c->steerInput : 0.f);
        stream.Send(c ? c->brakeInput : 0.f);
        stream.Send(c ? c->handbrakeInput : 0.f);
        stream.Send(gameObject().transform().position());
        stream.Send(gameObject().transform().rotation());
        stream.Send(body_ ? body_->velocity() : engine::Vector3(0.f));
        stream.Send(b ? Shown(b->blinkerObj) : false);
        stream.Send(b && b->blinker() ? b->blinker()->enabled() : false);
        stream.Send(b ? Shown(b->frontLights) : false);
        stream.Send(b ? Shown(b->leftLight) : false);
        stream.Send(b ? Shown(b->rightLight) : false);
        stream.Send(b ? Shown(b->stopLight) : false);
        stream.Send(c ? c->throttleInput : 0.f);
        stream.Send(HornOn(b));
        stream.Send(static_cast<float>(engine().time().unscaledTime));
        return;
    }
    float steer = 0, brake = 0, handbrake = 0, throttle = 0, ownerTime = 0;
    engine::Vector3 pos, vel;
    engine::Quaternion rot;
    bool bar = false, blink = false, front = false, left = false, right = false, stop = false, horn = false;
    stream.Receive(steer);
    stream.Receive(brake);
    stream.Receive(handbrake);
    stream.Receive(pos);
    stream.Receive(rot);
    stream.Receive(vel);
    stream.Receive(bar);
    stream.Receive(blink);
    stream.Receive(front);
    stream.Receive(left);
    stream.Receive(right);
    stream.Receive(stop);
    stream.Receive(throttle);
    stream.Receive(horn);
    stream.Receive(ownerTime);
    if (!stream.ok()) return;  // a short or broken update changes nothing
    if (c) {
        c->steerInput = std::clamp(steer, -1.f, 1.f);
        c->brakeInput = std::clamp(brake, 0.f, 1.f);
        c->handbrakeInput = std::clamp(handbrake, 0.f, 1.f);
        c->throttleInput = std::clamp(throttle, -1.f, 1.f);
    }
    if (b) {
        // Through the car's own switches, so that its state and its lamps agree.
        Show(b->blinkerObj, bar);
        if (b->blinker() && b->blinker()->enabled() != blink) b->blinker()->SetEnabled(blink);
        if (b->frontLightOn != front) b->FrontLight(front);
        if (left && right) {
            if (!b->emergencyOn) b->Emergency(true);
        } else {
            if (b->emergencyOn) b->Emergency(false);
            if (b->leftLightOn != left) b->LeftLight(left);
            if (b->rightLightOn != right) b->RightLight(right);
        }
        // Sounded while the owner holds it; the police horn's next clip comes with each press.
        if (HornOn(b) != horn) b->SetHornEnabled(horn);
    }
    stopShown_ = stop;
    correctPlayerPos = pos;
    correctPlayerRot = rot;
    currentVelocity = vel;
    updateTime = static_cast<float>(engine().time().time);
    buffer.Add({ownerTime, pos, rot, vel}, engine().time().unscaledTime);
}

void NetworkCar::LateUpdate() {
    // The brake lamps show what the owner's car shows (this copy stands still to its own physics).
    // The buffer is looked at first: it is empty on every car that is not a networked copy, and
    // that is all but a few of them.
    if (!buffer.empty() && behaviour_ && !isMine()) Show(behaviour_->stopLight, stopShown_);
}

void NetworkCar::Update() {
    if (buffer.empty() || isMine()) return;
    SnapshotBuffer::State s;
    if (!buffer.Sample(engine().time().unscaledTime, s)) return;
    // Far from where the owner last was (a respawn, a long gap): go there at once.
    if (glm::distance(s.position, correctPlayerPos) > DISTANCE_TRESHOLD && !buffer.snapped()) s.position = correctPlayerPos;
    engine::Transform& t = gameObject().transform();
    t.SetPositionAndRotation(s.position, s.rotation);
    if (body_) body_->SyncTransform();
    placed_ = true;
}
