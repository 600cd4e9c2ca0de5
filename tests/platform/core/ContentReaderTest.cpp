// Content files as a careless author or a hostile user writes them: every problem is logged with
// the file, the path inside it and what was expected, the bad part is skipped, the rest loads.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/AssetFile.h"
#include "platform/core/ContentReader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectFile.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A component with one field for each kind of check: a whole number, a float, a string, and a
// number and a vector with ranges. Scenes name it "ContentGauge", the name it is registered under,
// and the error messages use that name too.
struct Gauge : Behaviour {
    // The initial values matter: a rejected setting leaves its field untouched, and the tests
    // compare against these.
    int count = 0;
    float speed = 1.f;
    std::string label;
    int cars = 0;                // a count with a range of its own
    Vector3 offset{0.f};
    static void Reflect(TypeBuilder<Gauge>& t) {
        t.Field("count", &Gauge::count).Field("speed", &Gauge::speed).Field("label", &Gauge::label);
        // Range applies to the field added just before it. For `offset` the limits hold for each
        // of the three numbers. `count` has no range, so it accepts whatever fits an int.
        t.Field("cars", &Gauge::cars).Range(0, 64).Field("offset", &Gauge::offset).Range(-100, 100);
    }
};

// Repeats `open` n times, then `inner`, then `close` n times: Nest("[", "", "]", 3) is "[[[]]]".
// It uses loops, so building 100,000 levels does not use up the stack.
std::string Nest(const std::string& open, const std::string& inner, const std::string& close, int n) {
    std::string s;
    s.reserve((open.size() + close.size()) * n + inner.size());
    for (int i = 0; i < n; ++i) s += open;
    s += inner;
    for (int i = 0; i < n; ++i) s += close;
    return s;
}

