/*
 * Loads small scenes that each may hold one music manager and checks which manager survives, which
 * track it plays and whether the music restarts. A test fills in setups by scene name, and the
 * builders registered in SetUp turn such an entry into an inactive object, configure it and
 * activate it. Since a builder reads its entry only when the scene is loaded, setups must be
 * filled before Load. The live manager is then reached through the static Instance, which the
 * tests share with the component.
 */
#include <gtest/gtest.h>

#include "environment/StaticSoundManager.h"
#include "platform/core/Engine.h"

using namespace engine;
using engine::audio::AudioClip;

namespace {

// Makes a silent mono clip at 8000 samples per second, so 0.5 s is 4000 zero samples. Only its
// length and identity matter.
std::shared_ptr<AudioClip> Track(const char* name, float seconds) {
    return AudioClip::FromPcm16(std::vector<int16_t>(static_cast<size_t>(seconds * 8000)), 1, 8000, name);
}

// The track list comes first so that {{a, b}} sets the tracks alone and leaves the flags at their
// defaults.
struct MusicSetup {
    std::vector<std::shared_ptr<AudioClip>> tracks;
    bool overrideLoop = false, destroyInstance = false, stopSound = false, playOnAwake = true;
};

class MusicTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* s : {"Menu", "Garage", "Level"}) {
            engine.scenes().AddExtraScene({s, ""});
            // The lambda keeps the pointer s, which stays valid because it points to a string
            // literal.
            engine.scenes().RegisterBuilder(s, [this, s](Engine& e, const Json&) {
                auto it = setups.find(s);
                // A scene without an entry stays empty, which is how a test gets a level without
                // music.
                if (it == setups.end()) return;
                GameObject* go = e.CreateGameObject(std::string("Music ") + s);
                go->SetActive(false);
                // The source must not start by itself, so that any sound comes from the manager's
                // own decision.
                go->AddComponent<audio::AudioSource>()->playOnAwake = false;
                auto* m = go->AddComponent<StaticSoundManager>();
                m->musicLoop = it->second.tracks;
                m->overrideLoop = it->second.overrideLoop;
                m->destroyInstance = it->second.destroyInstance;
                m->stopSound = it->second.stopSound;
                m->playOnAwake = it->second.playOnAwake;
                go->SetActive(true);
            });
        }
    }
    // The two steps let the load and the first update of the new objects happen before a test
    // looks. They also move playing music on, which timing checks have to allow for.
    void Load(const std::string& name) {
        engine.scenes().LoadScene(name);
        engine.Step(0.1);
        engine.Step(0.1);
    }
    // Null when no manager is live, so tests that dereference it depend on one being there.
    audio::AudioSource* Source() const {
        StaticSoundManager* m = StaticSoundManager::Instance();
        return m ? m->Audio() : nullptr;
    }
    int Managers() const { return static_cast<int>(engine.FindObjectsOfType<StaticSoundManager>().size()); }

    Engine engine;
    std::map<std::string, MusicSetup> setups;
    // Ten seconds is longer than any test that uses these clips runs, so no track ends by itself.
    std::shared_ptr<AudioClip> a = Track("a", 10), b = Track("b", 10), c = Track("c", 10);
};

}  // namespace

TEST_F(MusicTest, ALaterPlainManagerLeavesTheMusicPlaying) {
    setups["Menu"] = {{a, b}};
    setups["Garage"] = {{c}};
    Load("Menu");
    StaticSoundManager* first = StaticSoundManager::Instance();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(Source()->isPlaying());
    EXPECT_EQ(Source()->clip, a);
    engine.RunFrames(10, 0.1);
    const float before = Source()->time();
    Load("Garage");
    EXPECT_EQ(StaticSoundManager::Instance(), first);
    // The newcomer has removed itself, and the first manager has outlived the scene it came from.
    EXPECT_EQ(Managers(), 1);
    EXPECT_EQ(Source()->clip, a);
    EXPECT_GT(Source()->time(), before);  // not restarted
    EXPECT_EQ(first->musicLoop.size(), 2u);
}

