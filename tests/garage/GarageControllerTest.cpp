// The garage controller over a small catalogue of fixture cars: browsing, the colour panel and its
// locks, the rewarded-advert unlock, plates, play and a stored car index outside the catalogue.

#include <memory>
#include <string>
#include <vector>

#include "../ads/AdsFixture.h"
#include "app/SceneTransaction.h"
#include "content/GameSetup.h"
#include "garage/AvailableColors.h"
#include "garage/CarNumber.h"
#include "garage/CarNumberController.h"
#include "garage/CarPainter.h"
#include "garage/ColorButton.h"
#include "garage/GarageController2.h"
#include "platform/core/LocalClock.h"
#include "platform/core/Prefs.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "profile/PlayerInfo.h"

using engine::Color;
using engine::GameObject;
using State = AvailableColors::ColorState;

namespace {

constexpr int64_t kStart = 640'421'424'000'000'000;  // 2030-06-01 12:00
constexpr int64_t kHour = engine::TimeSpan::kTicksPerHour;
constexpr int64_t kMinute = engine::TimeSpan::kTicksPerMinute;

const Color kRed(1, 0, 0, 1), kYellow(1, 1, 0, 1), kPurple(0.5f, 0, 0.5f, 1), kGreen(0, 1, 0, 1);

State Entry(Color c, LockType lock, float hours = 0, float minutes = 1) {
    State s;
    s.color = c;
    s.lockType = lock;
    s.lockHours = hours;
    s.unlockedMinutes = minutes;
    return s;
}

}  // namespace

class GarageController : public adstest::AdsFixture {
  protected:
    void SetUp() override {
        game::RegisterGameTypes();
        AdsFixture::SetUp();
        engine::Prefs::SetCurrent(engine::PrefsStore::Open(":memory:"));
        PlayerInfo::SetFirstLaunchDate(kStart);
        SceneTransaction::Instance().Clear();
    }
    void TearDown() override {
        engine::Prefs::SetCurrent(nullptr);
        SceneTransaction::Instance().Clear();
        AdsFixture::TearDown();
    }

    // `cars` display cars, each offering: 0 red (open), 1 yellow (advert), 2 purple (24 h after
    // the first launch), 3 green (30 minutes per advert).
    void Build(int cars) {
        container = engine.CreateGameObject("Cars");
        for (int i = 0; i < cars; ++i) {
            GameObject* car = engine.CreateGameObject("Car" + std::to_string(i), &container->transform());
            auto* colors = car->AddComponent<AvailableColors>();
            colors->colors = {Entry(kRed, LockType::None), Entry(kYellow, LockType::ByAd),
                              Entry(kPurple, LockType::ByTime, 24), Entry(kGreen, LockType::Timed, 0, 30)};
            auto* part = engine.CreateGameObject("Body", &car->transform())->AddComponent<engine::render::MeshRenderer>();
            part->SetSharedMaterial(std::make_shared<engine::render::Material>("Standard", "Paint"));
            car->AddComponent<CarPainter>()->renderers.emplace_back(part);
            parts.push_back(part);
            GameObject* plate = engine.CreateGameObject("Plate", &car->transform());
            auto* text = plate->AddComponent<engine::render::TextMesh>();
            auto* number = plate->AddComponent<CarNumber>();
            number->numberText = text;
            car->AddComponent<CarNumberController>()->carNumbers.emplace_back(number);
            plates.push_back(text);
        }
        GameObject* prefab = engine.CreateTemplateObject("ColorButton");
        auto* cb = prefab->AddComponent<ColorButton>();
        cb->image = prefab->AddComponent<engine::ui::Image>();
        cb->button = prefab->AddComponent<engine::ui::Button>();
        cb->lockObject = engine.CreateGameObject("Lock", &prefab->transform());
        cb->timeText = engine.CreateGameObject("Time", &prefab->transform())->AddComponent<engine::ui::Text>();

        GameObject* go = engine.CreateGameObject("Garage");
        ctl = go->AddComponent<GarageController2>();
        ctl->carContainer = &container->transform();
        ctl->colorButtonPrefab = prefab;
        ctl->colorButtons = &engine.CreateGameObject("Colors")->transform();
        ctl->btnNext = engine.CreateGameObject("Next");
        ctl->btnPrevious = engine.CreateGameObject("Previous");
        ctl->dialogShowVideo = engine.CreateGameObject("ShowVideo");
        ctl->dialogShowVideo->AddComponent<DialogHolder>();
        ctl->dialogTimeRemain = engine.CreateGameObject("TimeRemain");
        ctl->dialogTimeRemain->AddComponent<TimeDialogHolder>()->timeRemainingText =
            engine.CreateGameObject("Left", &ctl->dialogTimeRemain->transform())->AddComponent<engine::ui::Text>();
        ctl->dialogNoVideo = engine.CreateGameObject("NoVideo");
        for (GameObject* d : {ctl->dialogShowVideo.get(), ctl->dialogTimeRemain.get(), ctl->dialogNoVideo.get()})
            d->SetActive(false);
        ctl->numberField = engine.CreateGameObject("Field")->AddComponent<engine::ui::InputField>();
        Frame();
    }

