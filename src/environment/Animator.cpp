/*
 * Plays keyframed clips on a hierarchy of transforms and materials, driven by a small state
 * machine. Binding resolves the curves of the controller's clips to targets and slots and notes
 * their rest values, then enters the default state. After that, Advance moves the play times,
 * fires clip events, looks for a transition, and writes the blended pose. Parameters set from
 * outside feed the transition conditions and the state speeds. Without a controller or a current
 * state, Advance does nothing.
 */
#include "environment/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

using C = AnimatorController;

// ---- parameters ----------------------------------------------------------------------------------

void Animator::SetInteger(const std::string& name, int value) {
    // Values are stored by name with no check against the controller, so they can be set before
    // one is loaded, and they survive a change of controller.
    ints_[name] = value;
    ++setCount;
}

void Animator::SetFloat(const std::string& name, float value) {
    floats_[name] = value;
    ++setCount;
}

void Animator::SetBool(const std::string& name, bool value) { bools_[name] = value; }
void Animator::SetTrigger(const std::string& name) { triggers_[name] = true; }
void Animator::ResetTrigger(const std::string& name) { triggers_[name] = false; }

namespace {

// An undeclared name, or a missing controller, yields 0, so the getters fall back to 0 or false
// instead of failing.
float DefaultOf(const C* data, const std::string& name) {
    if (!data) return 0.f;
    const int i = data->FindParameter(name);
    return i < 0 ? 0.f : data->parameters[i].defaultValue;
}

template <class Map, class T>
T Lookup(const Map& map, const std::string& name, T fallback) {
    auto it = map.find(name);
    return it == map.end() ? fallback : it->second;
}

}  // namespace

int Animator::GetInteger(const std::string& name) const {
    // The default is stored as a float and the cast cuts it toward zero, so 2.7 reads as 2 until
    // SetInteger is called.
    return Lookup(ints_, name, static_cast<int>(DefaultOf(data_.get(), name)));
}
float Animator::GetFloat(const std::string& name) const {
    return Lookup(floats_, name, DefaultOf(data_.get(), name));
}
bool Animator::GetBool(const std::string& name) const {
    return Lookup(bools_, name, DefaultOf(data_.get(), name) != 0.f);
}
// Unlike the other getters this ignores the declared default: a trigger is off until SetTrigger
// raises it.
bool Animator::GetTrigger(const std::string& name) const { return Lookup(triggers_, name, false); }

// Brings the parameter types to one float so that ConditionsHold can compare them alike. The index
// must be valid and data_ set, as neither is checked.
float Animator::ParameterValue(int index) const {
    const C::Parameter& p = data_->parameters[index];
    switch (p.type) {
        case C::ParameterType::Int:
            return static_cast<float>(GetInteger(p.name));
        case C::ParameterType::Float:
            return GetFloat(p.name);
        case C::ParameterType::Bool:
            return GetBool(p.name) ? 1.f : 0.f;
        case C::ParameterType::Trigger:
            return GetTrigger(p.name) ? 1.f : 0.f;
    }
    return 0.f;
}

// ---- set-up ----------------------------------------------------------------------------------------

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    data_ = std::move(c);
    // The old slots index the old clips, so binding has to be redone and both play positions
    // dropped with them. While the component is inactive, the work waits for Start or the first
    // CrossFade.
    bound_ = false;
    current_ = previous_ = {};
    fadeDuration_ = fadeElapsed_ = 0;
    if (data_ && isActiveAndEnabled()) Bind();
}

void Animator::Start() {
    // A controller already handed over through SetController wins over the file named in the
    // field.
    if (!data_ && !controller.empty()) {
        auto loaded = AnimatorController::Load(controller);
        if (!loaded)
            engine::Log::Error("Animator on " + gameObject().name() + " plays nothing: no animation file '" +
                               controller + "'");
        data_ = std::move(loaded);
    }
    if (data_ && !bound_) Bind();
}

