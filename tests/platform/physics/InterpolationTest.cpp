// Bodies drawn between physics states: every frame shows the body a little further on, whatever
// the frame rate; FixedUpdate and the physics see the physics pose; a move by the game is a jump.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

namespace {

// Records where its object is drawn (LateUpdate: after every frame's updates, before rendering) and
// checks in each FixedUpdate that the Transform holds the physics pose.
class PoseRecorder : public Behaviour {
  public:
    Rigidbody* body = nullptr;
    std::vector<float> drawnX;
    int fixedSteps = 0;
    float worstFixedMismatch = 0;
    // When set, Update moves the object here once (a teleport by the game).
    bool jumpPending = false;
    Vector3 jumpTo{0.f};
    void FixedUpdate() override {
        ++fixedSteps;
        worstFixedMismatch =
            std::max(worstFixedMismatch, glm::distance(transform().position(), body->position()));
    }
    void Update() override {
        if (!jumpPending) return;
        jumpPending = false;
        transform().SetPosition(jumpTo);
    }
    void LateUpdate() override { drawnX.push_back(transform().position().x); }
};

struct Slider {
    GameObject* go;
    Rigidbody* rb;
    PoseRecorder* rec;
};

// A box gliding along +x at 10 m/s with no gravity and nothing to touch.
Slider MakeSlider(Engine& engine, bool interpolate) {
    PhysicsWorld::Get(engine);
    GameObject* go = engine.CreateGameObject("Slider");
    auto* box = go->AddComponent<BoxCollider>();
    box->size = Vector3(1.f);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->SetUseGravity(false);
    rb->angularDrag = 0;
    rb->interpolation = interpolate ? RigidbodyInterpolation::Interpolate : RigidbodyInterpolation::None;
    rb->SetVelocity(Vector3(10, 0, 0));
    auto* rec = go->AddComponent<PoseRecorder>();
    rec->body = rb;
    return {go, rb, rec};
}

struct FrameRateCase {
    float fps;
    bool interpolate;
    bool everyFrameAdvances;
};

TEST(RigidbodyInterpolation, DrawnPositionAdvancesEveryFrameOnlyWhenInterpolated) {
    // Physics at 50 Hz: at 62.5 fps one frame in five has no physics step, at 144 fps most have none.
    const FrameRateCase cases[] = {
        {62.5f, true, true},
        {144.f, true, true},
        {62.5f, false, false},
        {144.f, false, false},
    };
    for (const FrameRateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, interpolation " << c.interpolate);
        Engine engine;
        Slider s = MakeSlider(engine, c.interpolate);
        const double frame = 1.0 / c.fps;
        const int frames = static_cast<int>(c.fps * 2);
        int stills = 0;
        float worstLag = 0, worstLead = 0;
        for (int i = 0; i < frames; ++i) {
            // Until the first physics step there is nothing to draw between.
            const bool simulated = s.rec->fixedSteps > 0;
            engine.Step(frame);
            const float drawn = s.rec->drawnX.back();
            if (simulated && !(drawn > s.rec->drawnX[s.rec->drawnX.size() - 2] + 1e-4f)) ++stills;
            // Between the frames the Transform is the physics pose again.
            const float physics = s.go->transform().position().x;
            EXPECT_FLOAT_EQ(physics, s.rb->position().x);
            worstLag = std::max(worstLag, physics - drawn);
            worstLead = std::max(worstLead, drawn - physics);
        }
        if (c.everyFrameAdvances) {
            EXPECT_EQ(stills, 0);
            // Drawn at most one physics step (10 m/s x 0.02 s) behind, never ahead.
            EXPECT_LE(worstLag, 0.2f + 1e-3f);
            EXPECT_LE(worstLead, 1e-4f);
        } else {
            EXPECT_GT(stills, 0);
        }
        EXPECT_EQ(s.rec->worstFixedMismatch, 0.f) << "FixedUpdate sees the physics pose";
        EXPECT_GT(s.rec->fixedSteps, 90);
    }
}

TEST(RigidbodyInterpolation, AMoveByTheGameIsATeleport) {
    // Moved in Update, in a frame after which a physics step follows and in one after which none does.
    for (int jumpFrame : {3, 4, 5, 6, 7}) {
        SCOPED_TRACE(jumpFrame);
        Engine engine;
        Slider s = MakeSlider(engine, true);
        for (int i = 0; i < 30; ++i) {
            if (i == jumpFrame) {
                s.rec->jumpPending = true;
                s.rec->jumpTo = Vector3(100, 0, 0);
            }
            engine.Step(0.016);
        }
        const auto& x = s.rec->drawnX;
        EXPECT_FLOAT_EQ(x[jumpFrame], 100.f) << "drawn where the game put it at once";
        for (size_t i = jumpFrame + 1; i < x.size(); ++i) {
            // Never drawn between the old place and the new one, and moving on from there (the
            // new place is the first state drawn from, so the next frame may still show it).
            EXPECT_GE(x[i], 100.f) << "frame " << i;
            if (i > static_cast<size_t>(jumpFrame) + 1) {
                EXPECT_GT(x[i], x[i - 1]) << "frame " << i;
            }
        }
        // It keeps its velocity from the new place: about 10 m/s for the frames since the jump.
        const float since = (30 - jumpFrame) * 0.016f;
        EXPECT_NEAR(s.rb->position().x, 100.f + 10.f * since, 0.25f);
    }
}

}  // namespace
