#pragma once
// The desktop's advertising service: the game's own "house" adverts, drawn full-screen by the game
// (a picture, a title, an "AD" tag and a countdown; then a close button). An interstitial can be
// closed once its time is up; a rewarded advert can be skipped at once without the reward, and its
// button turns from SKIP into CLOSE when it has run its time.
//
// It answers like a phone SDK: every listener call comes from the service's own worker thread,
// after the delays of its settings, and a load finds an advert with the settings' fill rate. The
// failure switches make every path of the game's ads manager reachable by hand:
//   --ads-fail none|init|load|show, --ads-fill-rate F, --ads-load-delay S
// Settings file (assets/ads/house_adverts.json):
//   { "fillRate": 1, "initDelay": 0.2, "loadDelay": 0.5, "fail": "none",
//     "placements": [ { "id": "video", "rewarded": false, "seconds": 5 }, ... ],
//     "adverts": [ { "title": "...", "line": "...", "top": [r,g,b], "bottom": [r,g,b] }, ... ] }

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdvertService.h"
#include "platform/core/Math.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace engine {
class Engine;
}

namespace engine::ads {

class AdvertScreen;

struct HouseAdvertSettings {
    enum class Failure { None, Init, Load, Show };
    struct Placement {
        std::string id;
        bool rewarded = false;
        float seconds = 5.f;
    };
    struct Advert {
        std::string title = "BOULEVARD";
        std::string line = "Drive the city";
        Color top{0.15f, 0.25f, 0.55f, 1.f};
        Color bottom{0.9f, 0.45f, 0.2f, 1.f};
    };
    double fillRate = 1.0;   // chance that a load finds an advert, 0..1
    double initDelay = 0.2;  // seconds before initialisation answers
    double loadDelay = 0.5;  // seconds before a load answers
    Failure failure = Failure::None;
    std::vector<Placement> placements{{"video", false, 5.f}, {"rewardedVideo", true, 10.f}};
    std::vector<Advert> adverts{Advert{}};
    uint32_t seed = 7;

    // Reads a settings file over the defaults. A value of the wrong kind or out of range is logged
    // with the file's name and the default kept; a missing or unreadable file keeps every default.
    static HouseAdvertSettings FromFile(const std::string& path);
    static bool ParseFailure(const std::string& text, Failure& out);
};

class HouseAdvertService : public AdvertService {
  public:
    // With `engineClock`, the settings' delays count in the game's real (unscaled) time as the
    // frames report it through Update, so a headless run with a fixed frame step gets its answers
    // after the same number of frames on any machine. Otherwise they count in wall-clock time.
    explicit HouseAdvertService(HouseAdvertSettings settings = {}, bool engineClock = false);
    ~HouseAdvertService() override;

    bool IsInitialized() const override { return initialized_; }
    void Initialize(const std::string& gameId, bool testMode, std::weak_ptr<InitializationListener> listener) override;
    void Load(const std::string& placement, std::weak_ptr<LoadListener> listener) override;
    void Show(const std::string& placement, std::weak_ptr<ShowListener> listener) override;
    void Update() override;

    const HouseAdvertSettings& settings() const { return settings_; }
    // The advert on screen now, or none (main thread).
    AdvertScreen* screen() const;
    // Whether the worker has nothing left to answer, and whether it has answered everything that is
    // due by now (tests step a frame, then wait for it to settle).
    bool Idle() const;
    bool Settled() const;
    // Requests seen so far.
    int loadRequests() const { return loadRequests_; }
    int showRequests() const { return showRequests_; }

  private:
    const HouseAdvertSettings::Placement* FindPlacement(const std::string& id) const;
    // Runs `task` on the worker thread after `delaySeconds`.
    void Post(double delaySeconds, std::function<void()> task);
    void WorkerLoop();
    double NowLocked() const;  // the service clock, in seconds; mutex_ held
    void ScreenClosed(const std::string& placement, ShowCompletionState state, std::weak_ptr<ShowListener> listener);

    HouseAdvertSettings settings_;
    std::atomic<bool> initialized_{false};
    bool initializing_ = false;  // main thread
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<double, std::function<void()>> tasks_;  // by due time on the service clock
    const bool engineClock_;
    double engineNow_ = 0;  // the game's unscaled time, as the last Update saw it (mutex_)
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    bool running_ = false;  // a task is being run
    bool stop_ = false;
    std::set<std::string> ready_;  // placements loaded and not yet shown (guarded by mutex_)
    uint32_t random_;              // worker thread only
    size_t nextAdvert_ = 0;        // main thread
    Ref<GameObject> screenObject_; // main thread
    std::atomic<int> loadRequests_{0}, showRequests_{0};
    std::thread worker_;
};

}  // namespace engine::ads
