#pragma once
// Tweens: a value of an object moved from its start to an end over a duration, with easing and
// loops. The manager is an engine subsystem that advances every tween once per frame (scaled time,
// before Update) and drops tweens whose target is gone.
//
//   TweenManager::Get(engine).Scale(rect.transform(), Vector3(0.2f), 1.f)
//       .SetRelative().SetLoops(-1, LoopType::Yoyo);
//   TweenManager::Get(engine).Pause(rect.transform());   // pauses every tween of that target

#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InOutSine };
enum class LoopType { Restart, Yoyo, Incremental };

class TweenManager;

// A handle to one tween; harmless once the tween has finished or was killed.
class TweenRef {
  public:
    TweenRef() = default;
    TweenRef(TweenManager* m, uint64_t id) : manager_(m), id_(id) {}
    // The end value is added to the start value instead of replacing it.
    TweenRef& SetRelative(bool relative = true);
    // -1 loops forever. A Yoyo loop counts each way as one loop.
    TweenRef& SetLoops(int loops, LoopType type = LoopType::Restart);
    TweenRef& SetEase(Ease ease);
    void Pause();
    void Play();
    void Kill();
    bool IsActive() const;
    bool IsPlaying() const;
    uint64_t id() const { return id_; }

  private:
    TweenManager* manager_ = nullptr;
    uint64_t id_ = 0;
};

class TweenManager : public Subsystem {
  public:
    static TweenManager& Get(Engine& engine);

    // Tweens the target's local scale to `endValue` (default easing: OutQuad).
    TweenRef Scale(Transform& target, const Vector3& endValue, float duration);
    // The same for the local position.
    TweenRef Move(Transform& target, const Vector3& endValue, float duration);

    // Every tween of a target.
    int Pause(const Transform& target);
    int Play(const Transform& target);
    int Kill(const Transform& target);
    bool IsTweening(const Transform& target) const;  // has a playing tween

    size_t activeCount() const { return tweens_.size(); }
    void Advance(float dt);

    void OnInput() override;
    void OnSceneUnloading() override;

    static float Evaluate(Ease ease, float t);

  private:
    friend class TweenRef;
    enum class Property { Scale, Position };
    struct Tween {
        uint64_t id = 0;
        Ref<Transform> target;
        const Transform* targetKey = nullptr;
        Property property = Property::Scale;
        Vector3 start{0.f}, end{0.f}, change{0.f};
        float duration = 1;
        float elapsed = 0;
        int loops = 1;  // -1 forever
        int loopsDone = 0;
        LoopType loopType = LoopType::Restart;
        Ease ease = Ease::OutQuad;
        bool relative = false;
        bool started = false;
        bool playing = true;
        bool dead = false;
    };
    TweenRef Add(Transform& target, Property p, const Vector3& end, float duration);
    Tween* Find(uint64_t id);
    void Apply(Tween& t, float fraction);

    std::vector<Tween> tweens_;
    uint64_t nextId_ = 1;
};

}  // namespace engine
