// Scene changes through the preloader, the level loader, and the cross-scene store.
#include <gtest/gtest.h>

#include "app/Constants.h"
#include "app/GameType.h"
#include "app/LevelLoader.h"
#include "app/Register.h"
#include "app/RkResources.h"
#include "app/SceneLoader.h"
#include "app/SceneTransaction.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"

using namespace engine;
using Rk::RkScene;
using Rk::SceneLoader;

namespace {

// Steps scene changes one frame at a time, through the preloader and directly, and checks which
// scene is active and what has been built. A load through the preloader parks its target in
// SceneLoader::Storage, and the SceneLoader component in the Preloader scene picks it up and
// starts the real load. LevelLoader takes its scene name from the prefs. SceneTransaction is the
// store that carries typed values from one scene to the next, and it has its own tests.
struct SceneFlowTest : ::testing::Test {
    void SetUp() override {
        RegisterAppTypes();
        Prefs::SetCurrent(PrefsStore::Open(":memory:"));
        // The storage is static and outlives the engine, so a target left by an earlier test would
        // otherwise be loaded here.
        SceneLoader::Storage::clear();
        // The order matters, because scenes are also loaded by index: Garage is 2, Level_1 to
        // Level_3 are 3 to 5, and SelectLevel is 7.
        std::vector<SceneManager::Entry> list;
        for (const char* n : {"Init", "Menu", "Garage", "Level_1", "Level_2", "Level_3", "Preview", "SelectLevel",
                              "Preloader"})
            list.push_back({n, ""});
        engine.scenes().SetBuildList(list);
        // Each builder keeps its own copy of the name, since `list` is gone by the time a scene is
        // built.
        for (auto& e : list)
            engine.scenes().RegisterBuilder(e.name, [name = e.name](Engine& en, const Json&) {
                // The marker object shows whether a scene has really been built, which comes a
                // frame later than the scene becoming active.
                GameObject* go = en.CreateGameObject("In" + name);
                if (name == "Preloader") go->AddComponent<SceneLoader>();
            });
        engine.scenes().LoadSceneNow("Menu");
    }
    void Frame() { engine.Step(1.0 / 60); }
    std::string Active() { return engine.scenes().activeScene().name; }
    Engine engine{{BOULEVARD_ASSETS_DIR}};
};

TEST_F(SceneFlowTest, PreloaderLoadsTargetAsynchronouslyEvenWhenAskedForSync) {
    SceneLoader::LoadScene(RkScene::GARAGE, true, false);
    // The target is only noted here, as its place in the build list. Nothing loads it until the
    // preloader has started.
    EXPECT_EQ(SceneLoader::Storage::Instance()->sceneIndex, 2);
    EXPECT_TRUE(SceneLoader::Storage::Instance()->loadScene);
    Frame();
    EXPECT_EQ(Active(), "Menu") << "the preloader is loaded asynchronously";
    Frame();  // the menu goes; the preloader is built in the next frame
    EXPECT_EQ(Active(), "Preloader");
    EXPECT_EQ(engine.Find("InMenu"), nullptr);
    Frame();
    ASSERT_NE(engine.Find("InPreloader"), nullptr);
    EXPECT_TRUE(SceneLoader::Storage::Instance()->loadScene) << "the preloader starts in the frame after";
    Frame();  // the preloader starts: storage is fresh again while the target loads
    EXPECT_EQ(SceneLoader::Storage::Instance()->sceneIndex, 0);
    EXPECT_FALSE(SceneLoader::Storage::Instance()->loadScene);
    EXPECT_EQ(Active(), "Preloader");
    // Held in a local because CurrentLoad() gives null once the load has finished, and the
    // progress is still read after that.
    auto op = SceneLoader::CurrentLoad();
    ASSERT_TRUE(op);
    Frame();
    EXPECT_EQ(Active(), "Garage");
    EXPECT_EQ(engine.Find("InGarage"), nullptr) << "built in the next stage";
    EXPECT_GT(op->progress, 0.f);
    EXPECT_LT(op->progress, 1.f);
    Frame();
    EXPECT_NE(engine.Find("InGarage"), nullptr);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(SceneLoader::CurrentLoad(), nullptr);
}

TEST_F(SceneFlowTest, TwoPreloaderLoadsInOneFrameTheSecondTargetWins) {
    SceneLoader::LoadScene(RkScene::LEVEL_1, true, true);
    SceneLoader::LoadScene(RkScene::LEVEL_3, true, true);
    // The full path above took six frames, so ten are enough to reach the target and to show that
    // no other load follows.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Active(), "Level_3");
}

TEST_F(SceneFlowTest, PreloaderWithNothingPendingStays) {
    // Entered without a request, so the stored index is 0 with the flag off. The flag has to
    // decide, because index 0 alone would mean the Init scene.
    engine.scenes().LoadSceneNow("Preloader");
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Active(), "Preloader");
}

