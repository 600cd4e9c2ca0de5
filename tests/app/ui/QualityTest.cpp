// The stored quality level: read at start (the command line overriding it for one run), stepped and
// stored by the options screen's row, and a stored value that is no level read as the default.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/GraphicQuality.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/QualitySettings.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace {

// The quality level is static and outlives a test, so TearDown puts the default back; otherwise
// the last level set would carry over into later tests of the same process.
class QualityTest : public ::testing::Test {
  protected:
    void SetUp() override { Prefs::SetCurrent(PrefsStore::Open(":memory:")); }
    void TearDown() override { QualitySettings::SetQualityLevel(static_cast<int>(QualitySettings::kDefault)); }
};

}  // namespace

TEST_F(QualityTest, TheStoredLevelComesBackAfterARestartAndTheCommandLineOverridesItForOneRun) {
    // The process id keeps two runs at the same time from sharing one preferences file.
    const auto dir = std::filesystem::temp_directory_path() / ("boulevard-quality-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "prefs.db").string();
    Prefs::SetCurrent(PrefsStore::Open(path));
    // The argument -1 means that the command line gave no level, which leaves the stored entry, or
    // else the default, to decide.
    QualityPreference::Apply(-1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), static_cast<int>(QualitySettings::kDefault)) << "nothing stored";
    ASSERT_TRUE(QualityPreference::Store(1));
    Prefs::SetCurrent(PrefsStore::Open(path));  // the next start
    QualityPreference::Apply(-1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    QualityPreference::Apply(5);  // --quality Ultra
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
    EXPECT_EQ(Prefs::GetInt(QualityPreference::kKey), 1) << "the command line's level is not stored";
    // The file's store is replaced as the current one before its folder is deleted.
    Prefs::SetCurrent(PrefsStore::Open(":memory:"));
    std::filesystem::remove_all(dir);
}

TEST_F(QualityTest, AStoredValueThatIsNoLevelIsLoggedReadAsTheDefaultAndLeftAsItIs) {
    // Each row stores through its own function because the entries differ in type. The levels run
    // from 0 to 5, so 6 and -1 are the nearest values outside. The float 2 would be a level as a
    // whole number, yet its type alone rules it out.
    struct Case {
        const char* what;
        void (*store)();
    } cases[] = {
        {"too high", [] { Prefs::SetInt(QualityPreference::kKey, 6); }},
        {"negative", [] { Prefs::SetInt(QualityPreference::kKey, -1); }},
        {"a name", [] { Prefs::SetString(QualityPreference::kKey, "Ultra"); }},
        {"a float", [] { Prefs::SetFloat(QualityPreference::kKey, 2.f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prefs::SetCurrent(PrefsStore::Open(":memory:"));
        c.store();
        // Made anew for each row, so the count of one message below belongs to this row's Apply
        // alone.
        ScopedLogCapture log;
        // Starting from 0 proves that Apply sets the default itself; the row before has already
        // left the level there.
        QualitySettings::SetQualityLevel(0);
        QualityPreference::Apply(-1);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), static_cast<int>(QualitySettings::kDefault));
        EXPECT_EQ(log.Count(LogLevel::Error,
                            "Stored quality level 'QualityLevel' is not one of the 6 levels; using High"),
                  1u);
        EXPECT_TRUE(Prefs::HasKey(QualityPreference::kKey)) << "the entry is not touched";
    }
    // The last row's store is still the current one, so this reads the float entry and shows that
    // its type and value were kept.
    EXPECT_EQ(Prefs::GetFloat(QualityPreference::kKey), 2.f);
}

TEST_F(QualityTest, TheOptionRowStepsRoundTheLevelsShowsAndStoresEach) {
    Engine engine;
    GameObject* go = engine.CreateGameObject("Quality");
    go->SetActive(false);
    auto* text = go->AddComponent<ui::Text>();
    auto* row = go->AddComponent<QualityOption>();
    row->label = text;
    // One below the top, so the first step up reaches 5 and the second has to go round to 0.
    QualitySettings::SetQualityLevel(4);
    go->SetActive(true);
    EXPECT_EQ(text->text, "QUALITY (Q)   Very High");
    EXPECT_FALSE(Prefs::HasKey(QualityPreference::kKey)) << "showing stores nothing";
    // The steps build on one another: from 4 the level goes to 5, 0, 5 and back to 4, which
    // crosses the end of the range once in each direction.
    const struct {
        const char* message;
        int level;
        const char* shown;
    } steps[] = {{"OnBtnQualityUp", 5, "QUALITY (Q)   Ultra"},
                 {"OnBtnQualityUp", 0, "QUALITY (Q)   Very Low"},  // round to the lowest
                 {"OnBtnQualityDown", 5, "QUALITY (Q)   Ultra"},
                 {"OnBtnQualityDown", 4, "QUALITY (Q)   Very High"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.shown);
        EXPECT_TRUE(go->SendMessage(s.message));
        EXPECT_EQ(QualitySettings::GetQualityLevel(), s.level);
        // The fallback -1 is no level, so a step that stored nothing would fail here.
        EXPECT_EQ(Prefs::GetInt(QualityPreference::kKey, -1), s.level);
        EXPECT_EQ(text->text, s.shown);
    }
}
