#pragma once
// One car's switchable equipment that is not driving physics: turn signals and hazard flashers,
// headlights, brake lamps, the horn (regular, or the police horn while a siren pick-up runs), the
// police light bar with its siren, and the driver's hands model.
//
// It only switches objects and one audio source: the lamps flash by the flashers on them, and the
// light bar flashes and sounds its siren while its Blinker is enabled. At most one of left signal,
// right signal and hazard flashers is on; the lamp objects always show what the flags say.

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/Blinker.h"

class CarBehaviour : public engine::Behaviour {
  public:
    // Settings.
    engine::Ref<engine::GameObject> leftLight;
    engine::Ref<engine::GameObject> rightLight;
    engine::Ref<engine::GameObject> stopLight;    // optional
    engine::Ref<engine::GameObject> frontLights;  // optional unless FrontLight is used
    engine::Ref<engine::GameObject> blinkerObj;   // the police light bar, carrying a Blinker
    float sirenTime = 0;                          // seconds, when a pick-up gives 0
    float stopSpeedTreshold = 0.001f;             // m/s: below it the brake lamps show
    std::shared_ptr<engine::audio::AudioClip> regularHornClip;
    std::vector<std::shared_ptr<engine::audio::AudioClip>> policeHornClip;  // used in turn
    engine::Ref<engine::GameObject> hands;                                  // optional

    // State (the template's emergencyOn and frontLightOn are applied at start).
    bool emergencyOn = false;
    bool leftLightOn = false;
    bool rightLightOn = false;
    bool frontLightOn = false;
    int curPoliceHornClip = 0;
    engine::Ref<engine::VehicleController> controller;
    float sirenTimer = 0;

    bool sirenTaked() const { return sirenTaked_; }
    void SetSirenTaked(bool value) { sirenTaked_ = value; }
    engine::audio::AudioSource* hornSource() const { return hornSource_.get(); }
    void SetHornSource(engine::audio::AudioSource* source) { hornSource_ = source; }
    Blinker* blinker() const { return blinker_.get(); }
    void SetBlinker(Blinker* b) { blinker_ = b; }

    // Signals: the toggles flip, the setters switch the others off.
    void Emergency() { Emergency(!emergencyOn); }
    void Emergency(bool value);
    void LeftLight() { LeftLight(!leftLightOn); }
    void LeftLight(bool value);
    void RightLight() { RightLight(!rightLightOn); }
    void RightLight(bool value);
    void FrontLight() { FrontLight(!frontLightOn); }
    void FrontLight(bool value);

    // Horn button pressed / released.
    void Horn() { SetHornEnabled(true); }
    void HornStop() { SetHornEnabled(false); }
    void SetHornEnabled(bool value);

    // Light bar flashing and siren on or off (only while the car has its Blinker).
    void Siren();
    // A siren pick-up: the light bar shows and the horn is the police horn for `time` seconds
    // (0: `sirenTime`). A new pick-up while one runs restarts the timer.
    void SetPoliceHorn(float time);
    void SetRegularHorn();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<CarBehaviour>& t);

  private:
    void AdvancePoliceHornClip();
    void EndSiren();
    static void SetObjectActive(const engine::Ref<engine::GameObject>& go, bool active);

    bool sirenTaked_ = false;
    engine::Ref<engine::audio::AudioSource> hornSource_;
    engine::Ref<Blinker> blinker_;
    engine::Subscription handsChanged_;
    bool warnedNoPoliceClips_ = false;
};
