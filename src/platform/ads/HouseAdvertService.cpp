/*
 * Plays the part of an advert network inside the game, with placements, adverts, delays and
 * failures read from a JSON file. Initialize, Load and Show queue their answers as timed tasks,
 * and one worker thread runs them by due time and calls the listeners from there. The service must
 * be initialised and the placement loaded before Show opens an AdvertScreen, whose closing comes
 * back through ScreenClosed and queues the final call. The mutex guards the queue, the ready
 * placements and the engine clock, which Update moves forward when the service runs on game time.
 */
#include "platform/ads/HouseAdvertService.h"

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/ads/AdvertScreen.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine::ads {

namespace {

using Clock = std::chrono::steady_clock;

// Reads a number in [lo, hi] into `out`; anything else is logged and leaves `out` as it was.
void ReadNumber(const nlohmann::json& doc, const char* key, double lo, double hi, double& out,
                const std::string& file) {
    if (!doc.contains(key)) return;
    const auto& v = doc[key];
    // The type is tested first because get<double> throws on a value that is not a number; both
    // ends of the range are allowed.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi) {
        Log::Error(file + ": \"" + key + "\" must be a number from " + std::to_string(lo) + " to " +
                   std::to_string(hi) + "; keeping " + std::to_string(out));
        return;
    }
    out = v.get<double>();
}

bool ReadColor(const nlohmann::json& v, Color& out) {
    if (!v.is_array() || v.size() < 3 || v.size() > 4) return false;
    Color c(1.f);
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        const double x = v[i].get<double>();
        if (!(x >= 0.0 && x <= 1.0)) return false;
        c[static_cast<int>(i)] = static_cast<float>(x);
    }
    // Written only once every component has passed, so a bad colour leaves the caller's default
    // whole. Three numbers are enough: the fourth component then keeps its starting value.
    out = c;
    return true;
}

}  // namespace

bool HouseAdvertSettings::ParseFailure(const std::string& text, Failure& out) {
    if (text == "none") out = Failure::None;
    else if (text == "init") out = Failure::Init;
    else if (text == "load") out = Failure::Load;
    else if (text == "show") out = Failure::Show;
    else return false;
    return true;
}

// Reading does not fail as a whole: the settings start from their defaults and each part of the
// file replaces its own, so one bad entry costs only itself.
HouseAdvertSettings HouseAdvertSettings::FromFile(const std::string& path) {
    HouseAdvertSettings s;
    std::ifstream in(path);
    if (!in) {
        Log::Warning("House adverts: cannot read " + path + "; using the default adverts");
        return s;
    }
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error(path + ": not a JSON object; using the default adverts");
        return s;
    }
    ReadNumber(doc, "fillRate", 0.0, 1.0, s.fillRate, path);
    ReadNumber(doc, "initDelay", 0.0, 60.0, s.initDelay, path);
    ReadNumber(doc, "loadDelay", 0.0, 60.0, s.loadDelay, path);
    if (doc.contains("fail")) {
        if (!doc["fail"].is_string() || !ParseFailure(doc["fail"].get<std::string>(), s.failure))
            Log::Error(path + ": \"fail\" must be one of none, init, load, show; keeping none");
    }
    if (doc.contains("placements")) {
        const auto& list = doc["placements"];
        std::vector<Placement> placements;
        if (list.is_array()) {
            for (size_t i = 0; i < list.size(); ++i) {
                const auto& p = list[i];
                const std::string where = path + ": placements[" + std::to_string(i) + "]";
                if (!p.is_object() || !p.contains("id") || !p["id"].is_string() || p["id"].get<std::string>().empty()) {
                    Log::Error(where + ": needs a text \"id\"; left out");
                    continue;
                }
                Placement pl;
                pl.id = p["id"].get<std::string>();
                if (p.contains("rewarded")) {
                    if (p["rewarded"].is_boolean()) pl.rewarded = p["rewarded"].get<bool>();
                    else Log::Error(where + ": \"rewarded\" must be true or false; taken as false");
                }
                double seconds = pl.seconds;
                ReadNumber(p, "seconds", 0.0, 120.0, seconds, where);
                pl.seconds = static_cast<float>(seconds);
                placements.push_back(pl);
            }
        } else {
            Log::Error(path + ": \"placements\" must be a list; keeping the default placements");
        }
        if (!placements.empty()) s.placements = std::move(placements);
    }
    if (doc.contains("adverts")) {
        const auto& list = doc["adverts"];
        std::vector<Advert> adverts;
        if (list.is_array()) {
            for (size_t i = 0; i < list.size(); ++i) {
                const auto& a = list[i];
                const std::string where = path + ": adverts[" + std::to_string(i) + "]";
                if (!a.is_object()) {
                    Log::Error(where + ": must be an object; left out");
                    continue;
                }
                Advert ad;
                if (a.contains("title") && a["title"].is_string()) ad.title = a["title"].get<std::string>().substr(0, 40);
                if (a.contains("line") && a["line"].is_string()) ad.line = a["line"].get<std::string>().substr(0, 80);
                if (a.contains("top") && !ReadColor(a["top"], ad.top))
                    Log::Error(where + ": \"top\" must be a colour [r, g, b] in 0..1; using the default");
                if (a.contains("bottom") && !ReadColor(a["bottom"], ad.bottom))
                    Log::Error(where + ": \"bottom\" must be a colour [r, g, b] in 0..1; using the default");
                adverts.push_back(ad);
            }
        } else {
            Log::Error(path + ": \"adverts\" must be a list; showing the default advert");
        }
        // An empty list must not get through: Show takes a remainder by the number of adverts, and
        // that number must not be 0.
        if (!adverts.empty()) s.adverts = std::move(adverts);
    }
    return s;
}

