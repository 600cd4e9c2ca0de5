#pragma once
// The garage: shows one car of the catalogue at a time (the children of `carContainer`, child i
// being car i), lets the player browse them, paint the shown car in one of its colours, edit its
// plate and leave for play or the menu. Every choice is stored in the profile (PlayerInfo) at once.
//
// A locked colour clicked in the panel is painted on the car as a preview but not stored; an
// advert-locked or timed colour offers a rewarded advert (dialogShowVideo), a time-locked colour
// explains its countdown (dialogTimeRemain). The colour buttons' locks and countdowns are
// refreshed every second.
//
// Scene buttons reach it through messages: "Next", "Previous", "OnSprayButtonPressed",
// "OnApplyWatchingRewardVideo", "OnCloseDialog", "OnPlayButtonClick" (argument true or "online"
// for online free ride, which opens the no-connection dialog when the room service cannot be reached), "OnBtnExit", "OnRateButtonClick"; the plate field through
// "OnCarNumberChanged" and "OnCarNumberChangeFinished" with its text.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "garage/AvailableColors.h"
#include "garage/CarNumberController.h"
#include "garage/ColorButton.h"
#include "garage/TimeDialogHolder.h"
#include "garage/TuningController.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

class GarageController2 : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> dialogNoConnection;
    // PLAY ONLINE's label: it reads "CONNECTING..." while the room service is being asked.
    engine::Ref<engine::ui::Text> playOnlineLabel;
    engine::Ref<engine::GameObject> dialogNoVideo;
    engine::Ref<engine::GameObject> dialogShowVideo;
    engine::Ref<engine::GameObject> dialogTimeRemain;
    engine::Ref<engine::GameObject> btnNext, btnPrevious;
    engine::Ref<engine::Transform> colorButtons;
    engine::Ref<engine::ui::Image> sprayButton;
    engine::Color defaultSprayColor{1.f, 1.f, 1.f, 1.f};
    engine::Color pressedSprayColor{0.f, 0.f, 0.f, 1.f};
    engine::Ref<engine::Transform> carContainer;
    engine::Ref<engine::GameObject> colorButtonPrefab;
    engine::Ref<engine::ui::InputField> numberField;
    engine::Ref<engine::ui::Text> updateText;
    int32_t updateIndex = 0;
    // Optional: shows the displayed car's name.
    engine::Ref<engine::ui::Text> carNameText;
    // Colour button i is placed `buttonSpacing` units right of the template's place times i
    // (0 keeps every button at the template's place).
    float buttonSpacing = 0.f;
    // Optional: the tuning panel, told which car is shown and when the garage is left.
    engine::Ref<TuningController> tuning;

    // Run-time state.
    int32_t currentCarIndex = 0;
    engine::Ref<engine::GameObject> currentCar;
    engine::Ref<CarNumberController> carNumberController;
    std::vector<engine::Ref<ColorButton>> buttons;
    engine::Ref<TimeDialogHolder> dialogHolder;
    int64_t firstLaunchDate = 0;

    static void Reflect(engine::TypeBuilder<GarageController2>& t);

    void Awake() override;
    void Start() override;

    void Next();
    void Previous();
    void OnSprayButtonPressed();
    void OnColorButtonClick(int index);
    void OnApplyWatchingRewardVideo();
    void OnCloseDialog();
    void OnCarNumberChanged(const std::string& text);
    void OnCarNumberChangeFinished(const std::string& text);
    // Online play asks the room service first when this is set (the game's setup sets it): the
    // hook answers once, later, whether the service can be reached; no answer yet, no second ask.
    static std::function<void(engine::Engine&, std::function<void(bool)>)>& ReachRoomService();
    void OnPlayButtonClick(bool multiplayer = false);
    void OnBtnExit();
    void OnRateButtonClick();
    void OpenedTimeColor(int colorNum);

    // The colour whose advert offer is open (car and colour index), if any.
    bool HasTempState() const { return tempColor_ >= 0; }
    int64_t GetRemainingTime(const AvailableColors::ColorState& state, int index) const;
    void UpdateColorButtons();
    // The reward callback: stores the offered colour once its advert was watched to the end.
    void AdsManager_Instance_OnPlayerReward();

  private:
    void UpdateCurrentCar();
    void UpdateButtons();
    void UpdateColors();
    void UpdateTimeRemainDialog(const AvailableColors::ColorState* state);
    void ShowColorPanel();
    void HideColorPanel();
    AvailableColors* CurrentColors() const;
    AvailableColors::ColorState* TempState() const;
    engine::Routine UpdateTimers();

    void LeaveTuning();
    void StartPlay(bool multiplayer);

    int tempCar_ = -1, tempColor_ = -1;
    engine::Ref<engine::GameObject> tunedCar_;
    bool askingRoomService_ = false;
    std::string playOnlineText_;  // the label's own text while it says it is connecting
    std::vector<engine::Subscription> clicks_;
};
