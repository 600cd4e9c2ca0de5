#pragma once
// The audio package plugged into the engine, on OpenAL Soft. It opens the sound device, or with no
// device (headless runs, CI) OpenAL's loopback device, which mixes only when asked: tests render
// sound into a buffer with RenderLoopback; a headless game lets the system render (and drop) one
// frame's worth of samples each frame so that sounds still play out in time.
//
// Each frame (OnRender, after LateUpdate) it moves the listener to the AudioListener's object and
// every playing source to its object, in the listener's frame: a source's spatial blend scales its
// offset from the listener (0: plain stereo, 1: fully placed in 3D), distance attenuation is
// inverse-distance between the source's min and max distance, Doppler follows the movement.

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
};

struct AudioOptions {
    AudioDeviceMode mode = AudioDeviceMode::Auto;
    int loopbackRate = 44100;
    // Loopback only: mix (and drop) each frame's samples so that playback advances with real time.
    bool autoRender = true;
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

    // Used by sources and the listener.
    uint32_t BufferFor(const std::shared_ptr<AudioClip>& clip);
    uint32_t CreateSource();
    void DeleteSource(uint32_t source);
    void Register(AudioSource* s);
    void Unregister(AudioSource* s);
    void Bind() const;  // makes this system's context current

    void OnRender() override;
    void OnFrameEnd() override;
    int order() const override { return 50; }

  private:
    void UpdateListenerAndSources(float dt);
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
};

}  // namespace engine::audio
