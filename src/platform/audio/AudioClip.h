#pragma once
// A sound in memory: 16-bit PCM, mono or stereo, at its own sample rate. Clips load from WAV files
// (8/16/24-bit integer or 32-bit float PCM, any rate, mono or stereo) or are made in code.
// Through the engine's resources: engine.resources().LoadAsset<AudioClip>("sounds/coin_bay") (the
// ".wav" may be left out). In scene files a clip is written as that path.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Reflection.h"

namespace engine {
class Resources;
}

namespace engine::audio {

class AudioClip {
  public:
    static std::shared_ptr<AudioClip> FromPcm16(std::vector<int16_t> samples, int channels, int frequency,
                                                std::string name = {});
    // Parses a WAV file's bytes; none (and an error naming `name`) when it is not a PCM WAV we can play.
    static std::shared_ptr<AudioClip> DecodeWav(std::string_view bytes, const std::string& name);
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path);

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    size_t sampleFrames() const { return channels_ ? samples_.size() / static_cast<size_t>(channels_) : 0; }
    float length() const { return frequency_ ? static_cast<float>(sampleFrames()) / frequency_ : 0.f; }
    const std::vector<int16_t>& samples() const { return samples_; }

  private:
    std::string name_;
    int channels_ = 1;
    int frequency_ = 44100;
    std::vector<int16_t> samples_;
};

// Lets `resources` load clips by path (the audio system does this itself when it starts).
void RegisterAudioClipLoader(Resources& resources);

}  // namespace engine::audio

namespace engine {

template <>
struct FieldTraits<std::shared_ptr<audio::AudioClip>> {
    static Json ToJson(const std::shared_ptr<audio::AudioClip>& c) {
        return c ? Json(c->name()) : Json(nullptr);
    }
    static bool FromJson(const Json& j, std::shared_ptr<audio::AudioClip>& c, const ObjectMap& map);
    static void Copy(const std::shared_ptr<audio::AudioClip>& src, std::shared_ptr<audio::AudioClip>& dst,
                     const ObjectMap&) {
        dst = src;
    }
};

}  // namespace engine
