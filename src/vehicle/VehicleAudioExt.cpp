/*
 * Each frame Update gathers the car's state into an Input and passes it to Simulate, which runs
 * the sound stages one after another over the shared frame_. The engine stage has to run before
 * the turbo and transmission stage, because it sets the wheel rpm, engine rpm and gear used there.
 * Wheel bumps run on the physics step and impacts arrive through a subscription, both outside that
 * path. Loops are steered by the helper functions at the top, while short sounds go through
 * PlayOneShot.
 */
#include "vehicle/VehicleAudioExt.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

using engine::Clamp;
using engine::Clamp01;
using engine::InverseLerp;
using engine::Lerp;
using engine::Vector3;
using engine::audio::AudioSource;

namespace {

constexpr float kTwoPi = 6.28318530717958647f;
// One turn is two pi radians and a minute has 60 s, so a wheel turning at 10 rad/s makes about
// 95.5 rpm.
constexpr float kRadPerSecToRpm = 60.f / kTwoPi;
constexpr double kMinBumpInterval = 0.03;  // s of physics time between two bumps of one wheel

// Below this volume a loop is not heard: it is stopped rather than mixed (a city has dozens of cars,
// each with loops that are silent most of the time, and the mixer has a limited number of voices).
constexpr float kSilentVolume = 1e-3f;

// Pitch and volume from a 0..1 ratio; starts the loop when it can be heard.
void ContinuousSound(AudioSource* source, float ratio, float minPitch, float maxPitch, float minVolume,
                     float maxVolume) {
    if (!source) return;
    const float r = Clamp01(ratio);
    source->pitch = Lerp(minPitch, maxPitch, r);
    source->volume = Lerp(minVolume, maxVolume, r);
    source->loop = true;
    // Pitch and volume are already set at this point, so a loop that starts again begins with this
    // frame's values and not with those it was stopped at.
    const bool playing = source->isPlaying();
    if (source->volume < kSilentVolume) {
        if (playing) source->Stop();
    } else if (!playing) {
        source->Play();
    }
}

// Pitch only (the engine loops, whose volume is smoothed separately).
void ContinuousPitch(AudioSource* source, float ratio, float minPitch, float maxPitch) {
    if (!source || !source->enabled()) return;
    source->pitch = Lerp(minPitch, maxPitch, Clamp01(ratio));
    source->loop = true;
}

// An engine loop plays while it can be heard: one that was stopped (no driven wheels for a while,
// or faded out) starts again once its volume comes back.
void KeepAudible(AudioSource* source) {
    if (!source || !source->enabled()) return;
    const bool playing = source->isPlaying();
    if (source->volume < kSilentVolume) {
        if (playing) source->Stop();
    } else if (!playing) {
        source->Play();
    }
}

// Closes a share of the gap to the target, with separate rates for rising and falling. With dt
// 0.01 and a rate of 48 the share is 0.48, so a volume of 0 heading for 0.6 becomes 0.288. The
// share is clamped to 1, so a long frame lands on the target and does not overshoot it.
void SmoothedVolume(AudioSource* source, float target, float rateUp, float rateDown, float dt) {
    if (!source) return;
    const float k = dt * (source->volume < target ? rateUp : rateDown);
    source->volume += (target - source->volume) * Clamp01(k);
}

// Works in three bands: stopped below cutoutSpeed, fading in up to minSpeed, then running from the
// minimum to the maximum values. Both upper bands give minPitch and minVolume at minSpeed, so
// nothing jumps there. With the off-road defaults, 0.51 m/s is halfway between 0.02 and 1, which
// gives pitch 0.15 and volume 0.15.
void SpeedBasedSound(AudioSource* source, float speed, float cutoutSpeed, float minSpeed, float maxSpeed,
                     float cutoutPitch, float minPitch, float maxPitch, float minVolume, float maxVolume) {
    if (!source) return;
    if (speed < cutoutSpeed) {
        if (source->isPlaying()) source->Stop();
        return;
    }
    if (speed < minSpeed) {
        const float r = InverseLerp(cutoutSpeed, minSpeed, speed);
        source->pitch = Lerp(cutoutPitch, minPitch, r);
        source->volume = r * minVolume;
    } else {
        const float r = InverseLerp(minSpeed, maxSpeed, speed);
        source->pitch = Lerp(minPitch, maxPitch, r);
        source->volume = Lerp(minVolume, maxVolume, r);
    }
    source->loop = true;
    if (!source->isPlaying()) source->Play();
}

// Turns NaN and infinity into 0. Several results are smoothed from frame to frame, and a NaN mixed
// into such a value would stay in it.
float Finite(float v) {
    return std::isfinite(v) ? v : 0.f;
}

Vector3 WheelPosition(const engine::WheelData& w) {
    return w.transform ? w.transform->position() : w.worldPosition;
}

}  // namespace

