/*
 * Drives one OpenAL source for the main clip and a further one for each one-shot, and beside them
 * keeps a clock of start and pause times that answers when there is no OpenAL source. Handle
 * creates the main source on the first Play or PlayOneShot and registers the component with the
 * audio system. From then on Sync pushes placement, gain and pitch each frame and drops finished
 * one-shots, until Detach gives everything back.
 */
#include "platform/audio/AudioSource.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace engine::audio {

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("dopplerLevel", &AudioSource::dopplerLevel)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("priority", &AudioSource::priority)
        .Field("bypassEffects", &AudioSource::bypassEffects)
        .Field("bypassListenerEffects", &AudioSource::bypassListenerEffects)
        .Field("bypassReverbZones", &AudioSource::bypassReverbZones)
        .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause);
}

AudioSource::~AudioSource() {
    Detach();
}

double AudioSource::Now() const {
    // Unscaled time, because sound does not slow down or stop with the game's time scale.
    return gameObject().engine().time().unscaledTime;
}

uint32_t AudioSource::Handle() {
    if (source_) return source_;
    if (!system_) {
        system_ = AudioSystem::Find(gameObject().engine());
        if (!system_) return 0;
        // Registering comes before the device check: the system's destructor detaches only
        // registered sources, and that is what clears system_ here.
        system_->Register(this);
    }
    if (!system_->available()) return 0;
    source_ = system_->CreateSource();
    return source_;
}

void AudioSource::Detach() {
    // The destructor, OnDestroy and the system's destructor all come through here; whichever is
    // first does the work and the others find system_ null.
    if (!system_) return;
    AudioSystem* s = system_;
    for (auto& o : oneShots_) s->DeleteSource(o.source);
    oneShots_.clear();
    if (source_) s->DeleteSource(source_);
    source_ = 0;
    bound_.reset();
    s->Unregister(this);
    system_ = nullptr;
}

void AudioSource::OnEnable() {
    // Runs on each enable, so a source that is switched off and on again starts its clip from the
    // beginning.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Detach();
}

void AudioSource::Apply(uint32_t s, const Vector3& listenerPos, const Quaternion& listenerRot,
                        const Vector3& listenerVel, float dt, float gainScale) {
    const Vector3 pos = transform().position();
    Vector3 vel(0.f);
    // Before the first Sync, or with a zero dt, the velocity counts as zero, which avoids a
    // division by zero and a false Doppler jump.
    if (havePos_ && dt > 0) vel = (pos - lastPos_) / dt;
    const float blend = Clamp01(spatialBlend);
    const Quaternion inv = glm::inverse(listenerRot);
    // Listener space, then OpenAL's axes (forward is -z there).
    Vector3 rel = inv * (pos - listenerPos) * blend;
    Vector3 relVel = inv * (vel - listenerVel) * blend * std::max(0.f, dopplerLevel);
    rel.z = -rel.z;
    relVel.z = -relVel.z;
    // The offset is already in the listener's frame, so OpenAL must not apply a listener position
    // to it again.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, rel.x, rel.y, rel.z);
    alSource3f(s, AL_VELOCITY, relVel.x, relVel.y, relVel.z);
    const float gain = mute ? 0.f : std::max(0.f, volume) * gainScale;
    alSourcef(s, AL_GAIN, std::isfinite(gain) ? gain : 0.f);
    // The finite check comes first because clamp would let a NaN through. A pitch of 0 or -1 plays
    // at 0.01, the same floor the clock uses.
    const float p = std::isfinite(pitch) ? std::clamp(pitch, 0.01f, 16.f) : 1.f;
    alSourcef(s, AL_PITCH, p);
    // With minDistance 1, a sound 4 units away plays at 1/4 gain. Beyond maxDistance the gain
    // stops falling instead of reaching zero. The two limits keep the reference above zero and the
    // range in order.
    const float ref = std::max(0.01f, minDistance);
    alSourcef(s, AL_REFERENCE_DISTANCE, ref);
    alSourcef(s, AL_MAX_DISTANCE, std::max(ref, maxDistance));
    alSourcef(s, AL_ROLLOFF_FACTOR, 1.f);
}

void AudioSource::Sync(AudioSystem& system, const Vector3& listenerPos, const Quaternion& listenerRot,
                       const Vector3& listenerVel, float dt) {
    if (!system.available()) return;
    system.Bind();
    // Fields changed since Play, loop included, reach OpenAL here; a changed clip waits for the
    // next Play.
    if (source_) {
        alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        Apply(source_, listenerPos, listenerRot, listenerVel, dt, 1.f);
    }
    for (auto it = oneShots_.begin(); it != oneShots_.end();) {
        ALint state = AL_STOPPED;
        alGetSourcei(it->source, AL_SOURCE_STATE, &state);
        // A one-shot held by the listener's pause reports paused, or initial if it was never
        // started, so it survives this test.
        if (state == AL_STOPPED) {
            system.DeleteSource(it->source);
            it = oneShots_.erase(it);
            continue;
        }
        Apply(it->source, listenerPos, listenerRot, listenerVel, dt, it->scale);
        ++it;
    }
    // Stored after the Apply calls, which need the previous position to work out the velocity.
    lastPos_ = transform().position();
    havePos_ = true;
}

