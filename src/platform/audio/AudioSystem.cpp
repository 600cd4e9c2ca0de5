/*
 * Opens an OpenAL device and context, keeps the buffers uploaded from clips, and hands out the
 * sources that the AudioSource components play through. Each frame OnRender works out the
 * listener's pose and velocity and passes them to the registered sources; OnFrameEnd then drops
 * unused buffers and, on the loopback device, mixes the frame's samples. OpenAL calls act on the
 * current context, so Bind has to come before them.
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

// Shared by all systems in the process, so that Bind can skip a switch that is not needed. Code
// that changes the current context must update this as well.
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
    if (options_.mode != AudioDeviceMode::Loopback) ok = OpenDevice();
    if (!ok && options_.mode != AudioDeviceMode::Device) ok = OpenLoopback();
    if (!ok) Log::Warning("Audio: no sound device could be opened; the game runs silent");
    if (context_) {
        Bind();
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        alDopplerFactor(1.f);
        alSpeedOfSound(343.3f);
        alListenerf(AL_GAIN, volume_);
    }
    // Done with or without a device, since silent games still load clips and need their lengths to
    // keep time.
    RegisterAudioClipLoader(engine_.resources());
}

AudioSystem::~AudioSystem() {
    // A copy, because Detach calls Unregister, which erases from sources_ during the loop.
    // Detaching comes first since OpenAL will not delete a buffer that a source still has
    // attached.
    const auto sources = sources_;
    for (AudioSource* s : sources) s->Detach();
    sources_.clear();
    if (context_) {
        Bind();
        for (auto& [clip, entry] : buffers_) alDeleteBuffers(1, &entry.buffer);
        buffers_.clear();
        alcMakeContextCurrent(nullptr);
        // Cleared so that a later context created at the same address is not taken for one already
        // current.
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
    // The members are set only once both device and context exist, so after a failure context_
    // stays null and available() reports false.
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
    const int rate = std::clamp(options_.loopbackRate, 8000, 192000);
    // Stereo float is the one format asked for, and the render buffers rely on it with two floats
    // for each frame.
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
    // The attribute list is made of key and value pairs and must end with a zero.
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

uint32_t AudioSystem::BufferFor(const std::shared_ptr<AudioClip>& clip) {
    // Zero is OpenAL's "no buffer", so a source given it has nothing to play.
    if (!context_ || !clip || clip->samples().empty()) return 0;
    Bind();
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        // The key is a bare address, so the weak pointer confirms that the entry still belongs to
        // this very clip.
        if (it->second.clip.lock() == clip) return it->second.buffer;
        alDeleteBuffers(1, &it->second.buffer);  // the address was reused by another clip
        buffers_.erase(it);
    }
    ALuint buffer = 0;
    // Clears any older error, so that the check below sees only the upload's own.
    alGetError();
    alGenBuffers(1, &buffer);
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The size is in bytes: 1000 stereo frames are 2000 samples, or 4000 bytes.
    alBufferData(buffer, format, clip->samples().data(),
                 static_cast<ALsizei>(clip->samples().size() * sizeof(int16_t)), clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("Audio: could not upload sound " + clip->name());
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    // Only a weak reference is stored, so the cache does not keep clips alive.
    buffers_[clip.get()] = {clip, buffer};
    return buffer;
}

uint32_t AudioSystem::CreateSource() {
    if (!context_) return 0;
    Bind();
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("Audio: out of sound sources");
        return 0;
    }
    return s;
}

void AudioSystem::DeleteSource(uint32_t source) {
    if (!context_ || !source) return;
    Bind();
    ALuint s = source;
    // A playing or paused source will not let go of its buffer, so it is stopped before the buffer
    // is taken off.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    alDeleteSources(1, &s);
}

void AudioSystem::Register(AudioSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::Unregister(AudioSource* s) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
}

void AudioSystem::SetListenerVolume(float v) {
    // A NaN or infinite volume becomes full volume. The value is kept without a device too, so
    // listenerVolume() still returns it.
    volume_ = Clamp01(std::isfinite(v) ? v : 1.f);
    if (!context_) return;
    Bind();
    alListenerf(AL_GAIN, volume_);
}

void AudioSystem::SetPaused(bool paused) {
    // Repeated calls must stop here: telling sources to resume twice would start one-shots that
    // are already playing from the beginning.
    if (paused_ == paused) return;
    paused_ = paused;
    const auto sources = sources_;
    for (AudioSource* s : sources) s->ListenerPaused(paused);
}

void AudioSystem::UpdateListenerAndSources(float dt) {
    Vector3 pos(0.f);
    Quaternion rot = IdentityRotation();
    // With no enabled listener, the ear stays at the origin with no rotation.
    if (AudioListener* l = AudioListener::Active(engine_)) {
        pos = l->transform().position();
        rot = l->transform().rotation();
    }
    Vector3 vel(0.f);
    // A listener that moved 2 units in half a second has a speed of 4; the first update has
    // nothing to compare with and gives zero.
    if (haveListenerPos_ && dt > 0) vel = (pos - lastListenerPos_) / dt;
    lastListenerPos_ = pos;
    haveListenerPos_ = true;
    const auto sources = sources_;
    for (AudioSource* s : sources) s->Sync(*this, pos, rot, vel, dt);
}

std::vector<float> AudioSystem::RenderLoopback(int frames) {
    std::vector<float> out;
    if (!loopback_ || !context_ || frames <= 0) return out;
    static auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!render) return out;
    Bind();
    // A zero dt makes all velocities zero, so samples rendered this way carry no Doppler shift
    // from movement.
    UpdateListenerAndSources(0.f);
    out.resize(static_cast<size_t>(frames) * 2);
    render(Dev(device_), out.data(), frames);
    return out;
}

void AudioSystem::OnRender() {
    if (!context_) {
        // No device: sources still keep time and drop finished one-shots.
        const auto sources = sources_;
        for (AudioSource* s : sources) s->Sync(*this, Vector3(0.f), IdentityRotation(), Vector3(0.f), 0.f);
        return;
    }
    Bind();
    UpdateListenerAndSources(engine_.time().unscaledDeltaTime);
}

void AudioSystem::OnFrameEnd() {
    // Forget buffers of clips nobody holds any more.
    if (engine_.time().frameCount % 300 == 0 && context_) {
        Bind();
        for (auto it = buffers_.begin(); it != buffers_.end();) {
            // Sources hold a shared pointer to the clip they have attached, so the buffer of an
            // expired clip is no longer in use by them.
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
    // Only whole frames are mixed and the rest is carried over: at 44100 Hz, 1/64 second is
    // 689.0625 frames, so 689 are mixed now and the fraction adds to the next frame. Without the
    // carry, playback would slowly fall behind.
    int frames = static_cast<int>(renderedSeconds_ * sampleRate_);
    renderedSeconds_ -= static_cast<double>(frames) / sampleRate_;
    Bind();
    while (frames > 0) {
        // Working in pieces bounds the scratch buffer after a long frame: 10000 frames go as 4096,
        // 4096 and 1808.
        const int n = std::min(frames, 4096);
        scratch_.resize(static_cast<size_t>(n) * 2);
        render(Dev(device_), scratch_.data(), n);
        frames -= n;
    }
}

}  // namespace engine::audio