TEST_F(MusicTest, OverrideLoopHandsOverTheTrackListWithoutARestart) {
    setups["Menu"] = {{a, b}};
    MusicSetup s{{c}};
    s.overrideLoop = true;
    s.playOnAwake = false;
    setups["Garage"] = s;
    Load("Menu");
    StaticSoundManager* first = StaticSoundManager::Instance();
    // Moved off 0 by hand, so that the reset to 0 during the handover can be seen.
    first->currentSoundIndex = 1;
    Load("Garage");
    EXPECT_EQ(StaticSoundManager::Instance(), first);
    EXPECT_EQ(first->musicLoop, (std::vector<std::shared_ptr<AudioClip>>{c}));
    EXPECT_EQ(first->currentSoundIndex, 0);
    EXPECT_FALSE(first->playOnAwake);
    EXPECT_TRUE(Source()->isPlaying());
    EXPECT_EQ(Source()->clip, a);  // the current track plays on
}

TEST_F(MusicTest, DestroyInstanceReplacesTheOldMusic) {
    setups["Menu"] = {{a}};
    MusicSetup s{{b, c}};
    s.destroyInstance = true;
    setups["Level"] = s;
    Load("Menu");
    // Held as a Ref because the manager is expected to be destroyed during the next load.
    Ref<StaticSoundManager> first(StaticSoundManager::Instance());
    Load("Level");
    EXPECT_FALSE(first);
    ASSERT_NE(StaticSoundManager::Instance(), nullptr);
    EXPECT_EQ(Managers(), 1);
    EXPECT_EQ(Source()->clip, b);
    EXPECT_TRUE(Source()->isPlaying());
    // Not kept across loads: the next scene without music is silent.
    Load("Garage");
    EXPECT_EQ(StaticSoundManager::Instance(), nullptr);
}

TEST_F(MusicTest, StopSoundBecomesLiveButPlaysNothing) {
    MusicSetup s{{a}};
    s.stopSound = true;
    setups["Menu"] = s;
    Load("Menu");
    ASSERT_NE(StaticSoundManager::Instance(), nullptr);
    EXPECT_FALSE(Source()->isPlaying());
    engine.RunFrames(5, 0.1);
    EXPECT_FALSE(Source()->isPlaying());  // no clip yet, so nothing advances either
}

TEST_F(MusicTest, TracksFollowInOrderAndWrap) {
    setups["Menu"] = {{Track("x", 0.5f), Track("y", 0.5f)}};
    Load("Menu");
    StaticSoundManager* m = StaticSoundManager::Instance();
    // With looping on, the clip would never end and the manager would never move on.
    Source()->loop = false;  // let the tracks end
    const auto first = Source()->clip;
    // 0.6 s is longer than a track of 0.5 s but too short for two, so exactly one change is due.
    engine.RunFrames(6, 0.1);
    EXPECT_EQ(m->currentSoundIndex, 1);
    engine.RunFrames(6, 0.1);
    EXPECT_EQ(m->currentSoundIndex, 0);
    EXPECT_EQ(Source()->clip, first);
    // Pausing is not the end of a track.
    m->Pause();
    // A full second, twice the length of a track, would have moved the index if a pause counted as
    // an end.
    engine.RunFrames(10, 0.1);
    EXPECT_EQ(m->currentSoundIndex, 0);
    m->Play();
    EXPECT_TRUE(Source()->isPlaying());
}

TEST_F(MusicTest, EmptyListPlaysNothing) {
    setups["Menu"] = {{}};
    Load("Menu");
    StaticSoundManager* m = StaticSoundManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(Source()->isPlaying());
    m->PlayNext();
    // With no tracks the index becomes -1, so PlayCurrent below has to check it before using it on
    // the list.
    EXPECT_EQ(m->currentSoundIndex, -1);
    EXPECT_FALSE(Source()->isPlaying());
    m->PlayCurrent();
    EXPECT_FALSE(Source()->isPlaying());
}
