// Order of lifecycle callbacks as objects are created, enabled, deactivated and destroyed.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

using namespace engine;

namespace {

// Records lifecycle callbacks as text and compares the sequence with what the engine should
// produce. Probe appends its label and the callback name to this shared list, and the fixture
// empties it before a test and hands out its contents through Take, so an expectation covers just
// the calls since the previous Take. Tests drive the engine by hand, usually with Frame, and
// change objects between frames or from inside a callback. Later tests use the same engine loop to
// check references, messages, template copies and scene loads, where the timing in frames matters
// as much as the final state.
std::vector<std::string> g_calls;

class Probe : public Behaviour {
public:
    std::string label = "p";
    // Reflecting the label lets a template copy carry it over. The copy already logs "root.Awake",
    // so the value is in place before its Awake runs.
    static void Reflect(TypeBuilder<Probe>& t) { t.Field("label", &Probe::label); }
    void Awake() override { g_calls.push_back(label + ".Awake"); }
    void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
    void Start() override { g_calls.push_back(label + ".Start"); }
    void FixedUpdate() override { g_calls.push_back(label + ".FixedUpdate"); }
    void Update() override { g_calls.push_back(label + ".Update"); }
    void LateUpdate() override { g_calls.push_back(label + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
};

struct LifecycleTest : ::testing::Test {
    void SetUp() override {
        RegisterType<Probe>("Probe");
        // The list outlives a test, so entries left by the previous one would otherwise show up in
        // the first Take.
        g_calls.clear();
        // Must match the step that Frame passes; a smaller value here would give several
        // FixedUpdate calls a frame and break the exact sequences.
        engine.time().fixedDeltaTime = 0.02f;
    }
    // One frame just long enough for exactly one physics step.
    void Frame() { engine.Step(0.02); }
    // Returns the calls and leaves the list empty in one go, so calling it without using the
    // result simply discards what was logged so far.
    std::vector<std::string> Take() { return std::exchange(g_calls, {}); }
    Engine engine;
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, TemplateCopyFullLifeInOrder) {
    GameObject* tmpl = engine.CreateTemplateObject("Car");
    tmpl->AddComponent<Probe>()->label = "root";
    // A child created under a template belongs to the template too, so its Probe stays silent as
    // well.
    GameObject* child = engine.CreateGameObject("Wheel", &tmpl->transform());
    child->AddComponent<Probe>()->label = "child";
    EXPECT_TRUE(Take().empty()) << "nothing in a template runs";

    struct Step {
        const char* what;
        std::function<void(GameObject*)> act;
        Calls expected;
    };
    // Null until the first step assigns it. The actions capture it by reference, so the later ones
    // see the copy.
    GameObject* copy = nullptr;
    // The rows form one continuous life and cannot be reordered or run alone, as a row starts from
    // the state the one before left. Start appears only in the first frame, before the physics
    // step, and does not return after re-enabling or reactivating. A deferred destroy still lets
    // the object run a full frame.
    const std::vector<Step> steps = {
        {"create from template", [&](GameObject*) { copy = engine.Instantiate(*tmpl); },
         {"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}},
        {"first frame", [&](GameObject*) { Frame(); },
         {"root.Start", "child.Start", "root.FixedUpdate", "child.FixedUpdate", "root.Update", "child.Update",
          "root.LateUpdate", "child.LateUpdate"}},
        {"disable the root behaviour", [&](GameObject*) { copy->GetComponent<Probe>()->SetEnabled(false); },
         {"root.OnDisable"}},
        {"enable it again", [&](GameObject*) { copy->GetComponent<Probe>()->SetEnabled(true); }, {"root.OnEnable"}},
        {"deactivate the parent", [&](GameObject*) { copy->SetActive(false); }, {"root.OnDisable", "child.OnDisable"}},
        {"frames while inactive", [&](GameObject*) { Frame(); }, {}},
        {"reactivate", [&](GameObject*) { copy->SetActive(true); }, {"root.OnEnable", "child.OnEnable"}},
        {"destroy is deferred", [&](GameObject*) { engine.Destroy(copy); }, {}},
        {"end of frame destroys", [&](GameObject*) { Frame(); },
         {"root.FixedUpdate", "child.FixedUpdate", "root.Update", "child.Update", "root.LateUpdate",
          "child.LateUpdate", "root.OnDisable", "child.OnDisable", "root.OnDestroy", "child.OnDestroy"}},
    };
    for (const auto& s : steps) {
        s.act(nullptr);
        // Take empties the log, so a call that comes a step too early or too late fails under the
        // name of the step where it turned up.
        EXPECT_EQ(Take(), s.expected) << s.what;
    }
}

TEST_F(LifecycleTest, StartOnlyWhileEnabledAndOnce) {
    GameObject* go = engine.CreateGameObject("A");
    auto* p = go->AddComponent<Probe>();
    p->SetEnabled(false);
    // Awake and OnEnable run inside AddComponent on an active object, while Start waits for a
    // frame. Disabling at this point therefore comes after the first two and before the third.
    EXPECT_EQ(Take(), (Calls{"p.Awake", "p.OnEnable", "p.OnDisable"}));
    Frame();
    EXPECT_EQ(Take(), Calls{}) << "a disabled behaviour does not start";
    p->SetEnabled(true);
    Frame();
    // Off and on again after Start has run: a second Start in the next frame would raise the count
    // to 2.
    p->SetEnabled(false);
    p->SetEnabled(true);
    Frame();
    const Calls calls = Take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "p.Start"), 1);
    // The log was emptied while the behaviour was off, so the first entry must come from switching
    // it on.
    EXPECT_EQ(calls.front(), "p.OnEnable");
}

TEST_F(LifecycleTest, ChildOfInactiveParentWakesOnlyWhenActivated) {
    GameObject* parent = engine.CreateGameObject("Parent");
    parent->SetActive(false);
    GameObject* child = engine.CreateGameObject("Child", &parent->transform());
    child->AddComponent<Probe>();
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    // Awake was held back because the child was inactive through its parent, though its own flag
    // stayed true. Activating the parent delivers Awake and OnEnable at once, without a frame.
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"p.Awake", "p.OnEnable"}));
}

