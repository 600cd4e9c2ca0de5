#pragma once

namespace engine::audio {

// Registers "AudioSource" and "AudioListener" for scene files.
void RegisterAudioTypes();

}  // namespace engine::audio
