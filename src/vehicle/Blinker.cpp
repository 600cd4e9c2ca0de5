/*
 * Runs a flashing light bar with a looping siren, and keeps a list of the enabled instances for
 * each engine. OnEnable adds the instance to the list and starts the sound, Update counts `time`
 * down and flips materials and light, and OnDisable takes the instance out and leaves it dark and
 * silent. The `enable` flag is separate from the component's own enabled state, and Update does
 * not look at it.
 */
#include "vehicle/Blinker.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/Engine.h"

namespace {
// Kept so that whoever looks for running sirens (traffic making way) needs no scan of the scene.
std::unordered_map<const engine::Engine*, std::vector<Blinker*>>& Registry() {
    static std::unordered_map<const engine::Engine*, std::vector<Blinker*>> registry;
    return registry;
}
}  // namespace

// The reference points into the registry, and OnDisable erases the entry along with its last light
// bar, so use the result at once and do not loop over it while enabling or disabling bars.
const std::vector<Blinker*>& Blinker::Running(const engine::Engine& engine) {
    static const std::vector<Blinker*> kNone;
    auto& r = Registry();
    auto it = r.find(&engine);
    return it == r.end() ? kNone : it->second;
}

void Blinker::Awake() {
    rend = GetComponent<engine::render::MeshRenderer>();
    time = interval;
    if (light) light->SetEnabled(false);
}

engine::audio::AudioSource* Blinker::Source() {
    if (!audioSource) audioSource = GetComponent<engine::audio::AudioSource>();
    // OnDisable gets here through Stop, possibly while the object is being destroyed. No component
    // is added then, and the null result is one that Play and Stop both accept.
    if (!audioSource && !gameObject().destroyPending()) {
        auto* s = gameObject().AddComponent<engine::audio::AudioSource>();
        s->playOnAwake = false;
        audioSource = s;
    }
    return audioSource.get();
}

void Blinker::Play() {
    engine::audio::AudioSource* s = Source();
    if (!s) return;
    s->clip = sirenClip;
    s->loop = true;
    s->Play();
}

void Blinker::Stop() {
    if (engine::audio::AudioSource* s = Source()) s->Stop();
    if (rend) rend->SetMaterial(blinkOff);
    if (light) light->intensity = 0;
}

void Blinker::OnOff() {
    const bool wasOn = enable;
    enable = !enable;
    if (wasOn)
        Stop();
    else
        Play();
}

void Blinker::SetActive(bool enabled) {
    SetEnabled(enabled);
    if (enable)
        Play();
    else
        Stop();
}

void Blinker::OnEnable() {
    auto& list = Registry()[&engine()];
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    if (light) light->SetEnabled(true);
    Play();
}

void Blinker::OnDisable() {
    auto& r = Registry();
    if (auto it = r.find(&engine()); it != r.end()) {
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        if (list.empty()) r.erase(it);
    }
    if (light) light->SetEnabled(false);
    Stop();
}

void Blinker::Update() {
    time -= engine().time().deltaTime;
    if (time > 0) return;
    // The overshoot is dropped, so flips fall on whole frames: with an interval of 0.25 and frames
    // of 0.1 s, one comes every third frame, 0.3 s apart.
    time = interval;
    blink = !blink;
    if (rend) rend->SetMaterial(blink ? blinkOn : blinkOff);
    if (light) light->intensity = blink ? lightIntensity : 0.f;
}

void Blinker::Reflect(engine::TypeBuilder<Blinker>& t) {
    t.Field("blinkOn", &Blinker::blinkOn)
        .Field("blinkOff", &Blinker::blinkOff)
        .Field("light", &Blinker::light)
        .Field("sirenClip", &Blinker::sirenClip)
        .Field("interval", &Blinker::interval)
        .Field("lightIntensity", &Blinker::lightIntensity)
        .Field("enable", &Blinker::enable)
        .Field("time", &Blinker::time)
        .Field("blink", &Blinker::blink);
}