void VehicleAudioExt::Reflect(engine::TypeBuilder<VehicleAudioExt>& t) {
    t.Field("audioClipTemplate", &VehicleAudioExt::audioClipTemplate)
        .Field("engine", &VehicleAudioExt::engine)
        .Field("engineExtras", &VehicleAudioExt::engineExtras)
        .Field("wheels", &VehicleAudioExt::wheels)
        .Field("impacts", &VehicleAudioExt::impacts)
        .Field("drags", &VehicleAudioExt::drags)
        .Field("wind", &VehicleAudioExt::wind)
        .Field("skidRatioChangeRate", &VehicleAudioExt::skidRatioChangeRate)
        .Field("offroadSpeedChangeRate", &VehicleAudioExt::offroadSpeedChangeRate)
        .Field("offroadCutoutSpeed", &VehicleAudioExt::offroadCutoutSpeed)
        .Field("dragCutoutSpeed", &VehicleAudioExt::dragCutoutSpeed)
        .Field("turboRatioChangeRate", &VehicleAudioExt::turboRatioChangeRate)
        .Field("wheelsRpmChangeRateLimit", &VehicleAudioExt::wheelsRpmChangeRateLimit);
}

// ---- lifecycle ---------------------------------------------------------------------------------

std::vector<AudioSource*> VehicleAudioExt::Sources() const {
    // Empty references are left out and a source used in several slots is listed once.
    std::vector<AudioSource*> out;
    for (const SourceRef& r :
         {engine.idleSource, engine.highSource, engineExtras.turboAudioSource,
          engineExtras.transmissionAudioSource, wheels.skidAudioSource, wheels.offroadAudioSource,
          drags.hardDragAudioSource, drags.softDragAudioSource, wind.windAudioSource, audioClipTemplate})
        if (AudioSource* s = r.get(); s && std::find(out.begin(), out.end(), s) == out.end())
            out.push_back(s);
    return out;
}

void VehicleAudioExt::SetSourcesEnabled(bool enabled) {
    for (AudioSource* s : Sources()) s->SetEnabled(enabled);
}

void VehicleAudioExt::Awake() {
    // Everything starts silent: the engine loops fade in through their smoothed volume, the other
    // loops take their volume each frame.
    for (AudioSource* s : Sources()) s->volume = 0.f;
}

void VehicleAudioExt::OnEnable() {
    m_vehicle = gameObject().GetComponentInParent<engine::VehicleController>();
    if (!m_vehicle) {
        engine::Log::Warning("VehicleAudioExt on " + gameObject().name() +
                             " has no vehicle controller; the car stays silent");
    } else {
        m_vehicle->processContacts = true;
        m_vehicle->computeExtendedTireData = true;
        // The lambda captures this, so the subscription is kept in a member and reset in
        // OnDisable. The controller is fetched through m_vehicle again at each impact because it
        // may be gone by then.
        impactSubscription_ = m_vehicle->onImpact.Subscribe([this] {
            if (engine::VehicleController* v = m_vehicle.get())
                DoImpact(v->localImpactVelocity, v->localImpactPosition, v->isHardImpact);
        });
    }
    // The gearbox treats first gear apart from the higher ones and needs at least two. The setting
    // itself is changed, so the transmission whine works with the same gear count.
    if (engine.gears <= 1) engine.gears = 2;
    // DoEngineAudio sets this rate only when the gear changes; left at 0 it would hold the engine
    // rpm still until the first shift. The wheel rpm starts again from 0 and climbs at its rate
    // limit, while m_engineRpm continues from its last value.
    m_engineRpmDamp = engine.gearUpRpmRate;
    m_wheelsRpm = 0;
    // Coming back after being disabled: the sources were switched off with the component.
    if (started_) SetSourcesEnabled(true);
}