// Finds or creates the slot that a curve writes to, and returns its index, or -1 when the object
// or its material is missing. Curves from different clips that drive the same component of the
// same channel share one slot, which is what lets Apply blend two states slot by slot.
int Animator::BindingFor(const C::Curve& curve) {
    engine::Transform* t = curve.path.empty() ? &transform() : transform().Find(curve.path);
    const std::string where = "Animator on " + gameObject().name() + " (" + data_->source + ")";
    if (!t) {
        engine::Log::Error(where + ": no object '" + curve.path + "' to animate; skipped");
        return -1;
    }
    int target = -1;
    for (size_t i = 0; i < targets_.size(); ++i)
        if (targets_[i].transform.get() == t) target = static_cast<int>(i);
    if (target < 0) {
        Target fresh;
        fresh.transform = t;
        // The rest pose is whatever the object holds at the time of binding. It fills in for
        // components without a curve.
        fresh.restPosition = t->localPosition();
        fresh.restEuler = t->localEulerAngles();
        fresh.restScale = t->localScale();
        targets_.push_back(std::move(fresh));
        target = static_cast<int>(targets_.size() - 1);
    }
    Target& tg = targets_[target];
    const bool material = curve.channel == C::Channel::MaterialColor || curve.channel == C::Channel::MaterialFloat;
    // The material is looked up on the first curve that needs it, so targets with transform curves
    // alone need no renderer.
    if (material && !tg.material) {
        auto* r = t->gameObject().GetComponent<engine::render::MeshRenderer>();
        tg.material = r ? r->material() : nullptr;
        tg.renderer = r;
        if (!tg.material) {
            engine::Log::Error(where + ": '" + (curve.path.empty() ? gameObject().name() : curve.path) +
                               "' has no material to animate; skipped");
            return -1;
        }
    }
    for (size_t i = 0; i < bindings_.size(); ++i) {
        const Binding& b = bindings_[i];
        if (b.target == target && b.channel == curve.channel && b.component == curve.component &&
            b.property == curve.property)
            return static_cast<int>(i);
    }
    Binding b;
    b.target = target;
    b.channel = curve.channel;
    b.component = curve.component;
    b.property = curve.property;
    switch (curve.channel) {
        case C::Channel::Position:
            b.rest = tg.restPosition[curve.component];
            // The flag tells Apply to write the whole vector. Components without a curve are then
            // held at rest, overriding changes made to them elsewhere.
            tg.position = true;
            break;
        case C::Channel::Rotation:
            b.rest = tg.restEuler[curve.component];
            tg.rotation = true;
            break;
        case C::Channel::Scale:
            b.rest = tg.restScale[curve.component];
            tg.scale = true;
            break;
        case C::Channel::MaterialColor:
            b.rest = tg.material->GetColor(curve.property)[curve.component];
            break;
        case C::Channel::MaterialFloat:
            b.rest = tg.material->GetFloat(curve.property);
            break;
    }
    bindings_.push_back(std::move(b));
    return static_cast<int>(bindings_.size() - 1);
}

void Animator::Bind() {
    // Set before Enter runs, because an onStateEnter handler may call Play, and CrossFade would
    // otherwise bind again.
    bound_ = true;
    targets_.clear();
    bindings_.clear();
    clipBindings_.clear();
    for (const C::Clip& clip : data_->clips) {
        // Slots stay parallel to clip.curves, so a failed curve keeps its place as -1 instead of
        // being left out.
        std::vector<int> slots;
        for (const C::Curve& curve : clip.curves) slots.push_back(BindingFor(curve));
        clipBindings_.push_back(std::move(slots));
    }
    sampleA_.assign(bindings_.size(), 0.f);
    sampleB_.assign(bindings_.size(), 0.f);
    if (!data_->states.empty()) Enter(data_->defaultState, 0.f);
}

// ---- playing ----------------------------------------------------------------------------------------

bool Animator::Play(const std::string& state) { return CrossFade(state, 0.f); }

bool Animator::CrossFade(const std::string& state, float seconds) {
    if (data_ && !bound_) Bind();
    // An unknown state is logged and leaves playback as it was.
    const int index = data_ ? data_->FindState(state) : -1;
    if (index < 0) {
        engine::Log::Error("Animator on " + gameObject().name() + ": no state '" + state + "'");
        return false;
    }
    Enter(index, std::max(0.f, seconds));
    return true;
}

std::string Animator::currentState() const {
    return data_ && current_.state >= 0 ? data_->states[current_.state].name : std::string();
}

float Animator::normalizedTime() const {
    // Counts whole cycles as well: 5 seconds into a 2 second loop gives 2.5, and a finished
    // one-shot goes on past 1. A state with no clip, or one of zero length, reports 1, so an exit
    // time of up to 1 is met at once.
    if (!data_ || current_.state < 0) return 0.f;
    const int clip = data_->states[current_.state].clip;
    const float length = clip < 0 ? 0.f : data_->clips[clip].length;
    return length > 0 ? current_.time / length : 1.f;
}

void Animator::Enter(int state, float fade) {
    // A fade that starts during another one drops the older outgoing state and blends from the
    // state that was current. Entering the current state again restarts it from time 0.
    if (fade > 0 && current_.state >= 0) {
        previous_ = current_;
        fadeDuration_ = fade;
        fadeElapsed_ = 0;
    } else {
        previous_ = {};
        fadeDuration_ = fadeElapsed_ = 0;
    }
    current_ = {state, 0.f, false};
    // Step compares this count to notice a switch made by a handler, even one back into the same
    // state.
    ++enters_;
    onStateEnter.Invoke(data_->states[state].name);
}

