#pragma once
// A headless game with input and UI, the house advertising service on the game's clock, the
// main-thread dispatcher and (on request) an ads manager. Frame() steps one 60 Hz frame and then
// waits until the service's worker thread has answered everything due, so each answer reaches the
// game in the same frame on every run.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ads/AdsDelayHost.h"
#include "ads/AdsManager.h"
#include "platform/ads/AdvertScreen.h"
#include "platform/ads/HouseAdvertService.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UiSystem.h"

namespace adstest {

using namespace engine;
using engine::ads::HouseAdvertService;
using engine::ads::HouseAdvertSettings;

// Whether the log has a line at `level` that contains `part`.
inline bool Has(const ScopedLogCapture& log, LogLevel level, std::string_view part) {
    for (const LogEntry& e : log.Entries())
        if (e.level == level && e.message.find(part) != std::string::npos) return true;
    return false;
}

class AdsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        input = std::make_shared<input::InputSystem>(engine);
        engine.RegisterSubsystem(input);
        ui = std::make_shared<ui::UiSystem>(engine);
        engine.RegisterSubsystem(ui);
        ui->SetScreenSize({1280, 720});
        settings.initDelay = 0.1;
        settings.loadDelay = 0.5;
        settings.placements = {{"video", false, 3.f}, {"rewardedVideo", true, 4.f}};
    }
    void TearDown() override {
        ads::AdvertService::SetCurrent(nullptr);
    }

    // Installs the service with `settings` and the dispatcher.
    void StartService() {
        auto s = std::make_shared<HouseAdvertService>(settings, /*engineClock=*/true);
        service = s.get();
        ads::AdvertService::SetCurrent(s);
        AdsDelayHost::EnsureCreated(engine);
    }
    AdsManager* MakeManager(float delayBetweenAds = 0) {
        GameObject* go = engine.CreateGameObject("AdsManager");
        auto* m = go->AddComponent<AdsManager>();
        m->delayBetweenAds = delayBetweenAds;
        return m;
    }
    // Service, dispatcher and a manager, stepped until both placements are loaded.
    AdsManager* StartLoaded(float delayBetweenAds = 0) {
        StartService();
        AdsManager* m = MakeManager(delayBetweenAds);
        EXPECT_TRUE(FramesUntil([&] { return m->isInterstitialLoaded && m->isRewardedLoaded; }, 300));
        return m;
    }

    void Frame() {
        Settle();  // answers to calls made between frames arrive before this frame
        engine.Step(1.0 / 60.0);
        Settle();
    }
    void Settle() {
        if (!service) return;
        for (int i = 0; i < 2000 && !service->Settled(); ++i) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    template <class F>
    bool FramesUntil(F done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    ads::AdvertScreen* Screen() const { return service ? service->screen() : nullptr; }
    // Runs the advert on screen to its end and presses its button.
    void WatchToTheEnd() {
        ASSERT_TRUE(Screen());
        ASSERT_TRUE(FramesUntil([&] { return Screen()->secondsLeft() <= 0.f; }, 600));
        Screen()->PressButton();
        Frame();
    }

    Engine engine;
    std::shared_ptr<input::InputSystem> input;
    std::shared_ptr<ui::UiSystem> ui;
    HouseAdvertSettings settings;
    HouseAdvertService* service = nullptr;
};

}  // namespace adstest