TEST_F(LifecycleTest, ComponentCreatedDuringUpdateStartsNextFrame) {
    struct Spawner : Behaviour {
        Engine* e;
        bool done = false;
        void Update() override {
            // Limits the test to one new object; without it the second frame would create another
            // and add its Awake and OnEnable to the expected calls.
            if (done) return;
            done = true;
            e->CreateGameObject("Late")->AddComponent<Probe>();
        }
    };
    auto* s = engine.CreateGameObject("S")->AddComponent<Spawner>();
    // The pointer has no default and Update uses it, so it must be set before the first Step.
    s->e = &engine;
    engine.Step(0.001);  // no physics step this frame
    // The new component wakes at once but gets neither Start nor LateUpdate in this frame, even
    // though the late pass comes after the update that created it.
    EXPECT_EQ(Take(), (Calls{"p.Awake", "p.OnEnable"}));
    // Two steps of 0.001 s add up to 0.002 s, still short of the 0.02 s physics step, so no
    // FixedUpdate appears.
    engine.Step(0.001);
    EXPECT_EQ(Take(), (Calls{"p.Start", "p.Update", "p.LateUpdate"}));
}

// The per-step passes skip what does not override a callback; a component switched off in a pass is
// skipped, one switched back on is called after the others, one destroyed is not called.
TEST_F(LifecycleTest, ComponentsSwitchedDuringAPassAreSkippedOrCalledLast) {
    struct Switcher : Behaviour {
        Probe *b = nullptr, *c = nullptr;
        GameObject* d = nullptr;
        Engine* e = nullptr;
        bool armed = false;
        void Update() override {
            // Disarms itself as it reads the flag, so the switches happen in a single frame and
            // the frame after shows the settled order.
            if (!std::exchange(armed, false)) return;
            b->SetEnabled(false);
            c->SetEnabled(true);
            e->DestroyImmediate(d);
        }
    };
    auto probe = [&](const char* name) {
        auto* p = engine.CreateGameObject(name)->AddComponent<Probe>();
        p->label = name;
        return p;
    };
    probe("a");
    // A bare Behaviour overrides no callback. It sits among the probes to show that skipping it
    // does not disturb their order.
    engine.CreateGameObject("idle")->AddComponent<Behaviour>();
    // Created after a and before b, c and d, so that its Update runs with a already called and the
    // other three still to come.
    auto* s = engine.CreateGameObject("switch")->AddComponent<Switcher>();
    s->b = probe("b");
    s->c = probe("c");
    s->d = &probe("d")->gameObject();
    s->e = &engine;
    // Lets the components start first. c can then be called in the very pass that switches it on,
    // unlike a newly created component, which waits for its Start.
    Frame();
    Frame();
    s->c->SetEnabled(false);
    Frame();
    Take();
    s->armed = true;
    Frame();
    // c is off during the physics pass and so missing there. In the update pass b and d drop out
    // before their turn, and c joins at the end and is called in the same pass.
    EXPECT_EQ(Take(), (Calls{"a.FixedUpdate", "b.FixedUpdate", "d.FixedUpdate", "a.Update", "b.OnDisable",
                             "c.OnEnable", "d.OnDisable", "d.OnDestroy", "c.Update", "a.LateUpdate", "c.LateUpdate"}));
    Frame();
    EXPECT_EQ(Take(), (Calls{"a.FixedUpdate", "c.FixedUpdate", "a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"}));
}