// The first switch-on happens here; after that started_ lets OnEnable do it.
void VehicleAudioExt::Start() {
    SetSourcesEnabled(true);
    started_ = true;
}

void VehicleAudioExt::OnDisable() {
    impactSubscription_.Reset();
    SetSourcesEnabled(false);
    if (AudioSource* idle = engine.idleSource.get()) idle->Stop();
}

VehicleAudioExt::Input VehicleAudioExt::ReadVehicle() const {
    Input in;
    const engine::VehicleController* v = m_vehicle.get();
    if (!v) return in;
    in.throttleInput = v->throttleInput;
    // This is a view and not a copy, so the Input has to be used before the wheel data behind it
    // changes. Update does so within one call.
    in.wheels = v->wheelData();
    // Without a rigid body the velocity stays zero, which leaves the wind silent.
    if (const engine::Rigidbody* rb = v->rigidbody()) in.velocity = rb->velocity();
    in.dragVelocity = v->localDragVelocity;
    in.dragPoint = v->localDragPosition;
    in.hardDrag = v->isHardDrag;
    return in;
}

void VehicleAudioExt::Update() {
    if (!m_vehicle) return;
    const engine::Time& time = Component::engine().time();
    const Input in = ReadVehicle();
    Simulate(in, time.deltaTime, time.time);
}

void VehicleAudioExt::FixedUpdate() {
    if (!m_vehicle) return;
    SimulateBumps(m_vehicle->wheelData(), Component::engine().time().fixedTime);
}

// ---- per frame ---------------------------------------------------------------------------------

void VehicleAudioExt::Simulate(const Input& input, float dt, double now) {
    // The input is only borrowed: the pointer holds while the stages run and is cleared at the
    // end, so the stages must not be called outside Simulate.
    frame_.input = &input;
    // A negative or non-finite step counts as no time, which leaves the smoothed values where they
    // are.
    frame_.dt = std::isfinite(dt) ? std::max(0.f, dt) : 0.f;
    frame_.now = now;
    frame_.throttle = Clamp(Finite(input.throttleInput), -1.f, 1.f);

    DoEngineAudio();
    DoEngineExtraAudio();
    DoBodyDragAudio();
    DoWindAudio();
    DoTyreAudio();

    // Saved after all stages, because they compare this frame's gear and throttle with those of
    // the frame before. Saved any earlier, a shift or a pedal release would go unnoticed.
    m_lastGear = m_gear;
    m_lastThrottleInput = frame_.throttle;
    frame_.input = nullptr;
}

// Depends only on the settings and the wheel rpm, with no memory of the previous gear. The wheel
// rpm is first scaled to e, the engine rpm over all gears, and e is then cut into one stretch per
// gear.
VehicleAudioExt::GearState VehicleAudioExt::SimulateGearbox(const Engine& s, float wheelsRpm) {
    GearState out;
    const float e = wheelsRpm * s.wheelsToEngineRatio;
    const float first = s.gearUpRpm - s.engineMinRpm;
    // Tested before the sign, so small movements around standstill stay in gear 0 and do not flip
    // between 1 and -1.
    if (std::fabs(wheelsRpm) < 1.f) {
        out.gear = 0;
        out.targetRpm = std::fabs(e) + s.engineMinRpm;
    } else if (e < 0) {
        // Reverse is a single gear with no upper limit here; the caller clamps the result. At -200
        // wheel rpm the defaults give e = -3200 and a target of 3800.
        out.gear = -1;
        out.targetRpm = std::fabs(e) + s.engineMinRpm;
    } else if (e < first) {
        // First gear starts at engineMinRpm and reaches gearUpRpm just where second begins: with
        // the defaults, e runs from 0 to 4400 and the target from 600 to 5000.
        out.gear = 1;
        out.targetRpm = e + s.engineMinRpm;
    } else {
        // Each further gear spans gearDownRpm..gearUpRpm; a gear rpm span of zero would never
        // leave a gear, so it counts as one rpm.
        const float span = std::max(1.f, s.gearUpRpm - s.gearDownRpm);
        const float f = (e - first) / span;
        // Repeated here because the function is static and can be called with settings that never
        // went through OnEnable.
        const int gears = std::max(2, s.gears);
        const float whole = std::floor(f);
        // Compared as floats, before any cast, since a very large ratio would not fit an int. The
        // top gear keeps climbing past gearUpRpm: with the defaults, 1000 wheel rpm gives e =
        // 16000 and whole = 4, so gear 5 with a target of 2500 + 11600 - 7500 = 6600, which the
        // caller cuts to 6000.
        if (whole + 2.f > static_cast<float>(gears)) {
            out.gear = gears;
            out.targetRpm = s.gearDownRpm + (e - first - span * static_cast<float>(gears - 2));
        } else {
            // With the defaults, 500 wheel rpm gives e = 8000 and f = 1.44, so third gear with a
            // target of 2500 + 1100 = 3600. The clamp below keeps rounding at a gear border from
            // leaving the span.
            out.gear = static_cast<int>(whole) + 2;
            out.targetRpm = s.gearDownRpm + Clamp(e - first - span * whole, 0.f, span);
        }
    }
    return out;
}

