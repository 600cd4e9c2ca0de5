/*
 * Runs the garage screen: choosing a car, its colour, its plate and the way out to play. Most
 * actions first write the choice to PlayerInfo and then call UpdateCurrentCar, which reads it back
 * and refreshes the car, the plate, the colour buttons and the tuning panel. The profile is
 * therefore the source of truth, and it must be written before the refresh. A routine refreshes
 * locks and countdowns every second and can itself trigger that refresh when the colour in use
 * runs out. A locked colour waiting for an advert is remembered by car and colour number until the
 * reward arrives.
 */
#include "garage/GarageController2.h"

#include <any>
#include <cctype>
#include <cstdint>
#include <string>

#include "ads/AdsManager.h"
#include "app/Constants.h"
#include "app/GameType.h"
#include "app/RkScene.h"
#include "app/SceneLoader.h"
#include "app/SceneTransaction.h"
#include "garage/CarPainter.h"
#include "platform/core/Engine.h"
#include "platform/core/LocalClock.h"
#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "profile/PlayerInfo.h"

namespace {

// Ticks are 100 ns long, so one second is 10,000,000 of them; the minute and the hour are 60 and
// 3600 times that.
constexpr int64_t kSecond = 10'000'000;
constexpr int64_t kMinute = 600'000'000;
constexpr int64_t kHour = 36'000'000'000;

void Show(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}
bool Shown(const engine::GameObject* go) { return go && go->activeSelf(); }

// "SportsCoupe" (or "Cars/SportsCoupe") -> "SPORTS COUPE".
std::string CarTitle(const std::string& name) {
    const std::string base = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    std::string out;
    for (size_t i = 0; i < base.size(); ++i) {
        const char c = base[i];
        // A space goes in only where a capital follows a small letter, so runs of capitals stay
        // together: "GTRacer" becomes "GTRACER".
        if (i > 0 && std::isupper(static_cast<unsigned char>(c)) && std::islower(static_cast<unsigned char>(base[i - 1])))
            out += ' ';
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// A lock's length in ticks. Worked out in double precision: in single precision 24 hours come out
// short of 24 hours and the countdown would show 22:59:59 with 23 hours to go. Absurd lengths
// saturate rather than overflow.
int64_t Ticks(float amount, int64_t unit) {
    const double t = static_cast<double>(amount) * static_cast<double>(unit);
    // NaN is the one value that differs from itself; it counts as no time at all, because
    // converting it to an integer would be undefined.
    if (!(t == t)) return 0;
    // Half the limit leaves GetRemainingTime room to add a date and subtract the current time
    // without overflowing.
    if (t >= 9.2e18) return INT64_MAX / 2;
    if (t <= -9.2e18) return INT64_MIN / 2;
    return static_cast<int64_t>(t);
}

std::string HoursMinutesSeconds(int64_t rem) {
    // 37,230,000,000 ticks give 1 hour, 2 minutes and 3 seconds, shown as "01:02:03".
    return engine::Format("{0:00}:{1:00}:{2:00}", rem / kHour, (rem % kHour) / kMinute, (rem % kMinute) / kSecond);
}

}  // namespace

void GarageController2::Reflect(engine::TypeBuilder<GarageController2>& t) {
    t.Field("dialogNoConnection", &GarageController2::dialogNoConnection)
        .Field("playOnlineLabel", &GarageController2::playOnlineLabel)
        .Field("dialogNoVideo", &GarageController2::dialogNoVideo)
        .Field("dialogShowVideo", &GarageController2::dialogShowVideo)
        .Field("dialogTimeRemain", &GarageController2::dialogTimeRemain)
        .Field("btnNext", &GarageController2::btnNext)
        .Field("btnPrevious", &GarageController2::btnPrevious)
        .Field("colorButtons", &GarageController2::colorButtons)
        .Field("sprayButton", &GarageController2::sprayButton)
        .Field("defaultSprayColor", &GarageController2::defaultSprayColor)
        .Field("pressedSprayColor", &GarageController2::pressedSprayColor)
        .Field("carContainer", &GarageController2::carContainer)
        .Field("colorButtonPrefab", &GarageController2::colorButtonPrefab)
        .Field("numberField", &GarageController2::numberField)
        .Field("updateText", &GarageController2::updateText)
        .Field("updateIndex", &GarageController2::updateIndex)
        .Field("carNameText", &GarageController2::carNameText)
        .Field("buttonSpacing", &GarageController2::buttonSpacing)
        .Field("tuning", &GarageController2::tuning);
}

void GarageController2::Awake() {
    RegisterMessage("Next", [this](const std::any&) { Next(); });
    RegisterMessage("Previous", [this](const std::any&) { Previous(); });
    RegisterMessage("OnSprayButtonPressed", [this](const std::any&) { OnSprayButtonPressed(); });
    RegisterMessage("OnApplyWatchingRewardVideo", [this](const std::any&) { OnApplyWatchingRewardVideo(); });
    RegisterMessage("OnCloseDialog", [this](const std::any&) { OnCloseDialog(); });
    RegisterMessage("OnPlayButtonClick", [this](const std::any& arg) {
        // The argument may be a bool or a text; anything else leaves this false and starts offline
        // play.
        bool online = false;
        if (const bool* b = std::any_cast<bool>(&arg)) online = *b;
        if (const std::string* s = std::any_cast<std::string>(&arg)) online = *s == "online" || *s == "true";
        OnPlayButtonClick(online);
    });
    RegisterMessage("OnBtnExit", [this](const std::any&) { OnBtnExit(); });
    RegisterMessage("OnRateButtonClick", [this](const std::any&) { OnRateButtonClick(); });
    RegisterMessage("OnCarNumberChanged", [this](const std::any& arg) {
        if (const std::string* s = std::any_cast<std::string>(&arg)) OnCarNumberChanged(*s);
    });
    RegisterMessage("OnCarNumberChangeFinished", [this](const std::any& arg) {
        if (const std::string* s = std::any_cast<std::string>(&arg)) OnCarNumberChangeFinished(*s);
    });
}

void GarageController2::Start() {
    ShowColorPanel();
    dialogHolder = dialogTimeRemain ? dialogTimeRemain->GetComponent<TimeDialogHolder>() : nullptr;
    // Every display car starts hidden; only the chosen one is shown.
    if (carContainer)
        for (engine::Transform* child : carContainer->children()) child->gameObject().SetActive(false);
    currentCarIndex = PlayerInfo::CurrentCarIndex();
    const int count = carContainer ? static_cast<int>(carContainer->childCount()) : 0;
    if (count > 0 && (currentCarIndex < 0 || currentCarIndex >= count)) {
        engine::Log::Warning("Garage: the stored car " + std::to_string(currentCarIndex) +
                             " is not in the catalogue of " + std::to_string(count) + " cars; showing car 0");
        currentCarIndex = 0;
        // The corrected index is stored as well, because the car reads its reward records for the
        // stored current car when it is enabled.
        PlayerInfo::SetCurrentCarIndex(0);
    }
    UpdateCurrentCar();
    firstLaunchDate = PlayerInfo::FirstLaunchDate();
    StartRoutine(UpdateTimers());
}

AvailableColors* GarageController2::CurrentColors() const {
    return currentCar ? currentCar->GetComponent<AvailableColors>() : nullptr;
}

// Brings the whole screen in line with the stored car, colour and plate. It can be called again
// for the same car, as after a colour click or a closed dialog, and an index outside the container
// only clears `currentCar`.
void GarageController2::UpdateCurrentCar() {
    if (!carContainer || currentCarIndex < 0 || currentCarIndex >= static_cast<int>(carContainer->childCount())) {
        currentCar = nullptr;
        return;
    }
    currentCar = &carContainer->GetChild(static_cast<size_t>(currentCarIndex))->gameObject();
    // Activation comes before the colour checks because enabling the car reloads the reward
    // records that IsAvailable depends on.
    currentCar->SetActive(true);
    if (carNameText) carNameText->text = CarTitle(currentCar->name());
    AvailableColors* colors = CurrentColors();
    const int count = colors ? static_cast<int>(colors->colors.size()) : 0;
    const int c = PlayerInfo::CurrentCarColorIndex();
    // Without AvailableColors `count` is 0, so one of the first two tests holds and the null
    // `colors` is never dereferenced.
    if (c < 0 || c >= count || !colors->colors[static_cast<size_t>(c)].IsAvailable())
        PlayerInfo::SetCarColorIndex(currentCarIndex, 0);
    carNumberController = currentCar->GetComponent<CarNumberController>();
    // Read again because the check above may just have put the car back to colour 0. For a car
    // without colour entries `use < count` fails and nothing is painted.
    const int use = PlayerInfo::CurrentCarColorIndex();
    if (auto* painter = currentCar->GetComponent<CarPainter>(); painter && use >= 0 && use < count)
        painter->SetColor(colors->colors[static_cast<size_t>(use)]);
    const std::string plate = PlayerInfo::CurrentCarNumber();
    // Filling the field without a notification keeps it from being taken for typing by the player.
    if (numberField) numberField->SetTextWithoutNotify(plate);
    if (carNumberController) carNumberController->SetNumber(plate);
    UpdateButtons();
    UpdateColors();
    // The tuning panel is handed the car only when the car object changes, so the refreshes after
    // a colour click or a closed dialog do not set it up again.
    if (tuning && tunedCar_.get() != currentCar.get()) {
        tunedCar_ = currentCar;
        tuning->SetCurrentCarGarage(&currentCar->transform());
    }
    if (tuning) tuning->OnBtnColor(use);
}

void GarageController2::LeaveTuning() {
    // StartPlay and OnBtnExit both come through here before they load a scene, while the garage
    // and its tuning panel still exist.
    if (tuning) tuning->SaveConfigByExit();
}

void GarageController2::UpdateButtons() {
    const int count = carContainer ? static_cast<int>(carContainer->childCount()) : 0;
    // With three cars, car 0 shows only the next button, car 1 both and car 2 only the previous
    // one. Hiding them keeps the index inside the catalogue, since Next and Previous change it
    // without testing it.
    Show(btnNext.get(), currentCarIndex < count - 1);
    Show(btnPrevious.get(), currentCarIndex > 0);
}

void GarageController2::Next() {
    if (currentCar) currentCar->SetActive(false);
    ++currentCarIndex;
    // Forgets a colour that was waiting for an advert, so a reward arriving after the switch finds
    // no TempState and is not given to another car.
    tempCar_ = tempColor_ = -1;
    Show(dialogShowVideo.get(), false);
    Show(dialogTimeRemain.get(), false);
    // Stored before the refresh, because the newly activated car loads its rewards for the stored
    // current car.
    PlayerInfo::SetCurrentCarIndex(currentCarIndex);
    UpdateCurrentCar();
}

void GarageController2::Previous() {
    if (currentCar) currentCar->SetActive(false);
    --currentCarIndex;
    tempCar_ = tempColor_ = -1;
    Show(dialogShowVideo.get(), false);
    Show(dialogTimeRemain.get(), false);
    PlayerInfo::SetCurrentCarIndex(currentCarIndex);
    UpdateCurrentCar();
}

void GarageController2::UpdateColors() {
    // These subscriptions belong to the buttons about to be destroyed; kept, they would pile up
    // with each rebuild.
    clicks_.clear();
    if (colorButtons)
        for (engine::Transform* child : colorButtons->children()) {
            child->gameObject().SetActive(false);  // gone from view now, destroyed at the end of the frame
            engine().Destroy(&child->gameObject());
        }
    buttons.clear();
    AvailableColors* colors = CurrentColors();
    if (!colors || !colorButtons || !colorButtonPrefab) return;
    // One slot per colour keeps a button's position equal to its colour number. A template without
    // a ColorButton leaves its slot empty, which is why users of `buttons` test the entry first.
    buttons.resize(colors->colors.size());
    for (size_t i = 0; i < colors->colors.size(); ++i) {
        AvailableColors::ColorState& entry = colors->colors[i];
        engine::GameObject* go = engine().Instantiate(*colorButtonPrefab, colorButtons.get());
        go->SetActive(true);
        // Each button moves right of the template's position by its number times the spacing: with
        // a spacing of 80 the third one (i = 2) moves by 160. A spacing of 0 leaves the positions
        // untouched.
        if (auto* rt = go->GetComponent<engine::ui::RectTransform>(); rt && buttonSpacing != 0.f)
            rt->SetAnchoredPosition(rt->anchoredPosition + engine::Vector2(buttonSpacing * static_cast<float>(i), 0.f));
        auto* cb = go->GetComponent<ColorButton>();
        if (!cb) {
            engine::Log::Error("Garage: the colour button template has no ColorButton");
            continue;
        }
        if (cb->image) {
            if (entry.sprite) cb->image->sprite = entry.sprite;
            cb->image->color = entry.color;
        }
        if (cb->button) {
            const int index = static_cast<int>(i);
            clicks_.push_back(cb->button->onClick.Subscribe([this, index] { OnColorButtonClick(index); }));
        }
        if (entry.lockType == LockType::ByAd && PlayerInfo::IsRewardRecieved(currentCarIndex, static_cast<int>(i)))
            entry.lockType = LockType::None;
        cb->SetLocked(entry.lockType != LockType::None);
        cb->SetColorEntity(colors, static_cast<int>(i));
        buttons[i] = cb;
    }
    // The lock icons set above follow the lock type alone. This pass corrects them by
    // availability, so a Timed colour still within its minutes loses its icon, and it fills in the
    // countdowns.
    UpdateColorButtons();
}

// The result means different things by lock: for Timed it is the use still left, for ByTime the
// wait still ahead. Timed with 30 minutes, watched 10 minutes ago, gives 20 minutes or
// 12,000,000,000 ticks. Once the moment has passed the value is negative, and other locks give 0.
int64_t GarageController2::GetRemainingTime(const AvailableColors::ColorState& state, int index) const {
    const int64_t now = engine::LocalClock::NowTicks();
    switch (state.lockType) {
        case LockType::Timed:
            return PlayerInfo::GetLastTimedRewardTime(currentCarIndex, index) + Ticks(state.unlockedMinutes, kMinute) - now;
        case LockType::ByTime:
            return firstLaunchDate + Ticks(state.lockHours, kHour) - now;
        default: return 0;
    }
}

void GarageController2::UpdateColorButtons() {
    const int64_t now = engine::LocalClock::NowTicks();
    const int cur = PlayerInfo::CurrentCarColorIndex();
    // A fallback to colour 0 rebuilds `buttons`; the loop finishes over the buttons it started with.
    const std::vector<engine::Ref<ColorButton>> list = buttons;
    for (size_t i = 0; i < list.size(); ++i) {
        ColorButton* button = list[i].get();
        AvailableColors::ColorState* state = button ? button->colorEntity() : nullptr;
        if (!state) continue;
        const int index = static_cast<int>(i);
        const int64_t rem = GetRemainingTime(*state, index);
        const int64_t sec = (rem % kMinute) / kSecond;
        std::string text;
        if (state->IsAvailable()) {
            button->SetLocked(false);
            // Minutes are not carried into hours, so an hour and a half shows as "90:00", and
            // 7,540,000,000 ticks show as "12:34".
            if (state->lockType == LockType::Timed) text = engine::Format("{0:00}:{1:00}", rem / kMinute, sec);
            // Written even when `text` is empty, so that a countdown that no longer applies
            // disappears.
            if (button->timeText) button->timeText->text = text;
        } else {
            button->SetLocked(true);
            if (state->lockType == LockType::ByTime)
                text = engine::Format("{0:00}:{1:00}:{2:00}", rem / kHour, (rem % kHour) / kMinute, sec);
            if (button->timeText) button->timeText->text = text;
            // The colour in use has locked itself, for instance a Timed one whose minutes ran out
            // while the garage was open.
            if (index == cur) {
                engine::Log::Info("Garage: colour " + std::to_string(index) + " of car " +
                                  std::to_string(currentCarIndex) + " is locked again; back to colour 0");
                PlayerInfo::SetCarColorIndex(currentCarIndex, 0);
                // This leads back into UpdateColorButtons through UpdateColors. The nesting ends
                // there because the stored colour is now 0, which is never locked.
                UpdateCurrentCar();
            }
        }
        // When a text is assigned, it spells out the ByTime sum for one chosen button in raw
        // ticks: lock length + first launch - now = time left.
        if (updateText && index == updateIndex) {
            const int64_t d = Ticks(state->lockHours, kHour);
            updateText->text = engine::Format("{0} + {1} - {2} = {3}", d, PlayerInfo::FirstLaunchDate(),
                                              engine::LocalClock::NowTicks(), firstLaunchDate + d - now);
        }
    }
    if (Shown(dialogTimeRemain.get())) UpdateTimeRemainDialog(nullptr);
}

// A given entry is stored in the dialog's holder and shown; null refreshes the entry already
// there, which is how the one-second pass keeps the countdown running. Nothing happens until an
// entry has been stored.
void GarageController2::UpdateTimeRemainDialog(const AvailableColors::ColorState* state) {
    if (!dialogHolder) return;
    if (state) dialogHolder->colorState = *state;
    if (!dialogHolder->colorState) return;
    // The colour number matters only for Timed locks. This dialog is opened for ByTime colours,
    // whose remaining time ignores it, so 0 will do.
    const int64_t rem = GetRemainingTime(*dialogHolder->colorState, 0);
    if (dialogHolder->image) dialogHolder->image->color = dialogHolder->colorState->color;
    if (dialogHolder->timeRemainingText) dialogHolder->timeRemainingText->text = HoursMinutesSeconds(rem);
}

void GarageController2::OnColorButtonClick(int index) {
    Show(dialogTimeRemain.get(), false);
    Show(dialogNoConnection.get(), false);
    Show(dialogNoVideo.get(), false);
    if (index < 0 || index >= static_cast<int>(buttons.size()) || !buttons[static_cast<size_t>(index)]) return;
    AvailableColors::ColorState* state = buttons[static_cast<size_t>(index)]->colorEntity();
    if (!state || !currentCar) return;
    // The car is painted before the lock is checked, so a locked colour appears as a preview. Only
    // an available colour is stored, and OnCloseDialog brings the stored one back.
    if (auto* painter = currentCar->GetComponent<CarPainter>()) painter->SetColor(*state);
    if (state->IsAvailable()) {
        PlayerInfo::SetCarColor(currentCarIndex, state->color);
        PlayerInfo::SetCarColorIndex(currentCarIndex, index);
        UpdateCurrentCar();
        return;
    }
    switch (state->lockType) {
        case LockType::ByAd:
        case LockType::Timed:
            // Car and colour are kept as numbers, since the reward comes later and TempState looks
            // the entry up afresh.
            tempCar_ = currentCarIndex;
            tempColor_ = index;
            if (dialogShowVideo) {
                if (auto* holder = dialogShowVideo->GetComponent<DialogHolder>(); holder && holder->image) {
                    if (state->sprite) holder->image->sprite = state->sprite;
                    holder->image->color = state->color;
                }
                Show(dialogShowVideo.get(), true);
            }
            break;
        case LockType::ByTime:
            Show(dialogTimeRemain.get(), true);
            UpdateTimeRemainDialog(state);
            break;
        default: break;
    }
}

AvailableColors::ColorState* GarageController2::TempState() const {
    // A colour picked on car 2 no longer counts once car 3 is shown.
    if (tempColor_ < 0 || tempCar_ != currentCarIndex) return nullptr;
    AvailableColors* colors = CurrentColors();
    if (!colors || tempColor_ >= static_cast<int>(colors->colors.size())) return nullptr;
    return &colors->colors[static_cast<size_t>(tempColor_)];
}

void GarageController2::OnApplyWatchingRewardVideo() {
    Show(dialogShowVideo.get(), false);
    AdsManager* ads = AdsManager::Instance();
    if (!ads || !ads->HasAdsReward()) {
        // Nothing to watch now: say so rather than leave the button silent.
        Show(dialogNoVideo.get(), true);
        return;
    }
    // The advert ends some time later, when the garage may already be gone; the Ref then tests
    // false, where a plain `this` would dangle.
    engine::Ref<GarageController2> self = this;
    ads->ShowAdsReward([self] {
        if (self) self->AdsManager_Instance_OnPlayerReward();
    });
}

void GarageController2::AdsManager_Instance_OnPlayerReward() {
    AvailableColors::ColorState* state = TempState();
    if (!state) return;
    // The reward is recorded before the colour is stored and refreshed; otherwise UpdateCurrentCar
    // would find the colour still locked and fall back to colour 0.
    state->MakeAvailable();
    PlayerInfo::SetCarColor(currentCarIndex, state->color);
    PlayerInfo::SetCarColorIndex(currentCarIndex, state->colorNumber);
    UpdateCurrentCar();
}

void GarageController2::OnCloseDialog() {
    Show(dialogShowVideo.get(), false);
    Show(dialogTimeRemain.get(), false);
    Show(dialogNoVideo.get(), false);
    Show(dialogNoConnection.get(), false);
    // Repaints the car in its stored colour, which ends the preview of a locked one.
    UpdateCurrentCar();
}

void GarageController2::ShowColorPanel() {
    if (colorButtons) colorButtons->gameObject().SetActive(true);
    if (sprayButton) sprayButton->color = pressedSprayColor;
}

void GarageController2::HideColorPanel() {
    if (colorButtons) colorButtons->gameObject().SetActive(false);
    if (sprayButton) sprayButton->color = defaultSprayColor;
}

void GarageController2::OnSprayButtonPressed() {
    // The panel's own active state decides the direction, so there is no separate flag to keep in
    // step.
    if (colorButtons && colorButtons->gameObject().activeSelf()) HideColorPanel();
    else ShowColorPanel();
}

void GarageController2::OnCarNumberChanged(const std::string& text) {
    // While the player types, only the plates on the car change; the profile is written by
    // OnCarNumberChangeFinished.
    if (carNumberController) carNumberController->SetNumber(text);
}

void GarageController2::OnCarNumberChangeFinished(const std::string& text) {
    if (currentCarIndex < 0) return;
    // A fresh profile has no plates yet: the cars before this one get the default plate.
    std::vector<std::string> numbers = PlayerInfo::CarNumbers();
    if (static_cast<int>(numbers.size()) <= currentCarIndex) {
        // With no plates stored and car 2 chosen, the list grows to three entries of "PLAYER", and
        // the call below replaces the last one with the new text.
        numbers.resize(static_cast<size_t>(currentCarIndex) + 1, "PLAYER");
        PlayerInfo::SetCarNumbers(numbers);
    }
    if (!PlayerInfo::SetCarNumber(currentCarIndex, text))
        engine::Log::Warning("Garage: the plate of car " + std::to_string(currentCarIndex) + " was not stored");
}

std::function<void(engine::Engine&, std::function<void(bool)>)>& GarageController2::ReachRoomService() {
    // One hook shared by the whole program and returned by reference so that other code can
    // install the check. While it is empty, OnPlayButtonClick starts online play without asking.
    static std::function<void(engine::Engine&, std::function<void(bool)>)> hook;
    return hook;
}

void GarageController2::OnPlayButtonClick(bool multiplayer) {
    if (multiplayer && ReachRoomService()) {
        // Online play only once the room service answers; otherwise the no-connection dialog.
        if (askingRoomService_) return;
        askingRoomService_ = true;
        // The answer can take a few seconds: the button says what it is doing meanwhile.
        if (playOnlineLabel) {
            playOnlineText_ = playOnlineLabel->text;
            playOnlineLabel->SetText("CONNECTING...");
        }
        engine::Ref<GarageController2> self(this);
        ReachRoomService()(engine(), [self](bool reachable) {
            if (!self) return;  // the garage has gone meanwhile
            // Cleared whatever the answer, so the player can try again after a failed attempt.
            self->askingRoomService_ = false;
            if (self->playOnlineLabel) self->playOnlineLabel->SetText(self->playOnlineText_);
            if (reachable) self->StartPlay(true);
            else if (self->dialogNoConnection) self->dialogNoConnection->SetActive(true);
        });
        return;
    }
    StartPlay(multiplayer);
}

void GarageController2::StartPlay(bool multiplayer) {
    LeaveTuning();
    // The chosen mode reaches the level selection through the transaction, so it is put there
    // before the scene load is requested.
    SceneTransaction::Instance().Put(SceneTransaction::GAME_TYPE_TAG,
                                     multiplayer ? GameType::MULTIPLAYER_FREE_RIDE : GameType::FREE_RIDE);
    Rk::SceneLoader::LoadScene(Rk::RkScene::SELECT_LEVEL, false, false);
}

void GarageController2::OnBtnExit() {
    LeaveTuning();
    // The time scale belongs to the engine, not to this scene, so it is set back to normal before
    // the menu loads.
    engine().time().timeScale = 1.f;
    engine().scenes().LoadScene(Constants::MENU_SCENE);
}

void GarageController2::OnRateButtonClick() {
    if (AdsManager* ads = AdsManager::Instance()) ads->OpenMarketPage();
}

void GarageController2::OpenedTimeColor(int colorNum) {
    if (colorNum < 0 || colorNum >= static_cast<int>(buttons.size()) || !buttons[static_cast<size_t>(colorNum)]) return;
    ColorButton* b = buttons[static_cast<size_t>(colorNum)].get();
    b->SetLocked(false);
    // Lifts the lock in the car's entry in memory only; nothing is written to the profile here.
    if (AvailableColors::ColorState* s = b->colorEntity()) s->lockType = LockType::None;
    Show(dialogTimeRemain.get(), false);
}

// Passes once a second, the smallest step the countdowns show, and suspends in between, so the
// endless loop does not block the frame. This pass is also how a Timed colour that runs out in an
// idle garage is noticed.
engine::Routine GarageController2::UpdateTimers() {
    while (true) {
        UpdateColorButtons();
        co_await engine::WaitForSeconds{1.f};
    }
}