TEST_F(SceneFlowTest, DirectLoads) {
    SceneLoader::LoadScene(RkScene::SELECT_LEVEL, false, false);
    // Without the preloader a synchronous load is done after one frame. The asynchronous one below
    // still shows the old scene after its first frame and changes in the second.
    Frame();
    EXPECT_EQ(Active(), "SelectLevel");
    SceneLoader::LoadScene(static_cast<int>(RkScene::LEVEL_2), false, true);
    Frame();
    EXPECT_EQ(Active(), "SelectLevel");
    Frame();
    EXPECT_EQ(Active(), "Level_2");
}

TEST_F(SceneFlowTest, LevelLoaderReadsTheStoredNameOrAsksForAnEmptyOne) {
    ScopedLogCapture log;
    auto* loader = engine.CreateGameObject("L")->AddComponent<LevelLoader>();
    loader->readLevelFromPrefs = true;
    // Nothing is stored yet, so the loader reads an empty name and still asks for it. The scene
    // manager reports the error and the game goes on.
    Frame();
    EXPECT_EQ(loader->levelName, "");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene '' couldn't be loaded because it is not in the build list"));
    Prefs::SetString(Constants::SCENE_TO_LOAD_PREF, "Garage");
    engine.CreateGameObject("L2")->AddComponent<LevelLoader>()->readLevelFromPrefs = true;
    // The loader starts in the first of these frames, and the scene it asks for must be active by
    // the end of the second.
    Frame();
    Frame();
    EXPECT_EQ(Active(), "Garage");
}

TEST(SceneTransactionTest, ExactTypeRule) {
    auto& t = SceneTransaction::Instance();
    // The store is one object for the whole process, so each of its tests clears it before use.
    t.Clear();
    // The value keeps its own enum type. Reading it as an int later gives the default, even though
    // an enum could be converted.
    t.Put(SceneTransaction::GAME_TYPE_TAG, GameType::MULTIPLAYER_FREE_RIDE);
    t.Put("n", int32_t{5});
    t.Put("f", 2.5f);
    t.Put("s", "text");
    t.Put("pos", Vector3(1, 2, 3));
    t.Put("nothing", nullptr);

    EXPECT_EQ(t.Get(SceneTransaction::GAME_TYPE_TAG, GameType::FREE_RIDE), GameType::MULTIPLAYER_FREE_RIDE);
    EXPECT_EQ(t.GetInt(SceneTransaction::GAME_TYPE_TAG, -1), -1) << "a GameType is not an int";
    EXPECT_EQ(t.GetInt("n", 0), 5);
    EXPECT_FLOAT_EQ(t.GetFloat("n", -1.f), -1.f) << "an int is not a float";
    EXPECT_FLOAT_EQ(t.GetFloat("f", 0.f), 2.5f);
    EXPECT_EQ(t.GetString("s", ""), "text");
    EXPECT_EQ(t.Get("pos", Vector3(0.f)), Vector3(1, 2, 3));
    EXPECT_EQ(t.GetInt("nothing", 7), 7) << "a stored null reads as missing";
    // A stored null keeps its key, so ContainsKey() and a read can disagree: the key is there but
    // the read gives the default.
    EXPECT_TRUE(t.ContainsKey("nothing"));
    EXPECT_EQ(t.GetInt("missing", 9), 9);

    // A Vector3 is stored and a float is asked for. Pop() removes the entry in any case, so a
    // wrong type loses the value.
    EXPECT_EQ(t.Pop("pos", 0.f), 0.f) << "wrong type gives the default...";
    EXPECT_FALSE(t.ContainsKey("pos")) << "...and still removes the entry";
    t.Put("n", int32_t{6});
    EXPECT_EQ(t.Pop("n", 0), 6);
    // Pop() has already taken "n", so there is nothing left to remove and the answer is false.
    EXPECT_FALSE(t.Remove("n"));
    EXPECT_TRUE(t.Remove("s"));
    t.Clear();
    EXPECT_FALSE(t.ContainsKey(SceneTransaction::GAME_TYPE_TAG));
}

