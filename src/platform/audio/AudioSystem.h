#pragma once
// The audio package plugged into the engine, on OpenAL Soft. It opens the sound device, or with no
// device (headless runs, CI) OpenAL's loopback device, which mixes only when asked: tests render
// sound into a buffer with RenderLoopback; a headless game lets the system render (and drop) one
// frame's worth of samples each frame so that sounds still play out in time.
//
// Each frame (OnRender, after LateUpdate) it moves the listener to the AudioListener's object and
// every voiced source to its object, in the listener's frame: a source's spatial blend scales its
// offset from the listener (0: plain stereo, 1: fully placed in 3D), distance attenuation is
// inverse-distance between the source's min and max distance, Doppler follows the movement.
//
// Voices: the mixer plays at most `maxVoices` sounds (well below the device's source limit, and
// each one costs mixing time). Every frame the playing sources are ranked by how loud they are at
// the listener (volume x distance attenuation x priority); the loudest get the voices, a source
// that holds one keeps it until another is clearly louder (hysteresis), and the rest are culled:
// neither mixed nor synced, they keep time and come back where they would be when a voice frees.
// Silent, muted and paused sources hold no voice. One line is logged when the budget first fills.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace engine::audio {

class AudioClip;
class AudioSource;
class AudioListener;

enum class AudioDeviceMode {
    Auto,      // the default sound device; the loopback device when none opens
    Device,    // the default sound device only
    Loopback,  // never a real device
    None,      // no sound at all (--no-audio): sources only keep time
};

struct AudioOptions {
    AudioDeviceMode mode = AudioDeviceMode::Auto;
    int loopbackRate = 44100;
    // Loopback only: mix (and drop) each frame's samples so that playback advances with real time.
    bool autoRender = true;
    // The rate of that dropped mix (a loopback device opened with autoRender on): nobody hears it,
    // it only keeps every sound's playback in time, and a quarter of the samples costs a quarter.
    int droppedMixRate = 11025;
    // Sounds mixed at once (kept below the device's own limit).
    int maxVoices = 32;
};

class AudioSystem : public Subsystem {
  public:
    explicit AudioSystem(Engine& engine, AudioOptions options = {});
    ~AudioSystem() override;

    static AudioSystem* Find(const Engine& engine) { return engine.GetSubsystem<AudioSystem>(); }

    // Whether OpenAL is working at all (a device or the loopback device is open).
    bool available() const { return context_ != nullptr; }
    bool loopback() const { return loopback_; }
    int sampleRate() const { return sampleRate_; }
    const std::string& deviceName() const { return deviceName_; }

    // Mixes `frames` stereo frames (interleaved float, -1..1) from the loopback device. Empty when
    // the device is not the loopback one. Listener and sources are updated first.
    std::vector<float> RenderLoopback(int frames);
    bool autoRender() const { return options_.autoRender; }
    void SetAutoRender(bool on) { options_.autoRender = on; }

    // The global listener volume (0..1) and pause: a paused listener silences every source except
    // those that ignore the listener's pause; they resume where they were.
    float listenerVolume() const { return volume_; }
    void SetListenerVolume(float v);
    bool paused() const { return paused_; }
    void SetPaused(bool paused);

    // Voices: the budget, how many are in use (main clips and one-shots), and the sources that
    // wanted a voice and did not get one in the last ranking.
    int maxVoices() const { return maxVoices_; }
    int voicesInUse() const { return voicesInUse_; }
    int culledLastFrame() const { return culled_; }

    // Used by sources and the listener.
    uint32_t BufferFor(const std::shared_ptr<AudioClip>& clip);
    // A voice for a source that starts playing: a free one, or none (the next ranking decides).
    uint32_t FreeVoice();
    // A voice for a one-shot of the given loudness: a free one, else the voice of the quietest
    // main clip that is quieter; none when every voice is louder.
    uint32_t VoiceForOneShot(float audibility);
    void ReleaseVoice(uint32_t voice);
    const Vector3& listenerPosition() const { return lastListenerPos_; }
    void Register(AudioSource* s);
    void Unregister(AudioSource* s);
    void Bind() const;  // makes this system's context current

    void OnRender() override;
    void OnFrameEnd() override;
    int order() const override { return 50; }

  private:
    void UpdateListenerAndSources(float dt);
    void AssignVoices(const Vector3& listenerPos, const Quaternion& listenerRot, const Vector3& listenerVel);
    uint32_t NewVoice();
    bool OpenDevice();
    bool OpenLoopback();

    Engine& engine_;
    AudioOptions options_;
    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    bool loopback_ = false;
    int sampleRate_ = 44100;
    std::string deviceName_;
    float volume_ = 1.f;
    bool paused_ = false;
    double renderedSeconds_ = 0;
    std::vector<float> scratch_;
    std::vector<AudioSource*> sources_;
    struct BufferEntry {
        std::weak_ptr<AudioClip> clip;
        uint32_t buffer;
    };
    std::unordered_map<const AudioClip*, BufferEntry> buffers_;
    Vector3 lastListenerPos_{0.f};
    bool haveListenerPos_ = false;
    int maxVoices_ = 32;
    int voicesInUse_ = 0;
    int culled_ = 0;
    bool reportedFull_ = false;
    std::vector<uint32_t> freeVoices_;
    struct Candidate {
        float score;
        AudioSource* source;
    };
    std::vector<Candidate> candidates_;
    // AL_SOFT_deferred_updates, when the library has it.
    void (*deferUpdates_)() = nullptr;
    void (*processUpdates_)() = nullptr;
};

}  // namespace engine::audio
