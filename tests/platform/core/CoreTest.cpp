// Transforms, events, scene files, templates from resource folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectFile.h"
#include "platform/core/Reflection.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Checks the core engine pieces against fixed expectations: transform maths and parenting, event
// subscriptions, scene and template files read from disk, and log levels. The file tests share a
// fixture that builds a temporary project folder, into which a test writes JSON before it creates
// an Engine rooted there and inspects the objects that result. Holder is the component those files
// fill in, so its reflected fields decide which JSON keys can be checked. Log output is captured
// with a scoped object, which lets tests count or search messages as well as check state.
TEST(TransformTest, EulerAppliesZThenXThenYAndReadsBackInRange) {
    struct Case {
        Vector3 in;
        Vector3 out;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{0, 90, 0}, {0, 90, 0}},   {{0, -90, 0}, {0, 270, 0}},
        {{30, 45, 60}, {30, 45, 60}}, {{-10, 370, 5}, {350, 10, 5}}, {{0, 0, -1}, {0, 0, 359}},
    };
    // Angles are read back from the rotation, not from the input, so equivalent angles fold into 0
    // to 360: -90 returns as 270, and (-10, 370, 5) as (350, 10, 5).
    for (const auto& c : cases) {
        const Vector3 e = EulerAngles(Euler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.f);
            EXPECT_LT(e[i], 360.f);
            EXPECT_NEAR(e[i], c.out[i], 1e-3f) << "axis " << i << " of " << ToString(c.in);
        }
    }
    // z first, then x, then y: a point on +x rolled 90 about z goes to +y, then x-pitch sends it to +z... 
    const Vector3 p = Euler(90, 90, 90) * Vector3(1, 0, 0);
    const Vector3 manual = AngleAxis(90, {0, 1, 0}) * (AngleAxis(90, {1, 0, 0}) * (AngleAxis(90, {0, 0, 1}) * Vector3(1, 0, 0)));
    EXPECT_NEAR(glm::distance(p, manual), 0.f, 1e-5f);
}

TEST(TransformTest, HierarchyKeepsWorldPoseWhenReparented) {
    Engine engine;
    GameObject* a = engine.CreateGameObject("A");
    GameObject* b = engine.CreateGameObject("B");
    a->transform().SetPosition({10, 0, 0});
    a->transform().SetEulerAngles({0, 90, 0});
    b->transform().SetPosition({10, 0, 5});
    b->transform().SetParent(&a->transform());
    EXPECT_NEAR(glm::distance(b->transform().position(), Vector3(10, 0, 5)), 0.f, 1e-4f);
    // The world offset from A is (0, 0, 5). A is turned 90 about y, which maps local -x to world
    // +z, so the same pose is (-5, 0, 0) in A's space.
    EXPECT_NEAR(glm::distance(b->transform().localPosition(), Vector3(-5, 0, 0)), 0.f, 1e-4f);
    a->transform().SetPosition({0, 0, 0});
    // Moving the parent now carries the child: the local offset stays (-5, 0, 0) and still points
    // 5 along world z, this time from the origin.
    EXPECT_NEAR(glm::distance(b->transform().position(), Vector3(0, 0, 5)), 0.f, 1e-4f);
    EXPECT_EQ(a->transform().Find("B"), &b->transform());
    a->transform().SetParent(&b->transform());  // a cycle is refused
    EXPECT_EQ(a->transform().parent(), nullptr);
}

TEST(EventTest, SubscriptionsLeaveWhenDropped) {
    Event<int> e;
    int sum = 0;
    {
        // The subscription lives as long as s, so the closing brace ends it. The 2 is added to sum
        // and the later 5 is not.
        Subscription s = e.Subscribe([&](int v) { sum += v; });
        e.Invoke(2);
        EXPECT_EQ(e.SubscriberCount(), 1u);
    }
    e.Invoke(5);
    EXPECT_EQ(sum, 2);
    EXPECT_EQ(e.SubscriberCount(), 0u);
    // A handler that drops another subscription during the call: the dropped one is skipped.
    Subscription second;
    Subscription first = e.Subscribe([&](int) { second.Reset(); });
    second = e.Subscribe([&](int v) { sum += v * 100; });
    e.Invoke(1);
    // Had the dropped handler still run, it would have added 1 * 100 and left sum at 102.
    EXPECT_EQ(sum, 2);
}