// Many components going off and on over many frames (the list is compacted now and then, its
// holes left for a while): every pass calls exactly the components that are on, in turn-on order.
TEST_F(LifecycleTest, ManySwitchesOverFramesKeepTurnOnOrder) {
    std::vector<Probe*> probes;
    for (int i = 0; i < 40; ++i) {
        GameObject* go = engine.CreateGameObject("p" + std::to_string(i));
        // Gives 14 of the 40 objects a component without callbacks, placed ahead of the probe.
        if (i % 3 == 0) go->AddComponent<Behaviour>();  // idle ones in between
        probes.push_back(go->AddComponent<Probe>());
        probes.back()->label = std::to_string(i);
    }
    // Follows the order the engine should keep: a probe that goes off leaves the list, and one
    // that comes on joins at the end, not at its old place.
    std::vector<Probe*> on = probes;  // the model: turn-on order
    // Gets the Start calls out of the way, so the later frames hold nothing but the three passes.
    Frame();
    uint32_t seed = 12345;
    // A small generator with a fixed seed makes a failure repeat exactly. Unsigned overflow wraps
    // by definition, and the shift drops the low bits, which repeat quickly in this kind of
    // generator.
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int frame = 0; frame < 60; ++frame) {
        for (int k = 0; k < 5; ++k) {
            Probe* p = probes[next() % probes.size()];
            const bool wasOn = p->enabled();
            p->SetEnabled(!wasOn);
            // Erasing does nothing for a probe that was off. The same probe may be picked twice in
            // a frame; on, off, on moves it to the end, as in the engine.
            on.erase(std::remove(on.begin(), on.end(), p), on.end());
            if (!wasOn) on.push_back(p);
        }
        // Happens in frames 3, 10, 17 and so on up to 59, nine times, which leaves 31 of the 40
        // probes.
        if (frame % 7 == 3) {  // one destroyed for good
            Probe* p = probes[next() % probes.size()];
            on.erase(std::remove(on.begin(), on.end(), p), on.end());
            // Both lists forget the probe before its object is destroyed, so later picks cannot
            // reach a dead pointer.
            probes.erase(std::remove(probes.begin(), probes.end(), p), probes.end());
            engine.DestroyImmediate(&p->gameObject());
        }
        // Discards the OnEnable, OnDisable and OnDestroy calls made by the switching above; the
        // comparison is about the passes of the next frame.
        Take();
        Frame();
        Calls expected;
        for (const char* pass : {".FixedUpdate", ".Update", ".LateUpdate"})
            for (Probe* p : on) expected.push_back(p->label + pass);
        Calls got;
        for (std::string& c : Take())
            if (c.find("Update") != std::string::npos) got.push_back(std::move(c));
        // Stops at the first frame that differs, since later frames would build on the same wrong
        // order.
        ASSERT_EQ(got, expected) << "frame " << frame;
    }
}

