#pragma once
// The background music: a track list on one audio source, kept alive across scene changes so that
// the music does not restart between menus and levels. The first manager becomes the instance; a
// later one hands over its track list (with `overrideLoop`) and removes itself, or replaces the live
// one (with `destroyInstance`).

#include <memory>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class StaticSoundManager : public engine::Behaviour {
  public:
    bool playOnAwake = true;
    std::vector<std::shared_ptr<engine::audio::AudioClip>> musicLoop;
    bool overrideLoop = false;
    bool destroyInstance = false;
    bool stopSound = false;
    int32_t currentSoundIndex = 0;

    static void Reflect(engine::TypeBuilder<StaticSoundManager>& t);

    static StaticSoundManager* Instance();

    engine::audio::AudioSource* Audio() const { return audio_.get(); }
    void SetAudio(engine::audio::AudioSource* s) { audio_ = s; }

    void Play();
    void Pause();
    void Stop();
    void PlayCurrent();
    void PlayNext();
    void Reset() { currentSoundIndex = 0; }

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    engine::Ref<engine::audio::AudioSource> audio_;
    bool discarded_ = false;
    bool held_ = false;  // paused or stopped on purpose: not a finished track
};
