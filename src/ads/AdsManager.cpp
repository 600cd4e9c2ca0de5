/*
 * Drives the advert cycle from start-up through load and show to the next load. Start leads to
 * Initialise, which sets up the service; once it is ready, ScheduleLoad and LoadPlacement ask for
 * both placements, and ShowAds or ShowAdsReward puts a loaded one on screen. The service answers
 * through Bridge, which posts to the main thread, where the On... methods update the flags. A
 * completed show schedules the next load of its placement. Awake must run before the service is
 * used, because it makes the bridge that each request carries.
 */
#include "ads/AdsManager.h"

#include "ads/AdsDelayHost.h"
#include "platform/ads/AdvertService.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/system/Application.h"

using engine::Log;
namespace ads = engine::ads;

namespace {
// Set by the first manager to awake and cleared when that same manager is destroyed, so it is null
// before and after.
AdsManager* g_instance = nullptr;
}

// Listens to the service on whatever thread it answers from, and posts each answer to the main
// thread, where it reaches the manager only if the manager still lives.
class AdsManager::Bridge : public ads::InitializationListener, public ads::LoadListener, public ads::ShowListener {
  public:
    explicit Bridge(AdsManager* owner) : owner_(owner) {}
    engine::Ref<AdsManager> owner_;  // read on the main thread only

    // Two checks guard the call: the bridge must still exist, and so must its owner. The second
    // matters if the service still holds the bridge after OnDestroy has let go of it. The weak
    // pointer keeps a queued answer from prolonging the bridge's life.
    void Run(std::function<void(AdsManager&)> f) {
        std::weak_ptr<Bridge> weak = self_;
        AdsDelayHost::Post([weak, f = std::move(f)] {
            if (auto b = weak.lock())
                if (AdsManager* m = b->owner_.get()) f(*m);
        });
    }
    // Awake must fill this before the bridge reaches the service; while it is empty, lock() fails
    // and the answers are dropped.
    std::weak_ptr<Bridge> self_;

    void OnInitializationComplete() override {
        Run([](AdsManager& m) { m.OnInitializationComplete(); });
    }
    void OnInitializationFailed(ads::InitializationError error, const std::string& message) override {
        // The error name and the message are captured as copies, because the action runs after
        // this call has returned and its references may be dead.
        Run([e = std::string(ads::Name(error)), message](AdsManager& m) { m.OnInitializationFailed(e, message); });
    }
    void OnAdLoaded(const std::string& placement) override {
        Run([placement](AdsManager& m) { m.OnAdLoaded(placement); });
    }
    void OnAdFailedToLoad(const std::string& placement, ads::LoadError error, const std::string& message) override {
        Run([placement, e = std::string(ads::Name(error)), message](AdsManager& m) {
            m.OnAdFailedToLoad(placement, e, message);
        });
    }
    void OnShowFailure(const std::string& placement, ads::ShowError error, const std::string& message) override {
        Run([placement, e = std::string(ads::Name(error)), message](AdsManager& m) {
            m.OnShowFailure(placement, e, message);
        });
    }
    // Start and click change no flag, so they are not passed on.
    void OnShowStart(const std::string&) override {}
    void OnShowClick(const std::string&) override {}
    void OnShowComplete(const std::string& placement, ads::ShowCompletionState state) override {
        // Only the Completed state counts as done; with any other state the reward is not paid.
        Run([placement, s = std::string(ads::Name(state)), done = state == ads::ShowCompletionState::Completed](
                AdsManager& m) { m.OnShowComplete(placement, s, done); });
    }
};

// Only the settings are listed; the timer, the loaded and loading flags and the reward are running
// state and stay out.
void AdsManager::Reflect(engine::TypeBuilder<AdsManager>& t) {
    t.Field("market", &AdsManager::market)
        .Field("nimbraadsGameId", &AdsManager::nimbraadsGameId)
        .Field("nimbraadsZoneV4VC", &AdsManager::nimbraadsZoneV4VC)
        .Field("nimbraadsDefaultZone", &AdsManager::nimbraadsDefaultZone)
        .Field("delayBetweenAds", &AdsManager::delayBetweenAds)
        .Field("isTestMode", &AdsManager::isTestMode)
        .Field("googlePlayUrl", &AdsManager::googlePlayUrl)
        .Field("amazonUrl", &AdsManager::amazonUrl)
        .Field("appstoreUrl", &AdsManager::appstoreUrl)
        .Field("profileGooglePlayUrl", &AdsManager::profileGooglePlayUrl)
        .Field("profileAmazonUrl", &AdsManager::profileAmazonUrl)
        .Field("profileAppStoreUrl", &AdsManager::profileAppStoreUrl);
}

