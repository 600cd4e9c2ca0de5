#pragma once
// The advertising service: initialise, load a placement, show it, and hear back through listeners.
//
// As with a phone SDK, every listener call may come from another thread than the caller's, and
// after the caller has gone: the service holds listeners by weak pointer and drops a call whose
// listener no longer lives. Calls into the service (Initialize, Load, Show) are made on the main
// thread. A placement is an id such as "video" (an interstitial) or "rewardedVideo"; the service's
// own settings say which kind each id is.

#include <memory>
#include <string>

namespace engine::ads {

enum class InitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class LoadError { Unknown, Initialize, Internal, InvalidArgument, NoFill, Timeout };
enum class ShowError { NotInitialized, NotReady, VideoPlayerError, InvalidArgument, NoConnection, AlreadyShowing, InternalError };
enum class ShowCompletionState { Skipped, Completed, Unknown };

const char* Name(InitializationError e);
const char* Name(LoadError e);
const char* Name(ShowError e);
const char* Name(ShowCompletionState s);

class InitializationListener {
  public:
    virtual ~InitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
};

class LoadListener {
  public:
    virtual ~LoadListener() = default;
    virtual void OnAdLoaded(const std::string& placement) = 0;
    virtual void OnAdFailedToLoad(const std::string& placement, LoadError error, const std::string& message) = 0;
};

class ShowListener {
  public:
    virtual ~ShowListener() = default;
    virtual void OnShowFailure(const std::string& placement, ShowError error, const std::string& message) = 0;
    virtual void OnShowStart(const std::string& placement) = 0;
    virtual void OnShowClick(const std::string& placement) = 0;
    virtual void OnShowComplete(const std::string& placement, ShowCompletionState state) = 0;
};

class AdvertService {
  public:
    virtual ~AdvertService() = default;
    virtual bool IsInitialized() const = 0;
    virtual void Initialize(const std::string& gameId, bool testMode, std::weak_ptr<InitializationListener> listener) = 0;
    virtual void Load(const std::string& placement, std::weak_ptr<LoadListener> listener) = 0;
    virtual void Show(const std::string& placement, std::weak_ptr<ShowListener> listener) = 0;
    // Main-thread work of the service (its advert screen, say), once per frame; may be empty.
    virtual void Update() {}

    // The process's service: none until the game installs one (the ads manager then shows nothing).
    static AdvertService* Current();
    static void SetCurrent(std::shared_ptr<AdvertService> service);
};

}  // namespace engine::ads
