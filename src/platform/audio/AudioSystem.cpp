/*
 * Owns the OpenAL device, the pool of voices and one uploaded buffer per clip, and decides which
 * sources are heard. OnRender works out the listener's position and velocity, ranks the registered
 * sources in AssignVoices, moves voices from losers to winners within maxVoices_, and then calls
 * Sync on what remains in candidates_. OnFrameEnd drops buffers of vanished clips and, for a
 * loopback device with autoRender, mixes and discards the sound so that playback advances. OpenAL
 * calls need Bind first, since the current context is global. Without a context no voices are lent
 * and sources run on their own clocks.
 */
#include "platform/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace engine::audio {
namespace {

// Remembers which context is current, so Bind can skip the switch. It is shared by all systems in
// the program and holds true only while nothing else calls alcMakeContextCurrent.
const void* g_boundContext = nullptr;

ALCdevice* Dev(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* Ctx(void* p) {
    return static_cast<ALCcontext*>(p);
}

}  // namespace

AudioSystem::AudioSystem(Engine& engine, AudioOptions options) : engine_(engine), options_(options) {
    bool ok = false;
    if (options_.mode == AudioDeviceMode::None) {
        Log::Info("Audio: off (no sound device)");
    } else {
        // Device mode tries only the real device and Loopback only the loopback one; a mode other
        // than the three named here tries the device first and falls back to loopback.
        if (options_.mode != AudioDeviceMode::Loopback) ok = OpenDevice();
        if (!ok && options_.mode != AudioDeviceMode::Device) ok = OpenLoopback();
        if (!ok) Log::Warning("Audio: no sound device could be opened; the game runs silent");
    }
    maxVoices_ = std::clamp(options_.maxVoices, 1, 256);
    if (context_) {
        Bind();
        // The same formula as in AudioSource::Audibility, so the ranking agrees with what the
        // mixer plays.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        alDopplerFactor(1.f);
        alSpeedOfSound(343.3f);
        alListenerf(AL_GAIN, volume_);
        // Stay below what the device can mix, with room for whatever else opens sources.
        ALCint mono = 0;
        alcGetIntegerv(Dev(device_), ALC_MONO_SOURCES, 1, &mono);
        // Asking for 64 voices with 32 mono sources gives 24; with 5 sources the result of -3 is
        // raised to 1.
        if (mono > 0) maxVoices_ = std::clamp(std::min(maxVoices_, mono - 8), 1, 256);
        if (alIsExtensionPresent("AL_SOFT_deferred_updates")) {
            deferUpdates_ = reinterpret_cast<void (*)()>(alGetProcAddress("alDeferUpdatesSOFT"));
            processUpdates_ = reinterpret_cast<void (*)()>(alGetProcAddress("alProcessUpdatesSOFT"));
            // Both or neither: deferring without the call that applies the updates would hold them
            // back.
            if (!deferUpdates_ || !processUpdates_) deferUpdates_ = processUpdates_ = nullptr;
        }
    }
    // Done without a device too, so clips still load and have a length to time silent playback by.
    RegisterAudioClipLoader(engine_.resources());
}

AudioSystem::~AudioSystem() {
    // A copy, because Detach calls Unregister, which erases from sources_ during the loop.
    const auto sources = sources_;
    for (AudioSource* s : sources) s->Detach();
    sources_.clear();
    if (context_) {
        Bind();
        // Detach has handed every lent voice back with its buffer cleared, so this list holds them
        // all, and the buffers below are free to delete.
        for (ALuint v : freeVoices_) alDeleteSources(1, &v);
        freeVoices_.clear();
        for (auto& [clip, entry] : buffers_) alDeleteBuffers(1, &entry.buffer);
        buffers_.clear();
        alcMakeContextCurrent(nullptr);
        // A later context could get the same address, and Bind would then take it for current.
        g_boundContext = nullptr;
        alcDestroyContext(Ctx(context_));
    }
    if (device_) alcCloseDevice(Dev(device_));
}

bool AudioSystem::OpenDevice() {
    ALCdevice* dev = alcOpenDevice(nullptr);
    if (!dev) return false;
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    if (!ctx) {
        alcCloseDevice(dev);
        return false;
    }
    device_ = dev;
    context_ = ctx;
    ALCint rate = 0;
    alcGetIntegerv(dev, ALC_FREQUENCY, 1, &rate);
    sampleRate_ = rate > 0 ? rate : 44100;
    const ALCchar* name = alcGetString(dev, ALC_DEVICE_SPECIFIER);
    deviceName_ = name ? name : "default";
    Log::Info("Audio: playing through " + deviceName_);
    return true;
}

bool AudioSystem::OpenLoopback() {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    if (!openLoopback || !formatSupported) return false;
    ALCdevice* dev = openLoopback(nullptr);
    if (!dev) return false;
    // With autoRender the mix is thrown away in OnFrameEnd, so it has a rate of its own.
    const int rate = std::clamp(options_.autoRender ? options_.droppedMixRate : options_.loopbackRate, 8000, 192000);
    if (!formatSupported(dev, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(dev);
        return false;
    }
    std::vector<ALCint> attrs = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,           ALC_FREQUENCY,   rate};
    if (alcIsExtensionPresent(dev, "ALC_SOFT_HRTF")) {
        attrs.push_back(ALC_HRTF_SOFT);
        attrs.push_back(ALC_FALSE);
    }
    attrs.push_back(0);
    ALCcontext* ctx = alcCreateContext(dev, attrs.data());
    if (!ctx) {
        alcCloseDevice(dev);
        return false;
    }
    device_ = dev;
    context_ = ctx;
    loopback_ = true;
    sampleRate_ = rate;
    deviceName_ = "loopback";
    return true;
}

void AudioSystem::Bind() const {
    if (context_ && g_boundContext != context_) {
        alcMakeContextCurrent(Ctx(context_));
        g_boundContext = context_;
    }
}

// Keyed by the clip's address, with a weak reference that proves the address still belongs to the
// same clip. Returns 0 for an empty clip or a failed upload; a voice given 0 has no buffer and
// plays nothing.
uint32_t AudioSystem::BufferFor(const std::shared_ptr<AudioClip>& clip) {
    if (!context_ || !clip || clip->samples().empty()) return 0;
    Bind();
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        if (it->second.clip.lock() == clip) return it->second.buffer;
        alDeleteBuffers(1, &it->second.buffer);  // the address was reused by another clip
        buffers_.erase(it);
    }
    ALuint buffer = 0;
    // Clears an older error, so the check after the upload reports only this one.
    alGetError();
    alGenBuffers(1, &buffer);
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, clip->samples().data(),
                 static_cast<ALsizei>(clip->samples().size() * sizeof(int16_t)), clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("Audio: could not upload sound " + clip->name());
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_[clip.get()] = {clip, buffer};
    return buffer;
}