float Animator::StateRate(const Playing& p) const {
    const C::State& s = data_->states[p.state];
    float rate = s.speed;
    if (!s.speedParameter.empty()) rate *= GetFloat(s.speedParameter);
    // Clamped at zero because Step looks for events between an earlier and a later time; play time
    // must not run backwards.
    return std::max(0.f, rate);
}

void Animator::Step(Playing& p, float seconds, bool fireEvents) {
    if (p.state < 0) return;
    const float from = p.time;
    const float to = from + seconds * StateRate(p);
    p.time = to;
    const int clipIndex = data_->states[p.state].clip;
    // The outgoing state of a fade takes this path: its time advances but it sends no events and
    // no clip end.
    if (clipIndex < 0 || !fireEvents) {
        if (clipIndex >= 0 && !data_->clips[clipIndex].loop && to >= data_->clips[clipIndex].length) p.ended = true;
        return;
    }
    const C::Clip& clip = data_->clips[clipIndex];
    const std::string stateName = data_->states[p.state].name;
    // p may refer to current_, which Enter overwrites, so the count taken here shows whether p
    // still means the state this step began with.
    const uint64_t enters = enters_;
    // An event fires when play time passes it (from <= t < to), in every cycle the step covers; on
    // a one-shot clip an event at its very end fires with the step that ends it.
    const bool ends = !clip.loop && !p.ended && to >= clip.length;
    if (!clip.events.empty() && to > from) {
        const bool cycles = clip.loop && clip.length > 0;
        // From the cycle before: an event at a looping clip's end falls on the next cycle's start.
        const long first = cycles ? static_cast<long>(std::floor(from / clip.length)) - 1 : 0;
        // Caps the cycles visited, so a huge step over a tiny clip cannot stall the frame; events
        // in cycles beyond the cap are not sent.
        const long last = cycles ? std::min(first + 101, static_cast<long>(std::floor(to / clip.length))) : 0;
        for (long k = std::max(0L, first); k <= last; ++k)
            for (const C::ClipEvent& ev : clip.events) {
                const float at = static_cast<float>(k) * clip.length + ev.time;
                const bool atTheEnd = !clip.loop && ev.time >= clip.length;
                if (atTheEnd ? !ends : (at < from || at >= to)) continue;
                gameObject().SendMessage(ev.name);
                onEvent.Invoke(ev.name);
                // Going on would send the old clip's remaining events and mark the newly entered
                // state as ended.
                if (enters_ != enters) return;  // a handler switched states
            }
    }
    if (ends) {
        // Set before the handler runs, so that if it enters a state, the fresh ended flag is not
        // overwritten.
        p.ended = true;
        onClipEnd.Invoke(stateName);
    }
}

// Conditions are joined by "and"; a transition with none, and no exit time, holds at once.
bool Animator::ConditionsHold(const C::Transition& t) const {
    if (t.hasExitTime && normalizedTime() < t.exitTime) return false;
    for (const C::Condition& c : t.conditions) {
        const float v = ParameterValue(c.parameter);
        bool ok = false;
        switch (c.mode) {
            // Both sides are rounded to whole numbers, so a float parameter of 2.4 equals 2.
            case C::ConditionMode::Equals: ok = std::lround(v) == std::lround(c.value); break;
            case C::ConditionMode::NotEqual: ok = std::lround(v) != std::lround(c.value); break;
            case C::ConditionMode::Greater: ok = v > c.value; break;
            case C::ConditionMode::Less: ok = v < c.value; break;
            case C::ConditionMode::IsTrue:
            // A trigger is tested like a bool here; it is lowered in CheckTransitions once its
            // transition is taken.
            case C::ConditionMode::Trigger: ok = v != 0.f; break;
            case C::ConditionMode::IsFalse: ok = v == 0.f; break;
        }
        if (!ok) return false;
    }
    return true;
}

// The first transition in list order that holds wins, and at most one is taken per call, so order
// acts as priority.
void Animator::CheckTransitions() {
    for (const C::Transition& t : data_->transitions) {
        // A negative from matches whichever state is current, except the destination itself;
        // otherwise a condition that stays true would restart that state each frame.
        if (t.from >= 0 ? t.from != current_.state : t.to == current_.state) continue;
        if (!ConditionsHold(t)) continue;
        // Triggers are used up just by the transition that fires, and before Enter, so a handler
        // that raises one again keeps it raised.
        for (const C::Condition& c : t.conditions)
            if (c.mode == C::ConditionMode::Trigger) triggers_[data_->parameters[c.parameter].name] = false;
        Enter(t.to, t.duration);
        return;
    }
}