struct Holder : Behaviour {
    int count = 0;
    float speed = 1.5f;
    std::string title;
    Vector3 offset{0.f};
    Color tint{1.f};
    std::vector<int> numbers;
    Ref<Transform> wheel;
    Ref<Holder> buddy;
    int type = 0;  // a setting whose name clashes with the document's "type"
    static void Reflect(TypeBuilder<Holder>& t) {
        // JSON keys match these strings, so a member missing from this chain could not be set from
        // a file. Repeat the list when adding a member that a test needs to load.
        t.Field("type", &Holder::type).Field("count", &Holder::count).Field("speed", &Holder::speed).Field("title", &Holder::title)
            .Field("offset", &Holder::offset).Field("tint", &Holder::tint).Field("numbers", &Holder::numbers)
            .Field("wheel", &Holder::wheel).Field("buddy", &Holder::buddy);
    }
};

struct FileTest : ::testing::Test {
    void SetUp() override {
        RegisterType<Holder>("Holder");
        // The process id and test name keep test processes that run at the same time out of one
        // another's folders.
        dir = fs::temp_directory_path() / ("boulevard_core_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears leftovers first, since a run that crashed never reached TearDown and a process id
        // can be reused.
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "Resources" / "Cars");
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the text is on disk before an
    // Engine reads it. The target folder must already exist, as ofstream does not create one.
    void Write(const fs::path& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    fs::path dir;
};

// The two objects refer to each other by id, and "car" names "other" before it appears in the
// file, so references can only be settled once both objects exist. "./Wheel" is a path from the
// object itself and needs no id.
TEST_F(FileTest, SceneFileSetsFieldsAndResolvesReferences) {
    Write("scenes/Main.json", R"({
      "objects": [
        {"id": "car", "name": "Car", "tag": "Player", "layer": 8, "position": [1, 2, 3],
         "components": [{"type": "Holder", "count": 4, "speed": 2.5, "title": "red", "offset": [0, 1, 0],
                         "tint": [1, 0, 0], "numbers": [1, 2], "wheel": "./Wheel", "buddy": "other"}],
         "children": [{"name": "Wheel", "position": [0, 0, 1]}]},
        {"id": "other", "name": "Other", "components": [{"type": "Holder", "enabled": false, "buddy": "car", "fields": {"type": 3}}]}
      ]})");
    Engine engine({dir.string()});
    engine.scenes().SetBuildList({{"Main", "scenes/Main.json"}});
    ScopedLogCapture log;
    // The name "0" is not in the build list as text; it is taken as an index and selects Main.
    ASSERT_TRUE(engine.scenes().LoadSceneNow("0"));
    EXPECT_TRUE(log.Entries().empty());
    GameObject* car = engine.FindWithTag("Player");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->layer(), 8);
    auto* h = car->GetComponent<Holder>();
    EXPECT_EQ(h->count, 4);
    EXPECT_FLOAT_EQ(h->speed, 2.5f);
    EXPECT_EQ(h->title, "red");
    // The file gives three numbers for the tint; alpha still comes out as 1.
    EXPECT_EQ(h->tint, Color(1, 0, 0, 1));
    EXPECT_EQ(h->numbers, (std::vector<int>{1, 2}));
    EXPECT_EQ(h->wheel.get(), car->transform().Find("Wheel"));
    GameObject* other = engine.Find("Other");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(h->buddy.get(), other->GetComponent<Holder>());
    EXPECT_FALSE(other->GetComponent<Holder>()->enabled());
    EXPECT_EQ(other->GetComponent<Holder>()->buddy.get(), h);
    // A plain "type" key names the component class, so a field of that name is set through the
    // nested "fields" object. The car's Holder has only the plain key, and its own type stays 0.
    EXPECT_EQ(other->GetComponent<Holder>()->type, 3);
    EXPECT_EQ(h->type, 0);
}

// Bad.json holds four faults: a text layer, an unknown component type, a text count and an entry
// that is not an object. Neighbours of a fault must still load, such as speed beside the bad count
// and B after the bad entry.
TEST_F(FileTest, MalformedPartsAreLoggedAndTheRestLoads) {
    Write("scenes/Bad.json", R"({"objects": [
        {"name": "A", "layer": "high", "components": [{"type": "Nope"}, {"type": "Holder", "count": "x", "speed": 3}]},
        "not an object",
        {"name": "B"}]})");
    Write("scenes/Broken.json", "{ this is not json");
    Engine engine({dir.string()});
    engine.scenes().SetBuildList({{"Bad", "scenes/Bad.json"}, {"Broken", "scenes/Broken.json"}});
    ScopedLogCapture log;
    ASSERT_TRUE(engine.scenes().LoadSceneNow("Bad"));
    ASSERT_NE(engine.Find("A"), nullptr);
    EXPECT_NE(engine.Find("B"), nullptr);
    auto* h = engine.Find("A")->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->count, 0);
    EXPECT_FLOAT_EQ(h->speed, 3.f);
    EXPECT_GE(log.Entries().size(), 4u);
    // Unparsable text does not make the load return false: the switch goes ahead, the objects of
    // the earlier scene are gone, and the log carries the reason.
    ASSERT_TRUE(engine.scenes().LoadSceneNow("Broken"));
    EXPECT_EQ(engine.Find("A"), nullptr);
    bool mentioned = false;
    for (auto& e : log.Entries()) mentioned |= e.message.find("not valid JSON") != std::string::npos;
    EXPECT_TRUE(mentioned);
}

