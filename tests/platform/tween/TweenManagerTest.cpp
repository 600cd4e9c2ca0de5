/*
 * Runs tweens on an engine stepped in 20 ms frames and compares the transforms with values worked
 * out by hand. The manager is fetched per engine and moves its tweens on in Engine::Step, so
 * nothing changes between steps. Covered are endless and finite tweens, pausing, and targets that
 * are destroyed.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/tween/TweenManager.h"

using namespace engine;

namespace {

TEST(TweenManager, RelativeYoyoScalePulsesForeverAndPausesAndPlays) {
    Engine engine;
    GameObject* go = engine.CreateGameObject("Gauge");
    go->transform().SetLocalScale(Vector3(1.f));
    auto& tweens = TweenManager::Get(engine);
    // Relative adds 0.2 to the starting scale, giving a peak of 1.2. With -1 the loops never end,
    // and Yoyo plays every second one backwards.
    tweens.Scale(go->transform(), Vector3(0.2f), 1.f).SetRelative().SetLoops(-1, LoopType::Yoyo);
    auto scaleAfter = [&](float seconds) {
        // Rounding matters: a float quotient just under 25 would be cut to 24 steps.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02f)); ++i) engine.Step(0.02f);
        return go->transform().localScale().x;
    };
    // OutQuad gives 1 - (1 - 0.5)² = 0.75.
    EXPECT_NEAR(scaleAfter(0.5f), 1.f + 0.2f * 0.75f, 0.01f);  // OutQuad at half time
    EXPECT_NEAR(scaleAfter(0.5f), 1.2f, 0.01f);                // the peak
    EXPECT_NEAR(scaleAfter(1.0f), 1.0f, 0.01f);                // and back
    EXPECT_NEAR(scaleAfter(10.f), 1.0f, 0.01f);                // still going after ten loops
    EXPECT_TRUE(tweens.IsTweening(go->transform()));

    scaleAfter(0.5f);
    EXPECT_EQ(tweens.Pause(go->transform()), 1);
    const float held = go->transform().localScale().x;
    EXPECT_FLOAT_EQ(scaleAfter(2.f), held);
    EXPECT_FALSE(tweens.IsTweening(go->transform()));
    EXPECT_EQ(tweens.Play(go->transform()), 1);
    EXPECT_NE(scaleAfter(0.1f), held);
}

TEST(TweenManager, FiniteTweensEndAtTheirValueAndTweensOfDestroyedTargetsGo) {
    Engine engine;
    GameObject* a = engine.CreateGameObject("A");
    GameObject* b = engine.CreateGameObject("B");
    auto& tweens = TweenManager::Get(engine);
    TweenRef once = tweens.Scale(a->transform(), Vector3(3.f), 0.5f).SetEase(Ease::Linear);
    tweens.Move(b->transform(), Vector3(0, 10, 0), 1.f).SetLoops(-1);
    for (int i = 0; i < 10; ++i) engine.Step(0.02f);
    // Ten steps are 0.2 s of 0.5 s, so 40% of the way from 1 to 3, which is 1.8.
    EXPECT_NEAR(a->transform().localScale().y, 1.f + 2.f * 0.4f, 1e-3f);
    for (int i = 0; i < 30; ++i) engine.Step(0.02f);
    EXPECT_EQ(a->transform().localScale(), Vector3(3.f));
    EXPECT_FALSE(once.IsActive());
    EXPECT_EQ(tweens.activeCount(), 1u);
    // The endless move goes only because its target does; the next step drops it.
    engine.DestroyImmediate(b);
    engine.Step(0.02f);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

}  // namespace