TEST_F(LifecycleTest, ReferenceReadsNoneAfterDestroyButObjectIsFoundUntilFrameEnd) {
    GameObject* go = engine.CreateGameObject("Target");
    go->SetTag("MAIN");
    auto* p = go->AddComponent<Probe>();
    Ref<GameObject> ref(go);
    Ref<Probe> comp(p);
    Ref<Transform> tr(&go->transform());
    engine.Destroy(go);
    // Destroy only marks the object here, so references hold until the frame ends. Then those to
    // its component and its transform read as none as well, not just the one to the object.
    EXPECT_TRUE(ref);
    EXPECT_EQ(engine.FindWithTag("MAIN"), go) << "still found until the end of the frame";
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
    EXPECT_FALSE(tr);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(engine.FindWithTag("MAIN"), nullptr);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
    GameObject* go = engine.CreateGameObject("A");
    auto* p = go->AddComponent<Probe>();
    Ref<Probe> ref(p);
    // Drops the calls from creation, so the last entry checked below belongs to the frame that
    // carries out the destroy.
    Take();
    engine.Destroy(p);
    EXPECT_TRUE(ref);
    Frame();
    const Calls calls = Take();
    EXPECT_EQ(calls.back(), "p.OnDestroy");
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    EXPECT_TRUE(go->alive());
}

TEST_F(LifecycleTest, DelayedDestroyWaitsScaledSeconds) {
    GameObject* go = engine.CreateGameObject("A");
    Ref<GameObject> ref(go);
    engine.Destroy(go, 0.5f);
    for (int i = 0; i < 20; ++i) Frame();  // 0.4 s
    EXPECT_TRUE(ref);
    // 25 frames make 0.5 s exactly on paper; the 26th, at 0.52 s, keeps rounding in the summed
    // time from deciding the result.
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, MessagesReachEveryComponentWithAHandler) {
    struct Receiver : Behaviour {
        std::vector<int> got;
        void Awake() override {
            RegisterMessage("SetDeformation", [this](const std::any& a) {
                // A message sent without a value arrives as an empty any and is recorded as -1. A
                // value of another type would make any_cast throw, so senders must pass an int.
                got.push_back(a.has_value() ? std::any_cast<int>(a) : -1);
            });
        }
    };
    GameObject* go = engine.CreateGameObject("Car");
    auto* a = go->AddComponent<Receiver>();
    // Has no handler for the message and stands between two receivers, so delivery must pass over
    // it and carry on.
    go->AddComponent<Probe>();
    auto* b = go->AddComponent<Receiver>();
    b->SetEnabled(false);  // disabled components still receive messages
    EXPECT_TRUE(go->SendMessage("SetDeformation", 7));
    EXPECT_TRUE(go->SendMessage("SetDeformation"));
    // The result tells whether a handler took the message, so a name that nobody registered gives
    // false.
    EXPECT_FALSE(go->SendMessage("Unknown"));
    EXPECT_EQ(a->got, (std::vector<int>{7, -1}));
    EXPECT_EQ(b->got, (std::vector<int>{7, -1}));
}

TEST_F(LifecycleTest, TemplateCopyKeepsInternalReferencesInsideTheCopy) {
    struct Linker : Behaviour {
        Ref<GameObject> target;
        Ref<Transform> pivot;
        Ref<Probe> probe;
        Ref<GameObject> outside;
        static void Reflect(TypeBuilder<Linker>& t) {
            t.Field("target", &Linker::target).Field("pivot", &Linker::pivot).Field("probe", &Linker::probe)
                .Field("outside", &Linker::outside);
        }
    };
    // Instantiate copies what reflection lists, so the type is registered before the template is
    // copied.
    RegisterType<Linker>("TestLinker");
    GameObject* world = engine.CreateGameObject("World");
    GameObject* tmpl = engine.CreateTemplateObject("Car");
    GameObject* wheel = engine.CreateGameObject("Wheel", &tmpl->transform());
    auto* probe = wheel->AddComponent<Probe>();
    auto* link = tmpl->AddComponent<Linker>();
    // Three kinds of reference point into the template's own tree, to an object, a transform and a
    // component; the fourth points out of it. The first three must be redirected to the copied
    // wheel, while the last keeps its target.
    link->target = wheel;
    link->pivot = &wheel->transform();
    link->probe = probe;
    link->outside = world;

    GameObject* copy = engine.Instantiate(*tmpl);
    auto* copied = copy->GetComponent<Linker>();
    ASSERT_NE(copied, nullptr);
    GameObject* copiedWheel = &copy->transform().GetChild(0)->gameObject();
    EXPECT_EQ(copied->target.get(), copiedWheel);
    EXPECT_EQ(copied->pivot.get(), &copiedWheel->transform());
    EXPECT_EQ(copied->probe.get(), copiedWheel->GetComponent<Probe>());
    EXPECT_EQ(copied->outside.get(), world) << "references out of the tree stay as they were";
    EXPECT_EQ(copy->name(), "Car(Clone)");
    EXPECT_EQ(link->target.get(), wheel) << "the template is untouched";
}