void Animator::Sample(const Playing& p, std::vector<float>& out) const {
    // Slots the clip does not drive stay at rest, so fading to a clip without a certain curve
    // eases that value back to rest.
    for (size_t i = 0; i < bindings_.size(); ++i) out[i] = bindings_[i].rest;
    if (p.state < 0) return;
    const int clipIndex = data_->states[p.state].clip;
    if (clipIndex < 0) return;
    const C::Clip& clip = data_->clips[clipIndex];
    float t = p.time;
    if (clip.length <= 0) t = 0;
    else if (clip.loop) t = std::fmod(t, clip.length);
    else t = std::min(t, clip.length);
    const std::vector<int>& slots = clipBindings_[clipIndex];
    for (size_t i = 0; i < clip.curves.size(); ++i)
        if (slots[i] >= 0) out[slots[i]] = clip.curves[i].keys.Evaluate(t);
}

void Animator::Apply() {
    Sample(current_, sampleA_);
    const bool fading = isInTransition() && previous_.state >= 0;
    // Weight of the incoming state: 0.1 seconds into a 0.4 second fade gives 0.25, so a value
    // going from 10 to 20 reads 12.5.
    const float w = fading ? std::clamp(fadeElapsed_ / fadeDuration_, 0.f, 1.f) : 1.f;
    if (fading) Sample(previous_, sampleB_);

    std::vector<Pose>& to = poseTo_;
    std::vector<Pose>& from = poseFrom_;
    to.resize(targets_.size());
    from.resize(targets_.size());
    for (size_t i = 0; i < targets_.size(); ++i) {
        // Starts from the rest pose so that components without a slot have a value when the whole
        // vector is written.
        to[i] = from[i] = {targets_[i].restPosition, targets_[i].restEuler, targets_[i].restScale};
    }
    for (size_t i = 0; i < bindings_.size(); ++i) {
        const Binding& b = bindings_[i];
        Target& tg = targets_[b.target];
        const float a = sampleA_[i];
        const float v = fading ? sampleB_[i] + (a - sampleB_[i]) * w : a;
        switch (b.channel) {
            case C::Channel::Position:
                to[b.target].position[b.component] = v;
                break;
            case C::Channel::Scale:
                to[b.target].scale[b.component] = v;
                break;
            case C::Channel::Rotation:
                // Rotations blend as rotations, not angle by angle.
                to[b.target].euler[b.component] = a;
                // Both poses are kept apart until the slerp below. Between 350 and 10 degrees that
                // turns through 20 degrees, where blending the numbers would swing through 180.
                from[b.target].euler[b.component] = fading ? sampleB_[i] : a;
                break;
            case C::Channel::MaterialColor:
                if (tg.material && tg.renderer) {
                    // Colour components have separate slots, so the colour is read back and one
                    // component replaced, keeping those written by earlier slots.
                    engine::Color c = tg.material->GetColor(b.property);
                    c[b.component] = v;
                    tg.material->SetColor(b.property, c);
                }
                break;
            case C::Channel::MaterialFloat:
                if (tg.material && tg.renderer) tg.material->SetFloat(b.property, v);
                break;
        }
    }
    for (size_t i = 0; i < targets_.size(); ++i) {
        engine::Transform* t = targets_[i].transform.get();
        if (!t) continue;
        if (targets_[i].position) t->SetLocalPosition(to[i].position);
        if (targets_[i].scale) t->SetLocalScale(to[i].scale);
        if (targets_[i].rotation) {
            const engine::Quaternion qa = engine::Euler(to[i].euler);
            t->SetLocalRotation(fading ? glm::slerp(engine::Euler(from[i].euler), qa, w) : qa);
        }
    }
}

void Animator::Advance(float seconds) {
    if (!data_ || current_.state < 0) return;
    // A negative speed freezes playback instead of reversing it.
    const float dt = std::max(0.f, seconds * speed);
    if (isInTransition()) {
        // The fade runs on the same scaled time as the clips, so speed 0 holds it too.
        Step(previous_, dt, false);
        fadeElapsed_ += dt;
        if (fadeElapsed_ >= fadeDuration_) {
            previous_ = {};
            fadeDuration_ = fadeElapsed_ = 0;
        }
    }
    const int before = current_.state;
    Step(current_, dt, true);
    // If an event handler already switched to another state, its choice stands for this frame.
    if (current_.state == before) CheckTransitions();
    // Runs last, so a state entered above is posed in the same call; with a fade its weight is
    // still 0, and the outgoing pose shows.
    Apply();
}

void Animator::LateUpdate() { Advance(engine().time().deltaTime); }

void Animator::Reflect(engine::TypeBuilder<Animator>& t) {
    t.Field("controller", &Animator::controller).Field("speed", &Animator::speed);
}
