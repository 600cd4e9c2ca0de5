#pragma once
// All driving sounds of one car, made from the state of its vehicle controller:
//  - the engine: an idle loop and a high-rpm loop cross-faded and pitched by a simulated engine rpm,
//    derived from the driven wheels through a simulated gearbox (the tachometer reads it);
//  - a turbo whistle with a blow-off on throttle release or upshift, and a transmission whine;
//  - tyre skid on hard ground and rolling noise on soft ground, wheel bumps;
//  - body drag (hard or soft) and scratches while the body scrapes along something;
//  - wind, and hard or soft impacts.
// Continuous sounds are looping audio sources of the car whose pitch and volume are set every
// frame (a loop too quiet to be heard is stopped until it is heard again). Short sounds are one-shot
// objects created where the event happened and destroyed when their clip has played. A missing
// source or clip simply leaves that sound out.
//
// The component reads the car through a snapshot (`Input`), filled from the controller each frame;
// tests and tools may drive `Simulate`, `SimulateBumps` and `DoImpact` with snapshots of their own.

#include <memory>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/SettingsGroup.h"

class VehicleAudioExt : public engine::Behaviour {
  public:
    using SourceRef = engine::Ref<engine::audio::AudioSource>;
    using Clip = std::shared_ptr<engine::audio::AudioClip>;

    // Engine sound and the simulated gearbox.
    class Engine {
      public:
        static constexpr const char* kGroupName = "engine";
        SourceRef idleSource;
        float idleStartPitch = 0.7f;
        float idleStartVolume = 0.6f;
        float idleEndPitch = 1.4f;
        float idleEndVolume = 0.f;
        SourceRef highSource;
        float highStartPitch = 0.7f;
        float highStartVolume = 0.f;
        float highEndPitch = 1.4f;
        float highEndVolume = 0.6f;
        float engineMinRpm = 600;
        float engineMaxRpm = 6000;
        float throttleRpmBoost = 500;
        float throttleVolumeBoost = 0.4f;
        float wheelsToEngineRatio = 16;   // engine rpm per wheel rpm over all gears
        int gears = 5;                    // forward gears; at least 2 at run time
        float gearDownRpm = 2500;         // rpm right after an upshift
        float gearUpRpm = 5000;           // rpm at which a gear is left upwards
        float gearUpRpmRate = 5;          // 1/s
        float gearDownRpmRate = 6;        // 1/s
        float volumeChangeRateUp = 48;    // 1/s
        float volumeChangeRateDown = 16;  // 1/s

        static constexpr auto Fields() {
            return std::tuple{std::pair{"idleSource", &Engine::idleSource},
                              std::pair{"idleStartPitch", &Engine::idleStartPitch},
                              std::pair{"idleStartVolume", &Engine::idleStartVolume},
                              std::pair{"idleEndPitch", &Engine::idleEndPitch},
                              std::pair{"idleEndVolume", &Engine::idleEndVolume},
                              std::pair{"highSource", &Engine::highSource},
                              std::pair{"highStartPitch", &Engine::highStartPitch},
                              std::pair{"highStartVolume", &Engine::highStartVolume},
                              std::pair{"highEndPitch", &Engine::highEndPitch},
                              std::pair{"highEndVolume", &Engine::highEndVolume},
                              std::pair{"engineMinRpm", &Engine::engineMinRpm},
                              std::pair{"engineMaxRpm", &Engine::engineMaxRpm},
                              std::pair{"throttleRpmBoost", &Engine::throttleRpmBoost},
                              std::pair{"throttleVolumeBoost", &Engine::throttleVolumeBoost},
                              std::pair{"wheelsToEngineRatio", &Engine::wheelsToEngineRatio},
                              std::pair{"gears", &Engine::gears},
                              std::pair{"gearDownRpm", &Engine::gearDownRpm},
                              std::pair{"gearUpRpm", &Engine::gearUpRpm},
                              std::pair{"gearUpRpmRate", &Engine::gearUpRpmRate},
                              std::pair{"gearDownRpmRate", &Engine::gearDownRpmRate},
                              std::pair{"volumeChangeRateUp", &Engine::volumeChangeRateUp},
                              std::pair{"volumeChangeRateDown", &Engine::volumeChangeRateDown}};
        }
    };