// Gives each test its own folder tree: `assets` is the engine's root, and `outside` lies beside it
// as the target for paths that try to climb out.
struct ContentTest : ::testing::Test {
    void SetUp() override {
        // The type must be known before a scene that names it loads, or the component would be
        // reported as unknown.
        RegisterType<Gauge>("ContentGauge");
        // Process id and test name together keep tests apart, even when they run in parallel.
        dir = fs::temp_directory_path() / ("boulevard_content_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes what an interrupted run may have left under the same name, since leftover files
        // could change what a folder load finds.
        fs::remove_all(dir);
        fs::create_directories(dir / "assets" / "scenes");
        fs::create_directories(dir / "assets" / "Resources" / "Cars");
        fs::create_directories(dir / "outside");
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary, so the file is flushed and closed at the end of the statement and
    // can be read on the next line. An existing file is replaced, which the loops over cases use
    // for S.json. The parent folder must exist already.
    void Write(const fs::path& rel, const std::string& text) { std::ofstream(dir / rel, std::ios::binary) << text; }
    fs::path dir;
};

// Matches a part of a message, so tests can leave out the temporary path and the wording of
// library errors.
bool Logged(const ScopedLogCapture& log, const std::string& part) {
    for (const auto& e : log.Entries())
        if (e.message.find(part) != std::string::npos) return true;
    return false;
}

// Lists the whole capture in a failed check, so the message that was logged instead can be seen.
std::string AllMessages(const ScopedLogCapture& log) {
    std::string out;
    for (const auto& e : log.Entries()) out += "  " + e.message + "\n";
    return out;
}

TEST_F(ContentTest, EachBadValueIsNamedByFileAndPathAndTheRestOfTheSceneLoads) {
    struct Case {
        std::string scene;    // the document's members besides the good object
        std::string bad;      // the first entry of "objects"
        std::string message;  // part of the error logged
    };
    // Left open on purpose: the component, its array and the object are still unclosed, so each
    // case adds one setting and ends with "}]}".
    const std::string comp = R"({"name": "A", "components": [{"type": "ContentGauge", )";
    // Range checks have to come before conversion. 1e30 parses as a double but does not fit an
    // int, where the cast would be undefined behaviour; 1e39 and 1e300 are beyond a float's
    // largest value, about 3.4e38. Layer 32 and 2.5 check the edge just past the range and a
    // fraction.
    const Case cases[] = {
        {"", R"({"name": 5})", "S.json: objects[0].name: expected a string, found 5"},
        {"", R"({"name": "A", "tag": []})", "objects[0].tag: expected a string, found an array of 0"},
        {"", R"({"name": "A", "layer": 1e30})", "objects[0].layer: expected a whole number from 0 to 31, found 1e+30"},
        {"", R"({"name": "A", "layer": 2.5})", "objects[0].layer: expected a whole number from 0 to 31, found 2.5"},
        {"", R"({"name": "A", "layer": 32})", "objects[0].layer: expected a whole number from 0 to 31, found 32"},
        {"", R"({"name": "A", "active": 1})", "objects[0].active: expected true or false, found 1"},
        {"", R"({"name": "A", "position": ["a", 0, 0]})", "objects[0].position: expected three numbers"},
        {"", R"({"name": "A", "scale": [1e39, 1, 1]})", "objects[0].scale: expected three numbers from -1000000 to 1000000"},
        {"", R"({"name": "A", "rotation": [0, 0]})", "objects[0].rotation: expected three numbers"},
        {"", R"({"name": "A", "id": {}})", "objects[0].id: expected a string, found an object"},
        {"", R"({"name": "A", "components": {}})", "objects[0].components: expected an array, found an object"},
        {"", R"({"name": "A", "children": "B"})", "objects[0].children: expected an array, found \"B\""},
        {"", R"({"name": "A", "children": [7]})", "objects[0].children[0]: expected an object, found 7"},
        {"", R"({"name": "A", "components": [{"type": 7}]})", "objects[0].components[0].type: expected a string, found 7"},
        {"", R"({"name": "A", "components": [{"count": 1}]})", "objects[0].components[0]: a component needs a \"type\""},
        {"", R"({"name": "A", "components": [{"type": "Nope"}]})", "objects[0].components[0].type: unknown component type Nope"},
        {"", comp + R"("enabled": "yes"}]})", "objects[0].components[0].enabled: expected true or false"},
        {"", comp + R"("count": "x"}]})",
         "objects[0].components[0] (A): bad value for ContentGauge.count: expected a whole number from -2147483648 to "
         "2147483647, found \"x\""},
        {"", comp + R"("count": 1e30}]})", "bad value for ContentGauge.count: expected a whole number"},
        {"", comp + R"("count": 2.5}]})", "bad value for ContentGauge.count: expected a whole number"},
        {"", comp + R"("speed": 1e300}]})", "bad value for ContentGauge.speed: expected a number, found 1e+300"},
        {"", comp + R"("cars": 1e9}]})", "bad value for ContentGauge.cars: expected a number from 0 to 64, found 1000000000"},
        {"", comp + R"("cars": -1}]})", "bad value for ContentGauge.cars: expected a number from 0 to 64, found -1"},
        {"", comp + R"("offset": [0, 500, 0]}]})", "bad value for ContentGauge.offset: expected numbers from -100 to 100"},
        {"", comp + R"("label": )" + Nest("[", "", "]", 100) + "}]}", "bad value for ContentGauge.label: expected a string, found an array of 1"},
        {"", R"({"template": 5})", "objects[0].template: expected a string, found 5"},
        {"", R"({"template": "Cars/Missing"})", "objects[0].template: no template \"Cars/Missing\"; object skipped"},
        {"", R"({"template": "../../outside/Evil"})", "Template path '../../outside/Evil' refused"},
        {R"("build": [{"builder": 5}], )", "7", "S.json: build[0].builder: expected a string, found 5"},
        {R"("build": [{"builder": "nope"}], )", "7", "build[0].builder: no scene builder named 'nope'; skipped"},
        {R"("build": [{"straight": 1}], )", "7", "build[0]: a part needs a \"builder\""},
        {R"("build": {}, )", "7", "S.json: build: expected an array, found an object"},
        {R"("build": [{"builder": "throws"}], )", "7", "build[0]: scene builder 'throws' failed: "},
    };
    // The file exists and is valid, and "../../outside/Evil" leads to it from assets/Resources.
    // The template therefore fails because its path is refused, not because nothing is there.
    Write("outside/Evil.json", R"({"name": "Evil"})");
    for (const auto& c : cases) {
        // The bad entry comes first, so "Good" loads only if reading goes on after the error. The
        // first case gives {"objects": [{"name": 5}, {"name": "Good"}]}. The build cases use 7 as
        // the bad object, which adds an error of its own that the check ignores.
        Write("assets/scenes/S.json", "{" + c.scene + R"("objects": [)" + c.bad + R"(, {"name": "Good"}]})");
        // A new engine for each case, so a "Good" object from the previous one cannot satisfy the
        // check.
        Engine engine({(dir / "assets").string()});
        engine.scenes().RegisterBuilder("throws", [](Engine&, const Json& data) {
            (void)data.at("missing").get<int>();  // a builder that lets the JSON library throw
        });
        engine.scenes().AddExtraScene({"S", "scenes/S.json"});
        // Starts after the set-up, so the capture holds only what loading the scene logs.
        ScopedLogCapture log;
        // The load succeeds in spite of the bad part; problems are reported through the log, not
        // the return value.
        ASSERT_TRUE(engine.scenes().LoadSceneNow("S")) << c.bad;
        EXPECT_TRUE(Logged(log, c.message)) << c.bad << "\nlogged:\n" << AllMessages(log);
        EXPECT_NE(engine.Find("Good"), nullptr) << c.bad;
        EXPECT_EQ(engine.Find("Evil"), nullptr);
    }
}

// A bad value costs only its own field. The wrong layer does not stop the position after it, and
// the bad count and cars do not stop the settings around them.
TEST_F(ContentTest, ABadSettingKeepsItsDefaultAndTheComponentKeepsTheGoodOnes) {
    Write("assets/scenes/S.json", R"({"objects": [{"name": "A", "layer": "high", "position": [1, 2, 3],
        "components": [{"type": "ContentGauge", "count": 1e30, "speed": 4, "label": "ok", "cars": 65, "offset": [1, 2, 3]}]}]})");
    Engine engine({(dir / "assets").string()});
    engine.scenes().AddExtraScene({"S", "scenes/S.json"});
    ScopedLogCapture log;
    ASSERT_TRUE(engine.scenes().LoadSceneNow("S"));
    GameObject* a = engine.Find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->layer(), 0);
    EXPECT_EQ(a->transform().localPosition(), Vector3(1, 2, 3));
    auto* g = a->GetComponent<Gauge>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->count, 0);
    EXPECT_FLOAT_EQ(g->speed, 4.f);
    EXPECT_EQ(g->label, "ok");
    // 65 is one above the range. It is rejected, not clamped to 64, so the default 0 stays.
    EXPECT_EQ(g->cars, 0);
    EXPECT_EQ(g->offset, Vector3(1, 2, 3));
}