AdsManager* AdsManager::Instance() {
    return g_instance;
}

std::string AdsManager::MarketUrl() const {
    switch (market) {
        case Market::GooglePlay: return googlePlayUrl;
        case Market::Amazon: return amazonUrl;
        case Market::AppStore: return appstoreUrl;
    }
    // Reached only when market holds a number outside the enum, such as 3; callers then get an
    // empty address.
    return {};
}

std::string AdsManager::DeveloperProfileUrl() const {
    switch (market) {
        case Market::GooglePlay: return profileGooglePlayUrl;
        case Market::Amazon: return profileAmazonUrl;
        case Market::AppStore: return profileAppStoreUrl;
    }
    return {};
}

void AdsManager::Awake() {
    // A later manager removes its whole object and leaves the first in charge. It returns before
    // making a bridge, and duplicate_ keeps Start from initialising the service with none.
    if (g_instance && g_instance != this) {
        duplicate_ = true;
        engine().Destroy(&gameObject());
        return;
    }
    g_instance = this;
    engine().DontDestroyOnLoad(&gameObject());
    bridge_ = std::make_shared<Bridge>(this);
    bridge_->self_ = bridge_;
    if (delayBetweenAds < 0) {
        Log::Warning("AdsManager: delayBetweenAds is negative; taken as 0");
        delayBetweenAds = 0;
    }
}

void AdsManager::Start() {
    if (duplicate_) return;
    engine::Ref<AdsManager> self(this);
    // Initialise runs from the queue rather than inside Start, so the manager may be gone by then;
    // the reference is checked first.
    AdsDelayHost::Post([self] {
        if (self) self->Initialise();
    });
}

void AdsManager::OnDestroy() {
    // A duplicate is destroyed too, and it must not clear the pointer to the living manager.
    if (g_instance == this) g_instance = nullptr;
    bridge_.reset();  // answers still owed to this manager are dropped
}

void AdsManager::Update() {
    if (timeToShowAdsDelay > 0) {
        // Unscaled time keeps the wait in real seconds while the game is slowed or paused.
        timeToShowAdsDelay -= engine().time().unscaledDeltaTime;
        if (timeToShowAdsDelay < 0) timeToShowAdsDelay = 0;
    }
}

void AdsManager::Initialise() {
    ads::AdvertService* service = ads::AdvertService::Current();
    if (!service) {
        Log::Warning("[NimbraAds] No advertising service; adverts are off");
        return;
    }
    // A service that is not ready gets the bridge, and loading begins in OnInitializationComplete.
    // One that is ready already gets its loads scheduled right here.
    if (!service->IsInitialized()) {
        service->Initialize(nimbraadsGameId, isTestMode, bridge_);
        return;
    }
    ScheduleLoad(nimbraadsDefaultZone);
    ScheduleLoad(nimbraadsZoneV4VC);
}

// Waits one real second before loading. The placement is captured as a copy, since the caller's
// string may be gone by then.
void AdsManager::ScheduleLoad(const std::string& placement) {
    engine::Ref<AdsManager> self(this);
    AdsDelayHost::InvokeLater(1.f, [self, placement] {
        if (self) self->LoadPlacement(placement);
    });
}

// The loading flag stops a second request while one is unanswered; OnAdLoaded or OnAdFailedToLoad
// lowers it. An interstitial is also skipped when one is already loaded.
void AdsManager::LoadPlacement(const std::string& placement) {
    if (IsInterstitial(placement)) {
        if (isInterstitialLoaded || _loadingInt) return;
        _loadingInt = true;
    } else if (IsRewarded(placement)) {
        if (_loadingRew) return;
        _loadingRew = true;
    }
    if (ads::AdvertService* service = ads::AdvertService::Current()) service->Load(placement, bridge_);
}

void AdsManager::ShowAds() {
    if (timeToShowAdsDelay > 0) return;
    if (showingInt_) return;  // one is on screen already
    if (isInterstitialLoaded) {
        if (ads::AdvertService* service = ads::AdvertService::Current()) {
            // Stays up until OnShowComplete or OnShowFailure arrives, so repeated calls cannot ask
            // for the same show twice.
            showingInt_ = true;
            service->Show(nimbraadsDefaultZone, bridge_);
        }
        return;
    }
    // Nothing is loaded, so this call shows nothing and only asks for a load that a later call can
    // use.
    engine::Ref<AdsManager> self(this);
    AdsDelayHost::Post([self] {
        if (self) self->ScheduleLoad(self->nimbraadsDefaultZone);
    });
}

