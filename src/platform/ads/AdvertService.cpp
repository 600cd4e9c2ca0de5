/*
 * Turns the service's result codes into fixed text and keeps the one advert service the process
 * shares. SetCurrent installs it, replaces it or, given null, removes it, and Current hands it
 * out. Both take the same mutex, so they may be called from different threads.
 */
#include "platform/ads/AdvertService.h"

#include <mutex>

namespace engine::ads {

const char* Name(InitializationError e) {
    switch (e) {
        case InitializationError::InternalError: return "INTERNAL_ERROR";
        case InitializationError::InvalidArgument: return "INVALID_ARGUMENT";
        case InitializationError::AdBlockerDetected: return "AD_BLOCKER_DETECTED";
        default: return "UNKNOWN";
    }
}

const char* Name(LoadError e) {
    switch (e) {
        case LoadError::Initialize: return "INITIALIZE_FAILED";
        case LoadError::Internal: return "INTERNAL_ERROR";
        case LoadError::InvalidArgument: return "INVALID_ARGUMENT";
        case LoadError::NoFill: return "NO_FILL";
        case LoadError::Timeout: return "TIMEOUT";
        default: return "UNKNOWN";
    }
}

const char* Name(ShowError e) {
    switch (e) {
        case ShowError::NotInitialized: return "NOT_INITIALIZED";
        case ShowError::NotReady: return "NOT_READY";
        case ShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
        case ShowError::InvalidArgument: return "INVALID_ARGUMENT";
        case ShowError::NoConnection: return "NO_CONNECTION";
        case ShowError::AlreadyShowing: return "ALREADY_SHOWING";
        default: return "INTERNAL_ERROR";
    }
}

const char* Name(ShowCompletionState s) {
    switch (s) {
        case ShowCompletionState::Skipped: return "SKIPPED";
        case ShowCompletionState::Completed: return "COMPLETED";
        default: return "UNKNOWN";
    }
}

namespace {
std::mutex g_mutex;
std::shared_ptr<AdvertService> g_service;
}  // namespace

// The pointer is borrowed: it does not keep the service alive, so it is good only until SetCurrent
// drops the last reference.
AdvertService* AdvertService::Current() {
    std::lock_guard lock(g_mutex);
    return g_service.get();
}

void AdvertService::SetCurrent(std::shared_ptr<AdvertService> service) {
    std::shared_ptr<AdvertService> old;
    {
        std::lock_guard lock(g_mutex);
        // The old service is moved out, not destroyed, under the lock: its destructor may wait for
        // a worker whose listener calls Current, which needs this mutex.
        old = std::move(g_service);
        g_service = std::move(service);
    }
    // `old` (and its worker thread) goes here, outside the lock.
}

}  // namespace engine::ads