// The budget counts lent voices, not created ones: returned sources wait in freeVoices_ and are
// reused before new ones are generated. 0 means there is no context, the budget is spent or the
// device refused.
uint32_t AudioSystem::NewVoice() {
    if (!context_ || voicesInUse_ >= maxVoices_) return 0;
    Bind();
    ALuint v = 0;
    if (!freeVoices_.empty()) {
        v = freeVoices_.back();
        freeVoices_.pop_back();
    } else {
        alGetError();
        alGenSources(1, &v);
        if (alGetError() != AL_NO_ERROR) {
            // The device has fewer sources than it said: that is the budget from now on.
            Log::Warning("Audio: the device gave only " + std::to_string(voicesInUse_) + " sound sources");
            maxVoices_ = std::max(voicesInUse_, 1);
            return 0;
        }
    }
    ++voicesInUse_;
    return v;
}

uint32_t AudioSystem::FreeVoice() {
    return NewVoice();
}

uint32_t AudioSystem::VoiceForOneShot(float audibility) {
    if (uint32_t v = NewVoice()) return v;
    // Full: take the voice of the quietest main clip, if it is quieter than this one-shot.
    AudioSource* quietest = nullptr;
    float lowest = audibility;
    for (AudioSource* s : sources_) {
        if (!s->hasVoice()) continue;
        const float a = s->Audibility(lastListenerPos_);
        if (a < lowest) {
            lowest = a;
            quietest = s;
        }
    }
    if (!quietest) {
        ++culled_;
        return 0;
    }
    Bind();
    // The voice changes hands without ReleaseVoice, so voicesInUse_ stays right. The source that
    // lost it keeps time and can win one back at a later ranking.
    const ALuint v = quietest->TakeVoice();
    alSourceStop(v);
    alSourcei(v, AL_BUFFER, 0);
    return v;
}