// Two limits work in turn. Text nested deeper than 128 levels is refused whole, before a recursive
// parser could exhaust the stack. Text that passes can still nest objects deeper than 48, and then
// only the part below the limit is skipped.
TEST_F(ContentTest, NestingIsLimitedBeforeParsingAndBuilding) {
    struct Case {
        std::string name;
        std::string objects;
        std::string message;
        bool goodLoads;  // the sibling object "Good" is built
    };
    const std::string deepChildren = Nest(R"({"name": "N", "children": [)", R"({"name": "Leaf"})", "]}", 40000);
    const Case cases[] = {
        {"40,000 nested children", deepChildren + R"(, {"name": "Good"})", "S.json: nested deeper than 128 levels", false},
        {"100,000 nested arrays", Nest("[", "", "]", 100000), "S.json: nested deeper than 128 levels", false},
        {"objects 60 deep", Nest(R"({"name": "N", "children": [)", R"({"name": "Leaf"})", "]}", 60) + R"(, {"name": "Good"})",
         "objects nested deeper than 48 levels; skipped", true},
        {"brackets inside strings do not count",
         R"({"name": "Good", "tag": ")" + std::string(300, '[') + R"("})", "", true},
    };
    for (const auto& c : cases) {
        Write("assets/scenes/S.json", R"({"objects": [)" + c.objects + "]}");
        Engine engine({(dir / "assets").string()});
        engine.scenes().AddExtraScene({"S", "scenes/S.json"});
        ScopedLogCapture log;
        // Succeeds even when the text was refused; the scene is then simply without its objects.
        ASSERT_TRUE(engine.scenes().LoadSceneNow("S")) << c.name;
        if (!c.message.empty()) {
            EXPECT_TRUE(Logged(log, c.message)) << c.name << "\n" << AllMessages(log);
        }
        EXPECT_EQ(engine.Find("Good") != nullptr, c.goodLoads) << c.name << "\n" << AllMessages(log);
        if (c.name == "objects 60 deep") {
            // The chain is kept down to the limit.
            int depth = 0;
            // Follows first children down and counts the objects that have one. The top object is
            // at depth 0, so a result of 48 means a chain of 49 objects.
            for (Transform* t = &engine.Find("N")->transform(); t && !t->children().empty(); t = t->children()[0]) ++depth;
            EXPECT_EQ(depth, 48);
        }
    }
}