// The action is kept only when a video is loaded; otherwise it is dropped and just a load is
// scheduled, so callers can ask HasAdsReward first. The loaded flag stays up while the video
// plays, which is why the showing check sits inside this branch.
void AdsManager::ShowAdsReward(Action reward) {
    if (isRewardedLoaded) {
        onReward = std::move(reward);
        // While a video is on screen, a new request only replaces the action it will pay.
        if (showingRew_) return;
        if (ads::AdvertService* service = ads::AdvertService::Current()) {
            showingRew_ = true;
            service->Show(nimbraadsZoneV4VC, bridge_);
        }
        return;
    }
    engine::Ref<AdsManager> self(this);
    AdsDelayHost::Post([self] {
        if (self) self->ScheduleLoad(self->nimbraadsZoneV4VC);
    });
}

void AdsManager::OpenMarketPage() {
    engine::Application::OpenURL(MarketUrl());
}

void AdsManager::ShowMoreGames() {
    engine::Application::OpenURL(DeveloperProfileUrl());
}

void AdsManager::OnInitializationComplete() {
    Log::Info("[NimbraAds] Initialization Completed");
    engine::Ref<AdsManager> self(this);
    AdsDelayHost::Post([self] {
        if (!self) return;
        self->ScheduleLoad(self->nimbraadsDefaultZone);
        self->ScheduleLoad(self->nimbraadsZoneV4VC);
    });
    // The first interstitial waits as well: with a delay of 30, ShowAds does nothing for the first
    // 30 real seconds after this.
    timeToShowAdsDelay = delayBetweenAds;
}

void AdsManager::OnInitializationFailed(const std::string& error, const std::string& message) {
    Log::Warning("[NimbraAds] Init failed: " + error + " " + message);
}

void AdsManager::OnAdLoaded(const std::string& placement) {
    Log::Info("[NimbraAds] Load completed " + placement);
    if (IsInterstitial(placement)) {
        _loadingInt = false;
        isInterstitialLoaded = true;
    } else if (IsRewarded(placement)) {
        isRewardedLoaded = true;
        _loadingRew = false;
    }
}

// No retry is scheduled here; the next load comes when a show request finds nothing loaded.
void AdsManager::OnAdFailedToLoad(const std::string& placement, const std::string& error, const std::string& message) {
    Log::Warning("[NimbraAds] Load failed " + placement + ": " + error + " " + message);
    if (IsInterstitial(placement)) {
        _loadingInt = false;
        isInterstitialLoaded = false;
    } else if (IsRewarded(placement)) {
        isRewardedLoaded = false;
        _loadingRew = false;
    }
}

// A failed show uses up the advert and drops the reward unpaid. The delay is not started, so the
// next ShowAds is not held back by this failure.
void AdsManager::OnShowFailure(const std::string& placement, const std::string& error, const std::string& message) {
    Log::Warning("[NimbraAds] Show failed " + placement + ": " + error + " " + message);
    if (IsInterstitial(placement)) showingInt_ = false;
    if (IsRewarded(placement)) showingRew_ = false;
    if (IsRewarded(placement)) onReward = nullptr;
    if (IsInterstitial(placement)) isInterstitialLoaded = false;
    if (IsRewarded(placement)) isRewardedLoaded = false;
}

void AdsManager::OnShowComplete(const std::string& placement, const std::string& state, bool completed) {
    Log::Info("[NimbraAds] Show completed " + placement + " with state " + state);
    if (IsInterstitial(placement)) showingInt_ = false;
    if (IsRewarded(placement)) showingRew_ = false;
    if (completed && IsRewarded(placement) && onReward) {
        engine::Ref<AdsManager> self(this);
        AdsDelayHost::Post([self] {
            if (!self || !self->onReward) return;
            // Moved out before it is called, so the reward runs once and may itself call
            // ShowAdsReward, which fills onReward again.
            Action reward = std::move(self->onReward);
            self->onReward = nullptr;
            reward();
        });
    } else {
        onReward = nullptr;
    }
    // The shown advert is spent. The flag must fall before the scheduled load runs, or
    // LoadPlacement would take the interstitial as still loaded and skip it.
    if (IsInterstitial(placement)) isInterstitialLoaded = false;
    if (IsRewarded(placement)) isRewardedLoaded = false;
    engine::Ref<AdsManager> self(this);
    AdsDelayHost::Post([self, placement] {
        if (self) self->ScheduleLoad(placement);
    });
    // Only interstitials start the delay; a rewarded video does not hold back the next ShowAds.
    if (IsInterstitial(placement)) timeToShowAdsDelay = delayBetweenAds;
}