void VehicleAudioExt::DoEngineAudio() {
    const Input& in = *frame_.input;
    const float dt = frame_.dt;
    AudioSource* idle = engine.idleSource.get();
    AudioSource* high = engine.highSource.get();

    int driven = 0;
    float sum = 0;
    for (const engine::WheelData& w : in.wheels) {
        if (!w.driven) continue;
        ++driven;
        sum += Finite(w.angularVelocity);
    }
    // With no driven wheel there is nothing to derive an rpm from. The wheel rpm, engine rpm and
    // gear keep their last values, and the later stages go on using them.
    if (driven == 0) {
        if (idle) idle->Stop();
        return;
    }

    const float target = sum / static_cast<float>(driven) * kRadPerSecToRpm;
    // Limits how fast wheelspin or locked wheels can drag the engine rpm along. At the default 400
    // rpm/s a frame of 0.02 s moves the wheel rpm by 8 at most.
    m_wheelsRpm = engine::MoveTowards(m_wheelsRpm, target, std::max(0.f, wheelsRpmChangeRateLimit) * dt);

    const GearState g = SimulateGearbox(engine, m_wheelsRpm);
    m_gear = g.gear;
    // The rate is chosen at a shift and kept until the next one, not just while the rpm settles.
    if (m_gear != m_lastGear)
        m_engineRpmDamp = m_gear > m_lastGear ? engine.gearUpRpmRate : engine.gearDownRpmRate;

    // With a rate of 5 and dt 0.02 the share k is 0.1, so after an upshift an rpm of 5000 heading
    // for 2500 first drops to 4750.
    const float k = Clamp01(m_engineRpmDamp * dt);
    m_engineRpm += (Clamp(g.targetRpm, 10.f, engine.engineMaxRpm) - m_engineRpm) * k;
    // The throttle boost is smoothed in a variable of its own and added only to the sound level
    // below. The tachometer and the turbo thresholds read m_engineRpm and do not see it.
    m_engineThrottleRpm += (frame_.throttle * engine.throttleRpmBoost - m_engineThrottleRpm) * k;

    // Drives the cross-fade. At a combined 3300 rpm the defaults give a level of 0.5, so both
    // loops aim for a volume of 0.3 before the throttle boost is added to the high one.
    const float level =
        InverseLerp(engine.engineMinRpm, engine.engineMaxRpm, m_engineThrottleRpm + m_engineRpm);

    ContinuousPitch(idle, level, engine.idleStartPitch, engine.idleEndPitch);
    SmoothedVolume(idle, Lerp(engine.idleStartVolume, engine.idleEndVolume, level), engine.volumeChangeRateUp,
                   engine.volumeChangeRateDown, dt);
    ContinuousPitch(high, level, engine.highStartPitch, engine.highEndPitch);
    SmoothedVolume(high,
                   Lerp(engine.highStartVolume, engine.highEndVolume, level) +
                       std::fabs(frame_.throttle) * engine.throttleVolumeBoost,
                   engine.volumeChangeRateUp, engine.volumeChangeRateDown, dt);
    // Has to follow the smoothing, because the new volume decides whether a loop starts or stops.
    KeepAudible(idle);
    KeepAudible(high);
}