    // Turbo whistle, blow-off and transmission whine.
    class EngineExtras {
      public:
        static constexpr const char* kGroupName = "engineExtras";
        SourceRef turboAudioSource;
        float turboMinRpm = 3500;
        float turboMaxRpm = 5500;
        float turboMinPitch = 0.8f;
        float turboMaxPitch = 1.5f;
        float turboMaxVolume = 1.f;
        bool turboRequiresThrottle = true;
        Clip turboDumpClip;
        float turboDumpMinRpm = 5000;
        float turboDumpMinInterval = 2.f;       // s
        float turboDumpMinThrottleTime = 0.3f;  // s
        float turboDumpVolume = 0.5f;
        SourceRef transmissionAudioSource;
        float transmissionMaxRatio = 0.9f;
        float transmissionMinPitch = 0.2f;
        float transmissionMaxPitch = 1.1f;
        float transmissionMinVolume = 0.1f;
        float transmissionMaxVolume = 0.2f;

        static constexpr auto Fields() {
            return std::tuple{std::pair{"turboAudioSource", &EngineExtras::turboAudioSource},
                              std::pair{"turboMinRpm", &EngineExtras::turboMinRpm},
                              std::pair{"turboMaxRpm", &EngineExtras::turboMaxRpm},
                              std::pair{"turboMinPitch", &EngineExtras::turboMinPitch},
                              std::pair{"turboMaxPitch", &EngineExtras::turboMaxPitch},
                              std::pair{"turboMaxVolume", &EngineExtras::turboMaxVolume},
                              std::pair{"turboRequiresThrottle", &EngineExtras::turboRequiresThrottle},
                              std::pair{"turboDumpClip", &EngineExtras::turboDumpClip},
                              std::pair{"turboDumpMinRpm", &EngineExtras::turboDumpMinRpm},
                              std::pair{"turboDumpMinInterval", &EngineExtras::turboDumpMinInterval},
                              std::pair{"turboDumpMinThrottleTime", &EngineExtras::turboDumpMinThrottleTime},
                              std::pair{"turboDumpVolume", &EngineExtras::turboDumpVolume},
                              std::pair{"transmissionAudioSource", &EngineExtras::transmissionAudioSource},
                              std::pair{"transmissionMaxRatio", &EngineExtras::transmissionMaxRatio},
                              std::pair{"transmissionMinPitch", &EngineExtras::transmissionMinPitch},
                              std::pair{"transmissionMaxPitch", &EngineExtras::transmissionMaxPitch},
                              std::pair{"transmissionMinVolume", &EngineExtras::transmissionMinVolume},
                              std::pair{"transmissionMaxVolume", &EngineExtras::transmissionMaxVolume}};
        }
    };

    // Tyre skid, off-road rolling and wheel bumps.
    class Wheels {
      public:
        static constexpr const char* kGroupName = "wheels";
        SourceRef skidAudioSource;
        float skidMinSlip = 2;
        float skidMaxSlip = 7;
        float skidMinPitch = 0.9f;
        float skidMaxPitch = 0.8f;
        float skidMaxVolume = 0.75f;
        SourceRef offroadAudioSource;
        float offroadMinSpeed = 1;
        float offroadMaxSpeed = 20;
        float offroadMinPitch = 0.3f;
        float offroadMaxPitch = 2.5f;
        float offroadMinVolume = 0.3f;
        float offroadMaxVolume = 0.6f;
        Clip bumpAudioClip;
        float bumpMinForceDelta = 2000;   // N
        float bumpMaxForceDelta = 18000;  // N
        float bumpMinVolume = 0.2f;
        float bumpMaxVolume = 0.6f;

        static constexpr auto Fields() {
            return std::tuple{std::pair{"skidAudioSource", &Wheels::skidAudioSource},
                              std::pair{"skidMinSlip", &Wheels::skidMinSlip},
                              std::pair{"skidMaxSlip", &Wheels::skidMaxSlip},
                              std::pair{"skidMinPitch", &Wheels::skidMinPitch},
                              std::pair{"skidMaxPitch", &Wheels::skidMaxPitch},
                              std::pair{"skidMaxVolume", &Wheels::skidMaxVolume},
                              std::pair{"offroadAudioSource", &Wheels::offroadAudioSource},
                              std::pair{"offroadMinSpeed", &Wheels::offroadMinSpeed},
                              std::pair{"offroadMaxSpeed", &Wheels::offroadMaxSpeed},
                              std::pair{"offroadMinPitch", &Wheels::offroadMinPitch},
                              std::pair{"offroadMaxPitch", &Wheels::offroadMaxPitch},
                              std::pair{"offroadMinVolume", &Wheels::offroadMinVolume},
                              std::pair{"offroadMaxVolume", &Wheels::offroadMaxVolume},
                              std::pair{"bumpAudioClip", &Wheels::bumpAudioClip},
                              std::pair{"bumpMinForceDelta", &Wheels::bumpMinForceDelta},
                              std::pair{"bumpMaxForceDelta", &Wheels::bumpMaxForceDelta},
                              std::pair{"bumpMinVolume", &Wheels::bumpMinVolume},
                              std::pair{"bumpMaxVolume", &Wheels::bumpMaxVolume}};
        }
    };

