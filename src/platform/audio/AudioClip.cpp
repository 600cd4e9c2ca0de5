/*
 * Turns WAV bytes into 16-bit PCM clips and lets the engine's resources load them by asset path. A
 * path goes through the registered loader to LoadWav, which reads the file under a size cap, then
 * to DecodeWav, which finds the format and sample chunks and converts the samples to 16 bits, and
 * last to FromPcm16, which builds the clip. Failures return null, and those in reading or decoding
 * are logged too. Scene fields come in through FromJson, and the name the loader sets is what a
 * scene writes back.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/AssetFile.h"
#include "platform/core/Log.h"

namespace engine::audio {
namespace {

// Longer than any clip the game plays (about 2 minutes of 48 kHz stereo).
constexpr size_t kMaxWavBytes = 24u << 20;

// Little-endian read that does not depend on the host's byte order or on alignment. Going through
// unsigned char keeps bytes above 127 from sign-extending, and the top byte is widened before its
// shift so it cannot overflow an int. Bytes 80 BB 00 00 (hex) give 48000.
uint32_t U32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}
uint16_t U16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

}  // namespace

// Refuses a channel count or rate outside the limits with null and no log, so callers report it
// themselves.
std::shared_ptr<AudioClip> AudioClip::FromPcm16(std::vector<int16_t> samples, int channels, int frequency,
                                                std::string name) {
    if (channels < 1 || channels > 2 || frequency < 1000 || frequency > 192000) return nullptr;
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    // Drops a trailing incomplete frame, so the sample count is a multiple of the channels: 5
    // stereo samples become 4.
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
    clip->samples_ = std::move(samples);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->name_ = std::move(name);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::DecodeWav(std::string_view bytes, const std::string& name) {
    auto fail = [&](const char* why) -> std::shared_ptr<AudioClip> {
        Log::Error("Sound " + name + " is not a playable WAV file: " + why);
        return nullptr;
    };
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return fail("no RIFF/WAVE header");
    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    std::string_view data;
    bool haveFmt = false, haveData = false;
    size_t pos = 12;
    // Walks the chunks in whatever order they come; samples are converted only after the loop, so
    // data may precede the format.
    while (pos + 8 <= bytes.size()) {
        const std::string_view id = bytes.substr(pos, 4);
        const uint32_t size = U32(bytes.data() + pos + 4);
        const size_t body = pos + 8;
        // Compared as a subtraction because body + size could wrap where size_t is 32 bits; the
        // loop condition keeps body within the bytes.
        if (size > bytes.size() - body) {
            if (id != "data") return fail("truncated chunk");
            data = bytes.substr(body);  // a data chunk cut short: play what is there
            haveData = true;
            break;
        }
        if (id == "fmt ") {
            if (size < 16) return fail("short format chunk");
            format = U16(bytes.data() + body);
            channels = U16(bytes.data() + body + 2);
            rate = U32(bytes.data() + body + 4);
            bits = U16(bytes.data() + body + 14);
            if (format == 0xFFFE && size >= 26)
                format = U16(bytes.data() + body + 24);  // extensible: sub-format
            haveFmt = true;
        } else if (id == "data") {
            data = bytes.substr(body, size);
            haveData = true;
        }
        // Chunks are padded to an even length: a 5-byte chunk whose body starts at 20 puts the
        // next header at 26.
        pos = body + size + (size & 1);
    }
    if (!haveFmt || !haveData) return fail("missing format or data chunk");
    if (channels < 1 || channels > 2) return fail("only mono and stereo are supported");
    if (rate < 1000 || rate > 192000) return fail("unsupported sample rate");
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24);
    const bool flt = format == 3 && bits == 32;
    if (!pcm && !flt) return fail("unsupported sample format");
    const size_t bytesPer = static_cast<size_t>(bits / 8);
    const size_t count = data.size() / bytesPer;
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const char* p = data.data() + i * bytesPer;
        if (bits == 8) {
            // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
            // becomes 32512.
            samples[i] = static_cast<int16_t>((static_cast<unsigned char>(*p) - 128) << 8);
        } else if (bits == 16) {
            samples[i] = static_cast<int16_t>(U16(p));
        } else if (bits == 24) {
            // Keeps the upper two of the three bytes; the lowest is dropped without rounding.
            samples[i] = static_cast<int16_t>(U16(p + 1));
        } else {
            float f;
            std::memcpy(&f, p, 4);
            // NaN and infinities become silence; a NaN has no meaningful integer value to round
            // to.
            if (!std::isfinite(f)) f = 0;
            samples[i] = static_cast<int16_t>(std::lround(Clamp(f, -1.f, 1.f) * 32767.f));
        }
    }
    auto clip = FromPcm16(std::move(samples), channels, static_cast<int>(rate), name);
    if (!clip) return fail("bad parameters");
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        Log::Error("Sound not found: " + path);
        return nullptr;
    }
    std::string bytes, problem;
    if (!ReadFileChecked(path, kMaxWavBytes, bytes, problem)) {
        Log::Error("Sound " + path + " " + problem);
        return nullptr;
    }
    return DecodeWav(bytes, path);
}

void RegisterAudioClipLoader(Resources& resources) {
    const std::string root = resources.assetsDir();
    resources.RegisterLoader<AudioClip>([root](const std::string& fullPath) -> std::shared_ptr<AudioClip> {
        std::error_code ec;
        std::string path = fullPath;
        if (!std::filesystem::is_regular_file(path, ec) &&
            std::filesystem::is_regular_file(path + ".wav", ec))
            path += ".wav";
        auto clip = AudioClip::LoadWav(path);
        if (!clip) return nullptr;
        // Name clips by their asset path ("sounds/coin_bay"), as scene files refer to them.
        std::string name = fullPath;
        // With root "assets", "assets/sounds/coin.wav" becomes "/sounds/coin.wav", then loses its
        // leading slash and its extension to end as "sounds/coin".
        if (!root.empty() && name.rfind(root, 0) == 0) name = name.substr(root.size());
        while (!name.empty() && name.front() == '/') name.erase(0, 1);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".wav") == 0) name.resize(name.size() - 4);
        clip->SetName(name);
        return clip;
    });
}

}  // namespace engine::audio

namespace engine {

// Null clears the field and counts as success; the failures below return false and leave the old
// clip in place.
bool FieldTraits<std::shared_ptr<audio::AudioClip>>::FromJson(const Json& j,
                                                              std::shared_ptr<audio::AudioClip>& c,
                                                              const ObjectMap&) {
    if (j.is_null()) {
        c.reset();
        return true;
    }
    if (!j.is_string()) return false;
    Engine* engine = Engine::Current();
    if (!engine) return false;
    audio::RegisterAudioClipLoader(engine->resources());  // idempotent; scenes may load before audio starts
    auto clip = engine->resources().LoadAsset<audio::AudioClip>(j.get<std::string>());
    if (!clip) return false;
    c = std::move(clip);
    return true;
}

}  // namespace engine
