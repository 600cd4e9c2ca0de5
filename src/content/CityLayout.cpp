/*
 * Turns city JSON into a checked layout, or refuses it as a whole. ReadCityLayoutFile parses the
 * text and passes it to ParseCityLayout, which fills a local CityLayout through small Reader
 * objects and moves it to the caller only after the last check. The Readers for nested objects
 * share one error string: empty means all is well so far, and once it is set further lookups find
 * nothing and the rest of the parse falls through. Order matters, because the limits of later
 * fields are worked out from earlier ones such as the grid size and the pitch.
 */
#include "content/CityLayout.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace game {

using engine::Json;

bool CityLayout::isPark(int i, int j) const {
    // A linear search, so neither the order of the list nor a block named twice changes the
    // answer.
    return std::find(parks.begin(), parks.end(), std::pair{i, j}) != parks.end();
}

bool CityLayout::isDowntown(int i, int j) const {
    return std::find(downtown.begin(), downtown.end(), std::pair{i, j}) != downtown.end();
}

CityLayout CityLayout::Default() {
    CityLayout c;  // 3 x 3 blocks of 120 m: a 360 m square inside the ring
    c.parks = {{0, 2}};
    c.downtown = {{1, 1}};
    c.trafficCars = 16;
    c.spawn = {60, 5, 90};
    c.gasStations = {{"GasStation_1", {170, 60, 0}}};
    c.raceEntries = {{"RaceEntry_1", "Level_2", "City sprint", 3, {60, 165, 0}, {60, 174, 90}}};
    c.sirenPlaces = {{120, 60, 0}, {240, 300, 0}};
    // Eight starts in a row 12 m apart, from x = 10 to x = 94. They stand 2.4 m south of the
    // centre line of the street at z = 0, the same distance as the default laneOffset.
    for (int k = 0; k < 8; ++k) c.onlineSpawns.push_back({10.f + 12.f * k, -2.4f, 90});
    c.missionAnchors = {{"FreightMission", {300, 300, 0}}};
    return c;
}

