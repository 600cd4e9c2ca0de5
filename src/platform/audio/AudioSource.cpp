/*
 * Plays a clip and one-shot sounds through OpenAL voices lent by the audio system, while keeping
 * its own clock so that the clip goes on in time without a voice. startedAt_ and pausedAt_ hold
 * that clock: Play sets it, pauses shift it, and ClipTime reads it. Play attaches to the system
 * and takes a voice if one is free; later the system's ranking calls WantsVoice, Audibility,
 * GiveVoice and TakeVoice, and Sync sends each frame's position and settings through Apply. Voices
 * must go back to the system before the source is destroyed, which Detach sees to.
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
    return gameObject().engine().time().unscaledTime;
}

// Registers once and keeps the pointer. False can also mean that the system was found but is not
// available; the source then stays registered and runs on its clock.
bool AudioSource::Attach() {
    if (!system_) {
        system_ = AudioSystem::Find(gameObject().engine());
        if (!system_) return false;
        system_->Register(this);
    }
    return system_->available();
}

void AudioSource::Detach() {
    if (!system_) return;
    AudioSystem* s = system_;
    for (auto& o : oneShots_) s->ReleaseVoice(o.source);
    oneShots_.clear();
    if (source_) s->ReleaseVoice(TakeVoice());
    bound_.reset();
    s->Unregister(this);
    system_ = nullptr;
}

bool AudioSource::WantsVoice() const {
    if (!playing_ || pausedByUser_ || pausedByListener_ || mute || !clip || !(volume > 0)) return false;
    if (!loop && ClipTime() >= clip->length()) return false;
    return isActiveAndEnabled();
}

float AudioSource::Audibility(const Vector3& listenerPos, float volumeScale) const {
    const float gain = mute ? 0.f : std::max(0.f, volume) * volumeScale;
    if (!(gain > 0)) return 0.f;
    // As the mixer: inverse distance, clamped, over the blended offset.
    const float ref = std::max(0.01f, minDistance);
    // Scaling the distance by the blend matches Apply, which scales the offset: at volume 0.8,
    // minimum distance 1 and 4 units away, a blend of 1 gives 0.8 / 4 = 0.2 and a blend of 0.5
    // gives 0.4.
    const float d = glm::length(transform().position() - listenerPos) * Clamp01(spatialBlend);
    const float att = ref / Clamp(d, ref, std::max(ref, maxDistance));
    return std::isfinite(gain * att) ? gain * att : 0.f;
}

// Priority 0 gives 2, 128 gives 1 and 256 gives 0, raised to 0.01 so that a loud source of the
// lowest priority still ranks above silence.
float AudioSource::PriorityWeight() const {
    return Clamp(2.f - static_cast<float>(priority) / 128.f, 0.01f, 2.f);
}

// Seconds into the clip: started at 10, now 13, pitch 2 gives 6. While paused by the user or the
// listener, the clock stands at pausedAt_.
double AudioSource::ClipTime() const {
    const double until = pausedByUser_ || pausedByListener_ ? pausedAt_ : Now();
    return (until - startedAt_) * std::max(0.01f, pitch);
}

void AudioSource::GiveVoice(uint32_t voice, const Vector3& listenerPos, const Quaternion& listenerRot,
                            const Vector3& listenerVel) {
    if (!system_ || !voice) return;
    system_->Bind();
    source_ = voice;
    bound_ = clip;
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(system_->BufferFor(clip)));
    alSourcei(voice, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // A position recorded before this voice would give a false jump in velocity, and the voice may
    // carry another source's settings, so both records are reset and Apply sends everything.
    havePos_ = false;
    sent_ = Sent{};
    sent_.loop = loop;
    Apply(voice, listenerPos, listenerRot, listenerVel, 0.f, 1.f, &sent_);
    const float length = clip ? clip->length() : 0.f;
    double at = ClipTime();
    // A 4-second clip that has reached 10 seconds resumes at 2 when looping; otherwise the offset
    // is held to its end.
    if (length > 0) at = loop ? std::fmod(at, static_cast<double>(length)) : std::min<double>(at, length);
    if (at > 1e-3) alSourcef(voice, AL_SEC_OFFSET, static_cast<float>(at));
    if (!pausedByListener_ && !pausedByUser_) alSourcePlay(voice);
}

void AudioSource::DropFinishedOneShots() {
    if (oneShots_.empty() || !system_) return;
    system_->Bind();
    for (auto it = oneShots_.begin(); it != oneShots_.end();) {
        ALint state = AL_STOPPED;
        alGetSourcei(it->source, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) {
            system_->ReleaseVoice(it->source);
            it = oneShots_.erase(it);
        } else {
            ++it;
        }
    }
}

// Only forgets the voice: the OpenAL source is not stopped here and still counts as in use. The
// caller must pass it to ReleaseVoice, or stop it and clear its buffer as VoiceForOneShot does.
uint32_t AudioSource::TakeVoice() {
    const uint32_t v = source_;
    source_ = 0;
    bound_.reset();
    sent_ = Sent{};
    return v;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Detach();
}

// Positions are sent relative to the listener, so OpenAL's own listener need not move or turn.
// Blend 0 puts the sound on the listener, without panning or attenuation; a source 10 units along
// +z from an unrotated listener with blend 0.5 lands at (0, 0, -5).
void AudioSource::Apply(uint32_t s, const Vector3& listenerPos, const Quaternion& listenerRot,
                        const Vector3& listenerVel, float dt, float gainScale, Sent* sent) {
    const Vector3 pos = transform().position();
    Vector3 vel(0.f);
    if (havePos_ && dt > 0) vel = (pos - lastPos_) / dt;
    const float blend = Clamp01(spatialBlend);
    const Quaternion inv = glm::inverse(listenerRot);
    // Listener space, then OpenAL's axes (forward is -z there).
    Vector3 rel = inv * (pos - listenerPos) * blend;
    Vector3 relVel = inv * (vel - listenerVel) * blend * std::max(0.f, dopplerLevel);
    rel.z = -rel.z;
    relVel.z = -relVel.z;
    const bool all = !sent || !sent->valid;
    if (all) {
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(s, AL_ROLLOFF_FACTOR, 1.f);
    }
    alSource3f(s, AL_POSITION, rel.x, rel.y, rel.z);
    alSource3f(s, AL_VELOCITY, relVel.x, relVel.y, relVel.z);
    float gain = mute ? 0.f : std::max(0.f, volume) * gainScale;
    if (!std::isfinite(gain)) gain = 0.f;
    const float p = std::isfinite(pitch) ? std::clamp(pitch, 0.01f, 16.f) : 1.f;
    const float ref = std::max(0.01f, minDistance);
    const float maxD = std::max(ref, maxDistance);
    // all is true when sent is null, so these tests never read through a null pointer. One-shots
    // pass no record and get every value each time.
    if (all || sent->gain != gain) alSourcef(s, AL_GAIN, gain);
    if (all || sent->pitch != p) alSourcef(s, AL_PITCH, p);
    if (all || sent->referenceDistance != ref) alSourcef(s, AL_REFERENCE_DISTANCE, ref);
    if (all || sent->maxDistance != maxD) alSourcef(s, AL_MAX_DISTANCE, maxD);
    if (sent) {
        sent->gain = gain;
        sent->pitch = p;
        sent->referenceDistance = ref;
        sent->maxDistance = maxD;
        sent->valid = true;
    }
}

void AudioSource::Sync(AudioSystem& system, const Vector3& listenerPos, const Quaternion& listenerRot,
                       const Vector3& listenerVel, float dt) {
    if (!system.available()) return;
    system.Bind();
    if (source_) {
        if (!sent_.valid || sent_.loop != loop) alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        sent_.loop = loop;
        Apply(source_, listenerPos, listenerRot, listenerVel, dt, 1.f, &sent_);
    }
    for (const OneShot& o : oneShots_) Apply(o.source, listenerPos, listenerRot, listenerVel, dt, o.scale);
    // Stored after the main clip and the one-shots are placed, since all of them take their
    // velocity from the same previous position.
    lastPos_ = transform().position();
    havePos_ = true;
}

void AudioSource::Play() {
    if (!clip) {
        playing_ = false;
        return;
    }
    // Set before Attach, so a source without a usable system still counts as playing and keeps
    // time.
    playing_ = true;
    pausedByUser_ = false;
    startedAt_ = Now();
    if (!Attach()) return;
    // Started under a paused listener, the clip waits at time zero: WantsVoice refuses it a voice
    // until the pause ends.
    pausedByListener_ = system_->paused() && !ignoreListenerPause;
    pausedAt_ = startedAt_;
    system_->Bind();
    const Vector3& listener = system_->listenerPosition();
    if (source_) {
        // Restart on the voice it has.
        alSourceStop(source_);
        if (!WantsVoice()) {
            system_->ReleaseVoice(TakeVoice());
            return;
        }
        if (bound_ != clip) {
            alSourcei(source_, AL_BUFFER, static_cast<ALint>(system_->BufferFor(clip)));
            bound_ = clip;
        }
        alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        sent_ = Sent{};
        sent_.loop = loop;
        Apply(source_, listener, IdentityRotation(), Vector3(0.f), 0.f, 1.f, &sent_);
        alSourceRewind(source_);
        alSourcePlay(source_);
        return;
    }
    // Starts at once while voices are free; otherwise the next ranking decides.
    if (WantsVoice() && Audibility(listener) * PriorityWeight() >= 1e-3f)
        if (uint32_t v = system_->FreeVoice()) GiveVoice(v, listener, IdentityRotation(), Vector3(0.f));
}

void AudioSource::Stop() {
    playing_ = false;
    pausedByUser_ = false;
    pausedByListener_ = false;
    if (!system_ || !system_->available()) return;
    system_->Bind();
    if (source_) system_->ReleaseVoice(TakeVoice());
    for (auto& o : oneShots_) system_->ReleaseVoice(o.source);
    oneShots_.clear();
}

// Leaves one-shots running. A paused source no longer wants a voice, so the next ranking takes it
// back, and the clock alone remembers the position.
void AudioSource::Pause() {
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
    // Moves the start by the length of the pause: started at 10, paused at 12, resumed at 20 gives
    // 18, so the clip is still 2 seconds in at pitch 1.
    startedAt_ += Now() - pausedAt_;
    if (source_ && system_ && !pausedByListener_) {
        system_->Bind();
        alSourcePlay(source_);
    }
    // A source without a voice gets one at the next ranking.
}

void AudioSource::ListenerPaused(bool paused) {
    if (ignoreListenerPause || !system_ || !system_->available()) return;
    system_->Bind();
    if (paused) {
        if (playing_ && !pausedByListener_) {
            pausedByListener_ = true;
            // A user pause that came first keeps its earlier moment; when the listener resumes,
            // the clock is left for UnPause to shift over the whole gap.
            pausedAt_ = pausedByUser_ ? pausedAt_ : Now();
            if (source_) alSourcePause(source_);
        }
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
    if (!Attach()) return;
    const float audibility = Audibility(system_->listenerPosition(), volumeScale) * PriorityWeight();
    if (audibility < 1e-3f) return;  // not heard: not played
    const uint32_t s = system_->VoiceForOneShot(audibility);
    if (!s) return;
    system_->Bind();
    alSourcei(s, AL_BUFFER, static_cast<ALint>(system_->BufferFor(oneShot)));
    alSourcei(s, AL_LOOPING, AL_FALSE);
    Apply(s, Vector3(0.f), IdentityRotation(), Vector3(0.f), 0.f, volumeScale);
    if (!(system_->paused() && !ignoreListenerPause)) alSourcePlay(s);
    // Holding the clip keeps the system's weak reference to it valid, so OnFrameEnd does not drop
    // the buffer while the voice uses it.
    oneShots_.push_back({s, oneShot, volumeScale});
}

bool AudioSource::isPlaying() const {
    if (!playing_ || pausedByUser_ || !clip) return false;
    if (pausedByListener_) return true;
    if (source_ && system_ && system_->available()) {
        system_->Bind();
        ALint state = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING || state == AL_PAUSED;
    }
    if (loop) return true;
    return ClipTime() < clip->length();
}

float AudioSource::time() const {
    if (source_ && system_ && system_->available()) {
        system_->Bind();
        ALfloat t = 0;
        alGetSourcef(source_, AL_SEC_OFFSET, &t);
        return t;
    }
    if (!playing_ || !clip || clip->length() <= 0) return 0;
    const double t = ClipTime();
    return static_cast<float>(loop ? std::fmod(t, clip->length()) : std::min<double>(t, clip->length()));
}

void AudioSource::SetTime(float seconds) {
    if (!clip) return;
    seconds = Clamp(seconds, 0.f, clip->length());
    // Moves the start so that a running clip's ClipTime returns the new position: now 20, 3
    // seconds and pitch 2 give 18.5, and 1.5 x 2 = 3.
    startedAt_ = Now() - seconds / std::max(0.01f, pitch);
    if (source_ && system_ && system_->available()) {
        system_->Bind();
        alSourcef(source_, AL_SEC_OFFSET, seconds);
    }
}

}  // namespace engine::audio