TEST_F(ContentTest, FilesAreReadOnlyWhenRegularAndSmallEnough) {
    Write("small.txt", "hello");
    // 2048 bytes against the limit of 1024 used below.
    Write("big.txt", std::string(2048, 'x'));
    fs::create_directories(dir / "folder");
    // Opening a FIFO for reading normally blocks until something opens it for writing, so a reader
    // that did not guard against this would hang the test here.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        bool ok;
        std::string problem;
    };
    const Case cases[] = {
        {(dir / "small.txt").string(), true, ""},
        {(dir / "big.txt").string(), false, "is 2 KiB, more than the limit of 1 KiB"},
        {(dir / "folder").string(), false, "is a folder, not a file"},
        {(dir / "fifo").string(), false, "is not a regular file"},  // returns at once: no writer is waited for
        {"/dev/zero", false, "is not a regular file"},
        {(dir / "missing").string(), false, "cannot be opened: No such file or directory"},
    };
    for (const auto& c : cases) {
        // Fresh strings for each case; on success `problem` has to stay empty.
        std::string text, problem;
        EXPECT_EQ(ReadFileChecked(c.path, 1024, text, problem), c.ok) << c.path;
        EXPECT_EQ(problem, c.problem) << c.path;
        if (c.ok) {
            EXPECT_EQ(text, "hello");
        }
    }
}

// Tests path resolution by itself. /game/assets does not have to exist, because the answer comes
// from the path's text.
TEST_F(ContentTest, AssetPathsStayUnderTheAssetsFolderUnlessAFolderIsAllowed) {
    AssetRoots roots;
    roots.SetAssetsDir("/game/assets");
    roots.Allow((dir / "outside").string());
    struct Case {
        std::string path;
        std::string full;  // "" when refused
        std::string problem;
    };
    // What counts is where a path ends up. "sounds/../../etc" uses one ".." to undo "sounds" and
    // leaves with the second. "outside-not" begins with the same letters as the allowed folder, so
    // whole folder names have to be compared. "outside/../x.png" starts in the allowed folder but
    // ends beside it.
    const Case cases[] = {
        {"sounds/horn", "/game/assets/sounds/horn", ""},
        {"textures/./ui/wheel.png", "/game/assets/textures/ui/wheel.png", ""},
        {"../secret.json", "", "'..' may not lead out of the assets folder"},
        {"sounds/../../etc/passwd", "", "'..' may not lead out of the assets folder"},
        {"/etc/passwd", "", "an absolute path outside the assets folder"},
        {(dir / "outside-not/x.png").string(), "", "an absolute path outside the assets folder"},
        {(dir / "outside/x.png").string(), (dir / "outside/x.png").string(), ""},
        {(dir / "outside/../x.png").string(), "", "an absolute path outside the assets folder"},
        {"", "", "the path is empty"},
    };
    for (const auto& c : cases) {
        std::string problem;
        EXPECT_EQ(roots.Resolve(c.path, problem), c.full) << c.path;
        // An empty expected text is found in any string, so this line tests only the refused
        // paths; the next check makes sure that those give a reason.
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.path << ": " << problem;
        if (c.full.empty()) {
            EXPECT_FALSE(problem.empty()) << c.path;
        }
    }
}

// A minimal asset type, which shows that the path rules apply to any type with a registered
// loader.
struct Blob {
    std::string bytes;
};