    Color Paint(int car) { return parts[static_cast<size_t>(car)]->material()->GetColor(CarPainter::MASK_COLOR); }
    bool Shown(GameObject* go) { return go->activeSelf(); }
    ColorButton& ButtonAt(int i) { return *ctl->buttons.at(static_cast<size_t>(i)); }
    // Presses colour button `i` as the player would.
    void Click(int i) { ButtonAt(i).button->onClick.Invoke(); }
    bool Locked(int i) { return ButtonAt(i).lockObject->activeSelf(); }
    std::string TimeText(int i) { return ButtonAt(i).timeText->text; }

    engine::ScopedFakeClock clock{kStart + kHour};
    GameObject* container = nullptr;
    GarageController2* ctl = nullptr;
    std::vector<engine::render::MeshRenderer*> parts;
    std::vector<engine::render::TextMesh*> plates;
    engine::ScopedLogCapture log;
};

// Browsing stops at the ends: the first car hides Previous, the last hides Next, one car hides both;
// each step is stored at once and only the shown car is active.
TEST_F(GarageController, BrowsingStopsAtTheEnds) {
    struct Case {
        int cars, start;
        std::vector<char> steps;  // 'n' next, 'p' previous
        int shown;
        bool next, previous;
    };
    const Case cases[] = {
        {3, 0, {}, 0, true, false},       {3, 0, {'n'}, 1, true, true},
        {3, 0, {'n', 'n'}, 2, false, true}, {3, 2, {'p', 'p'}, 0, true, false},
        {3, 1, {'p', 'n'}, 1, true, true}, {1, 0, {}, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cars << " cars from " << c.start << ", " << c.steps.size() << " steps");
        TearDown();
        SetUp();
        parts.clear();
        plates.clear();
        PlayerInfo::SetCurrentCarIndex(c.start);
        Build(c.cars);
        for (char s : c.steps) {
            // The player presses the button that is shown.
            ASSERT_TRUE(Shown(s == 'n' ? ctl->btnNext.get() : ctl->btnPrevious.get()));
            s == 'n' ? ctl->Next() : ctl->Previous();
            Frame();
        }
        EXPECT_EQ(ctl->currentCarIndex, c.shown);
        EXPECT_EQ(PlayerInfo::CurrentCarIndex(), c.shown);
        EXPECT_EQ(Shown(ctl->btnNext.get()), c.next);
        EXPECT_EQ(Shown(ctl->btnPrevious.get()), c.previous);
        for (int i = 0; i < c.cars; ++i)
            EXPECT_EQ(container->transform().GetChild(static_cast<size_t>(i))->gameObject().activeSelf(), i == c.shown);
        engine.Destroy(container);
        engine.Destroy(&ctl->gameObject());
        Frame();
    }
}

