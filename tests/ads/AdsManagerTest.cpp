// The ads manager against the house advertising service answering from its worker thread.

#include <atomic>
#include <thread>

#include "AdsFixture.h"
#include "ads/AdsRunAtStart.h"
#include "platform/system/Application.h"

namespace adstest {

// Steps an AdsManager frame by frame against a HouseAdvertService and checks loading, cool-down,
// rewards, failures, store links and clean-up. The usual path is to start the service, make the
// manager, run frames until a flag or log line shows the answer has arrived, then ask for an
// advert and read the screen and the service's request counters. AdsDelayHost carries work from
// other threads into a frame, and its queue and delayed calls are tested directly near the end.
// The last test leaves the fixture's own service aside and runs the services the game installs.
TEST_F(AdsFixture, InitialisationLoadsOneAdvertOfEachKindAfterASecond) {
    ScopedLogCapture log;
    StartService();
    AdsManager* m = MakeManager();
    ASSERT_TRUE(FramesUntil([&] { return Has(log, LogLevel::Info, "[NimbraAds] Initialization Completed"); }, 60));
    // Loads start one real second after initialisation, then take the service's load delay.
    Frames(50);
    // Fifty frames are 50/60, about 0.83 seconds, so the one-second wait is not over and a request
    // counted here would mean it had been cut short.
    EXPECT_EQ(service->loadRequests(), 0);
    ASSERT_TRUE(FramesUntil([&] { return m->isInterstitialLoaded && m->isRewardedLoaded; }, 120));
    // One request for each kind. A higher count would mean that the manager asked again while an
    // answer was still owed.
    EXPECT_EQ(service->loadRequests(), 2);
    EXPECT_TRUE(Has(log, LogLevel::Info, "[NimbraAds] Load completed video"));
    EXPECT_TRUE(Has(log, LogLevel::Info, "[NimbraAds] Load completed rewardedVideo"));
    EXPECT_FALSE(m->_loadingInt);
    EXPECT_FALSE(m->_loadingRew);
    EXPECT_TRUE(m->HasAdsReward());
}

TEST_F(AdsFixture, CoolDownBlocksInterstitialsAndEvenTheirLoadRequests) {
    AdsManager* m = StartLoaded(/*delayBetweenAds=*/3);
    // The cool-down has to be running already once the adverts are loaded; otherwise the refused
    // request below would prove nothing.
    ASSERT_GT(m->timeToShowAdsDelay, 0.f);
    // Kept as a baseline: a request made during the cool-down must leave this count as it is, so
    // it is refused before the manager asks the service for anything.
    const int loads = service->loadRequests();
    m->ShowAds();
    Frames(120);
    EXPECT_FALSE(Screen());
    EXPECT_EQ(service->loadRequests(), loads);
    EXPECT_EQ(service->showRequests(), 0);

    ASSERT_TRUE(FramesUntil([&] { return m->timeToShowAdsDelay <= 0.f; }, 200));
    m->ShowAds();
    Frame();
    ASSERT_TRUE(Screen());
    WatchToTheEnd();
    // The cool-down starts again after a completed interstitial, and the next one is loaded.
    EXPECT_GT(m->timeToShowAdsDelay, 2.f);
    // Showing an advert uses it up, so the flag falls at once and rises again only when the
    // replacement load has been answered.
    EXPECT_FALSE(m->isInterstitialLoaded);
    EXPECT_TRUE(FramesUntil([&] { return m->isInterstitialLoaded; }, 200));
    // An advert is loaded again here, but the restarted three-second cool-down has not run out.
    // Both conditions have to hold, so being loaded is not enough.
    m->ShowAds();
    Frame();
    EXPECT_FALSE(Screen());
}

TEST_F(AdsFixture, WithNoCoolDownAnInterstitialShowsOnEveryRequestOnceLoaded) {
    AdsManager* m = StartLoaded(0);
    for (int round = 0; round < 2; ++round) {
        // The second round gets past this line only if closing the first advert led to a new load.
        // The round number is printed to tell which pass failed.
        ASSERT_TRUE(FramesUntil([&] { return m->isInterstitialLoaded; }, 200)) << round;
        m->ShowAds();
        Frame();
        ASSERT_TRUE(Screen()) << round;
        WatchToTheEnd();
    }
    EXPECT_EQ(service->showRequests(), 2);
}

TEST_F(AdsFixture, AnInterstitialAskedForBeforeItIsLoadedShowsNothingNowAndOneLater) {
    // Three seconds of load delay on top of the one-second start wait make about four seconds, or
    // 240 frames. The 30 frames below end well before that, and the limit of 400 leaves room after
    // it.
    settings.loadDelay = 3;
    StartService();
    AdsManager* m = MakeManager();
    Frames(30);  // initialised, loads not answered yet
    ASSERT_FALSE(m->isInterstitialLoaded);
    m->ShowAds();
    Frame();
    EXPECT_FALSE(Screen());
    ASSERT_TRUE(FramesUntil([&] { return m->isInterstitialLoaded; }, 400));
    m->ShowAds();
    Frame();
    EXPECT_TRUE(Screen());
}

TEST_F(AdsFixture, ARewardIsPaidOnceForAVideoWatchedToTheEndAndNeverForASkippedOne) {
    AdsManager* m = StartLoaded();
    // Both requests add to the same counter, so 0 after the skipped video and 1 after the watched
    // one also rules out a late payment for the first.
    int paid = 0;
    m->ShowAdsReward([&] { ++paid; });
    Frame();
    ASSERT_TRUE(Screen());
    EXPECT_EQ(Screen()->buttonLabel(), "SKIP");
    Screen()->PressButton();
    Frames(5);
    EXPECT_EQ(paid, 0);
    // The stored callback is dropped on a skip as well. If it stayed, the next video watched to
    // the end could pay for the skipped one.
    EXPECT_FALSE(m->onReward);
    EXPECT_FALSE(m->isRewardedLoaded);

    ASSERT_TRUE(FramesUntil([&] { return m->isRewardedLoaded; }, 200));  // loaded again a second later
    m->ShowAdsReward([&] { ++paid; });
    Frame();
    ASSERT_TRUE(Screen());
    // The label turns from SKIP to CLOSE when the video's time is up. Waiting for it makes sure
    // that the next press counts as a completed show.
    ASSERT_TRUE(FramesUntil([&] { return Screen()->buttonLabel() == "CLOSE"; }, 400));
    WatchToTheEnd();
    Frames(5);
    EXPECT_EQ(paid, 1);
}

TEST_F(AdsFixture, WithNoVideoLoadedTheRewardNeverRuns) {
    // With a fill rate of 0 the loads are answered with NO_FILL, so the rewarded flag never rises.
    settings.fillRate = 0;
    ScopedLogCapture log;
    StartService();
    AdsManager* m = MakeManager();
    ASSERT_TRUE(FramesUntil([&] { return Has(log, LogLevel::Warning, "[NimbraAds] Load failed rewardedVideo: NO_FILL"); }, 200));
    const int loads = service->loadRequests();
    Frames(120);
    EXPECT_EQ(service->loadRequests(), loads) << "a failed load is not retried by itself";
    bool paid = false;
    m->ShowAdsReward([&] { paid = true; });
    Frames(200);
    EXPECT_FALSE(paid);
    EXPECT_FALSE(Screen());
    EXPECT_EQ(service->loadRequests(), loads + 1) << "the request asks for a new load";
}

TEST_F(AdsFixture, OnlyTheSecondOfTwoRewardRequestsCanPay) {
    AdsManager* m = StartLoaded();
    int first = 0, second = 0;
    m->ShowAdsReward([&] { ++first; });
    Frame();
    // Asked for while the first video is still open. The newer callback takes the place of the
    // older one and no second show is queued, which is why `first` stays 0 after the same video
    // ends.
    m->ShowAdsReward([&] { ++second; });
    Frame();
    EXPECT_EQ(service->showRequests(), 1) << "the video on screen is not asked for again";
    WatchToTheEnd();
    Frames(5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(AdsFixture, FailuresAreLoggedAndShowNothing) {
    struct Case {
        HouseAdvertSettings::Failure failure;
        const char* warning;
    };
    const Case cases[] = {
        {HouseAdvertSettings::Failure::Init, "[NimbraAds] Init failed: INTERNAL_ERROR initialisation switched off"},
        {HouseAdvertSettings::Failure::Load, "[NimbraAds] Load failed video: INTERNAL_ERROR loading switched off"},
        {HouseAdvertSettings::Failure::Show, "[NimbraAds] Show failed rewardedVideo: INTERNAL_ERROR showing switched off"},
    };
    for (const Case& c : cases) {
        // Each case gets its own engine, subsystems and service, because the failure is part of
        // the settings the service is built with.
        Engine local;
        auto in = std::make_shared<input::InputSystem>(local);
        local.RegisterSubsystem(in);
        auto u = std::make_shared<ui::UiSystem>(local);
        local.RegisterSubsystem(u);
        HouseAdvertSettings s = settings;
        s.failure = c.failure;
        auto svc = std::make_shared<HouseAdvertService>(s, true);
        ads::AdvertService::SetCurrent(svc);
        AdsDelayHost::EnsureCreated(local);
        auto* m = local.CreateGameObject("AdsManager")->AddComponent<AdsManager>();
        ScopedLogCapture log;
        bool paid = false;
        auto frame = [&] {
            local.Step(1.0 / 60.0);
            // Waits for the worker after each step so that its answer is ready for the next one.
            // The bound of 2000 sleeps of 500 microseconds, about a second, keeps a stuck service
            // from hanging the run.
            for (int i = 0; i < 2000 && !svc->Settled(); ++i) std::this_thread::sleep_for(std::chrono::microseconds(500));
        };
        // When initialising or loading is switched off the flag never rises, so all 150 frames,
        // 2.5 seconds, pass and no reward is asked for. Only the show failure gets as far as the
        // request on the next line.
        for (int i = 0; i < 150 && !m->isRewardedLoaded; ++i) frame();
        if (m->isRewardedLoaded) m->ShowAdsReward([&] { paid = true; });
        for (int i = 0; i < 30; ++i) frame();
        EXPECT_TRUE(Has(log, LogLevel::Warning, c.warning)) << c.warning;
        EXPECT_FALSE(paid);
        EXPECT_FALSE(svc->screen());
        // After a failed show the advert must not still count as loaded. The second half of the
        // condition limits this check to the show case.
        EXPECT_FALSE(m->isRewardedLoaded && c.failure == HouseAdvertSettings::Failure::Show);
        ads::AdvertService::SetCurrent(nullptr);
    }
}

TEST_F(AdsFixture, ServiceAnswersComeFromItsOwnThreadAndReachTheGameOnTheMainThread) {
    struct Probe : ads::InitializationListener {
        std::atomic<bool> called{false};
        std::thread::id thread;
        void OnInitializationComplete() override {
            thread = std::this_thread::get_id();
            // Set after `thread` on purpose: the atomic store publishes the plain field, so a test
            // that has seen `called` as true can read the thread id without a race.
            called = true;
        }
        void OnInitializationFailed(ads::InitializationError, const std::string&) override {}
    };
    StartService();
    auto probe = std::make_shared<Probe>();
    service->Initialize("id", true, probe);
    ASSERT_TRUE(FramesUntil([&] { return probe->called.load(); }, 60));
    EXPECT_NE(probe->thread, std::this_thread::get_id());

    // The manager's flags change only inside frames on this thread.
    AdsManager* m = MakeManager();
    std::thread::id flagThread;
    // Posting from the main thread does not run the action on the spot; it waits in the queue
    // until the next frame drains it.
    AdsDelayHost::Post([&] { flagThread = std::this_thread::get_id(); });
    Frame();
    EXPECT_EQ(flagThread, std::this_thread::get_id());
    EXPECT_TRUE(FramesUntil([&] { return m->isInterstitialLoaded; }, 200));
}

TEST_F(AdsFixture, ASecondManagerRemovesItselfAndAGoneManagerDropsItsAnswers) {
    StartService();
    AdsManager* first = MakeManager();
    AdsManager* second = MakeManager();
    EXPECT_EQ(AdsManager::Instance(), first);
    Frame();
    // The duplicate is gone after a single frame, and the first manager stays the instance both
    // before and after the removal.
    EXPECT_EQ(engine.FindObjectsOfType<AdsManager>().size(), 1u);
    EXPECT_EQ(AdsManager::Instance(), first);
    (void)second;

    // Seventy frames are about 1.17 seconds, just past the one-second wait, so both loads have
    // been asked for.
    Frames(70);  // loads asked for, answers still owed
    engine.DestroyImmediate(&first->gameObject());
    EXPECT_EQ(AdsManager::Instance(), nullptr);
    Frames(60);  // the answers arrive for nobody
    // Still the first manager's two requests: the duplicate asked for none, and the late answers
    // did not set off new ones.
    EXPECT_EQ(service->loadRequests(), 2);
}

TEST_F(AdsFixture, StoreLinksFollowTheMarket) {
    StartService();
    AdsManager* m = MakeManager();
    m->googlePlayUrl = "https://g/app";
    m->amazonUrl = "https://a/app";
    m->appstoreUrl = "https://s/app";
    m->profileGooglePlayUrl = "https://g/dev";
    m->profileAmazonUrl = "https://a/dev";
    m->profileAppStoreUrl = "https://s/dev";
    struct Case {
        // Held as an int so that 7 and -1, which stand for none of the three stores, can be tried
        // as well.
        int market;
        const char* app;
        const char* dev;
    };
    const Case cases[] = {{0, "https://g/app", "https://g/dev"},
                          {1, "https://a/app", "https://a/dev"},
                          {2, "https://s/app", "https://s/dev"},
                          {7, "", ""},
                          {-1, "", ""}};
    for (const Case& c : cases) {
        m->market = static_cast<Market>(c.market);
        EXPECT_EQ(m->MarketUrl(), c.app) << c.market;
        EXPECT_EQ(m->DeveloperProfileUrl(), c.dev) << c.market;
    }
    Application::SetHeadless(true);
    ScopedLogCapture log;
    m->market = Market::Amazon;
    m->OpenMarketPage();
    m->ShowMoreGames();
    EXPECT_TRUE(Has(log, LogLevel::Info, "OpenURL: https://a/app"));
    EXPECT_TRUE(Has(log, LogLevel::Info, "OpenURL: https://a/dev"));
}

TEST_F(AdsFixture, ASceneWithAnAdvertTriggerAsksForAnInterstitialWhenItStarts) {
    AdsManager* m = StartLoaded();
    engine.CreateGameObject("Trigger")->AddComponent<AdsRunAtStart>();
    Frame();
    EXPECT_TRUE(Screen());
    EXPECT_EQ(service->showRequests(), 1);
    (void)m;
}

TEST_F(AdsFixture, TheDispatcherRunsPostsFromAnyThreadOnTheMainThreadAndSurvivesAFailingAction) {
    StartService();
    std::atomic<int> posted{0};
    // A plain int is enough because the actions run on the main thread inside Frame(); the four
    // threads only queue them.
    int ran = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i) {
                AdsDelayHost::Post([&] { ++ran; });
                ++posted;
            }
        });
    // Joining first puts all 4 x 100 posts in the queue before the single frame that has to run
    // them.
    for (auto& t : threads) t.join();
    ScopedLogCapture log;
    // Queued ahead of the nested post, so that post only runs if the exception is caught for each
    // action and not for the whole queue.
    AdsDelayHost::Post([] { throw std::runtime_error("broken"); });
    AdsDelayHost::Post([&] { AdsDelayHost::Post([&] { ran += 1000; }); });  // posted while draining
    AdsDelayHost::Post(nullptr);
    Frame();
    // The 1000 comes from the action posted while the queue was being drained, so such a post
    // still runs in the same frame. The null action adds nothing and stops nothing.
    EXPECT_EQ(ran, 400 + 1000);
    EXPECT_TRUE(Has(log, LogLevel::Warning, "AdsDelayHost: a posted action failed: broken"));