TEST_F(ContentTest, AssetLoadsRefuseClimbingPathsAndUnreadableFiles) {
    Write("assets/ok.bin", "data");
    // Present and readable, so a null result below can only come from the refusal.
    Write("outside/secret.bin", "secret");
    fs::create_directories(dir / "assets" / "folder.bin");
    Engine engine({(dir / "assets").string()});
    // Receives the full path after it has been checked. It returns null on failure and logs the
    // reason itself.
    engine.resources().RegisterLoader<Blob>([](const std::string& path) -> std::shared_ptr<Blob> {
        auto b = std::make_shared<Blob>();
        std::string problem;
        if (!ReadFileChecked(path, 1024, b->bytes, problem)) {
            Log::Error("Blob " + path + " " + problem);
            return nullptr;
        }
        return b;
    });
    ScopedLogCapture log;
    ASSERT_NE(engine.resources().LoadAsset<Blob>("ok.bin"), nullptr);
    EXPECT_EQ(engine.resources().LoadAsset<Blob>("ok.bin")->bytes, "data");
    EXPECT_EQ(engine.resources().LoadAsset<Blob>("../outside/secret.bin"), nullptr);
    EXPECT_TRUE(Logged(log, "Asset path \"../outside/secret.bin\" refused: '..' may not lead out"));
    const std::string absolute = (dir / "outside/secret.bin").string();
    EXPECT_EQ(engine.resources().LoadAsset<Blob>(absolute), nullptr);
    EXPECT_TRUE(Logged(log, "refused: an absolute path outside the assets folder"));
    // This path is acceptable, so the loader does run; it is the file check inside it that turns
    // the folder away.
    EXPECT_EQ(engine.resources().LoadAsset<Blob>("folder.bin"), nullptr);
    EXPECT_TRUE(Logged(log, "folder.bin is a folder, not a file"));
    engine.resources().AllowAssetDir((dir / "outside").string());
    // The same path was refused a moment ago. It loads now, so the earlier refusal was not
    // remembered as the result.
    ASSERT_NE(engine.resources().LoadAsset<Blob>(absolute), nullptr);
    EXPECT_EQ(engine.resources().LoadAsset<Blob>(absolute)->bytes, "secret");
    // Template folders are plain names too.
    EXPECT_TRUE(engine.resources().LoadAll("../outside").empty());
    EXPECT_EQ(engine.resources().Load("../../outside/secret"), nullptr);
    EXPECT_TRUE(Logged(log, "Template folder '../outside' refused"));
}

// Every file but one fails in its own way, and a single LoadAll has to get past them all.
TEST_F(ContentTest, BrokenTemplateFilesAreLeftOutOfTheirFolder) {
    Write("assets/Resources/Cars/Good.json", R"({"components": [{"type": "ContentGauge", "count": 2}]})");
    Write("assets/Resources/Cars/Text.json", "{ not json");
    Write("assets/Resources/Cars/Deep.json", Nest("{\"a\":", "1", "}", 500));
    Write("assets/Resources/Cars/Array.json", "[1, 2]");
    // 1e999 is beyond the largest double, about 1.8e308, so the parser itself reports it.
    Write("assets/Resources/Cars/Huge.json", R"({"mass": 1e999})");
    Write("assets/Resources/Cars/Factory.json", R"({"factory": 12})");
    Write("assets/Resources/Cars/NoFactory.json", R"({"factory": "spaceship"})");
    Write("assets/Resources/Cars/Throws.json", R"({"factory": "throws"})");
    Write("assets/Resources/Cars/Refuses.json", R"({"factory": "refuses"})");
    // A folder whose name ends in .json must not be taken for a template.
    fs::create_directories(dir / "assets/Resources/Cars/Folder.json");
    Engine engine({(dir / "assets").string()});
    engine.resources().RegisterFactory("throws", [](Engine&, const std::string&, const Json& data) -> GameObject* {
        // at() throws because the key is missing, so neither branch is reached; they only give the
        // lambda a value to return.
        return data.at("nothing").get<bool>() ? nullptr : nullptr;
    });
    engine.resources().RegisterFactory(
        "refuses", Resources::CheckedTemplateFactory([](Engine&, const std::string&, const ContentReader& data) -> GameObject* {
            data.Error("not today");
            return nullptr;
        }));
    ScopedLogCapture log;
    std::vector<std::string> names;
    for (GameObject* t : engine.resources().LoadAll("Cars")) names.push_back(t->name());
    // The template has no "name" member, so its name comes from the file name.
    EXPECT_EQ(names, std::vector<std::string>{"Good"});
    // In Text.json the "n" at column 3 could still begin "null"; the "o" at column 4 cannot, so
    // the error is placed there.
    for (const char* m : {"Resources/Cars/Text.json: not valid JSON: parse error at line 1, column 4",
                          "Resources/Cars/Deep.json: nested deeper than 128 levels",
                          "Resources/Cars/Array.json: expected an object, found an array of 2",
                          "Resources/Cars/Huge.json: not valid JSON: number overflow parsing '1e999'",
                          "Resources/Cars/Factory.json: factory: expected a string, found 12",
                          "Resources/Cars/NoFactory.json: factory: no factory 'spaceship'; template skipped",
                          "Resources/Cars/Throws.json: factory 'throws' failed: ",
                          "Resources/Cars/Refuses.json: not today"})
        EXPECT_TRUE(Logged(log, m)) << m << "\n" << AllMessages(log);
}

}  // namespace