// The panel has one button per colour, tinted with it, locked as its rule says; an open colour is
// painted and stored, a locked one is painted as a preview only and closing the dialog undoes it.
TEST_F(GarageController, LockedColourIsPreviewedNotStored) {
    Build(2);
    ASSERT_EQ(ctl->buttons.size(), 4u);
    EXPECT_EQ(ButtonAt(1).image->color, kYellow);
    EXPECT_EQ((std::vector<bool>{Locked(0), Locked(1), Locked(2), Locked(3)}),
              (std::vector<bool>{false, true, true, true}));

    struct Case {
        int button;
        int storedIndex;
        Color painted;
        const char* dialog;  // the dialog that opens, or none
    };
    const Case cases[] = {
        {1, 0, kYellow, "ShowVideo"},
        {2, 0, kPurple, "TimeRemain"},
        {3, 0, kGreen, "ShowVideo"},
        {0, 0, kRed, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Click(c.button);
        EXPECT_EQ(PlayerInfo::CurrentCarColorIndex(), c.storedIndex);
        if (c.dialog) {
            EXPECT_TRUE(PlayerInfo::CarColors().empty()) << "nothing about a locked colour is stored";
        }
        EXPECT_EQ(Paint(0), c.painted);
        EXPECT_EQ(Shown(ctl->dialogShowVideo.get()), c.dialog && std::string(c.dialog) == "ShowVideo");
        EXPECT_EQ(Shown(ctl->dialogTimeRemain.get()), c.dialog && std::string(c.dialog) == "TimeRemain");
        ctl->OnCloseDialog();
        EXPECT_EQ(Paint(0), kRed) << "closing repaints the stored colour";
    }
    // The time dialog counts from the first launch: 23 hours left of 24.
    Click(2);
    ASSERT_TRUE(ctl->dialogHolder && ctl->dialogHolder->timeRemainingText);
    EXPECT_EQ(ctl->dialogHolder->timeRemainingText->text, "23:00:00");
    EXPECT_EQ(TimeText(2), "23:00:00");
    EXPECT_EQ(PlayerInfo::CarColors(), std::vector<Color>{kRed});
}

// Countdowns over time at the one-second refresh; a timed colour in use falls back to colour 0
// when its time runs out.
TEST_F(GarageController, CountdownsAndTimedColourRunningOut) {
    PlayerInfo::SetLastRewardTime(0, 3, kStart + kHour);  // the green colour's advert: just now
    Build(1);
    EXPECT_FALSE(Locked(3));
    EXPECT_EQ(TimeText(3), "30:00");
    Click(3);
    EXPECT_EQ(PlayerInfo::CurrentCarColorIndex(), 3);
    EXPECT_EQ(PlayerInfo::CarColors().at(0), kGreen);

    clock.Set(kStart + kHour + 10 * kMinute + 5 * 10'000'000LL);
    Frames(61);  // at least one refresh
    EXPECT_EQ(TimeText(3), "19:55");
    EXPECT_EQ(TimeText(2), "22:49:55");

    clock.Set(kStart + kHour + 30 * kMinute);
    Frames(61);
    EXPECT_TRUE(Locked(3));
    EXPECT_EQ(TimeText(3), "");
    EXPECT_EQ(PlayerInfo::CurrentCarColorIndex(), 0);
    EXPECT_EQ(Paint(0), kRed);
    EXPECT_TRUE(adstest::Has(log, engine::LogLevel::Info, "locked again"));
}

// A watched rewarded advert unlocks the offered colour, stores it and records the reward for that
// car and colour only; the unlock holds in a fresh garage.
TEST_F(GarageController, RewardedAdvertUnlocksAndStoresTheColour) {
    AdsManager* ads = StartLoaded();
    ASSERT_TRUE(ads);
    Build(2);
    Click(1);
    ASSERT_TRUE(Shown(ctl->dialogShowVideo.get()));
    ctl->OnApplyWatchingRewardVideo();
    EXPECT_FALSE(Shown(ctl->dialogShowVideo.get()));
    EXPECT_EQ(PlayerInfo::CurrentCarColorIndex(), 0) << "nothing stored before the advert ends";
    WatchToTheEnd();
    Frames(2);
    EXPECT_EQ(PlayerInfo::CurrentCarColorIndex(), 1);
    EXPECT_EQ(PlayerInfo::CarColors().at(0), kYellow);
    EXPECT_TRUE(PlayerInfo::IsRewardRecieved(0, 1));
    EXPECT_FALSE(PlayerInfo::IsRewardRecieved(1, 1));
    EXPECT_FALSE(Locked(1));
    EXPECT_EQ(Paint(0), kYellow);

    ctl->Next();  // the other car keeps its lock
    EXPECT_TRUE(Locked(1));
}

// No advert to show: the offer says so and nothing is stored.
TEST_F(GarageController, NoAdvertShowsTheNoVideoDialog) {
    Build(1);
    Click(3);
    ctl->OnApplyWatchingRewardVideo();  // no ads manager at all
    EXPECT_TRUE(Shown(ctl->dialogNoVideo.get()));
    EXPECT_EQ(PlayerInfo::CurrentCarColorIndex(), 0);
    Click(0);
    EXPECT_FALSE(Shown(ctl->dialogNoVideo.get()));
}

// Plate edits show on the car at once, are stored when editing ends (on a fresh profile too,
// where the plate array is still empty), per car, and shown again in a fresh garage.
TEST_F(GarageController, PlateIsStoredAtTheEndOfEditing) {
    Build(3);
    EXPECT_EQ(ctl->numberField->text(), "PLAYER");
    ctl->Next();
    ctl->Next();
    ctl->OnCarNumberChanged("BLV 77");
    EXPECT_EQ(plates[2]->text, "BLV 77");
    EXPECT_TRUE(PlayerInfo::CarNumbers().empty()) << "a change alone stores nothing";
    ctl->OnCarNumberChangeFinished("BLV 77");
    EXPECT_EQ(PlayerInfo::CarNumbers(), (std::vector<std::string>{"PLAYER", "PLAYER", "BLV 77"}));
    ctl->Previous();
    ctl->OnCarNumberChangeFinished("ONE");
    EXPECT_EQ(PlayerInfo::CarNumbers(), (std::vector<std::string>{"PLAYER", "ONE", "BLV 77"}));
    ctl->Next();
    EXPECT_EQ(ctl->numberField->text(), "BLV 77");
    EXPECT_EQ(plates[2]->text, "BLV 77");
}

// A stored car index outside the catalogue shows car 0 (stored back) with a log line, and the rest
// of the profile is untouched.
TEST_F(GarageController, StoredCarOutsideTheCatalogueShowsCarZero) {
    for (int stored : {7, -3}) {
        SCOPED_TRACE(stored);
        TearDown();
        SetUp();
        parts.clear();
        plates.clear();
        PlayerInfo::SetCarNumbers({"KEEP", "ME"});
        PlayerInfo::SetCurrentCarIndex(stored);
        Build(2);
        EXPECT_EQ(ctl->currentCarIndex, 0);
        EXPECT_EQ(PlayerInfo::CurrentCarIndex(), 0);
        EXPECT_TRUE(container->transform().GetChild(0)->gameObject().activeSelf());
        EXPECT_TRUE(adstest::Has(log, engine::LogLevel::Warning, "is not in the catalogue"));
        EXPECT_EQ(PlayerInfo::CarNumbers(), (std::vector<std::string>{"KEEP", "ME"}));
        EXPECT_EQ(ctl->numberField->text(), "KEEP");
        engine.Destroy(container);
        engine.Destroy(&ctl->gameObject());
        Frame();
    }
}

// PLAY hands free ride on, PLAY ONLINE online free ride, as the game type itself.
TEST_F(GarageController, PlayHandsTheGameTypeOn) {
    Build(1);
    auto saved = std::exchange(GarageController2::ReachRoomService(), nullptr);  // no room service asked
    for (bool online : {false, true}) {
        ctl->OnPlayButtonClick(online);
        EXPECT_EQ(SceneTransaction::Instance().Get<GameType>(SceneTransaction::GAME_TYPE_TAG, GameType::RACE),
                  online ? GameType::MULTIPLAYER_FREE_RIDE : GameType::FREE_RIDE);
    }
    GarageController2::ReachRoomService() = saved;
}

// PLAY ONLINE asks the room service first: no answer, nothing happens (and a second click does
// not ask again); unreachable, the no-connection dialog and no online play; reachable, online.
TEST_F(GarageController, PlayOnlineOpensTheNoConnectionDialogWhenTheRoomServiceCannotBeReached) {
    Build(1);
    auto* dialog = engine.CreateGameObject("DialogNoConnection");
    dialog->SetActive(false);
    ctl->dialogNoConnection = dialog;
    auto* label = engine.CreateGameObject("Label")->AddComponent<engine::ui::Text>();
    label->text = "PLAY ONLINE";
    ctl->playOnlineLabel = label;
    std::vector<std::function<void(bool)>> asks;
    auto saved = std::exchange(GarageController2::ReachRoomService(),
                               [&](engine::Engine&, std::function<void(bool)> answer) { asks.push_back(std::move(answer)); });
    for (bool reachable : {false, true}) {
        SCOPED_TRACE(reachable);
        SceneTransaction::Instance().Put(SceneTransaction::GAME_TYPE_TAG, GameType::FREE_RIDE);
        asks.clear();
        ctl->OnPlayButtonClick(true);
        ctl->OnPlayButtonClick(true);
        ASSERT_EQ(asks.size(), 1u);
        EXPECT_EQ(SceneTransaction::Instance().Get<GameType>(SceneTransaction::GAME_TYPE_TAG, GameType::RACE),
                  GameType::FREE_RIDE) << "nothing before the answer";
        EXPECT_EQ(label->text, "CONNECTING...") << "the button says it is asking";
        asks[0](reachable);
        EXPECT_EQ(label->text, "PLAY ONLINE");
        EXPECT_EQ(dialog->activeSelf(), !reachable);
        EXPECT_EQ(SceneTransaction::Instance().Get<GameType>(SceneTransaction::GAME_TYPE_TAG, GameType::RACE),
                  reachable ? GameType::MULTIPLAYER_FREE_RIDE : GameType::FREE_RIDE);
        dialog->SetActive(false);
    }
    ctl->OnPlayButtonClick(false);
    EXPECT_EQ(asks.size(), 1u) << "offline play asks nothing";
    GarageController2::ReachRoomService() = saved;
}
