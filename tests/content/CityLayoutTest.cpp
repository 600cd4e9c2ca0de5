// The city layout reader: the level's own file reads, and every kind of bad file is refused with a
// message that names the file and the field, after which the builder makes the default city.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "content/CityBuilder.h"
#include "content/CityLayout.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace game;

namespace {

TEST(CityLayout, TheLevelFileReadsAndDescribesABigEnoughCity) {
    CityLayout c;
    std::string error;
    ASSERT_TRUE(ReadCityLayoutFile(std::string(BOULEVARD_ASSETS_DIR) + "/cities/Level_1.json", c, error)) << error;
    EXPECT_EQ(c.name, "Level_1");
    EXPECT_GE(c.width(), 1000.f);
    EXPECT_GE(c.depth(), 1000.f);
    EXPECT_GE(c.junctionCount(), 20);
    EXPECT_GE(c.trafficCars, 40);
    EXPECT_GE(c.riverRow, 0);
    EXPECT_EQ(c.gasStations.size(), 2u);
    EXPECT_EQ(c.raceEntries.size(), 3u);
    EXPECT_EQ(c.onlineSpawns.size(), 8u);
    EXPECT_FALSE(c.sirenPlaces.empty());
    EXPECT_FALSE(c.missionAnchors.empty());
    EXPECT_TRUE(c.isPark(1, 5));
}

struct BadLayout {
    const char* text;
    const char* mentions;  // what the message must name
};
// What a case is called in test lists: its text, never the bytes of its pointers, which differ
// between ctest's discovery run and the run itself.
void PrintTo(const BadLayout& b, std::ostream* os) { *os << '"' << b.mentions << '"'; }

class CityLayoutBad : public ::testing::TestWithParam<BadLayout> {};

TEST_P(CityLayoutBad, IsRefusedWithTheFieldNamed) {
    // One file per case and process: ctest runs the cases side by side.
    const auto path = std::filesystem::temp_directory_path() /
                      ("city_layout_bad_" + std::to_string(::getpid()) + ".json");
    {
        std::ofstream out(path);
        out << GetParam().text;
    }
    CityLayout c;
    c.name = "untouched";
    std::string error;
    EXPECT_FALSE(ReadCityLayoutFile(path.string(), c, error));
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
    EXPECT_EQ(c.name, "untouched");
    std::filesystem::remove(path);
}

const BadLayout kBadLayouts[] = {
    {"", "not valid JSON"},
    {"{\"blocks\": [7, 7], ", "not valid JSON"},
    {"[1, 2]", "'layout' must be an object"},
    {"{\"spawn\": [1, 1], \"blocks\": 7}", "'blocks'"},
    {"{\"spawn\": [1, 1], \"blocks\": [1, 7]}", "between 2 and 16"},
    {"{\"spawn\": [1, 1], \"blockPitch\": \"wide\"}", "'blockPitch' must be a number"},
    {"{\"spawn\": [1, 1], \"blockPitch\": 5000}", "'blockPitch' must be between"},
    {"{\"spawn\": [1, 1], \"streetWidth\": 28, \"pavementWidth\": 10, \"blockPitch\": 80}", "'streetWidth'"},
    {"{\"blocks\": [3, 3]}", "'spawn' is missing"},
    {"{\"spawn\": [1]}", "'spawn' must be [x, z]"},
    {"{\"spawn\": [5000, 5000]}", "'spawn' lies outside the city"},
    {"{\"spawn\": [1, 1], \"river\": {\"row\": 9}}", "'river.row'"},
    {"{\"spawn\": [1, 1], \"parks\": [[0, 9]]}", "'parks' names block [0, 9]"},
    {"{\"spawn\": [1, 1], \"traffic\": {\"cars\": -3}}", "'traffic.cars'"},
    {"{\"spawn\": [1, 1], \"traffic\": {\"cars\": 2.5}}", "'traffic.cars' must be a whole number"},
    {"{\"spawn\": [1, 1], \"gasStations\": [{\"at\": [10, 10]}]}", "'gasStations[0].name' is missing"},
    {"{\"spawn\": [1, 1], \"raceEntries\": [{\"name\": \"R\", \"scene\": \"Level_2\", \"at\": [10, 10]}]}",
     "'raceEntries[0].return' is missing"},
    {"{\"spawn\": [1, 1], \"buildings\": {\"minFloors\": 9, \"maxFloors\": 3}}", "'buildings.maxFloors'"},
    {"{\"spawn\": [1, 1], \"onlineSpawns\": [[1, 1], \"here\"]}", "'onlineSpawns[1]'"},
};
INSTANTIATE_TEST_SUITE_P(Files, CityLayoutBad, ::testing::ValuesIn(kBadLayouts));

TEST(CityLayout, AMissingFileIsNamedAndTheBuilderFallsBackToTheDefaultCity) {
    engine::Engine e{{BOULEVARD_ASSETS_DIR}};
    engine::ScopedLogCapture log;
    const CityLayout c = LoadCityLayout(e, "cities/NoSuchCity.json");
    std::vector<std::string> errors;
    for (const auto& entry : log.Entries())
        if (entry.level == engine::LogLevel::Error) errors.push_back(entry.message);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cities/NoSuchCity.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("missing"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("default city"), std::string::npos) << errors[0];
    const CityLayout d = CityLayout::Default();
    EXPECT_EQ(c.name, d.name);
    EXPECT_EQ(c.blocksX, d.blocksX);
    // The default is itself a complete, valid city.
    EXPECT_FALSE(c.gasStations.empty());
    EXPECT_FALSE(c.raceEntries.empty());
    EXPECT_EQ(c.onlineSpawns.size(), 8u);
    EXPECT_GT(c.trafficCars, 0);
}

}  // namespace