// Call once for each voice obtained: a second call would list it twice and lend it to two sources.
// Clearing the buffer matters because OpenAL will not delete a buffer still attached to a source.
void AudioSystem::ReleaseVoice(uint32_t voice) {
    if (!context_ || !voice) return;
    Bind();
    ALuint v = voice;
    alSourceStop(v);
    alSourcei(v, AL_BUFFER, 0);
    freeVoices_.push_back(v);
    --voicesInUse_;
}

void AudioSystem::Register(AudioSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::Unregister(AudioSource* s) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
}

void AudioSystem::SetListenerVolume(float v) {
    volume_ = Clamp01(std::isfinite(v) ? v : 1.f);
    if (!context_) return;
    Bind();
    alListenerf(AL_GAIN, volume_);
}

void AudioSystem::SetPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    const auto sources = sources_;
    for (AudioSource* s : sources) s->ListenerPaused(paused);
}

void AudioSystem::UpdateListenerAndSources(float dt) {
    Vector3 pos(0.f);
    Quaternion rot = IdentityRotation();
    if (AudioListener* l = AudioListener::Active(engine_)) {
        pos = l->transform().position();
        rot = l->transform().rotation();
    }
    Vector3 vel(0.f);
    // Needs an earlier position and a positive step; RenderLoopback passes 0, which leaves the
    // velocity at zero.
    if (haveListenerPos_ && dt > 0) vel = (pos - lastListenerPos_) / dt;
    lastListenerPos_ = pos;
    haveListenerPos_ = true;
    AssignVoices(pos, rot, vel);
    // The frame's changes reach the mixer together, in one update per source instead of one per
    // property.
    if (deferUpdates_) deferUpdates_();
    for (const Candidate& c : candidates_) c.source->Sync(*this, pos, rot, vel, dt);
    if (processUpdates_) processUpdates_();
}