    // Hard and soft impacts.
    class Impacts {
      public:
        static constexpr const char* kGroupName = "impacts";
        Clip hardImpactAudioClip;
        Clip softImpactAudioClip;
        float minSpeed = 0.1f;
        float maxSpeed = 10;
        float minPitch = 0.3f;
        float maxPitch = 0.6f;
        float randomPitch = 0.2f;
        float minVolume = 0.7f;
        float maxVolume = 1.f;
        float randomVolume = 0.2f;

        static constexpr auto Fields() {
            return std::tuple{std::pair{"hardImpactAudioClip", &Impacts::hardImpactAudioClip},
                              std::pair{"softImpactAudioClip", &Impacts::softImpactAudioClip},
                              std::pair{"minSpeed", &Impacts::minSpeed},
                              std::pair{"maxSpeed", &Impacts::maxSpeed},
                              std::pair{"minPitch", &Impacts::minPitch},
                              std::pair{"maxPitch", &Impacts::maxPitch},
                              std::pair{"randomPitch", &Impacts::randomPitch},
                              std::pair{"minVolume", &Impacts::minVolume},
                              std::pair{"maxVolume", &Impacts::maxVolume},
                              std::pair{"randomVolume", &Impacts::randomVolume}};
        }
    };

    // Body drag (scraping) and scratches.
    class Drags {
      public:
        static constexpr const char* kGroupName = "drags";
        SourceRef hardDragAudioSource;
        SourceRef softDragAudioSource;
        float minSpeed = 2;
        float maxSpeed = 20;
        float minPitch = 0.6f;
        float maxPitch = 0.8f;
        float minVolume = 0.8f;
        float maxVolume = 1.f;
        Clip scratchAudioClip;
        float scratchRandomThreshold = 0.02f;
        float scratchMinSpeed = 2;
        float scratchMinInterval = 0.2f;  // s
        float scratchMinPitch = 0.7f;
        float scratchMaxPitch = 1.1f;
        float scratchMinVolume = 0.9f;
        float scratchMaxVolume = 1.f;

        static constexpr auto Fields() {
            return std::tuple{std::pair{"hardDragAudioSource", &Drags::hardDragAudioSource},
                              std::pair{"softDragAudioSource", &Drags::softDragAudioSource},
                              std::pair{"minSpeed", &Drags::minSpeed},
                              std::pair{"maxSpeed", &Drags::maxSpeed},
                              std::pair{"minPitch", &Drags::minPitch},
                              std::pair{"maxPitch", &Drags::maxPitch},
                              std::pair{"minVolume", &Drags::minVolume},
                              std::pair{"maxVolume", &Drags::maxVolume},
                              std::pair{"scratchAudioClip", &Drags::scratchAudioClip},
                              std::pair{"scratchRandomThreshold", &Drags::scratchRandomThreshold},
                              std::pair{"scratchMinSpeed", &Drags::scratchMinSpeed},
                              std::pair{"scratchMinInterval", &Drags::scratchMinInterval},
                              std::pair{"scratchMinPitch", &Drags::scratchMinPitch},
                              std::pair{"scratchMaxPitch", &Drags::scratchMaxPitch},
                              std::pair{"scratchMinVolume", &Drags::scratchMinVolume},
                              std::pair{"scratchMaxVolume", &Drags::scratchMaxVolume}};
        }
    };

    // Wind noise by speed.
    class Wind {
      public:
        static constexpr const char* kGroupName = "wind";
        SourceRef windAudioSource;
        float minSpeed = 3;
        float maxSpeed = 30;
        float minPitch = 0.5f;
        float maxPitch = 1.f;
        float maxVolume = 0.5f;

