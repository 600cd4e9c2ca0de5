#pragma once
// Marks where the player hears from (usually the camera's object). The listener's volume and pause
// are global, as the game expects: AudioListener::SetVolume / SetPause act on the running engine's
// audio system (and are remembered for one started later).

#include "platform/core/Component.h"

namespace engine::audio {

class AudioListener : public Behaviour {
  public:
    void OnEnable() override;
    void OnDisable() override;

    // The enabled listener of an engine (the last one enabled), or none.
    static AudioListener* Active(const Engine& engine);

    static float volume();
    static void SetVolume(float v);
    static bool pause();
    static void SetPause(bool paused);
};

}  // namespace engine::audio