TEST_F(FileTest, ResourceFoldersListTemplatesSortedByName) {
    for (const char* name : {"Sedan", "Coupe", "pickup", "Hatch"})
        Write(fs::path("Resources/Cars") / (std::string(name) + ".json"),
              R"({"components": [{"type": "Holder", "title": ")" + std::string(name) + R"("}]})");
    std::vector<std::string> first;
    // A second engine over the same folder must list the same order, so the result cannot depend
    // on state held by the first one.
    for (int run = 0; run < 2; ++run) {
        Engine engine({dir.string()});
        std::vector<std::string> names;
        for (GameObject* t : engine.resources().LoadAll("Cars")) {
            names.push_back(t->name());
            EXPECT_TRUE(t->isTemplate());
        }
        if (run == 0) first = names;
        EXPECT_EQ(names, first);
        // The order compares character codes, which puts capitals before small letters: "pickup"
        // follows "Sedan". The files contain no name, so these come from the file names.
        EXPECT_EQ(names, (std::vector<std::string>{"Coupe", "Hatch", "Sedan", "pickup"}));
        EXPECT_EQ(engine.resources().Load("Cars/Nope"), nullptr);
        EXPECT_TRUE(engine.resources().LoadAll("Empty").empty());
        GameObject* copy = engine.Instantiate(*engine.resources().Load("Cars/Hatch"));
        EXPECT_EQ(copy->GetComponent<Holder>()->title, "Hatch");
    }
}

TEST_F(FileTest, SceneObjectsCanBeTemplateCopies) {
    Write("Resources/Cars/Hatch.json", R"({"components": [{"type": "Holder", "count": 1}]})");
    Write("scenes/S.json", R"({"objects": [{"template": "Cars/Hatch", "name": "Parked", "position": [5, 0, 0],
        "components": [{"type": "Holder", "count": 9}]}]})");
    Engine engine({dir.string()});
    engine.scenes().AddExtraScene({"S", "scenes/S.json"});
    ASSERT_TRUE(engine.scenes().LoadSceneNow("S"));
    GameObject* parked = engine.Find("Parked");
    ASSERT_NE(parked, nullptr);
    // The template already has a Holder, and the scene entry for that type changes it instead of
    // adding a second, so count goes from 1 to 9.
    EXPECT_EQ(parked->GetComponents<Holder>().size(), 1u);
    EXPECT_EQ(parked->GetComponent<Holder>()->count, 9);
    EXPECT_EQ(parked->transform().position(), Vector3(5, 0, 0));
}

TEST(LogTest, DebugIsBelowTheDefaultLevelAndEveryLevelNameParses) {
    ScopedLogCapture log;
    ASSERT_EQ(Log::MinLevel(), LogLevel::Info);
    EXPECT_FALSE(Log::Enabled(LogLevel::Debug));
    Log::Debug("per frame");
    Log::Info("once");
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message, "once");
    Log::SetMinLevel(LogLevel::Debug);
    Log::Debug("per frame");
    // The level is shared by the whole process, so it is put back before the next expectations;
    // later tests rely on Info.
    Log::SetMinLevel(LogLevel::Info);
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "per frame"));
    for (LogLevel level : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
        // Starts from a value different from the expected one, so a parse that returned true
        // without writing its result would be caught.
        LogLevel parsed = level == LogLevel::Error ? LogLevel::Info : LogLevel::Error;
        EXPECT_TRUE(ParseLogLevel(LogLevelName(level), parsed)) << LogLevelName(level);
        EXPECT_EQ(parsed, level);
    }
    // A name that is not recognised must leave the caller's value as it was.
    LogLevel untouched = LogLevel::Warning;
    EXPECT_FALSE(ParseLogLevel("verbose", untouched));
    EXPECT_EQ(untouched, LogLevel::Warning);
}

}  // namespace
