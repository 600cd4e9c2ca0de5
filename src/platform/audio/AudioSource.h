#pragma once
// Plays a clip at its object's position: volume, pitch, loop, mute, spatial blend (0: 2D, 1: 3D),
// Doppler level, min/max distance, play when enabled, one-shot sounds over the main clip. It keeps
// its own time whether or not the mixer gives it a voice (see AudioSystem): without an audio
// system, without a device, or while culled, a non-looping clip stops playing after its length
// divided by the pitch, so game logic that waits for the end works headless, and a culled loop
// that gets a voice back starts where it would be.

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace engine::audio {

class AudioSystem;

class AudioSource : public Behaviour {
  public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.f;
    float pitch = 1.f;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float spatialBlend = 0.f;
    float dopplerLevel = 1.f;
    float minDistance = 1.f;
    float maxDistance = 500.f;
    int priority = 128;
    bool bypassEffects = false;
    bool bypassListenerEffects = false;
    bool bypassReverbZones = false;
    bool ignoreListenerPause = false;

    static void Reflect(TypeBuilder<AudioSource>& t);

    ~AudioSource() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays `oneShot` once over whatever is playing, at volume × volumeScale.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.f);
    bool isPlaying() const;
    // Playback position in seconds.
    float time() const;
    void SetTime(float seconds);

    // Called by the audio system each frame for voiced sources.
    void Sync(AudioSystem& system, const Vector3& listenerPos, const Quaternion& listenerRot,
              const Vector3& listenerVel, float dt);
    void Detach();  // the system goes away
    void ListenerPaused(bool paused);

    // Voices (the audio system's ranking).
    bool hasVoice() const { return source_ != 0; }
    int oneShotVoices() const { return static_cast<int>(oneShots_.size()); }
    // Playing its clip, not paused, not muted, on an active object.
    bool WantsVoice() const;
    // Gain at the listener: volume x distance attenuation (as the mixer computes it).
    float Audibility(const Vector3& listenerPos, float volumeScale = 1.f) const;
    // 0 (most important) .. 256 (least) as a factor 2 .. 0.
    float PriorityWeight() const;
    // Starts the clip on `voice` at the time it has reached.
    void GiveVoice(uint32_t voice, const Vector3& listenerPos, const Quaternion& listenerRot,
                   const Vector3& listenerVel);
    // Gives back the voices of one-shots that have played out.
    void DropFinishedOneShots();
    // Stops the main clip's voice and hands it over (the source keeps playing in time).
    uint32_t TakeVoice();

  private:
    bool Attach();  // finds and registers with the engine's audio system
    double ClipTime() const;  // where the clip is now (unwrapped for loops)
    // What the main clip's voice was last given, so that a frame's sync only sends what changed.
    struct Sent {
        bool valid = false;
        bool loop = false;
        float gain = 0, pitch = 0, referenceDistance = 0, maxDistance = 0;
    };
    // Places `source` and sets its gain, pitch and distances; with `sent`, only what differs from
    // it (everything when it is not valid), and `sent` is brought up to date.
    void Apply(uint32_t source, const Vector3& listenerPos, const Quaternion& listenerRot,
               const Vector3& listenerVel, float dt, float gainScale, Sent* sent = nullptr);
    double Now() const;

    AudioSystem* system_ = nullptr;
    uint32_t source_ = 0;
    std::shared_ptr<AudioClip> bound_;  // the clip attached to the OpenAL source
    struct OneShot {
        uint32_t source;
        std::shared_ptr<AudioClip> clip;
        float scale;
    };
    std::vector<OneShot> oneShots_;
    bool playing_ = false;  // started and not stopped (the device may have finished it)
    bool pausedByUser_ = false;
    bool pausedByListener_ = false;
    double startedAt_ = 0;  // for keeping time without a device
    double pausedAt_ = 0;
    Vector3 lastPos_{0.f};
    bool havePos_ = false;
    Sent sent_;  // for source_
};

}  // namespace engine::audio