void VehicleAudioExt::DoEngineExtraAudio() {
    const EngineExtras& x = engineExtras;
    const float dt = frame_.dt;
    const float throttle = frame_.throttle;
    const double now = frame_.now;

    // Turbo whistle.
    float turbo = InverseLerp(x.turboMinRpm, x.turboMaxRpm, m_engineRpm);
    // A negative throttle counts as none, so it cannot turn the ratio negative.
    if (x.turboRequiresThrottle) turbo *= Clamp01(throttle);
    m_turboRatio = Lerp(m_turboRatio, turbo, turboRatioChangeRate * dt);
    ContinuousSound(x.turboAudioSource.get(), m_turboRatio, x.turboMinPitch, x.turboMaxPitch, 0.f,
                    x.turboMaxVolume);

    // Blow-off when the pedal is let go quickly or on an upshift, after the throttle was held.
    // The time the pedal was last up is kept every frame, so a held time is never measured from a
    // release long ago.
    const double held = now - m_lastThrottlePressedTime;
    // Comes after held is computed: when the pedal drops from full to zero within one frame, held
    // still covers the whole time it was down. In the other order it would be about 0 and no
    // blow-off would sound.
    if (throttle < 0.2f) m_lastThrottlePressedTime = static_cast<float>(now);
    if (x.turboDumpClip && now - m_lastTurboDumpTime > x.turboDumpMinInterval &&
        m_engineRpm > x.turboDumpMinRpm) {
        // The pedal has to fall faster than 20 per second and end below half: at dt 0.02 that is a
        // drop of more than 0.4 in the frame. With a zero step the limit would be 0 and the
        // slightest drop would pass, hence the dt test.
        const bool released = throttle < 0.5f && dt > 0 && (throttle - m_lastThrottleInput) < -20.f * dt;
        // Both gears must be forward ones, so pulling away from gear 0 or leaving reverse is no
        // upshift.
        const bool upshift = m_lastGear > 0 && m_gear > 0 && m_gear > m_lastGear;
        if ((released || upshift) && held > x.turboDumpMinThrottleTime) {
            AudioSource* turboSource = x.turboAudioSource.get();
            const Vector3 at = turboSource ? turboSource->transform().position() : transform().position();
            PlayOneShot(x.turboDumpClip, at, x.turboDumpVolume, 1.f);
            m_lastTurboDumpTime = static_cast<float>(now);
        }
    }

    // Transmission whine.
    const float whineRange = engine.engineMaxRpm * static_cast<float>(engine.gears) * x.transmissionMaxRatio;
    // With the defaults the range is 6000 * 5 * 0.9 = 27000, so 1000 wheel rpm gives 16000 /
    // 27000, about 0.59. The absolute value lets reverse whine as well, and the test avoids
    // dividing by a zero range.
    const float whine =
        whineRange > 0 ? std::fabs(m_wheelsRpm * engine.wheelsToEngineRatio) / whineRange : 0.f;
    ContinuousSound(x.transmissionAudioSource.get(), whine, x.transmissionMinPitch, x.transmissionMaxPitch,
                    x.transmissionMinVolume, x.transmissionMaxVolume);
}