TEST(SceneTransactionTest, NumbersAreStoredByTheGamesTypesWhateverTheLiteral) {
    auto& t = SceneTransaction::Instance();
    t.Clear();
    ScopedLogCapture log;
    // Floating-point numbers are stored as float and whole numbers as 32-bit int, so the reader
    // need not know which literal type the writer used.
    t.Put("double", 2.5);
    t.Put("long", 7L);
    t.Put("long long", int64_t{-40});
    t.Put("unsigned", 9u);
    t.Put("short", static_cast<short>(3));
    // The two ends of the 32-bit range are still accepted; only the values one step beyond them
    // are refused further down.
    t.Put("int max", int64_t{INT32_MAX});
    t.Put("int min", int64_t{INT32_MIN});
    t.Put("flag", true);
    EXPECT_FLOAT_EQ(t.GetFloat("double", -1.f), 2.5f);
    EXPECT_EQ(t.GetInt("long", -1), 7);
    EXPECT_EQ(t.GetInt("long long", -1), -40);
    EXPECT_EQ(t.GetInt("unsigned", -1), 9);
    EXPECT_EQ(t.GetInt("short", -1), 3);
    EXPECT_EQ(t.GetInt("int max", -1), INT32_MAX);
    EXPECT_EQ(t.GetInt("int min", -1), INT32_MIN);
    EXPECT_EQ(t.GetInt("flag", -1), -1) << "a bool is not a number";
    EXPECT_TRUE(t.Get("flag", false));
    EXPECT_EQ(t.GetInt("double", -1), -1) << "the exact-type rule still holds";
    EXPECT_TRUE(log.Entries().empty());

    // Whole numbers beyond 32 bits are refused, and what was there stays.
    struct Wide {
        const char* key;
        int64_t value;
    };
    // Put in first so that the refused number for the same key can be shown to leave the old value
    // alone.
    t.Put("kept", 11);
    // 2147483648 and -2147483649 are each one past the range. The third, 2 to the power 40, goes
    // to the key that already holds 11.
    for (const Wide& w : {Wide{"big", int64_t{INT32_MAX} + 1}, Wide{"small", int64_t{INT32_MIN} - 1},
                          Wide{"kept", int64_t{1} << 40}}) {
        t.Put(w.key, w.value);
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("SceneTransaction: the number put under '") + w.key +
                                                      "' does not fit a 32-bit integer; it was not stored"))
            << w.key;
    }
    // Fits an unsigned 32-bit number but is above 2147483647, so it is refused and not stored as a
    // negative value.
    t.Put("unsigned big", uint32_t{3000000000u});
    EXPECT_FALSE(t.ContainsKey("big"));
    EXPECT_FALSE(t.ContainsKey("small"));
    EXPECT_FALSE(t.ContainsKey("unsigned big"));
    EXPECT_EQ(t.GetInt("kept", -1), 11);
    // Three errors from the loop and one for the unsigned number: each refused put is logged
    // exactly once.
    EXPECT_EQ(log.Entries().size(), 4u);
    t.Clear();
}

TEST_F(SceneFlowTest, TransactionSurvivesSceneChanges) {
    SceneTransaction::Instance().Put("spawn_pos", Vector3(4, 0, 2));
    SceneLoader::LoadScene(RkScene::LEVEL_1, true, true);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Active(), "Level_1");
    // The store belongs to no scene, so the value outlasts the menu and the preloader. Pop() takes
    // it out, so the next level does not find an old position.
    EXPECT_EQ(SceneTransaction::Instance().Pop("spawn_pos", Vector3(0.f)), Vector3(4, 0, 2));
}

TEST_F(SceneFlowTest, EmptyCarFolderAndMissingTemplates) {
    Engine empty{{"/nonexistent-assets"}};
    // A missing folder gives an empty list and unknown names give null, without an exception, so
    // callers have to check for both.
    EXPECT_TRUE(Rk::RkResources::Cars::GetAll().empty());
    EXPECT_EQ(Rk::RkResources::Cars::Load("Nope"), nullptr);
    EXPECT_EQ(Rk::RkResources::Locations::Load("Nope"), nullptr);
}

}  // namespace