HouseAdvertService::HouseAdvertService(HouseAdvertSettings settings, bool engineClock)
    : settings_(std::move(settings)), engineClock_(engineClock), random_(settings_.seed) {
    if (Engine* e = Engine::Current()) engineNow_ = e->time().unscaledTime;
    // Started last, because the worker reads the clock as soon as it runs and engineNow_ is set
    // above without the lock.
    worker_ = std::thread([this] { WorkerLoop(); });
}

HouseAdvertService::~HouseAdvertService() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        tasks_.clear();
    }
    wake_.notify_all();
    // Joined without the lock, which the worker needs to finish. A task already running is
    // completed first, so the last reference must not be dropped from a listener call on that
    // thread.
    worker_.join();
    if (GameObject* go = screenObject_.get()) {
        // The screen's callback points at this service, so the screen goes while the service still
        // lives; the completion it posts is dropped because stop_ is set.
        if (Engine* e = Engine::Current()) e->DestroyImmediate(go);
    }
}

const HouseAdvertSettings::Placement* HouseAdvertService::FindPlacement(const std::string& id) const {
    for (const auto& p : settings_.placements)
        if (p.id == id) return &p;
    return nullptr;
}

AdvertScreen* HouseAdvertService::screen() const {
    GameObject* go = screenObject_.get();
    return go ? go->GetComponent<AdvertScreen>() : nullptr;
}

bool HouseAdvertService::Idle() const {
    std::lock_guard lock(mutex_);
    return tasks_.empty() && !running_;
}

// The caller holds mutex_, because Update writes engineNow_ under it from the main thread.
double HouseAdvertService::NowLocked() const {
    if (engineClock_) return engineNow_;
    return std::chrono::duration<double>(Clock::now() - start_).count();
}

void HouseAdvertService::Update() {
    if (!engineClock_) return;
    Engine* e = Engine::Current();
    if (!e) return;
    {
        std::lock_guard lock(mutex_);
        // The clock never goes back: if the engine's time reads lower than before, queued tasks do
        // not move further away.
        engineNow_ = std::max(engineNow_, e->time().unscaledTime);
    }
    wake_.notify_all();
}

bool HouseAdvertService::Settled() const {
    std::lock_guard lock(mutex_);
    // Unlike Idle, this allows tasks whose time has not come: with one due at 3.0 it is true at
    // 2.9 and false at 3.0.
    return !running_ && (tasks_.empty() || tasks_.begin()->first > NowLocked());
}

void HouseAdvertService::Post(double delaySeconds, std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (stop_) return;
        tasks_.emplace(NowLocked() + std::max(0.0, delaySeconds), std::move(task));
    }
    wake_.notify_all();
}

void HouseAdvertService::WorkerLoop() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (tasks_.empty()) {
            wake_.wait(lock);
            continue;
        }
        const double due = tasks_.begin()->first;
        const double now = NowLocked();
        // After each wait the loop looks at the queue again, so a stray wake-up does no harm and
        // an earlier task posted meanwhile is taken first.
        if (now < due) {
            if (engineClock_)
                wake_.wait(lock);  // the next frame's Update wakes it
            else
                wake_.wait_for(lock, std::chrono::duration<double>(due - now));
            continue;
        }
        auto task = std::move(tasks_.begin()->second);
        tasks_.erase(tasks_.begin());
        // Set under the same lock that removes the task, so Idle and Settled cannot see an empty
        // queue while work is still to run.
        running_ = true;
        // Released for the call because Load's task takes mutex_ itself, and so that a slow
        // listener does not hold up the main thread.
        lock.unlock();
        task();
        lock.lock();
        running_ = false;
    }
}

