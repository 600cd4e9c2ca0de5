#pragma once
// The player car's fuel, 0 (empty) to 100 (full). It burns `speedOfUse` units per second of game
// time while consumption runs, is shown on the driving screen's gauge (bar scale and colour, a pulse
// below `threshold`), and is stored under "gasoline" every `timeToSaveGasoline` seconds of
// consumption and on every refuel. At 0 the car gets no throttle (steering and brakes still work)
// and the help dialog shows. A pump area fills 5 units per second; a full tank hides that pump area
// for 30 seconds. The template's `gasoline` is the level of a first play.
//
// The component sits disabled on every car template; the free-ride controller enables it on the
// player's car when the level uses fuel.

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"

class GasStationPlace;
class GuiController3;

class Gasoline : public engine::Behaviour {
  public:
    static inline const std::string GASOLINE_PREF = "gasoline";
    static constexpr float kMax = 100;
    static constexpr float kPumpRate = 5;           // units per second at a pump
    static constexpr float kRewardAmount = 20;      // a watched advert
    static constexpr float kPlaceHiddenSeconds = 30;

    // Settings of the template.
    float gasoline = 100;
    float threshold = 20;
    engine::Color normalLevelColor{0.25f, 0.85f, 0.35f, 1.f};
    engine::Color lowLevelColor{0.95f, 0.25f, 0.15f, 1.f};
    float speedOfUse = 0.05f;
    float timeToSaveGasoline = 30;

    // Taken from the driving screen when created.
    engine::Ref<engine::Transform> indicator;
    engine::Ref<engine::ui::Image> level;
    engine::Ref<engine::GameObject> refuelWithCansDialog;
    engine::Ref<engine::GameObject> helpWhenFuelEnded;
    engine::Ref<GuiController3> guiCtrl;

    // State.
    float time = 0;
    bool spend = true;
    bool lowerThanThreshold = false;
    bool refueling = false;
    float timeToEnableGasStationPlace = 0;
    engine::Ref<engine::GameObject> gasStationPlace;

    // The rewarded advert the refuel button asks for: it is given the action to run once the advert
    // was watched to the end, and returns whether an advert service took the request. The ads module
    // sets it; while it is unset the button does nothing.
    using RewardedAdvert = std::function<bool(std::function<void()> onRewarded)>;
    static RewardedAdvert& ShowAdsReward();

    void OnBtnRefuel();
    void FuelReward();
    void BuyGasoline();
    void RefuelWithCans();
    void Refuel();
    void SpendGasoline(bool on) { spend = on; }
    void SetRefueling(bool on, GasStationPlace* place = nullptr);
    bool fuelEnded() const;

    void Awake() override;
    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<Gasoline>& t);

  private:
    engine::Routine StartUp();
    void CheckLevel();
    void FuelEnded();
    void SetWarning(bool on);
    void PlayPulse();
    void PausePulse();
    void Save();

    engine::TweenRef pulse_;
    engine::Vector3 levelScale_{1.f};
    engine::Ref<GasStationPlace> fillingAt_;
};