TEST_F(LifecycleTest, SceneLoadReplacesAllButSurvivors) {
    // The scenes have no file path; their content comes from the builders registered under the
    // same names.
    engine.scenes().SetBuildList({{"A", ""}, {"B", ""}});
    engine.scenes().RegisterBuilder("A", [](Engine& e, const Json&) { e.CreateGameObject("InA"); });
    engine.scenes().RegisterBuilder("B", [](Engine& e, const Json&) { e.CreateGameObject("InB"); });
    ASSERT_TRUE(engine.scenes().LoadSceneNow("A"));
    GameObject* keeper = engine.CreateGameObject("Keeper");
    keeper->AddComponent<Probe>()->label = "k";
    engine.DontDestroyOnLoad(keeper);
    EXPECT_NE(engine.Find("InA"), nullptr);

    // Follows the load frame by frame: the first frame changes nothing, the second removes the old
    // scene, and the third builds the new one and sets isDone.
    auto op = engine.scenes().LoadSceneAsync(1);
    ASSERT_TRUE(op);
    Frame();
    EXPECT_FALSE(op->isDone) << "an asynchronous load takes at least one frame";
    EXPECT_NE(engine.Find("InA"), nullptr);
    Frame();
    EXPECT_FALSE(op->isDone) << "the old scene went; the new one is built in the next frame";
    EXPECT_EQ(engine.Find("InA"), nullptr);
    Frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(engine.Find("InA"), nullptr);
    EXPECT_NE(engine.Find("InB"), nullptr);
    // The pointer itself is compared, so a rebuilt object of the same name would not pass.
    EXPECT_EQ(engine.Find("Keeper"), keeper);
    EXPECT_EQ(engine.scenes().activeScene().name, "B");
    EXPECT_EQ(engine.scenes().activeScene().buildIndex, 1);

    // Called outside a frame this merely queues the switch, so InB stays until the next Frame
    // completes it.
    engine.scenes().LoadScene("A");
    EXPECT_NE(engine.Find("InB"), nullptr) << "a synchronous load completes at the end of the frame";
    Frame();
    EXPECT_NE(engine.Find("InA"), nullptr);
}

// An asynchronous load builds its scene one part per frame; until the last part the new objects
// wait (no Start, updates, routines or physics), while an object kept across loads runs on.
TEST_F(LifecycleTest, AsyncLoadBuildsInStagesAndHoldsTheNewSceneUntilDone) {
    // Uses an engine of its own, rooted in the fixtures folder, because the staged scene is read
    // from a file there.
    Engine e{{BOULEVARD_FIXTURES_DIR}};
    e.time().fixedDeltaTime = 0.02f;
    e.scenes().SetBuildList({{"Old", ""}, {"Staged", "scenes/StagedLoad.json"}});
    e.scenes().RegisterBuilder("Old", [](Engine& en, const Json&) { en.CreateGameObject("InOld"); });
    e.scenes().RegisterBuilder("partA", [](Engine& en, const Json&) {
        en.CreateGameObject("A")->AddComponent<Probe>()->label = "a";
    });
    e.scenes().RegisterBuilder("partB", [](Engine& en, const Json&) { en.CreateGameObject("B"); });
    ASSERT_TRUE(e.scenes().LoadSceneNow("Old"));
    GameObject* keeper = e.CreateGameObject("Keeper");
    e.DontDestroyOnLoad(keeper);
    keeper->AddComponent<Probe>()->label = "k";
    e.Step(0.02);
    auto op = e.scenes().LoadSceneAsync("Staged");
    ASSERT_TRUE(op);
    std::vector<float> progress;
    std::vector<std::string> heldCalls;
    int keeperUpdates = 0;
    // The limit of 10 keeps a load that never finishes from hanging the test; the assertion after
    // the loop then reports it.
    for (int i = 0; i < 10 && !op->isDone; ++i) {
        Take();
        e.Step(0.02);
        progress.push_back(op->progress);
        // Sorts a step's calls: updates of the keeper are counted, and calls of new objects other
        // than Awake and OnEnable are collected while the load is unfinished. isDone is read after
        // the step, so calls in the finishing step are not collected.
        for (const std::string& c : Take())
            if (c == "k.Update") ++keeperUpdates;
            else if (!op->isDone && c.rfind("k.", 0) != 0 && c.find(".Awake") == std::string::npos &&
                c.find(".OnEnable") == std::string::npos)
                heldCalls.push_back(c);
    }
    ASSERT_TRUE(op->isDone);
    // Waiting frame, then: unload + file read, partA, partB, objects (done).
    EXPECT_EQ(progress, (std::vector<float>{0.f, 0.25f, 0.5f, 0.75f, 1.f}));
    // The message part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(heldCalls.empty()) << heldCalls.front();
    EXPECT_EQ(keeperUpdates, 5) << "an object kept across loads runs on while the scene is built";
    EXPECT_NE(e.Find("A"), nullptr);
    EXPECT_NE(e.Find("B"), nullptr);
    EXPECT_NE(e.Find("FromFile"), nullptr);
    EXPECT_EQ(e.Find("InOld"), nullptr);
    e.Step(0.02);
    const std::vector<std::string> after = Take();
    auto has = [&](const std::string& c) { return std::find(after.begin(), after.end(), c) != after.end(); };
    EXPECT_TRUE(has("a.Start") && has("a.Update") && has("file.Start") && has("a.FixedUpdate"))
        << "the built scene runs from the frame after its last stage";
    EXPECT_TRUE(has("k.Update"));
}

