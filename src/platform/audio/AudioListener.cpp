/*
 * Keeps a list of enabled listeners for each engine, in the order they were enabled, so that the
 * newest one hears. Volume and pause are read from and written to the current engine's audio
 * system when it has one; the two file-level values answer when it has none.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace engine::audio {
namespace {

std::unordered_map<const Engine*, std::vector<AudioListener*>>& Registry() {
    static std::unordered_map<const Engine*, std::vector<AudioListener*>> r;
    return r;
}

float g_volume = 1.f;
bool g_pause = false;

}  // namespace

void AudioListener::OnEnable() {
    auto& list = Registry()[&engine()];
    // Removing first keeps a listener in the list once and moves it to the end, so enabling it
    // again makes it the active one.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
}

void AudioListener::OnDisable() {
    auto& r = Registry();
    auto it = r.find(&engine());
    if (it == r.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (list.empty()) r.erase(it);
}

AudioListener* AudioListener::Active(const Engine& engine) {
    auto& r = Registry();
    auto it = r.find(&engine);
    // With A enabled and then B, this gives B; once B is disabled, A hears again.
    return it == r.end() || it->second.empty() ? nullptr : it->second.back();
}

float AudioListener::volume() {
    Engine* e = Engine::Current();
    AudioSystem* s = e ? AudioSystem::Find(*e) : nullptr;
    return s ? s->listenerVolume() : g_volume;
}

void AudioListener::SetVolume(float v) {
    g_volume = Clamp01(v);
    Engine* e = Engine::Current();
    if (AudioSystem* s = e ? AudioSystem::Find(*e) : nullptr) s->SetListenerVolume(v);
}

bool AudioListener::pause() {
    Engine* e = Engine::Current();
    AudioSystem* s = e ? AudioSystem::Find(*e) : nullptr;
    return s ? s->paused() : g_pause;
}

void AudioListener::SetPause(bool paused) {
    g_pause = paused;
    Engine* e = Engine::Current();
    if (AudioSystem* s = e ? AudioSystem::Find(*e) : nullptr) s->SetPaused(paused);
}

}  // namespace engine::audio