void HouseAdvertService::Initialize(const std::string& gameId, bool testMode,
                                    std::weak_ptr<InitializationListener> listener) {
    if (initialized_ || initializing_) return;
    initializing_ = true;
    Log::Info(std::string("House adverts: initialising") + (testMode ? " in test mode" : "") +
              (gameId.empty() ? "" : " for game " + gameId));
    const bool fail = settings_.failure == HouseAdvertSettings::Failure::Init;
    Post(settings_.initDelay, [this, listener, fail] {
        auto l = listener.lock();
        if (fail) {
            if (l) l->OnInitializationFailed(InitializationError::InternalError, "initialisation switched off by the settings");
            return;
        }
        // Set before the listener is told, so a Load it triggers finds the service ready.
        initialized_ = true;
        if (l) l->OnInitializationComplete();
    });
}

void HouseAdvertService::Load(const std::string& placement, std::weak_ptr<LoadListener> listener) {
    ++loadRequests_;
    const HouseAdvertSettings::Placement* p = FindPlacement(placement);
    const bool known = p != nullptr;
    const bool fail = settings_.failure == HouseAdvertSettings::Failure::Load;
    Post(settings_.loadDelay, [this, placement, listener, known, fail] {
        auto l = listener.lock();
        auto failWith = [&](LoadError e, const std::string& message) {
            if (l) l->OnAdFailedToLoad(placement, e, message);
        };
        // Tested when the task runs, not when Load was called: with an initDelay of 0.5 and a
        // loadDelay of 1, a load requested right after Initialize can still succeed.
        if (!initialized_) return failWith(LoadError::Initialize, "the service is not initialised");
        if (!known) return failWith(LoadError::InvalidArgument, "no such placement");
        if (fail) return failWith(LoadError::Internal, "loading switched off by the settings");
        // The fill rate: a load finds an advert with this chance.
        random_ = random_ * 1664525u + 1013904223u;
        // With a 32-bit random_, the top 24 bits divided by 2^24 give a roll from 0 to just below
        // 1, so a fillRate of 1 accepts every roll and 0 accepts none. A random_ of 0x80000000
        // rolls 0.5.
        const double roll = static_cast<double>(random_ >> 8) / static_cast<double>(1u << 24);
        if (roll >= settings_.fillRate) return failWith(LoadError::NoFill, "no advert to show");
        {
            std::lock_guard lock(mutex_);
            // Entered before OnAdLoaded, so that a Show made in answer finds the placement ready.
            ready_.insert(placement);
        }
        if (l) l->OnAdLoaded(placement);
    });
}

void HouseAdvertService::Show(const std::string& placement, std::weak_ptr<ShowListener> listener) {
    ++showRequests_;
    auto failLater = [&](ShowError e, std::string message) {
        Post(0, [placement, listener, e, message] {
            if (auto l = listener.lock()) l->OnShowFailure(placement, e, message);
        });
    };
    const HouseAdvertSettings::Placement* p = FindPlacement(placement);
    if (!initialized_) return failLater(ShowError::NotInitialized, "the service is not initialised");
    if (!p) return failLater(ShowError::InvalidArgument, "no such placement");
    if (settings_.failure == HouseAdvertSettings::Failure::Show)
        return failLater(ShowError::InternalError, "showing switched off by the settings");
    // Tested before ready_ is touched, so a refusal here leaves a loaded placement for a later
    // try.
    if (screenObject_) return failLater(ShowError::AlreadyShowing, "an advert is on screen");
    {
        std::lock_guard lock(mutex_);
        if (!ready_.erase(placement)) {
            failLater(ShowError::NotReady, "the placement is not loaded");
            return;
        }
    }
    Engine* engine = Engine::Current();
    if (!engine) return failLater(ShowError::InternalError, "no game to show the advert in");

    // Adverts take turns: with three of them, counts 3, 4 and 5 pick entries 0, 1 and 2.
    const auto& ad = settings_.adverts[nextAdvert_++ % settings_.adverts.size()];
    AdvertScreen::Content content{ad.title, ad.line, ad.top, ad.bottom, p->seconds, p->rewarded};
    AdvertScreen* screen = AdvertScreen::Open(*engine, content, [this, placement, listener](ShowCompletionState s) {
        ScreenClosed(placement, s, listener);
    });
    screenObject_ = &screen->gameObject();
    Post(0, [placement, listener] {
        if (auto l = listener.lock()) l->OnShowStart(placement);
    });
}

void HouseAdvertService::ScreenClosed(const std::string& placement, ShowCompletionState state,
                                      std::weak_ptr<ShowListener> listener) {
    // Cleared before the completion is posted, so a listener that asks for another show is not
    // refused with AlreadyShowing.
    screenObject_ = nullptr;
    Post(0, [placement, state, listener] {
        if (auto l = listener.lock()) l->OnShowComplete(placement, state);
    });
}

}  // namespace engine::ads
