#pragma once
// The one component that talks to the advertising service. It lives on an object that survives
// scene loads, keeps one advert of each kind loaded when it can, and offers: an interstitial
// (ShowAds, at most once per `delayBetweenAds` real seconds), a rewarded video whose action runs
// only when the video completes (ShowAdsReward), and the store pages of this game and its maker.
//
// The service answers from its own thread. Its answers are carried to the main thread through
// AdsDelayHost before they touch anything, so every flag and the reward slot are only read and
// written on the main thread; an answer for a manager that has gone is dropped.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

enum class Market : int32_t { GooglePlay = 0, Amazon = 1, AppStore = 2 };

class AdsManager : public engine::Behaviour {
  public:
    using Action = std::function<void()>;

    // Settings.
    Market market = Market::GooglePlay;
    std::string nimbraadsGameId;
    std::string nimbraadsZoneV4VC = "rewardedVideo";
    std::string nimbraadsDefaultZone = "video";
    float delayBetweenAds = 0;
    bool isTestMode = true;
    std::string googlePlayUrl, amazonUrl, appstoreUrl;
    std::string profileGooglePlayUrl, profileAmazonUrl, profileAppStoreUrl;

    // State.
    float timeToShowAdsDelay = 0;
    Action onReward;
    bool isInterstitialLoaded = false;
    bool isRewardedLoaded = false;
    bool _loadingRew = false;
    bool _loadingInt = false;

    static void Reflect(engine::TypeBuilder<AdsManager>& t);

    static AdsManager* Instance();

    Market GetMarket() const { return market; }
    bool HasAdsReward() const { return isRewardedLoaded; }
    std::string MarketUrl() const;
    std::string DeveloperProfileUrl() const;

    void ShowAds();
    void ShowAdsReward(Action reward);
    void OpenMarketPage();
    void ShowMoreGames();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The service's answers, on the main thread (the listener bridge posts them here).
    void OnInitializationComplete();
    void OnInitializationFailed(const std::string& error, const std::string& message);
    void OnAdLoaded(const std::string& placement);
    void OnAdFailedToLoad(const std::string& placement, const std::string& error, const std::string& message);
    void OnShowFailure(const std::string& placement, const std::string& error, const std::string& message);
    void OnShowComplete(const std::string& placement, const std::string& state, bool completed);

  private:
    class Bridge;
    void Initialise();
    void ScheduleLoad(const std::string& placement);
    void LoadPlacement(const std::string& placement);
    bool IsInterstitial(const std::string& p) const { return p == nimbraadsDefaultZone; }
    bool IsRewarded(const std::string& p) const { return p == nimbraadsZoneV4VC; }

    std::shared_ptr<Bridge> bridge_;
    bool duplicate_ = false;
    // A show asked of the service and not yet answered: a second request does not ask again.
    bool showingInt_ = false, showingRew_ = false;
};
