/*
 * Animates the local scale or position of transforms over time. Scale and Move queue a tween and
 * return a TweenRef, which holds the manager and an id and looks the tween up again on each call.
 * OnInput passes the frame time to Advance, which steps the playing tweens, applies eased values
 * and drops dead ones. Killing only sets a flag, and lookups skip flagged tweens until Advance
 * erases them.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace engine {

TweenManager& TweenManager::Get(Engine& engine) {
    if (auto* m = engine.GetSubsystem<TweenManager>()) return *m;
    auto m = std::make_shared<TweenManager>();
    TweenManager* raw = m.get();
    engine.RegisterSubsystem(std::move(m));
    return *raw;
}

// Input is clamped to 0..1, and each curve runs from 0 to 1 without overshoot. At 0.5, InQuad
// gives 0.25, OutQuad 0.75 and both InOut curves 0.5.
float TweenManager::Evaluate(Ease ease, float t) {
    t = Clamp01(t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2.f);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.f * t * t : -1.f + (4.f - 2.f * t) * t;
        case Ease::InOutSine:
            return -0.5f * (std::cos(3.14159265f * t) - 1.f);
    }
    return t;
}

TweenRef TweenManager::Add(Transform& target, Property p, const Vector3& end, float duration) {
    Tween t;
    t.id = nextId_++;
    t.target = &target;
    t.targetKey = &target;
    t.property = p;
    t.end = end;
    // The minimum duration prevents a division by zero and an endless loop in Advance.
    t.duration = std::max(1e-4f, duration);
    tweens_.push_back(t);
    // The handle carries an id because a pointer into tweens_ would dangle when the vector grows
    // or erases.
    return TweenRef(this, t.id);
}

TweenRef TweenManager::Scale(Transform& target, const Vector3& endValue, float duration) {
    return Add(target, Property::Scale, endValue, duration);
}

TweenRef TweenManager::Move(Transform& target, const Vector3& endValue, float duration) {
    return Add(target, Property::Position, endValue, duration);
}

TweenManager::Tween* TweenManager::Find(uint64_t id) {
    for (Tween& t : tweens_)
        if (t.id == id && !t.dead) return &t;
    return nullptr;
}

// Returns how many tweens changed state; those already paused are not counted. Paused tweens keep
// their elapsed time, so Play resumes where they stopped.
int TweenManager::Pause(const Transform& target) {
    int n = 0;
    for (Tween& t : tweens_)
        if (t.targetKey == &target && !t.dead && t.playing) {
            t.playing = false;
            ++n;
        }
    return n;
}

int TweenManager::Play(const Transform& target) {
    int n = 0;
    for (Tween& t : tweens_)
        if (t.targetKey == &target && !t.dead && !t.playing) {
            t.playing = true;
            ++n;
        }
    return n;
}

int TweenManager::Kill(const Transform& target) {
    int n = 0;
    for (Tween& t : tweens_)
        if (t.targetKey == &target && !t.dead) {
            t.dead = true;
            ++n;
        }
    return n;
}

bool TweenManager::IsTweening(const Transform& target) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Tween& t) { return t.targetKey == &target && !t.dead && t.playing; });
}

void TweenManager::Apply(Tween& t, float fraction) {
    Transform* tr = t.target.get();
    // A target that no longer exists ends its tween.
    if (!tr) {
        t.dead = true;
        return;
    }
    const Vector3 value = t.start + t.change * Evaluate(t.ease, fraction);
    if (t.property == Property::Scale)
        tr->SetLocalScale(value);
    else
        tr->SetLocalPosition(value);
}

void TweenManager::Advance(float dt) {
    for (size_t i = 0; i < tweens_.size(); ++i) {
        Tween& t = tweens_[i];
        if (t.dead || !t.playing) continue;
        Transform* tr = t.target.get();
        if (!tr) {
            t.dead = true;
            continue;
        }
        // Waiting until now lets a tween start from wherever earlier changes left the target. A
        // relative tween treats end as an offset: from 2 with end 5 it changes by 5, otherwise by
        // 3.
        if (!t.started) {
            // The start value is read when the tween first runs.
            t.start = t.property == Property::Scale ? tr->localScale() : tr->localPosition();
            t.change = t.relative ? t.end : t.end - t.start;
            t.started = true;
        }
        t.elapsed += dt;
        // One long frame can finish several legs, and the remainder carries over. With duration
        // 0.5, endless loops and a step of 1.2, two legs complete and 0.2 remains, a fraction of
        // 0.4.
        while (t.elapsed >= t.duration && !t.dead) {
            t.elapsed -= t.duration;
            ++t.loopsDone;
            // A negative loop count never meets this test, so the tween runs until killed or its
            // target is gone.
            if (t.loops >= 0 && t.loopsDone >= t.loops) {
                // Finished: rest at the end of the last leg.
                const bool backwards = t.loopType == LoopType::Yoyo && t.loopsDone % 2 == 0;
                Apply(t, backwards ? 0.f : 1.f);
                t.dead = true;
                break;
            }
            // Going from 0 by 5, Yoyo continues from 5 by -5 and Incremental from 5 by 5. Any
            // other type repeats the leg from the same start.
            if (t.loopType == LoopType::Yoyo) {
                t.start += t.change;
                t.change = -t.change;
            } else if (t.loopType == LoopType::Incremental) {
                t.start += t.change;
            }
        }
        if (!t.dead) Apply(t, t.elapsed / t.duration);
    }
    // Erasing after the loop keeps indexes and the reference t valid while tweens are stepped.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.dead; }),
                  tweens_.end());
}

void TweenManager::OnSceneUnloading() {
    // Tweens of objects that survive the load keep running.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [](const Tween& t) {
                                     Transform* tr = t.target.get();
                                     return !tr || tr->gameObject().home() == ObjectHome::Scene;
                                 }),
                  tweens_.end());
}

void TweenManager::OnInput() {
    // Without a current engine, tweens stand still.
    if (Engine* e = Engine::Current()) Advance(e->time().deltaTime);
}

TweenRef& TweenRef::SetRelative(bool relative) {
    // Takes effect only before the tween first runs, since Advance fixes the change then.
    if (manager_)
        if (auto* t = manager_->Find(id_)) t->relative = relative;
    return *this;
}

TweenRef& TweenRef::SetLoops(int loops, LoopType type) {
    if (manager_)
        if (auto* t = manager_->Find(id_)) {
            // Zero loops counts as one; negative values pass through and mean endless.
            t->loops = loops == 0 ? 1 : loops;
            t->loopType = type;
        }
    return *this;
}

TweenRef& TweenRef::SetEase(Ease ease) {
    if (manager_)
        if (auto* t = manager_->Find(id_)) t->ease = ease;
    return *this;
}

void TweenRef::Pause() {
    if (manager_)
        if (auto* t = manager_->Find(id_)) t->playing = false;
}

void TweenRef::Play() {
    if (manager_)
        if (auto* t = manager_->Find(id_)) t->playing = true;
}

void TweenRef::Kill() {
    if (manager_)
        if (auto* t = manager_->Find(id_)) t->dead = true;
}

bool TweenRef::IsActive() const {
    // A paused tween is still active; a finished or killed one is not.
    return manager_ && manager_->Find(id_) != nullptr;
}

bool TweenRef::IsPlaying() const {
    if (!manager_) return false;
    auto* t = manager_->Find(id_);
    return t && t->playing;
}

}  // namespace engine