void VehicleAudioExt::DoBodyDragAudio() {
    const Input& in = *frame_.input;
    const float s = glm::length(in.dragVelocity);
    const float speed = std::isfinite(s) ? s : 0.f;
    const bool hard = in.hardDrag;
    const Drags& d = drags;
    // Both loops are updated every frame. The one that does not match the contact gets speed 0,
    // falls below the cutout and stops, so a change between hard and soft swaps them at once.
    SpeedBasedSound(d.hardDragAudioSource.get(), hard ? speed : 0.f, dragCutoutSpeed, d.minSpeed, d.maxSpeed,
                    0.f, d.minPitch, d.maxPitch, d.minVolume, d.maxVolume);
    SpeedBasedSound(d.softDragAudioSource.get(), hard ? 0.f : speed, dragCutoutSpeed, d.minSpeed, d.maxSpeed,
                    0.f, d.minPitch, d.maxPitch, d.minVolume, d.maxVolume);

    if (d.scratchAudioClip && speed > d.scratchMinSpeed && hard) {
        engine::Engine& e = Component::engine();
        // Drawn anew in each frame of hard scraping. If the draw is even over 0..1, the default
        // 0.02 passes about once in 50 frames, and the interval keeps two passes from sounding too
        // close together.
        if (e.RandomValue() < d.scratchRandomThreshold &&
            frame_.now - m_lastScratchTime > d.scratchMinInterval) {
            const float volume = e.RandomRange(d.scratchMinVolume, d.scratchMaxVolume);
            const float pitch = e.RandomRange(d.scratchMinPitch, d.scratchMaxPitch);
            // The drag point is in car coordinates, while PlayOneShot expects a world position.
            PlayOneShot(d.scratchAudioClip, transform().TransformPoint(in.dragPoint), volume, pitch);
            m_lastScratchTime = static_cast<float>(frame_.now);
        }
    }
}

void VehicleAudioExt::DoWindAudio() {
    const float speed = Finite(glm::length(frame_.input->velocity));
    // With the defaults, 16.5 m/s is halfway from 3 to 30 and gives pitch 0.75 and volume 0.25.
    // The minimum volume of 0 lets the loop stop at low speed.
    ContinuousSound(wind.windAudioSource.get(), InverseLerp(wind.minSpeed, wind.maxSpeed, speed),
                    wind.minPitch, wind.maxPitch, 0.f, wind.maxVolume);
}

void VehicleAudioExt::DoTyreAudio() {
    const Input& in = *frame_.input;
    const float dt = frame_.dt;
    float skid = 0;
    float offroad = 0;
    int offroadWheels = 0;
    for (const engine::WheelData& w : in.wheels) {
        // A wheel without a ground material counts as being on hard ground. On soft ground a wheel
        // makes no skid noise and adds to the rolling noise only while grounded.
        if (!w.groundMaterial || !w.groundMaterial->soft()) {
            skid += InverseLerp(wheels.skidMinSlip, wheels.skidMaxSlip, Finite(w.combinedTireSlip));
        } else if (w.grounded) {
            ++offroadWheels;
            // Slip is added to the speed, so a wheel slipping in place on soft ground is heard
            // even when the car hardly moves.
            offroad += Finite(glm::length(w.velocity)) + std::fabs(Finite(w.tireSlip.y));
        }
    }
    // Several skidding wheels may add up past 1; the sound clamps the ratio.
    m_skidRatio = Lerp(m_skidRatio, skid, skidRatioChangeRate * dt);
    ContinuousSound(wheels.skidAudioSource.get(), m_skidRatio, wheels.skidMinPitch, wheels.skidMaxPitch, 0.f,
                    wheels.skidMaxVolume);

    // The rolling speed is averaged over its wheels, unlike the skid, which is summed: wheels at
    // 10 and 14 give 12. With no such wheel the sum is already 0 and the division is avoided.
    const float offroadSpeed = offroadWheels < 2 ? offroad : offroad / static_cast<float>(offroadWheels);
    m_offroadSpeed = Lerp(m_offroadSpeed, offroadSpeed, offroadSpeedChangeRate * dt);
    // Once the wheels have left soft ground the smoothed speed sinks towards 0, so the loop fades
    // through the low band before it stops.
    SpeedBasedSound(wheels.offroadAudioSource.get(), m_offroadSpeed, offroadCutoutSpeed,
                    wheels.offroadMinSpeed, wheels.offroadMaxSpeed, 0.f, wheels.offroadMinPitch,
                    wheels.offroadMaxPitch, wheels.offroadMinVolume, wheels.offroadMaxVolume);
}

// ---- per physics step and events --------------------------------------------------------------

