/*
 * Ties the audio components to the type names by which scene data refers to them.
 */
#include "platform/audio/Register.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"

namespace engine::audio {

void RegisterAudioTypes() {
    RegisterType<AudioSource>("AudioSource");
    RegisterType<AudioListener>("AudioListener");
}

}  // namespace engine::audio