namespace {

// Reads the fields of one JSON object, remembering the first problem as "path: what is wrong".
class Reader {
  public:
    // The path is this object's own name within the document, empty for the root. A node that is
    // not an object sets the error at once, so the getters called afterwards do nothing.
    Reader(const Json& j, std::string path, std::string& error) : j_(j), path_(std::move(path)), error_(error) {
        if (!j_.is_object()) Fail("", "must be an object");
    }
    bool ok() const { return error_.empty(); }
    void Fail(const std::string& key, const std::string& what) {
        // The first problem wins; later ones are often only its consequences. The name is built
        // from path and key: "ramps[0]" with "at" gives 'ramps[0].at', and an empty path with an
        // empty key gives 'layout'.
        if (!error_.empty()) return;
        const std::string at = key.empty() ? path_ : (path_.empty() ? key : path_ + "." + key);
        error_ = "'" + (at.empty() ? std::string("layout") : at) + "' " + what;
    }
    // Null means either that the field is absent or that an error is already recorded, which is
    // why callers test ok() before reporting a required field as missing. The pointer leads into
    // the document and owns nothing.
    const Json* Get(const char* key) const {
        if (!ok() || !j_.is_object()) return nullptr;
        auto it = j_.find(key);
        return it == j_.end() ? nullptr : &*it;
    }
    // An absent optional field leaves v alone, so the value it held before the call serves as the
    // default. That default is not tested against lo and hi.
    void Number(const char* key, float& v, float lo, float hi, bool required = false) {
        const Json* x = Get(key);
        if (!x) {
            if (required && ok()) Fail(key, "is missing");
            return;
        }
        if (!x->is_number()) return Fail(key, "must be a number");
        // The range is tested on the double, before narrowing, so a number too large for a float
        // is refused and not turned into infinity.
        const double d = x->get<double>();
        if (!std::isfinite(d) || d < lo || d > hi) return Fail(key, "must be between " + Text(lo) + " and " + Text(hi));
        v = static_cast<float>(d);
    }
    void Integer(const char* key, int& v, int lo, int hi) {
        const Json* x = Get(key);
        if (!x) return;
        // A number written with a decimal point, such as 3.0, counts as a float in the parsed JSON
        // and is refused here.
        if (!x->is_number_integer()) return Fail(key, "must be a whole number");
        // Read wide and narrowed only after the range test: 5000000000 is reported as out of
        // range, not wrapped into some smaller int.
        const auto n = x->get<long long>();
        if (n < lo || n > hi) return Fail(key, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
        v = static_cast<int>(n);
    }
    void String(const char* key, std::string& v, bool required = false) {
        const Json* x = Get(key);
        if (!x) {
            if (required && ok()) Fail(key, "is missing");
            return;
        }
        if (!x->is_string() || x->get<std::string>().empty()) return Fail(key, "must be a non-empty text");
        v = x->get<std::string>();
    }
    void Bool(const char* key, bool& v) {
        const Json* x = Get(key);
        if (!x) return;
        if (!x->is_boolean()) return Fail(key, "must be true or false");
        v = x->get<bool>();
    }
    // [x, z] or [x, z, yaw]
    bool Pose(const Json& x, const std::string& key, CityPose& p) {
        if (!x.is_array() || x.size() < 2 || x.size() > 3) {
            Fail(key, "must be [x, z] or [x, z, yaw]");
            return false;
        }
        // The third slot stays 0 when only two numbers are given, so [60, 5] becomes x 60, z 5,
        // yaw 0. The caller's pose is written only after the whole array has passed.
        float v[3] = {0, 0, 0};
        for (size_t i = 0; i < x.size(); ++i) {
            if (!x[i].is_number() || !std::isfinite(x[i].get<double>())) {
                Fail(key, "must hold numbers");
                return false;
            }
            v[i] = x[i].get<float>();
        }
        p = {v[0], v[1], v[2]};
        return true;
    }
    void Pose(const char* key, CityPose& p, bool required = false) {
        const Json* x = Get(key);
        if (!x) {
            if (required && ok()) Fail(key, "is missing");
            return;
        }
        Pose(*x, key, p);
    }
    void Blocks(const char* key, std::vector<std::pair<int, int>>& out) {
        const Json* x = Get(key);
        if (!x) return;
        if (!x->is_array()) return Fail(key, "must be a list of [i, j] blocks");
        // A list in the document replaces what the vector held; it does not add to it.
        out.clear();
        for (size_t k = 0; k < x->size(); ++k) {
            const Json& b = (*x)[k];
            if (!b.is_array() || b.size() != 2 || !b[0].is_number_integer() || !b[1].is_number_integer())
                return Fail(std::string(key) + "[" + std::to_string(k) + "]", "must be [i, j]");
            out.emplace_back(b[0].get<int>(), b[1].get<int>());
        }
    }
    // Calls readOne for each element with the element, its name such as "ramps[2]" and a fresh
    // item, and keeps the item only if readOne returns true. The name leaves out this Reader's own
    // path, so a readOne that reports through the same Reader gets the path put in front once. The
    // loop ends at the first error.
    template <class T, class F>
    void List(const char* key, std::vector<T>& out, F&& readOne) {
        const Json* x = Get(key);
        if (!x) return;
        if (!x->is_array()) return Fail(key, "must be a list");
        out.clear();
        for (size_t k = 0; k < x->size() && ok(); ++k) {
            T item{};
            if (readOne((*x)[k], std::string(key) + "[" + std::to_string(k) + "]", item)) out.push_back(item);
        }
    }
    const std::string& path() const { return path_; }
    std::string Sub(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }

  private:
    // Stream output keeps limits short in messages: 0.5 prints as "0.5", where std::to_string
    // would give "0.500000".
    static std::string Text(float f) {
        std::ostringstream s;
        s << f;
        return s.str();
    }
    // The node and the error string are held by reference, so both must outlive the Reader; the
    // path is its own copy.
    const Json& j_;
    std::string path_;
    std::string& error_;
};

bool Inside(const CityLayout& c, const CityPose& p, float margin) {
    return p.x >= -margin && p.x <= c.width() + margin && p.z >= -margin && p.z <= c.depth() + margin;
}

}  // namespace

bool ParseCityLayout(const Json& doc, CityLayout& out, std::string& error) {
    // Must come before the first Reader, since text left from an earlier call would count as a
    // failure and stop every lookup.
    error.clear();
    CityLayout c;
    Reader r(doc, "", error);
    r.String("name", c.name);
    // Read through an int because Reader has no unsigned getter. The lower limit of 0 keeps the
    // cast below from changing the value.
    int seed = 1;
    r.Integer("seed", seed, 0, 1 << 30);
    c.seed = static_cast<unsigned>(seed);
    if (const Json* b = r.Get("blocks")) {
        if (!b->is_array() || b->size() != 2 || !(*b)[0].is_number_integer() || !(*b)[1].is_number_integer())
            r.Fail("blocks", "must be [blocks east-west, blocks north-south]");
        else {
            c.blocksX = (*b)[0].get<int>();
            c.blocksZ = (*b)[1].get<int>();
            if (c.blocksX < 2 || c.blocksX > 16 || c.blocksZ < 2 || c.blocksZ > 16)
                r.Fail("blocks", "must be between 2 and 16 each way");
        }
    }
    r.Number("blockPitch", c.pitch, 60, 400);
    r.Number("streetWidth", c.streetWidth, 6, 30);
    r.Number("pavementWidth", c.pavementWidth, 1, 10);
    r.Number("ringWidth", c.ringWidth, 6, 40);
    r.Number("laneOffset", c.laneOffset, 1, 10);
    // Also judges defaults the document left alone. The defaults take 10 + 2 * 4 = 18 m of the 60
    // allowed; a 30 m street with 10 m pavements takes 50 m and is refused at a pitch of 80.
    if (r.ok() && c.streetWidth + 2 * c.pavementWidth > c.pitch * 0.5f)
        r.Fail("streetWidth", "and the pavements take more than half a block");
    // A lane must stay a metre inside the kerb. A 10 m street allows up to 4 m; a 6 m street
    // allows 2 m, so there the default of 2.4 fails and the document has to give its own
    // laneOffset.
    if (r.ok() && c.laneOffset > c.streetWidth * 0.5f - 1.f) r.Fail("laneOffset", "puts traffic on the kerb");
    // The default follows the pitch, so it is set before the field is read: a pitch of 120 gives
    // min(54, 50) = 50, a pitch of 60 gives 27.
    c.ringCornerRadius = std::min(c.pitch * 0.45f, 50.f);
    r.Number("ringCornerRadius", c.ringCornerRadius, 10, c.pitch * 0.9f);
    if (const Json* river = r.Get("river")) {
        Reader rr(*river, "river", error);
        // The -1 marks a missing row. Integer refuses negative numbers, so a row still below 0
        // with no error can only mean that the field was absent.
        int row = -1;
        rr.Integer("row", row, 0, std::max(0, c.blocksZ - 1));
        if (rr.ok() && row < 0) rr.Fail("row", "is missing");
        rr.Number("width", c.riverWidth, 10, c.pitch - c.streetWidth - 2 * c.pavementWidth - 10);
        c.riverRow = row;
    }
    r.Blocks("parks", c.parks);
    r.Blocks("downtown", c.downtown);
    // Needs the grid size read above. Indices count from 0, so in a 3 x 3 city they run from 0 to
    // 2.
    for (const auto* list : {&c.parks, &c.downtown})
        for (auto [i, j] : *list)
            if (r.ok() && (i < 0 || j < 0 || i >= c.blocksX || j >= c.blocksZ))
                r.Fail(list == &c.parks ? "parks" : "downtown",
                       "names block [" + std::to_string(i) + ", " + std::to_string(j) + "] outside the grid");
    if (const Json* b = r.Get("buildings")) {
        Reader rb(*b, "buildings", error);
        rb.Integer("minFloors", c.minFloors, 1, 60);
        rb.Integer("maxFloors", c.maxFloors, 1, 60);
        // Compares the final values, given or default: minFloors 15 alone is refused, because
        // maxFloors is still 12.
        if (rb.ok() && c.maxFloors < c.minFloors) rb.Fail("maxFloors", "is below minFloors");
    }
    if (const Json* l = r.Get("lamps")) {
        Reader rl(*l, "lamps", error);
        rl.Number("spacing", c.lampSpacing, 10, 200);
        rl.Integer("brokenEvery", c.brokenLampEvery, 0, 1000);
    }
    if (const Json* t = r.Get("traffic")) {
        Reader rt(*t, "traffic", error);
        rt.Integer("cars", c.trafficCars, 0, 2000);
        rt.Number("citySpeed", c.citySpeed, 1, 40);
        rt.Number("ringSpeed", c.ringSpeed, 1, 50);
    }
    if (const Json* t = r.Get("lights")) {
        Reader rt(*t, "lights", error);
        rt.Number("green", c.greenSeconds, 1, 120);
        rt.Number("amber", c.amberSeconds, 0.5f, 20);
        rt.Number("allRed", c.allRedSeconds, 0, 20);
    }
    r.List("ramps", c.ramps, [&](const Json& j, const std::string& at, CityRamp& ramp) {
        Reader rr(j, at, error);
        rr.Pose("at", ramp.pose, true);
        rr.Number("length", ramp.length, 2, 40);
        rr.Number("height", ramp.height, 0.2f, 6);
        rr.Number("width", ramp.width, 2, 20);
        return rr.ok();
    });
    if (r.Get("billboard")) {
        c.hasBillboard = true;
        r.Pose("billboard", c.billboard);
    }
    // Shared by gas stations and missions. It does not read a route, so one given for a gas
    // station has no effect.
    auto named = [&](const Json& j, const std::string& at, CityNamedPlace& p) {
        Reader rn(j, at, error);
        rn.String("name", p.name, true);
        rn.Pose("at", p.pose, true);
        return rn.ok();
    };
    r.List("gasStations", c.gasStations, named);
    r.List("missions", c.missionAnchors, [&](const Json& j, const std::string& at, CityNamedPlace& p) {
        if (!named(j, at, p)) return false;
        Reader rm(j, at, error);
        rm.List("route", p.route, [&](const Json& x, const std::string& where, CityPose& corner) { return rm.Pose(x, where, corner); });
        // No route, or an empty list, is accepted; a single corner is not, since the route closes
        // on itself and needs somewhere to go.
        if (rm.ok() && p.route.size() == 1) rm.Fail("route", "needs at least two corners");
        return rm.ok();
    });
    r.List("raceEntries", c.raceEntries, [&](const Json& j, const std::string& at, CityRaceEntry& e) {
        Reader re(j, at, error);
        re.String("name", e.name, true);
        re.String("scene", e.scene, true);
        // Set before the optional field is read, so the panel name falls back to the entry's name.
        e.raceName = e.name;
        re.String("raceName", e.raceName);
        re.Integer("laps", e.laps, 1, 99);
        re.Pose("at", e.pose, true);
        re.Pose("return", e.returnPose, true);
        return re.ok();
    });
    auto pose = [&](const Json& j, const std::string& at, CityPose& p) { return r.Pose(j, at, p); };
    r.List("sirenPlaces", c.sirenPlaces, pose);
    r.List("onlineSpawns", c.onlineSpawns, pose);
    r.Pose("spawn", c.spawn, true);
    // The position tests below use the final sizes and complete lists, so they run only after
    // every field has been read without a problem.
    if (!r.ok()) return false;

    // Everything placed must stand in the city (the ring road and a little beyond).
    const float margin = c.ringWidth + c.pavementWidth + 20;
    auto check = [&](const CityPose& p, const std::string& what) {
        if (r.ok() && !Inside(c, p, margin)) r.Fail(what, "lies outside the city");
    };
    check(c.spawn, "spawn");
    for (size_t k = 0; k < c.gasStations.size(); ++k) check(c.gasStations[k].pose, "gasStations[" + std::to_string(k) + "]");
    for (size_t k = 0; k < c.raceEntries.size(); ++k) {
        check(c.raceEntries[k].pose, "raceEntries[" + std::to_string(k) + "]");
        check(c.raceEntries[k].returnPose, "raceEntries[" + std::to_string(k) + "].return");
    }
    for (size_t k = 0; k < c.onlineSpawns.size(); ++k) check(c.onlineSpawns[k], "onlineSpawns[" + std::to_string(k) + "]");
    for (size_t k = 0; k < c.sirenPlaces.size(); ++k) check(c.sirenPlaces[k], "sirenPlaces[" + std::to_string(k) + "]");
    for (size_t k = 0; k < c.missionAnchors.size(); ++k) {
        check(c.missionAnchors[k].pose, "missions[" + std::to_string(k) + "]");
        for (size_t n = 0; n < c.missionAnchors[k].route.size(); ++n)
            check(c.missionAnchors[k].route[n], "missions[" + std::to_string(k) + "].route[" + std::to_string(n) + "]");
    }
    for (size_t k = 0; k < c.ramps.size(); ++k) check(c.ramps[k].pose, "ramps[" + std::to_string(k) + "]");
    if (!r.ok()) return false;
    // The only write to out, placed after the last check so that a refused layout leaves the
    // caller's old one whole.
    out = std::move(c);
    return true;
}

bool ReadCityLayoutFile(const std::string& path, CityLayout& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "City layout " + path + " cannot be read (missing or not readable)";
        return false;
    }
    // The last two arguments turn exceptions off, so bad syntax comes back as a discarded value,
    // and let the file contain comments.
    Json doc = Json::parse(in, nullptr, false, true);
    if (doc.is_discarded()) {
        error = "City layout " + path + " is not valid JSON";
        return false;
    }
    // A separate string, so that the file's name can be put in front of the field's problem. On
    // success the caller's error is not touched.
    std::string problem;
    if (!ParseCityLayout(doc, out, problem)) {
        error = "City layout " + path + ": " + problem;
        return false;
    }
    return true;
}

}  // namespace game