void VehicleAudioExt::SimulateBumps(std::span<const engine::WheelData> wheelStates, double physicsTime) {
    // The memory is matched to the wheels by index, so a different wheel count starts it afresh.
    if (m_audioData.size() != wheelStates.size()) m_audioData.assign(wheelStates.size(), WheelAudioData{});
    if (!wheels.bumpAudioClip) return;
    for (size_t i = 0; i < wheelStates.size(); ++i) {
        WheelAudioData& a = m_audioData[i];
        const float downforce = Finite(wheelStates[i].downforce);
        const float delta = downforce - a.lastDownforce;
        // Stored whether or not a bump sounds, so delta is always the change over one physics
        // step.
        a.lastDownforce = downforce;
        // Only a rise in downforce counts, not a wheel unloading. With the defaults a jump of
        // 10000 N is halfway from 2000 to 18000 and plays at volume 0.4.
        if (delta > wheels.bumpMinForceDelta && physicsTime - a.lastWheelBumpTime > kMinBumpInterval) {
            const float volume = Lerp(wheels.bumpMinVolume, wheels.bumpMaxVolume,
                                      InverseLerp(wheels.bumpMinForceDelta, wheels.bumpMaxForceDelta, delta));
            PlayOneShot(wheels.bumpAudioClip, WheelPosition(wheelStates[i]), volume, 1.f);
            a.lastWheelBumpTime = static_cast<float>(physicsTime);
        }
    }
}

void VehicleAudioExt::DoImpact(const Vector3& localVelocity, const Vector3& localPoint, bool hard) {
    const Impacts& im = impacts;
    if (!im.hardImpactAudioClip && !im.softImpactAudioClip) return;
    const float s = glm::length(localVelocity);
    // Drops impacts at or below the minimum speed, and those whose speed is not a finite number.
    if (!std::isfinite(s) || !(s > im.minSpeed)) return;
    const float r = InverseLerp(im.minSpeed, im.maxSpeed, s);
    // Without a soft clip the hard one serves both kinds. With only a soft clip, a hard impact
    // picks an empty clip and the next check ends it silently.
    const Clip& clip = im.softImpactAudioClip ? (hard ? im.hardImpactAudioClip : im.softImpactAudioClip)
                                              : im.hardImpactAudioClip;
    if (!clip) return;
    engine::Engine& e = Component::engine();
    // The random part is added after the interpolation and may leave the minVolume to maxVolume
    // range: at full speed the defaults give 0.8 to 1.2.
    const float volume =
        Lerp(im.minVolume, im.maxVolume, r) + e.RandomRange(-im.randomVolume, im.randomVolume);
    const float pitch = Lerp(im.minPitch, im.maxPitch, r) + e.RandomRange(-im.randomPitch, im.randomPitch);
    PlayOneShot(clip, transform().TransformPoint(localPoint), volume, pitch);
}

AudioSource* VehicleAudioExt::PlayOneShot(const Clip& clip, const Vector3& position, float volume,
                                          float pitch) {
    // Written as negated comparisons so that NaN is rejected too. The lower limit on pitch also
    // protects the division by pitch at the end.
    if (!clip || !(volume >= 0.01f) || !(pitch >= 0.01f)) return nullptr;
    engine::Engine& e = Component::engine();
    engine::GameObject* go = nullptr;
    if (AudioSource* tpl = audioClipTemplate.get()) {
        engine::Transform* parent = tpl->transform().parent();
        go = e.Instantiate(tpl->gameObject(), position, engine::IdentityRotation(), parent);
        // The template may be kept inactive; its copy must sound.
        if (go && !go->activeSelf()) go->SetActive(true);
    } else {
        go = e.CreateGameObject("One shot audio", &transform());
        go->transform().SetPosition(position);
    }
    if (!go) return nullptr;
    AudioSource* source = go->GetComponent<AudioSource>();
    if (!source) {
        source = go->AddComponent<AudioSource>();
        // Only a source created here gets this blend; a copy of the template keeps its own.
        source->spatialBlend = 1.f;
    }
    // Enabled state and volume are always set on the copy, because SetSourcesEnabled and Awake
    // change both on the template.
    source->SetEnabled(true);
    source->clip = clip;
    source->volume = volume;
    source->pitch = pitch;
    source->loop = false;
    source->dopplerLevel = 0.f;
    source->Play();
    // The object lives for the clip's playing time: 1 s of sound at pitch 0.5 takes 2 s. Callers
    // must not keep the returned pointer beyond that.
    e.Destroy(go, clip->length() / pitch);
    return source;
}
