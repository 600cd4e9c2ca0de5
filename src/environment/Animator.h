#pragma once
// Plays an animation file (see AnimatorController.h) on its object and the object's children.
//
// One state plays at a time; its clip moves transforms and material values. Transitions out of it
// are looked at once per frame, in file order, after every Update and routine: the first whose
// conditions hold on the parameters (and whose exit time has come) starts a cross-fade of its
// duration to the next state, using up the triggers it tested. Looping clips wrap; one-shot clips
// hold their last pose and report `onClipEnd` once. Clip events reach every component of the object
// as named messages ("OnSwayTurn"), and `onEvent` too, in time order, also when a long frame passes
// several. Values no clip of a state animates stay where the object had them when playing began.
//
// The parameters are named integers, floats, bools and triggers that the game (the idle and
// path-mover helpers, for instance) sets; a name the file does not declare is kept too, and reads as
// the file's default until it is set.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "environment/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

class Animator : public engine::Behaviour {
  public:
    // Settings.
    std::string controller;  // "animations/Flag", or a path to a .json file
    float speed = 1;         // multiplies every state's speed

    // Parameters.
    void SetInteger(const std::string& name, int value);
    void SetFloat(const std::string& name, float value);
    void SetBool(const std::string& name, bool value);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    int GetInteger(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    bool GetBool(const std::string& name) const;
    bool GetTrigger(const std::string& name) const;
    int setCount = 0;  // how often an integer or float parameter was written

    // Playing.
    void SetController(std::shared_ptr<const AnimatorController> c);
    const AnimatorController* controllerData() const { return data_.get(); }
    // Switches to a state by name: at once, or cross-fading over `seconds`. False (logged) when the
    // state does not exist.
    bool Play(const std::string& state);
    bool CrossFade(const std::string& state, float seconds);
    // The state playing (the one faded to while a cross-fade runs); empty before playing.
    std::string currentState() const;
    float normalizedTime() const;  // of the current state: 0 at its start, 1 at its clip's end, >1 looping
    bool isInTransition() const { return fadeDuration_ > 0 && fadeElapsed_ < fadeDuration_; }
    // Advances by `seconds` of animation time and applies the pose (the frame's LateUpdate does this
    // with the frame's scaled step).
    void Advance(float seconds);

    engine::Event<const std::string&> onStateEnter;  // state name
    engine::Event<const std::string&> onClipEnd;     // state name, when a one-shot clip ends
    engine::Event<const std::string&> onEvent;       // clip event name

    void Start() override;
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<Animator>& t);

  private:
    // One animated number in this object's tree.
    struct Binding {
        int target = -1;  // index into targets_
        AnimatorController::Channel channel;
        int component = 0;
        std::string property;
        float rest = 0;
    };
    struct Target {
        engine::Ref<engine::Transform> transform;
        engine::Ref<engine::render::MeshRenderer> renderer;
        std::shared_ptr<engine::render::Material> material;  // the renderer's own instance
        engine::Vector3 restPosition{0.f}, restEuler{0.f}, restScale{1.f};
        bool position = false, rotation = false, scale = false;
    };
    struct Playing {
        int state = -1;
        float time = 0;  // seconds into the state (not wrapped)
        bool ended = false;
    };

    void Bind();
    int BindingFor(const AnimatorController::Curve& curve);
    void Enter(int state, float fade);
    void CheckTransitions();
    bool ConditionsHold(const AnimatorController::Transition& t) const;
    void Step(Playing& p, float seconds, bool fireEvents);
    void Sample(const Playing& p, std::vector<float>& out) const;
    void Apply();
    float ParameterValue(int index) const;
    float StateRate(const Playing& p) const;

    std::shared_ptr<const AnimatorController> data_;
    bool bound_ = false;
    std::vector<Target> targets_;
    std::vector<Binding> bindings_;
    std::vector<std::vector<int>> clipBindings_;  // per clip, per curve: binding index or -1
    Playing current_, previous_;
    float fadeDuration_ = 0, fadeElapsed_ = 0;
    uint64_t enters_ = 0;  // states entered so far
    std::vector<float> sampleA_, sampleB_;
    struct Pose {
        engine::Vector3 position{0.f}, euler{0.f}, scale{1.f};
    };
    std::vector<Pose> poseTo_, poseFrom_;  // scratch of Apply

    std::unordered_map<std::string, int> ints_;
    std::unordered_map<std::string, float> floats_;
    std::unordered_map<std::string, bool> bools_;
    std::unordered_map<std::string, bool> triggers_;
};