void AudioSource::Play() {
    if (!clip) {
        playing_ = false;
        return;
    }
    // State and start time are set before asking for a source, so the clock runs even when there
    // is none.
    playing_ = true;
    pausedByUser_ = false;
    startedAt_ = Now();
    const uint32_t s = Handle();
    if (!s) return;
    system_->Bind();
    // OpenAL refuses to change the buffer of a playing or paused source, hence the stop. Holding
    // the clip in bound_ also keeps the system from dropping its buffer while it is attached.
    if (bound_ != clip) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, static_cast<ALint>(system_->BufferFor(clip)));
        bound_ = clip;
    }
    alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    Apply(s, Vector3(0.f), IdentityRotation(), Vector3(0.f), 0.f, 1.f);
    // Without the rewind, a paused source would carry on from where it stopped instead of starting
    // over.
    alSourceRewind(s);
    pausedByListener_ = system_->paused() && !ignoreListenerPause;
    if (!pausedByListener_) alSourcePlay(s);
}

void AudioSource::Stop() {
    playing_ = false;
    pausedByUser_ = false;
    pausedByListener_ = false;
    if (!system_ || !system_->available()) return;
    system_->Bind();
    if (source_) alSourceStop(source_);
    for (auto& o : oneShots_) system_->DeleteSource(o.source);
    oneShots_.clear();
}

void AudioSource::Pause() {
    // A second Pause must not move pausedAt_, or the time already spent paused would count as
    // played.
    if (!playing_ || pausedByUser_) return;
    pausedByUser_ = true;
    pausedAt_ = Now();
    if (source_ && system_) {
        system_->Bind();
        alSourcePause(source_);
    }
}

void AudioSource::UnPause() {
    if (!pausedByUser_) return;
    pausedByUser_ = false;
    // The start moves forward by the length of the pause: started at 10, paused at 12 and resumed
    // at 15, it becomes 13, so the position is still 2 seconds at pitch 1.
    startedAt_ += Now() - pausedAt_;
    if (source_ && system_ && !pausedByListener_) {
        system_->Bind();
        alSourcePlay(source_);
    }
}

void AudioSource::ListenerPaused(bool paused) {
    if (ignoreListenerPause || !system_ || !system_->available()) return;
    system_->Bind();
    if (paused) {
        if (playing_ && !pausedByListener_) {
            pausedByListener_ = true;
            pausedAt_ = pausedByUser_ ? pausedAt_ : Now();
            if (source_) alSourcePause(source_);
        }
        // One-shots stop with the listener's pause, though Pause on this component leaves them
        // running.
        for (auto& o : oneShots_) alSourcePause(o.source);
    } else {
        if (pausedByListener_) {
            pausedByListener_ = false;
            if (!pausedByUser_) startedAt_ += Now() - pausedAt_;
            if (source_ && playing_ && !pausedByUser_) alSourcePlay(source_);
        }
        for (auto& o : oneShots_) alSourcePlay(o.source);
    }
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot || !isActiveAndEnabled()) return;
    // Handle is called here because it finds the system; the one-shot itself gets its own source,
    // so sounds can overlap without cutting each other off.
    if (!Handle() || !system_) return;
    const uint32_t s = system_->CreateSource();
    if (!s) return;
    system_->Bind();
    alSourcei(s, AL_BUFFER, static_cast<ALint>(system_->BufferFor(oneShot)));
    alSourcei(s, AL_LOOPING, AL_FALSE);
    Apply(s, Vector3(0.f), IdentityRotation(), Vector3(0.f), 0.f, volumeScale);
    if (!(system_->paused() && !ignoreListenerPause)) alSourcePlay(s);
    oneShots_.push_back({s, oneShot, volumeScale});
}

bool AudioSource::isPlaying() const {
    if (!playing_ || pausedByUser_ || !clip) return false;
    // A clip held by the listener's pause still counts as playing, while one paused by Pause does
    // not.
    if (pausedByListener_) return true;
    if (source_ && system_ && system_->available()) {
        system_->Bind();
        ALint state = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING || state == AL_PAUSED;
    }
    if (loop) return true;
    const double elapsed = Now() - startedAt_;
    // A 3 second clip at pitch 1.5 ends after 2 seconds of real time.
    return elapsed * std::max(0.01f, pitch) < clip->length();
}

float AudioSource::time() const {
    if (source_ && system_ && system_->available()) {
        system_->Bind();
        ALfloat t = 0;
        alGetSourcef(source_, AL_SEC_OFFSET, &t);
        return t;
    }
    if (!playing_ || !clip || clip->length() <= 0) return 0;
    const double until = pausedByUser_ || pausedByListener_ ? pausedAt_ : Now();
    const double t = (until - startedAt_) * std::max(0.01f, pitch);
    // Five seconds into a 2 second clip at pitch 1, a looping source reads 1 and any other stays
    // at 2.
    return static_cast<float>(loop ? std::fmod(t, clip->length()) : std::min<double>(t, clip->length()));
}

void AudioSource::SetTime(float seconds) {
    if (!clip) return;
    seconds = Clamp(seconds, 0.f, clip->length());
    // The reverse of the clock in time(): seeking to 4 at pitch 2 puts the start 2 seconds back,
    // and 2 × 2 gives 4 again.
    startedAt_ = Now() - seconds / std::max(0.01f, pitch);
    if (source_ && system_ && system_->available()) {
        system_->Bind();
        alSourcef(source_, AL_SEC_OFFSET, seconds);
    }
}

}  // namespace engine::audio
