/*
 * Steps a real Engine so that SplineMove carries an object along a curve, and checks its speed,
 * looping, pausing and stopping. The fixture builds a fresh engine and one mover for each test. A
 * test sets the points and speed first and runs at least one frame before it reads the path
 * length. Expected distances are speed times the 0.02 s frame.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/paths/SplineMove.h"

using namespace engine;

namespace {

struct SplineFixture : ::testing::Test {
    Engine engine;
    GameObject* go = engine.CreateGameObject("Mover");
    SplineMove* mover = go->AddComponent<SplineMove>();
    // A 40 x 20 rectangle.
    std::vector<Vector3> corners{{0, 0, 0}, {0, 0, 40}, {20, 0, 40}, {20, 0, 0}};
    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) engine.Step(dt);
    }
};

TEST_F(SplineFixture, PassesThroughItsPointsAtConstantSpeedAlongTheArc) {
    mover->points = corners;
    mover->speed = 8;
    Frames(1);
    // The closed rectangle measures 40 + 20 + 40 + 20 = 120, so the two limits bracket it with
    // room for the curve.
    ASSERT_GT(mover->pathLength(), 100.f);
    EXPECT_LT(mover->pathLength(), 135.f);  // the polygon, plus the bulge of the bends
    // Every control point is on the curve.
    for (const Vector3& p : corners) {
        float best = INFINITY;
        // Samples 0.05 apart along the arc leave a point on the curve at most 0.025 from one of
        // them, within the tolerance below.
        for (float d = 0; d < mover->pathLength(); d += 0.05f)
            best = std::min(best, glm::distance(mover->PositionAt(d), p));
        EXPECT_LT(best, 0.05f);
    }
    // Equal time, equal arc: frame-to-frame steps are the same length on straights and bends.
    Vector3 last = go->transform().position();
    float minStep = INFINITY, maxStep = 0;
    // At 0.16 per frame, 400 frames cover about 64 units, enough to include a bend as well as a
    // straight.
    for (int i = 0; i < 400; ++i) {
        Frames(1);
        const float step = glm::distance(go->transform().position(), last);
        last = go->transform().position();
        minStep = std::min(minStep, step);
        maxStep = std::max(maxStep, step);
    }
    EXPECT_NEAR(maxStep, 8 * 0.02f, 0.01f);
    // The straight-line step across a bend is a little shorter than the arc, hence a lower limit
    // of 90% of 0.16.
    EXPECT_GT(minStep, 8 * 0.02f * 0.9f);
    // Turned along the path.
    const Vector3 tangent = mover->TangentAt(mover->distance());
    EXPECT_GT(glm::dot(go->transform().forward(), tangent), 0.999f);
}

TEST_F(SplineFixture, LoopsPausesAndResumesWhereItStopped) {
    mover->points = corners;
    mover->speed = 20;
    Frames(1);
    const float length = mover->pathLength();
    // Enough frames for one full lap plus ten more, so the distance must have wrapped; a length of
    // 120 would give 300 + 10.
    Frames(static_cast<int>(length / 20 / 0.02f) + 10);
    EXPECT_LT(mover->distance(), length);  // wrapped around
    EXPECT_FALSE(mover->finished());
    mover->Pause();
    EXPECT_TRUE(mover->paused());
    const Vector3 at = go->transform().position();
    Frames(50);
    EXPECT_EQ(go->transform().position(), at);
    mover->Resume();
    EXPECT_FALSE(mover->paused());
    Frames(1);
    // Only one frame's travel, 0.4, is added: the 50 paused frames are not made up for.
    EXPECT_NEAR(glm::distance(go->transform().position(), at), 20 * 0.02f, 0.02f);
}

TEST_F(SplineFixture, AnOpenPathStopsAtItsEndAndTooFewPointsLeaveTheObjectAlone) {
    mover->points = {{0, 0, 0}, {0, 0, 10}};
    mover->loop = false;
    mover->speed = 50;
    // 30 frames at 50 units/s would cover 30 units, three times the path, so the mover has to stop
    // exactly at the end.
    Frames(30);
    EXPECT_TRUE(mover->finished());
    EXPECT_NEAR(go->transform().position().z, 10.f, 1e-3f);

    GameObject* other = engine.CreateGameObject("Lonely");
    other->transform().SetPosition({5, 5, 5});
    auto* m = other->AddComponent<SplineMove>();
    m->points = {{0, 0, 0}};
    ScopedLogCapture log;
    Frames(5);
    EXPECT_EQ(other->transform().position(), Vector3(5, 5, 5));
    // Five frames give one message, so the complaint about too few points is not repeated each
    // frame.
    EXPECT_EQ(log.Entries().size(), 1u);
}

}  // namespace