    // InvokeLater counts real time, so it runs while the game is paused.
    engine.time().timeScale = 0;
    bool later = false;
    AdsDelayHost::InvokeLater(0.5f, [&] { later = true; });
    // 25 frames are about 0.42 seconds, short of the 0.5 asked for; the ten after them bring it to
    // about 0.58.
    Frames(25);
    EXPECT_FALSE(later);
    Frames(10);
    EXPECT_TRUE(later);
}

}  // namespace adstest

#include "content/GameSetup.h"
#include "modes/Gasoline.h"
#include "platform/core/Prefs.h"

namespace adstest {

// The game as installed at start-up: the fuel dialog's refuel button plays a rewarded advert and
// adds fuel only when it was watched to the end.
TEST_F(AdsFixture, TheRewardedRefuelOfTheGameAddsFuelOnlyForAWatchedAdvert) {
    Prefs::SetCurrent(PrefsStore::Open(":memory:"));
    game::RegisterGameTypes();
    game::ServiceOptions o;
    o.engineClock = true;
    o.loadDelay = 0.2;
    game::InstallServices(engine, o);
    // The game has installed a service of its own, so the fixture's pointer is moved to that one.
    // The cast gives null if the current service is of another type, and the next check then ends
    // the test.
    service = dynamic_cast<HouseAdvertService*>(ads::AdvertService::Current());
    ASSERT_NE(service, nullptr);
    ASSERT_NE(AdsManager::Instance(), nullptr);
    AdsManager::Instance()->timeToShowAdsDelay = 0;
    ASSERT_TRUE(FramesUntil([&] { return AdsManager::Instance()->isRewardedLoaded; }, 300));

    auto* fuel = engine.CreateGameObject("Car")->AddComponent<Gasoline>();
    fuel->gasoline = 10;
    fuel->OnBtnRefuel();
    Frame();
    ASSERT_TRUE(Screen());
    Screen()->PressButton();  // skipped
    Frames(5);
    // At most 10 and not exactly 10, because the idling engine may have burned a little; a wrongly
    // paid reward would push the value above it.
    EXPECT_LE(fuel->gasoline, 10.f) << "no fuel for a skipped advert";

    ASSERT_TRUE(FramesUntil([&] { return AdsManager::Instance()->isRewardedLoaded; }, 300));
    const float before = fuel->gasoline;  // the engine idles on and burns a little meanwhile
    fuel->OnBtnRefuel();
    Frame();
    WatchToTheEnd();
    Frames(5);
    // The margin of 1.5 covers the fuel burned while the advert played.
    EXPECT_NEAR(fuel->gasoline - before, Gasoline::kRewardAmount, 1.5f);
    Prefs::SetCurrent(nullptr);
}

}  // namespace adstest
