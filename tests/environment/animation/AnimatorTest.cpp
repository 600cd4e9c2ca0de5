// Animator playback on the fixture tests/fixtures/animations/signal.json: curves on transforms and
// materials, states chosen by parameters and triggers, cross-fades, loops and one-shots, clip
// events, the idle and path-mover helpers driving it, and malformed files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "environment/Animator.h"
#include "environment/AnimatorSplineMove.h"
#include "environment/RandomIdleAnimationController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"

using namespace engine;

namespace {

// Builds a small signal post, lets an Animator play a fixture file on it, and reads the results
// back from the arm's transform, the lamp's material, the messages received and the log. Most
// tests move time with Advance, which gives exact clip times; those about frames and helper
// components step the engine instead. Parameters and triggers take effect at the next advance, so
// Advance(0) is used to switch state without moving time. The last test needs no objects and only
// reads the shipped files.
const std::string kFixtures = std::string(BOULEVARD_FIXTURES_DIR) + "/animations/";

// Notes the named messages the animator's object receives.
class EventProbe : public Behaviour {
  public:
    // Kept in order of arrival with repeats, so the tests can check both sequence and count.
    std::vector<std::string> got;
    void Awake() override {
        for (const char* n : {"OnBobUp", "OnBobDown", "OnBobEnd", "OnWaveDone"})
            RegisterMessage(n, [this, n](const std::any&) { got.push_back(n); });
    }
};

// The raw pointers refer to objects the engine owns. They are null until Build runs and are
// replaced by each further Build.
struct AnimatorFixture : ::testing::Test {
    Engine engine{{BOULEVARD_ASSETS_DIR}};
    GameObject* root = nullptr;
    Transform* arm = nullptr;
    std::shared_ptr<render::Material> lamp;
    Animator* anim = nullptr;
    EventProbe* probe = nullptr;

