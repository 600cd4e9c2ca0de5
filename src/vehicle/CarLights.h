/*
 * Keeps the references, materials and switches behind the car's lamps, with handlers that take no
 * argument for the HUD buttons and two calls that take a state for reversing and braking. Lamps
 * are reached both as objects and as mesh renderers, so one light can have a sprite and a lamp
 * mesh. Each lamp material exists as a configured pointer and an Inst counterpart, and the private
 * getters decide which of the two is used.
 */
#pragma once
// A self-contained lights component with its own HUD buttons: turn signals, hazard flashers,
// headlights, brake and reversing lamps (by material swap) and the horn.

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"

class CarLights : public engine::Behaviour {
  public:
    using MaterialPtr = std::shared_ptr<engine::render::Material>;
    using ObjectRef = engine::Ref<engine::GameObject>;
    using LampRef = engine::Ref<engine::render::MeshRenderer>;
    using ImageRef = engine::Ref<engine::ui::Image>;

    float delay = 1.f;  // full flash period, seconds
    MaterialPtr lightOnMaterial, lightOnMaterialPovorot, lightStopMaterial, lightOffMaterial;
    ObjectRef backLeftLightSprite, backRightLightSprite, frontLeftLightSprite, frontRightLightSprite;
    // Lists rather than single references, so a car may have more than one sprite for these lamps,
    // or none.
    std::vector<ObjectRef> stopLightSprite, rearLightSprite;
    LampRef backLeftLight, backRightLight, frontLeftLight, frontRightLight, rearLight, stopLight, frontLight;
    ObjectRef spotlight1, spotlight2;
    std::shared_ptr<engine::audio::AudioClip> horn;
    ImageRef btnLeftLight, btnRightLight, btnEmergencyLight, btnFrontLight;
    engine::Color leftLightColor{1.f}, rightLightColor{1.f}, emergencyLightColor{1.f}, frontLightColor{1.f};
    float alphaBtnOff = 0.5f, alphaBtnOn = 1.f;
    // Four independent flags: the type itself does not stop left and right from both being true,
    // so code that sets one must also settle the others.
    bool leftLightOn = false, rightLightOn = false, frontLightOn = false, emergencyLightOn = false;
    float time = 0;
    // Null until filled, and while one is null its getter below falls back to the configured
    // material.
    MaterialPtr lightOnMaterialInst, lightStopMaterialInst, lightOnMaterialPovorotInst, lightOffMaterialInst;
    engine::Ref<engine::audio::AudioSource> audioS;

    // HUD button handlers.
    void OnLeftLight();
    void OnRightLight();
    void EmergencyLight();
    void FrontLight();
    void Horn();
    // Unlike the button handlers, this call and StopMove receive the wanted state, so the caller
    // has to report the end of the movement as well as its start.
    void RearMove(bool on);
    void StopMove(bool on);
    void OffLeftRightLight();
    void SetBtnAlpha(engine::ui::Image* image, float alpha);

    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<CarLights>& t);

  private:
    // Returns null when neither material is set; the same holds for the three getters that follow.
    MaterialPtr On() const { return lightOnMaterialInst ? lightOnMaterialInst : lightOnMaterial; }
    MaterialPtr Off() const { return lightOffMaterialInst ? lightOffMaterialInst : lightOffMaterial; }
    MaterialPtr Signal() const {
        return lightOnMaterialPovorotInst ? lightOnMaterialPovorotInst : lightOnMaterialPovorot;
    }
    MaterialPtr Stop() const { return lightStopMaterialInst ? lightStopMaterialInst : lightStopMaterial; }
    void Side(bool left, bool lit);
    void Paint(engine::ui::Image* image, const engine::Color& color, float alpha);
};
