/*
 * Runs day timers, one per car and colour, against a fake clock and stored preferences. A
 * component that starts without a stored moment writes one 24 hours ahead under LastPlayTime with
 * the car and colour numbers; later ones read it and count down, going below zero once it has
 * passed. Other stored entries decide whether a timer runs at all: an open colour or a locked car
 * gets none.
 */
#include "ProfileFixture.h"
#include "platform/core/Engine.h"
#include "platform/core/ObjectFile.h"
#include "profile/DailyBonus.h"
#include "profile/PlayerMoney.h"
#include "profile/Register.h"

namespace {

using engine::LocalClock;
using engine::Prefs;
using engine::TimeSpan;

int64_t At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    int64_t t = 0;
    EXPECT_TRUE(LocalClock::ToTicks({y, mo, d, h, mi, s, 0}, t));
    return t;
}

class DailyBonusTest : public ProfileTest {
  protected:
    DailyBonus* Make(int car, int color) {
        auto* go = engine.CreateGameObject("Paint");
        // Kept inactive while the fields are set, because Awake would otherwise run with the
        // default car and colour.
        go->SetActive(false);
        auto* b = go->AddComponent<DailyBonus>();
        b->carNum = car;
        b->colorNum = color;
        go->SetActive(true);  // Awake
        engine.Step(0.02);    // Start
        return b;
    }

    // Declared before engine, so the fake time is in place when the engine is built and stays
    // until after it is destroyed.
    engine::ScopedFakeClock clock{At(2030, 5, 17, 10, 30, 0)};
    engine::Engine engine;
};

TEST_F(DailyBonusTest, FirstRunStoresTheEndOfTheDay) {
    DailyBonus* b = Make(0, 2);
    EXPECT_TRUE(b->IsReached());
    // The day is 24 hours from the first start, not the calendar day, so the time of day carries
    // over.
    EXPECT_EQ(Prefs::GetString("LastPlayTime_0_2"), "2030-05-18 10:30:00");
    EXPECT_EQ(b->dateNow, At(2030, 5, 17, 10, 30));
    EXPECT_EQ(b->dateLate, At(2030, 5, 18, 10, 30));
    EXPECT_EQ(b->GetRemainingTime(), TimeSpan::FromDays(1));
}

TEST_F(DailyBonusTest, LaterStartsReadTheStoredMomentAndNeverMoveIt) {
    Make(0, 2);
    clock.Advance(TimeSpan::FromHours(5));
    DailyBonus* later = Make(0, 2);
    EXPECT_EQ(later->GetRemainingTime(), TimeSpan::FromHours(19));
    clock.Advance(TimeSpan::FromHours(20));
    // 5 + 20 = 25 hours have passed, one more than the day holds. A component started now reads
    // the same -1 hour instead of opening a new day.
    EXPECT_EQ(later->GetRemainingTime(), -TimeSpan::FromHours(1));
    DailyBonus* afterTheDay = Make(0, 2);
    EXPECT_EQ(afterTheDay->GetRemainingTime(), -TimeSpan::FromHours(1));
    EXPECT_EQ(Prefs::GetString("LastPlayTime_0_2"), "2030-05-18 10:30:00");
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(DailyBonusTest, AnOpenColourNeverWritesItsEntry) {
    Prefs::SetInt("ColorState_0_3", 0);
    Prefs::SetInt("ColorState_0_4", 1);
    EXPECT_FALSE(Make(0, 3)->IsReached());
    EXPECT_FALSE(Prefs::HasKey("LastPlayTime_0_3"));
    EXPECT_TRUE(Make(0, 4)->IsReached());
    EXPECT_TRUE(Prefs::HasKey("LastPlayTime_0_4"));
}

TEST_F(DailyBonusTest, ALockedCarWaitsUntilItIsBought) {
    DailyBonus* b = Make(2, 1);
    EXPECT_FALSE(b->IsReached());
    EXPECT_FALSE(Prefs::HasKey("LastPlayTime_2_1"));
    clock.Advance(TimeSpan::FromMinutes(90));
    b->PlayerBuyedCar();
    EXPECT_TRUE(b->IsReached());
    // The day counts from the purchase, not from the start of the component: 10:30 plus 90 minutes
    // is 12:00, so it ends at 12:00 on the 18th.
    EXPECT_EQ(Prefs::GetString("LastPlayTime_2_1"), "2030-05-18 12:00:00");

    Prefs::SetString("Car3Open", "");  // any kind of entry marks the car as open
    EXPECT_TRUE(Make(3, 1)->IsReached());
    EXPECT_TRUE(Prefs::HasKey("LastPlayTime_3_1"));
}

TEST_F(DailyBonusTest, AnUnreadableStoredTimeIsLoggedAndStartsANewDay) {
    Prefs::SetString("LastPlayTime_0_5", "17/05/2030 10:30");
    DailyBonus* b = Make(0, 5);
    EXPECT_TRUE(Logged("Unreadable day timer LastPlayTime_0_5 (\"17/05/2030 10:30\"); starting a new day"));
    EXPECT_EQ(b->GetRemainingTime(), TimeSpan::FromDays(1));
    EXPECT_EQ(Prefs::GetString("LastPlayTime_0_5"), "2030-05-18 10:30:00");
}

TEST_F(DailyBonusTest, SceneDocumentsSetTheCarAndColour) {
    // Has to come before BuildObject, which looks the components up by the type names in the
    // document.
    RegisterProfileTypes();
    const auto doc = engine::Json::parse(R"({"name": "Paint", "components": [
        {"type": "DailyBonus", "carNum": 0, "colorNum": 7},
        {"type": "PlayerMoney", "withSound": true, "clickSound": "coin_bay"}]})");
    engine::GameObject* tmpl = engine::BuildObject(engine, doc, "test");
    ASSERT_NE(tmpl, nullptr);
    engine::GameObject* go = engine.Instantiate(*tmpl);
    engine.Step(0.02);
    ASSERT_NE(go->GetComponent<DailyBonus>(), nullptr);
    EXPECT_EQ(go->GetComponent<DailyBonus>()->colorNum, 7);
    EXPECT_TRUE(go->GetComponent<PlayerMoney>()->withSound);
    EXPECT_TRUE(Prefs::HasKey("LastPlayTime_0_7"));
    EXPECT_EQ(Errors(), 0u);
}

}  // namespace