    // A signal post: the animator on the root, an arm and a lamp with a material under it.
    void Build(const std::string& file, std::function<void(GameObject&)> more = {}) {
        root = engine.CreateGameObject("Signal");
        // Stays inactive until the children, the controller file and any extra components are in
        // place, because the animator looks up its file and the objects to animate when it starts.
        root->SetActive(false);
        arm = &engine.CreateGameObject("Arm", &root->transform())->transform();
        GameObject* l = engine.CreateGameObject("Lamp", &root->transform());
        auto shared = std::make_shared<render::Material>("Standard", "Lamp");
        shared->SetColor(Color(1, 0.5f, 0, 1));
        l->AddComponent<render::MeshRenderer>()->SetSharedMaterial(shared);
        probe = root->AddComponent<EventProbe>();
        anim = root->AddComponent<Animator>();
        anim->controller = file;
        // Runs before activation, so helper components have their settings by the time they start.
        if (more) more(*root);
        root->SetActive(true);
        engine.Step(0);  // starts: the default state at its first frame
        // Read from the renderer after the start, not kept from the shared material above, so the
        // checks see what the renderer holds while the clip plays.
        lamp = l->GetComponent<render::MeshRenderer>()->material();
    }
};

TEST_F(AnimatorFixture, LoopingClipMovesTransformsAndMaterialsWrapsAndFiresEventsOfEveryCycle) {
    Build(kFixtures + "signal.json");
    ASSERT_EQ(anim->currentState(), "Bob");
    struct Step {
        float advance;
        float y, scaleX, green, gloss;
        std::vector<std::string> events;
    };
    // Advances add up: play time is 0.5, 1, 2.5, 5.5, 6 and 6.5 s over a 2 s cycle. Height rises
    // to 1 at 1 s and falls back, while scale, green and gloss climb through the whole cycle. In
    // the fourth row 5.5 s is 1.5 s into the third cycle, so y is 0.5 again but scale x is 2.5. An
    // event exactly at the end of an advance waits for the next one.
    const Step steps[] = {
        {0.5f, 0.5f, 1.5f, 0.25f, 0.3f, {}},  // an event fires once play time has passed it
        {0.5f, 1.f, 2.f, 0.5f, 0.4f, {"OnBobUp"}},
        {1.5f, 0.5f, 1.5f, 0.25f, 0.3f, {"OnBobDown", "OnBobEnd"}},  // wrapped to 0.5 of the next cycle
        {3.f, 0.5f, 2.5f, 0.75f, 0.5f, {"OnBobUp", "OnBobDown", "OnBobEnd", "OnBobUp"}},  // two cycles
        {0.5f, 0.f, 1.f, 0.f, 0.2f, {"OnBobDown"}},  // to the end of a cycle exactly: its end event next
        {0.5f, 0.5f, 1.5f, 0.25f, 0.3f, {"OnBobEnd"}},
    };
    std::vector<std::string> heard;
    auto sub = anim->onEvent.Subscribe([&](const std::string& n) { heard.push_back(n); });
    for (const Step& s : steps) {
        // Cleared for each row, so a row lists only the events of its own advance.
        probe->got.clear();
        heard.clear();
        anim->Advance(s.advance);
        EXPECT_NEAR(arm->localPosition().y, s.y, 1e-4f);
        EXPECT_NEAR(arm->localScale().x, s.scaleX, 1e-4f);
        EXPECT_FLOAT_EQ(arm->localScale().y, 1.f) << "channels no clip animates stay";
        EXPECT_NEAR(lamp->GetColor("_Color").g, s.green, 1e-4f);
        EXPECT_FLOAT_EQ(lamp->GetColor("_Color").r, 1.f);
        EXPECT_NEAR(lamp->GetFloat("_Glossiness"), s.gloss, 1e-4f);
        EXPECT_EQ(probe->got, s.events) << "after advancing " << s.advance;
        // The message on the object and the onEvent subscription must report the same events in
        // the same order.
        EXPECT_EQ(heard, s.events);
    }
}

TEST_F(AnimatorFixture, FramesDriveItAtTheStatesSpeedParameter) {
    Build(kFixtures + "signal.json");
    anim->SetFloat("rate", 0.5f);
    engine.RunFrames(10, 0.1);  // 1 s at half speed: half a second into the clip
    EXPECT_NEAR(arm->localPosition().y, 0.5f, 1e-3f);
    // Half a second of a 2 s clip is 0.25.
    EXPECT_NEAR(anim->normalizedTime(), 0.25f, 1e-3f);
    // The animator's speed multiplies the state's: 2 x 0.5 plays at normal pace, so the next 0.5 s
    // reaches 1 s, where y peaks.
    anim->speed = 2.f;
    engine.RunFrames(5, 0.1);
    EXPECT_NEAR(arm->localPosition().y, 1.f, 1e-3f);
}

TEST_F(AnimatorFixture, AnIntegerParameterCrossFadesToItsStateAndBack) {
    Build(kFixtures + "signal.json");
    anim->SetInteger("state", 1);
    // Changing the parameter does not switch by itself; this advance of no time evaluates the
    // transition and begins the fade.
    anim->Advance(0.f);
    EXPECT_EQ(anim->currentState(), "Raised");
    EXPECT_TRUE(anim->isInTransition());
    EXPECT_NEAR(arm->localPosition().y, 0.f, 1e-4f) << "a fade starts from the pose it leaves";
    anim->Advance(0.5f);  // halfway: Bob is at 0.5 (y 0.5), Raised holds y 4 and a 90 degree turn
    // Equal weights half way through a 1 s fade: 0.5 x 0.5 + 0.5 x 4 = 2.25.
    EXPECT_NEAR(arm->localPosition().y, 2.25f, 1e-3f);
    EXPECT_NEAR(arm->localEulerAngles().z, 45.f, 0.05f);
    // Brings the fade to 1.1 s, past its end, so only Raised remains.
    anim->Advance(0.6f);
    EXPECT_FALSE(anim->isInTransition());
    EXPECT_NEAR(arm->localPosition().y, 4.f, 1e-4f);
    EXPECT_NEAR(arm->localEulerAngles().z, 90.f, 0.05f);
    anim->SetInteger("state", 0);
    anim->Advance(0.f);
    EXPECT_EQ(anim->currentState(), "Bob");
    EXPECT_NEAR(arm->localPosition().y, 0.f, 1e-4f) << "no fade: at once, from the clip's start";
    EXPECT_NEAR(arm->localEulerAngles().z, 0.f, 0.05f) << "back to where the object had it";
}

TEST_F(AnimatorFixture, ATriggerPlaysAOneShotOnceThenItsExitTimeFadesBack) {
    Build(kFixtures + "signal.json");
    std::vector<std::string> ended, entered;
    auto s1 = anim->onClipEnd.Subscribe([&](const std::string& n) { ended.push_back(n); });
    auto s2 = anim->onStateEnter.Subscribe([&](const std::string& n) { entered.push_back(n); });
    anim->SetTrigger("wave");
    anim->Advance(0.f);
    EXPECT_EQ(anim->currentState(), "Wave");
    EXPECT_FALSE(anim->GetTrigger("wave")) << "the transition used the trigger up";
    anim->Advance(0.5f);
    // The wave moves x from 0 to 2 in one second, so half a second gives 1.
    EXPECT_NEAR(arm->localPosition().x, 1.f, 1e-4f);
    EXPECT_TRUE(ended.empty());
    anim->Advance(0.6f);  // past the end: held at the last pose, then the exit time leads back
    EXPECT_EQ(ended, std::vector<std::string>{"Wave"});
    EXPECT_EQ(probe->got, std::vector<std::string>{"OnWaveDone"});
    EXPECT_EQ(anim->currentState(), "Bob");
    // The 0.1 s by which the advance overshot the clip is not spent on the fade: x is still the
    // full 2, and the fade is timed from here.
    EXPECT_NEAR(arm->localPosition().x, 2.f, 1e-4f);
    anim->Advance(0.25f);
    EXPECT_NEAR(arm->localPosition().x, 1.f, 1e-3f) << "half way back over the half-second fade";
    anim->Advance(0.3f);
    EXPECT_NEAR(arm->localPosition().x, 0.f, 1e-4f);
    EXPECT_EQ(ended.size(), 1u) << "a one-shot ends once";
    // The first Bob is missing because the subscription was made after Build had already entered
    // it.
    EXPECT_EQ(entered, (std::vector<std::string>{"Wave", "Bob"}));

    // Frames that end exactly at the one-shot's end still deliver its last event, once.
    probe->got.clear();
    ended.clear();
    anim->SetTrigger("wave");
    anim->Advance(0.f);
    anim->Advance(0.5f);
    // A one-shot has no next cycle to carry its end event over to, so reaching 1 s exactly must
    // deliver it now, unlike the looping clip.
    anim->Advance(0.5f);
    EXPECT_EQ(probe->got, std::vector<std::string>{"OnWaveDone"});
    EXPECT_EQ(ended, std::vector<std::string>{"Wave"});
    EXPECT_EQ(anim->currentState(), "Bob");

    // Play enters a state by name without a transition. An unknown name returns false, logs an
    // error and leaves the current state alone.
    EXPECT_TRUE(anim->Play("Raised"));
    ScopedLogCapture log;
    EXPECT_FALSE(anim->Play("Nowhere"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Animator on Signal: no state 'Nowhere'"));
    EXPECT_EQ(anim->currentState(), "Raised");
}

TEST_F(AnimatorFixture, TheIdleHelperAndThePathMoverDriveIt) {
    RandomIdleAnimationController* idle = nullptr;
    Build(kFixtures + "signal.json", [&](GameObject& go) {
        idle = go.AddComponent<RandomIdleAnimationController>();
        idle->duration = 1.f;
        // Two states give the values 0 and 1, the ones the fixture maps to Bob and Raised.
        idle->maxStates = 2;
    });
    std::set<std::string> seen;
    // 10 s of frames with a duration of 1 s leaves room for repeated choices, so both states are
    // expected to turn up.
    for (int i = 0; i < 100; ++i) {
        engine.Step(0.1);
        // Frames in the middle of a fade are left out; the state is compared with the parameter
        // only once settled.
        if (!anim->isInTransition()) {
            EXPECT_EQ(anim->currentState(), anim->GetInteger("state") == 1 ? "Raised" : "Bob") << "frame " << i;
            seen.insert(anim->currentState());
        }
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Bob", "Raised"}));

    GameObject* walker = engine.CreateGameObject("Walker");
    walker->SetActive(false);
    // The clips find their targets by name, so the walker needs its own Arm and a Lamp with a
    // material, or the animator would log errors.
    engine.CreateGameObject("Arm", &walker->transform());
    engine.CreateGameObject("Lamp", &walker->transform())
        ->AddComponent<render::MeshRenderer>()
        ->SetSharedMaterial(std::make_shared<render::Material>());
    auto* walkAnim = walker->AddComponent<Animator>();
    walkAnim->controller = kFixtures + "signal.json";
    auto* mover = walker->AddComponent<AnimatorSplineMove>();
    // Names the animator parameter that receives the mover's speed; in this fixture it sets the
    // pace of Bob.
    mover->_animationTag = "rate";
    // At 0.25 a second the walker covers 0.5 of 100 units, so it stays far from the end of this
    // path, which does not loop.
    mover->points = {{0, 0, 0}, {100, 0, 0}};
    mover->loop = false;
    mover->speed = 0.25f;
    walker->SetActive(true);
    engine.RunFrames(20, 0.1);  // 2 s of walking at a quarter of the clip's pace
    // 2 s x 0.25 is 0.5 s of a 2 s clip. The tolerance equals 0.06 s of clip time, more than the
    // 0.025 s that one frame adds.
    EXPECT_NEAR(walkAnim->normalizedTime(), 0.25f, 0.03f);
}

TEST_F(AnimatorFixture, MalformedPartsAreLoggedAndSkippedAndTheRestPlays) {
    // Capturing begins before Build, since the errors are logged while the file is read and the
    // animator starts.
    ScopedLogCapture log;
    Build(kFixtures + "broken.json");
    const std::string file = "Animation file " + kFixtures + "broken.json: ";
    for (const std::string& m : {
             file + "parameter 'odd' has no type int, float, bool or trigger; skipped",
             file + "clip 'Good': unknown property 'position.w'; skipped",
             file + "clip 'Good': bad keys for 'scale.x'; skipped",
             file + "clip 'Good': bad event {\"name\":\"TooLate\",\"time\":3}; skipped",
             file + "state 'Ghost' plays no clip 'Missing'; skipped",
             file + "a state without a name; skipped",
             file + "transition {\"conditions\":[{\"equals\":1,\"parameter\":\"state\"}],\"from\":\"Good\","
                    "\"to\":\"Elsewhere\"} names a state that does not exist; skipped",
             file + "transition {\"conditions\":[{\"greater\":1,\"parameter\":\"speed\"}],\"from\":\"Good\","
                    "\"to\":\"Ghost\"}: no parameter 'speed'; skipped",
             file + "transition {\"from\":\"Good\",\"to\":\"Ghost\"} has neither conditions nor an exitTime; skipped",
             "Animator on Signal (" + kFixtures + "broken.json): no object 'Nowhere' to animate; skipped",
             "Animator on Signal (" + kFixtures + "broken.json): 'Arm' has no material to animate; skipped",
         })
        EXPECT_TRUE(log.Contains(LogLevel::Error, m)) << m;
    EXPECT_EQ(anim->currentState(), "Good");
    // Each of the three transitions was rejected, so setting the parameter below has nothing to
    // trigger and Good plays on.
    EXPECT_EQ(anim->controllerData()->transitions.size(), 0u);
    anim->SetInteger("state", 1);
    anim->Advance(0.5f);
    EXPECT_EQ(anim->currentState(), "Good");
    EXPECT_NEAR(arm->localPosition().y, 0.5f, 1e-4f);
    // The clip's scale keys were the malformed ones, so the scale keeps its own value while the
    // valid height curve still plays.
    EXPECT_FLOAT_EQ(arm->localScale().x, 1.f);
}

TEST_F(AnimatorFixture, AMissingOrUnreadableFilePlaysNothing) {
    struct Case {
        std::string path;
        std::string error;
    };
    for (const Case& c : {Case{"animations/Nope", "Animation file animations/Nope: "},
                          Case{kFixtures + "not_json.json", "Animation file " + kFixtures + "not_json.json: "}}) {
        ScopedLogCapture log;
        Build(c.path);
        bool found = false;
        // rfind with position 0 tests for a prefix; what follows the file name in the message is
        // left open.
        for (const auto& e : log.Entries()) found = found || e.message.rfind(c.error, 0) == 0;
        EXPECT_TRUE(found) << c.error;
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Animator on Signal plays nothing: no animation file '" + c.path + "'"));
        EXPECT_EQ(anim->currentState(), "");
        // With no state to play, advancing must leave the pose untouched.
        anim->Advance(1.f);
        EXPECT_EQ(arm->localPosition(), Vector3(0.f));
        // Removes this post before the next case builds another of the same name; root, arm, anim
        // and probe are not to be used until then.
        engine.DestroyImmediate(root);
    }
}

TEST(AnimationFiles, EveryShippedFileReadsWithoutAProblem) {
    const std::filesystem::path dir = std::filesystem::path(BOULEVARD_ASSETS_DIR) / "animations";
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        ScopedLogCapture log;
        std::ifstream in(entry.path());
        // Parsing is told not to throw, so a syntax error ends in a failed check that names the
        // file rather than in an exception.
        auto c = AnimatorController::FromJson(Json::parse(in, nullptr, false), entry.path().string());
        ASSERT_NE(c, nullptr) << entry.path();
        // The streamed message is evaluated only when the check fails, which is when a first entry
        // exists.
        EXPECT_TRUE(log.Entries().empty()) << entry.path() << ": " << log.Entries().front().message;
        EXPECT_FALSE(c->states.empty()) << entry.path();
    }
    // Guards against a folder with no JSON files, where the loop would pass without checking
    // anything.
    EXPECT_GT(files, 0u);
}

}  // namespace
