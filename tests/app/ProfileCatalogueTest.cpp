// The profile brought into line with the car catalogue: arrays grown, stored entries kept, longer
// arrays left alone, the first-launch time written once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ProfileCatalogue.h"
#include "platform/core/Prefs.h"
#include "profile/PlayerInfo.h"

using engine::Color;

namespace {

// Runs ProfileCatalogue::Align on a profile held in memory and reads the result back through
// PlayerInfo. Each test starts with an empty store, so what is there afterwards was either put in
// by the test or added by Align.
class ProfileCatalogueTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Prefs::SetCurrent(engine::PrefsStore::Open(":memory:")); }
    void TearDown() override { engine::Prefs::SetCurrent(nullptr); }
};

TEST_F(ProfileCatalogueTest, ArraysGrowToTheCatalogueAndKeepWhatWasStored) {
    const Color red(1, 0, 0, 1), none(0, 0, 0, 0);
    const struct {
        const char* name;
        std::vector<std::string> plates;
        std::vector<int32_t> indexes;
        int cars;
        std::vector<std::string> platesAfter;
        std::vector<int32_t> indexesAfter;
    } cases[] = {
        {"fresh profile", {}, {}, 3, {"PLAYER", "PLAYER", "PLAYER"}, {0, 0, 0}},
        {"a car added", {"A", "B"}, {2, 1}, 3, {"A", "B", "PLAYER"}, {2, 1, 0}},
        {"already in line", {"A", "B"}, {2, 1}, 2, {"A", "B"}, {2, 1}},
        {"a car removed: nothing lost", {"A", "B", "C"}, {2, 1, 4}, 2, {"A", "B", "C"}, {2, 1, 4}},
        {"no cars", {}, {}, 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once per test, not once per case, so the store is renewed by hand here.
        // Otherwise plates from one case would still be there in the next.
        TearDown();
        SetUp();
        // An empty list is not written at all, so the fresh profile has no entry stored, as on a
        // first launch.
        if (!c.plates.empty()) PlayerInfo::SetCarNumbers(c.plates);
        if (!c.indexes.empty()) PlayerInfo::SetCarColorIndexes(c.indexes);
        if (!c.plates.empty()) PlayerInfo::SetCarColors(std::vector<Color>(c.plates.size(), red));
        ProfileCatalogue::Align(c.cars, 1000);
        EXPECT_EQ(PlayerInfo::CarNumbers(), c.platesAfter);
        EXPECT_EQ(PlayerInfo::CarColorIndexes(), c.indexesAfter);
        std::vector<Color> colors(c.plates.size(), red);
        // Builds the expected colours: for the added car, two stored reds and then one fully
        // transparent colour. Resizing only upwards keeps the three reds of the case where a car
        // was removed.
        if (colors.size() < c.platesAfter.size()) colors.resize(c.platesAfter.size(), none);
        EXPECT_EQ(PlayerInfo::CarColors(), colors);
    }
}

TEST_F(ProfileCatalogueTest, FirstLaunchIsWrittenOnceAndNeverChanged) {
    ProfileCatalogue::Align(2, 5'000);
    EXPECT_EQ(PlayerInfo::FirstLaunchDate(), 5'000);
    // The later time is ignored because 5000 is already stored.
    ProfileCatalogue::Align(2, 9'000);
    EXPECT_EQ(PlayerInfo::FirstLaunchDate(), 5'000);
}

}  // namespace
