// The builders' own data read through the checked reader: a car with a bad number is left out of
// its folder (the other cars load), a test track with an unusable size is built to the default plan.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "content/CarFactory.h"
#include "content/GameSetup.h"
#include "content/TestTrackBuilder.h"
#include "platform/core/ContentReader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;
using game::TestTrackLayout;
namespace fs = std::filesystem;

namespace {

// Feeds JSON with bad values to the car factory and the test track builder, then checks both what
// was built and what was logged. Each test is a table whose rows are spliced into an otherwise
// valid document, so a row differs only in the members it names. Logged searches the captured
// entries for part of a message, which lets a row leave out the path or the tail. The capture has
// to be opened before the load it watches, and the game types and the builder or factory have to
// be registered before that.
bool Logged(const ScopedLogCapture& log, const std::string& part) {
    for (const auto& e : log.Entries())
        if (e.message.find(part) != std::string::npos) return true;
    return false;
}

TEST(CarDataTest, ACarWithABadNumberIsLeftOutAndTheOthersLoad) {
    // The process id keeps runs going on at the same time out of each other's folder; remove_all
    // clears what an earlier process with the same id may have left behind.
    const fs::path dir = fs::temp_directory_path() / ("boulevard_cars_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Resources" / "Cars");
    struct Case {
        const char* name;
        std::string data;  // members after "factory"
        std::string message;
    };
    // The name is also the file name, and the messages quote it, so renaming a row means changing
    // both strings.
    const Case cases[] = {
        {"MassText", R"("mass": "heavy")", "Resources/Cars/MassText.json: mass: expected a number from 50 to 50000, found \"heavy\""},
        {"MassHuge", R"("mass": 1e30)", "MassHuge.json: mass: expected a number from 50 to 50000, found 1e+30"},
        {"MassZero", R"("mass": 0)", "MassZero.json: mass: expected a number from 50 to 50000, found 0"},
        {"Layer", R"("layer": 40)", "Layer.json: layer: expected a whole number from 0 to 31, found 40"},
        {"Drive", R"("rearWheelDrive": "yes")", "Drive.json: rearWheelDrive: expected true or false"},
        {"Body", R"("body": {"length": "long"})", "Body.json: body: length out of range"},
        {"BodyHuge", R"("body": {"wheelbase": 1e300})", "BodyHuge.json: body: wheelbase out of range"},
        {"BodyKind", R"("body": 4)", "BodyKind.json: body: expected an object, found 4"},
        {"Vehicle", R"("vehicle": [1])", "Vehicle.json: vehicle: expected an object, found an array of 1"},
        {"Paint", R"("paint": "red")", "Paint.json: paint: expected a colour [r, g, b], found \"red\""},
        {"Parts", R"("components": {".": {"type": "CarLocked"}})", "Parts.json: components of '.': expected an array"},
    };
    std::ofstream(dir / "Resources/Cars/Good.json") << R"({"factory": "car", "mass": 900})";
    // The MassZero row, for example, becomes {"factory": "car", "mass": 0}. Each stream is a
    // temporary that closes at the end of its statement, so the file is complete on disk before
    // anything loads it.
    for (const auto& c : cases)
        std::ofstream(dir / "Resources/Cars" / (std::string(c.name) + ".json")) << R"({"factory": "car", )" + c.data + "}";

    Prefs::SetCurrent(PrefsStore::Open(":memory:"));
    game::RegisterGameTypes();
    Engine engine({dir.string()});
    game::RegisterCarFactory(engine);
    ScopedLogCapture log;
    std::vector<std::string> names;
    // The comparison below is ordered, so this also relies on Good coming before Parts.
    for (GameObject* t : engine.resources().LoadAll("Cars")) names.push_back(t->name());
    // Only "Parts" keeps its car: a wrongly listed component costs that list, not the car.
    EXPECT_EQ(names, (std::vector<std::string>{"Good", "Parts"}));
    for (const auto& c : cases) EXPECT_TRUE(Logged(log, c.message)) << c.name;
    // 900 lies inside the 50 to 50000 range and must reach the rigid body unchanged.
    EXPECT_FLOAT_EQ(engine.resources().Load("Cars/Good")->GetComponent<Rigidbody>()->mass, 900.f);
    fs::remove_all(dir);
}

TEST(TestTrackDataTest, UnusableSizesGiveTheDefaultTrackWithTheReason) {
    struct Case {
        std::string data;
        std::string message;  // "" for a layout that is used as given
        float straight;       // of the ring that is built, m
    };
    // Taken from a default layout, so the fallback rows keep up if the default straight is
    // changed.
    const float standard = TestTrackLayout{}.straight;
    // The last row passes each range check on its own, with three values at their upper limits,
    // and fails only as a whole: 300 m of straight plus two radii of 120 m is already 540 m, more
    // than the 520 m lot.
    const Case cases[] = {
        {R"("straight": 100)", "", 100.f},
        {R"("straight": "long")", "T.json: build[0].straight: expected a number from 0 to 300, found \"long\"", standard},
        {R"("straight": 1e7)", "build[0].straight: expected a number from 0 to 300, found 10000000", standard},
        {R"("straight": 1e8)", "build[0].straight: expected a number", standard},
        {R"("radius": 5)", "build[0].radius: expected a number from 15 to 120, found 5", standard},
        {R"("roadWidth": null)", "build[0].roadWidth: expected a number from 4 to 24, found nothing", standard},
        {R"("straight": 300, "radius": 120, "roadWidth": 24)", "build[0]: the ring does not fit the 520 m lot",
         standard},
    };
    Prefs::SetCurrent(PrefsStore::Open(":memory:"));
    game::RegisterGameTypes();
    for (const auto& c : cases) {
        // A fresh engine for each row, so Find("Waypoints") below cannot return the track of the
        // row before.
        Engine engine;
        game::RegisterTestTrackBuilder(engine);
        const Json doc = Json::parse(R"({"build": [{"builder": "testtrack", )" + c.data + "}]}");
        ScopedLogCapture log;
        // Bad sizes must not fail the build: it still returns true and the fallback shows only in
        // the log and in the track.
        ASSERT_TRUE(engine.scenes().BuildFromJson(doc, "T.json"));
        if (c.message.empty()) {
            EXPECT_FALSE(Logged(log, "default test track")) << c.data;
        } else {
            EXPECT_TRUE(Logged(log, c.message)) << c.data;
            EXPECT_TRUE(Logged(log, "T.json: build[0]: using the default test track layout")) << c.data;
        }
        GameObject* waypoints = engine.Find("Waypoints");
        ASSERT_NE(waypoints, nullptr) << c.data;
        // The ring is recognised by its number of waypoints. Only the straight is set here, so a
        // row that falls back must have dropped its radius and road width as well.
        TestTrackLayout built;
        built.straight = c.straight;
        EXPECT_EQ(waypoints->transform().children().size(), built.CentreLine(12.f).size()) << c.data;
    }
}

}  // namespace