void AudioSystem::AssignVoices(const Vector3& pos, const Quaternion& rot, const Vector3& vel) {
    // Nothing below -60 dB at the listener is worth a voice.
    constexpr float kInaudible = 1e-3f;
    // A source with a voice keeps it until another is this much louder.
    constexpr float kHold = 1.25f;
    candidates_.clear();
    int oneShotVoices = 0;
    for (AudioSource* s : sources_) {
        // Done first, so voices of one-shots that have ended are back in the pool before the
        // budget is worked out.
        s->DropFinishedOneShots();
        oneShotVoices += s->oneShotVoices();
        const float a = s->WantsVoice() ? s->Audibility(pos) * s->PriorityWeight() : 0.f;
        if (a < kInaudible) {
            if (s->hasVoice()) ReleaseVoice(s->TakeVoice());
            if (s->oneShotVoices() > 0) candidates_.push_back({0.f, s});  // its one-shots are synced
            continue;
        }
        // A voiced source at 0.20 is ranked as 0.25, so a rival at 0.22 does not take its voice
        // but one at 0.26 can. This stops voices from flipping between sources of nearly equal
        // loudness.
        candidates_.push_back({s->hasVoice() ? a * kHold : a, s});
    }
    // One-shots keep their voices and are not ranked: with 32 voices and 5 one-shots, 27 are left
    // for main clips.
    const auto budget = static_cast<size_t>(std::max(maxVoices_ - oneShotVoices, 0));
    size_t wanting = 0;
    for (const Candidate& c : candidates_) wanting += c.score > 0 ? 1 : 0;
    culled_ = 0;
    // More wanting than budget also means that the cut below lies inside the list, and that
    // entries with score 0 fall behind it.
    if (wanting > budget) {
        // The loudest `budget` first (in no particular order among themselves); culled sources
        // give their voices back before anyone takes one.
        std::nth_element(candidates_.begin(), candidates_.begin() + static_cast<std::ptrdiff_t>(budget),
                         candidates_.end(),
                         [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
        for (size_t i = budget; i < candidates_.size(); ++i) {
            AudioSource* s = candidates_[i].source;
            if (candidates_[i].score > 0) ++culled_;
            if (s->hasVoice()) ReleaseVoice(s->TakeVoice());
        }
        if (!reportedFull_) {
            reportedFull_ = true;
            Log::Info("Audio: " + std::to_string(wanting) + " sounds want to play and " +
                      std::to_string(budget) + " voices are free; the quietest are culled");
        }
    }
    const size_t voiced = wanting > budget ? budget : candidates_.size();
    for (size_t i = 0; i < voiced; ++i) {
        AudioSource* s = candidates_[i].source;
        if (candidates_[i].score > 0 && !s->hasVoice())
            if (uint32_t v = NewVoice()) s->GiveVoice(v, pos, rot, vel);
    }
    // Only voiced sources (and sources with one-shots) are synced.
    candidates_.erase(std::remove_if(candidates_.begin(), candidates_.end(),
                                     [](const Candidate& c) {
                                         return !c.source->hasVoice() && c.source->oneShotVoices() == 0;
                                     }),
                      candidates_.end());
}

std::vector<float> AudioSystem::RenderLoopback(int frames) {
    std::vector<float> out;
    if (!loopback_ || !context_ || frames <= 0) return out;
    static auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!render) return out;
    Bind();
    // A step of 0 places the sources without motion, so the mix has no Doppler shift.
    UpdateListenerAndSources(0.f);
    out.resize(static_cast<size_t>(frames) * 2);
    render(Dev(device_), out.data(), frames);
    return out;
}

void AudioSystem::OnRender() {
    if (!context_) return;  // no device: sources keep their own time
    Bind();
    UpdateListenerAndSources(engine_.time().unscaledDeltaTime);
}

void AudioSystem::OnFrameEnd() {
    // Forget buffers of clips nobody holds any more.
    if (engine_.time().frameCount % 300 == 0 && context_) {
        Bind();
        for (auto it = buffers_.begin(); it != buffers_.end();) {
            // Voiced sources hold their clip in bound_ or oneShots_, so an expired clip has no
            // voice on its buffer.
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.buffer);
                it = buffers_.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (!loopback_ || !options_.autoRender || !context_) return;
    static auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!render) return;
    renderedSeconds_ += engine_.time().unscaledDeltaTime;
    int frames = static_cast<int>(renderedSeconds_ * sampleRate_);
    // Carries the fraction over: at 8000 Hz a step of 1/60 second is 133.33 frames, so 133 are
    // mixed now and the rest adds up to about one extra every third step.
    renderedSeconds_ -= static_cast<double>(frames) / sampleRate_;
    Bind();
    while (frames > 0) {
        // Mixing in pieces bounds scratch_ after a long frame: 10000 frames go as 4096, 4096 and
        // 1808.
        const int n = std::min(frames, 4096);
        scratch_.resize(static_cast<size_t>(n) * 2);
        render(Dev(device_), scratch_.data(), n);
        frames -= n;
    }
}

}  // namespace engine::audio
