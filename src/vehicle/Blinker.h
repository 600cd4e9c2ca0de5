#pragma once
// The police light bar: while enabled it alternates two materials and a light's intensity every
// `interval` seconds and plays the siren loop.

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

class Blinker : public engine::Behaviour {
  public:
    std::shared_ptr<engine::render::Material> blinkOn;
    std::shared_ptr<engine::render::Material> blinkOff;
    engine::Ref<engine::render::Light> light;
    std::shared_ptr<engine::audio::AudioClip> sirenClip;
    float interval = 0.25f;  // half-period, seconds
    float lightIntensity = 2.f;
    bool enable = false;
    float time = 0;
    bool blink = false;
    engine::Ref<engine::render::MeshRenderer> rend;
    engine::Ref<engine::audio::AudioSource> audioSource;

    // The light bars running now (enabled on an active object) in this engine's scene.
    static const std::vector<Blinker*>& Running(const engine::Engine& engine);

    void Play();
    void Stop();
    void OnOff();
    void SetActive(bool enabled);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<Blinker>& t);

  private:
    engine::audio::AudioSource* Source();
};
