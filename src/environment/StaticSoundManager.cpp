/*
 * Plays background music from a track list and keeps one manager as the current instance. Awake
 * settles which manager survives, Start then prepares the audio source, and Update moves to the
 * next track when the source has fallen silent. The discarded_ flag silences a manager that lost
 * in Awake, and held_ separates a deliberate pause or stop from a finished track.
 */
#include "environment/StaticSoundManager.h"

#include "platform/core/Engine.h"

namespace {

engine::Ref<StaticSoundManager>& TheInstance() {
    static engine::Ref<StaticSoundManager> instance;
    return instance;
}

// Takes a manager out of play now (its music stops) and removes it at the end of the frame.
void Retire(StaticSoundManager& m) {
    // The whole game object goes, so other components on it are retired as well.
    engine::GameObject& go = m.gameObject();
    m.engine().Destroy(&go);
    go.SetActive(false);
}

}  // namespace

void StaticSoundManager::Reflect(engine::TypeBuilder<StaticSoundManager>& t) {
    t.Field("playOnAwake", &StaticSoundManager::playOnAwake)
        .Field("musicLoop", &StaticSoundManager::musicLoop)
        .Field("overrideLoop", &StaticSoundManager::overrideLoop)
        .Field("destroyInstance", &StaticSoundManager::destroyInstance)
        .Field("stopSound", &StaticSoundManager::stopSound);
}

StaticSoundManager* StaticSoundManager::Instance() {
    return TheInstance().get();
}

void StaticSoundManager::Awake() {
    auto& instance = TheInstance();
    // A newcomer with destroyInstance replaces the live manager. The reference is cleared because
    // the old object lasts until the end of the frame, and the next check would otherwise discard
    // the newcomer.
    if (instance && destroyInstance && instance.get() != this) {
        Retire(*instance);
        instance.reset();
    }
    if (instance && instance.get() != this) {
        if (overrideLoop) {
            // Only fields are handed over; the track that is playing is not interrupted here.
            instance->musicLoop = musicLoop;
            instance->currentSoundIndex = 0;
            instance->playOnAwake = playOnAwake;
        }
        // The object still exists for the rest of the frame, so Start and Update check this flag.
        discarded_ = true;
        Retire(*this);
        return;
    }
    instance = this;
    // A manager with destroyInstance set is left to go with its scene.
    if (!destroyInstance) engine().DontDestroyOnLoad(&gameObject());
}

void StaticSoundManager::Start() {
    if (discarded_) return;
    audio_ = GetComponent<engine::audio::AudioSource>();
    if (!audio_) audio_ = gameObject().AddComponent<engine::audio::AudioSource>();
    engine::audio::AudioSource* a = audio_.get();
    a->bypassReverbZones = true;
    a->bypassListenerEffects = true;
    a->bypassEffects = true;
    a->loop = true;
    if ((a->clip || !musicLoop.empty()) && playOnAwake && !stopSound) PlayCurrent();
}

void StaticSoundManager::Update() {
    engine::audio::AudioSource* a = audio_.get();
    if (discarded_ || !a || held_) return;
    // Silence with a clip set and no hold counts as the end of a track.
    if (!a->isPlaying() && a->clip) PlayNext();
}

void StaticSoundManager::PlayCurrent() {
    engine::audio::AudioSource* a = audio_.get();
    // PlayNext sets the index to -1 when the list is empty.
    if (!a || currentSoundIndex == -1) return;
    // An index past the end of the list (it was replaced by a shorter one) keeps the source's clip.
    if (currentSoundIndex >= 0 && static_cast<size_t>(currentSoundIndex) < musicLoop.size())
        a->clip = musicLoop[static_cast<size_t>(currentSoundIndex)];
    held_ = false;
    a->Play();
}

// Wraps round at the end: with three tracks, index 2 gives 3 % 3 = 0. From -1 it starts at 0 once
// the list has tracks again.
void StaticSoundManager::PlayNext() {
    currentSoundIndex =
        musicLoop.empty()
            ? -1
            : static_cast<int32_t>((currentSoundIndex + 1) % static_cast<int32_t>(musicLoop.size()));
    PlayCurrent();
}

// Restarts the source with its present clip and leaves the index alone.
void StaticSoundManager::Play() {
    if (engine::audio::AudioSource* a = audio_.get()) {
        held_ = false;
        a->Play();
    }
}

void StaticSoundManager::Pause() {
    if (engine::audio::AudioSource* a = audio_.get()) {
        // Without this flag Update would take the paused source for a finished track and start the
        // next one.
        held_ = true;
        a->Pause();
    }
}

void StaticSoundManager::Stop() {
    if (engine::audio::AudioSource* a = audio_.get()) {
        held_ = true;
        a->Stop();
    }
}