        static constexpr auto Fields() {
            return std::tuple{std::pair{"windAudioSource", &Wind::windAudioSource},
                              std::pair{"minSpeed", &Wind::minSpeed},
                              std::pair{"maxSpeed", &Wind::maxSpeed},
                              std::pair{"minPitch", &Wind::minPitch},
                              std::pair{"maxPitch", &Wind::maxPitch},
                              std::pair{"maxVolume", &Wind::maxVolume}};
        }
    };

    struct WheelAudioData {
        float lastDownforce = 0;
        float lastWheelBumpTime = 0;
    };

    // What the sound reads from the car in one frame. Drag values are in car coordinates.
    struct Input {
        float throttleInput = 0;
        std::span<const engine::WheelData> wheels;
        engine::Vector3 velocity{0.f};  // rigid body, world
        engine::Vector3 dragVelocity{0.f};
        engine::Vector3 dragPoint{0.f};
        bool hardDrag = true;
    };

    // The simulated gearbox for a rate-limited wheel rpm.
    struct GearState {
        int gear = 0;
        float targetRpm = 0;
    };
    static GearState SimulateGearbox(const Engine& settings, float wheelsRpm);

    // ---- settings ----
    SourceRef audioClipTemplate;  // template for one-shot sounds (optional)
    Engine engine;                // (hides Component::engine(); the running engine is gameObject().engine())
    EngineExtras engineExtras;
    Wheels wheels;
    Impacts impacts;
    Drags drags;
    Wind wind;
    float skidRatioChangeRate = 40;        // 1/s
    float offroadSpeedChangeRate = 20;     // 1/s
    float offroadCutoutSpeed = 0.02f;      // m/s
    float dragCutoutSpeed = 0.01f;         // m/s
    float turboRatioChangeRate = 8;        // 1/s
    float wheelsRpmChangeRateLimit = 400;  // rpm/s

    // ---- state ----
    engine::Ref<engine::VehicleController> m_vehicle;
    float m_engineRpm = 0;
    float m_engineThrottleRpm = 0;
    float m_engineRpmDamp = 0;
    float m_wheelsRpm = 0;
    int m_gear = 0;
    int m_lastGear = 0;
    float m_skidRatio = 0;
    float m_offroadSpeed = 0;
    float m_lastScratchTime = 0;
    float m_turboRatio = 0;
    float m_lastTurboDumpTime = 0;
    float m_lastThrottleInput = 0;
    float m_lastThrottlePressedTime = 0;
    std::vector<WheelAudioData> m_audioData;

    // The simulated engine (the tachometer reads it).
    float EngineRpm() const { return m_engineRpm; }
    float simulatedEngineRpm() const { return m_engineRpm; }
    int simulatedGear() const { return m_gear; }

    // One frame of sound from a snapshot of the car: `dt` is the frame's scaled step, `now` the
    // scaled game time.
    void Simulate(const Input& input, float dt, double now);
    // One physics step of wheel bumps; `physicsTime` is the physics clock.
    void SimulateBumps(std::span<const engine::WheelData> wheelStates, double physicsTime);
    // An impact reported by the controller (car coordinates).
    void DoImpact(const engine::Vector3& localVelocity, const engine::Vector3& localPoint, bool hard);

    // Plays `clip` once at a world position (see the class comment); returns the one-shot's source,
    // or none when nothing is played.
    engine::audio::AudioSource* PlayOneShot(const Clip& clip, const engine::Vector3& position, float volume,
                                            float pitch);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder<VehicleAudioExt>& t);

  protected:
    // The two stages a car with a different engine may replace; they read the current frame.
    virtual void DoEngineAudio();
    virtual void DoEngineExtraAudio();

    struct Frame {
        const Input* input = nullptr;
        float dt = 0;
        double now = 0;
        float throttle = 0;  // finite, -1..1
    };
    Frame frame_;

  private:
    void DoBodyDragAudio();
    void DoWindAudio();
    void DoTyreAudio();
    Input ReadVehicle() const;
    // The continuous sources (engine, turbo, transmission, skid, off-road, drags, wind) and the
    // one-shot template.
    std::vector<engine::audio::AudioSource*> Sources() const;
    void SetSourcesEnabled(bool enabled);

    engine::Subscription impactSubscription_;
    bool started_ = false;
};