TEST_F(LifecycleTest, UnknownScenesAreLoggedAndIgnored) {
    ScopedLogCapture log;
    engine.scenes().SetBuildList({{"A", ""}});
    EXPECT_FALSE(engine.scenes().LoadSceneNow("Nowhere"));
    // The asynchronous form reports refusal with a null operation instead of false, so callers
    // have to test it before reading isDone.
    EXPECT_EQ(engine.scenes().LoadSceneAsync(9), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene 'Nowhere' couldn't be loaded because it is not in the build list"));
}

TEST_F(LifecycleTest, IndicesOutsideTheBuildListLoadNothingByEveryWay) {
    engine.scenes().SetBuildList({{"A", ""}, {"B", ""}});
    int built = 0;
    for (const char* n : {"A", "B"})
        engine.scenes().RegisterBuilder(n, [&built, n](Engine& e, const Json&) {
            ++built;
            e.CreateGameObject(std::string("In") + n);
        });
    ASSERT_TRUE(engine.scenes().LoadSceneNow("B"));
    // Forgets the valid load of B, so a later build by either scene shows as a count above 0.
    built = 0;

    struct Way {
        const char* name;
        std::function<bool(int)> load;  // false when the call itself refused
    };
    const std::vector<Way> ways = {
        {"by index", [&](int i) { engine.scenes().LoadScene(i); return engine.scenes().loadPending(); }},
        {"asynchronously", [&](int i) { return engine.scenes().LoadSceneAsync(i) != nullptr; }},
        {"by a name that is a number", [&](int i) { return engine.scenes().LoadSceneNow(std::to_string(i)); }},
    };
    // Covers both edges of a list of two: -1 lies just below it, 2 is the first index past the
    // end, and 3 lies further out.
    for (int index : {-1, 2, 3}) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(way.name) + ", index " + std::to_string(index));
            // A fresh capture for each way, so a message logged by the previous one cannot satisfy
            // the check.
            ScopedLogCapture log;
            EXPECT_FALSE(way.load(index));
            // Gives a wrongly accepted load time to act: a queued one completes at the end of the
            // first frame, and an asynchronous one removes the old scene in the second.
            Frame();
            Frame();
            EXPECT_TRUE(log.Contains(LogLevel::Error, "Cannot load scene: invalid scene index " +
                                                          std::to_string(index) + " (the build list has 2 scenes)"));
            EXPECT_EQ(built, 0) << "nothing was loaded";
            EXPECT_EQ(engine.scenes().activeScene().name, "B");
            EXPECT_EQ(engine.scenes().activeScene().buildIndex, 1);
            EXPECT_NE(engine.Find("InB"), nullptr) << "the active scene's objects stay";
        }
    }
}

}  // namespace
