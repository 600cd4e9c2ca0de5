/*
 * Turns a course file into a drivable race laid over the city. ReadRaceCourse checks the file and
 * yields a route of junctions; BuildRace builds the city, clears what a race does not want, and
 * derives barriers, waypoints, grid, checkpoints and gantry from that route. RoundedLoop and
 * Resample turn the route's corners into the waypoint path, starting from the start line. The
 * builder made by RegisterRaceBuilder runs the two in that order and falls back to a built-in
 * route when reading fails. BuildRace does not check the route again, so it relies on those rules
 * being met.
 */
#include "content/RaceBuilder.h"

#include <cmath>

#include "content/CityBuilder.h"
#include "content/CityLayout.h"
#include "modes/Checkpoint.h"
#include "platform/core/ContentReader.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectFile.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"

namespace game {

using engine::GameObject;
using engine::Vector3;
using engine::render::Material;
using engine::render::Mesh;
using engine::render::MeshFilter;
using engine::render::MeshRenderer;
using engine::render::Primitives;

namespace {

// Makes a new material on every call, so callers that want to share one keep the pointer, as the
// barriers do with red and white.
std::shared_ptr<Material> Mat(const engine::Color& c) {
    auto m = std::make_shared<Material>("Standard");
    m->SetColor(c);
    m->SetFloat("_Glossiness", 0.25f);
    return m;
}

// Gives only something to see. Parts that must stop a car get a BoxCollider from the caller.
GameObject* Visual(engine::Engine& e, GameObject* parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                   std::shared_ptr<Material> mat) {
    GameObject* go = e.CreateGameObject(name, parent ? &parent->transform() : nullptr);
    go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(mat));
    return go;
}

// Two rows of squares, 8 pixels to a side: 12 squares give a 96 by 16 image of 6144 bytes.
std::shared_ptr<engine::render::Texture> Chequer(int squares) {
    const int px = 8, n = squares * px;
    std::vector<uint8_t> rgba(static_cast<size_t>(n * px * 2 * 4));
    for (int y = 0; y < px * 2; ++y)
        for (int x = 0; x < n; ++x) {
            // Integer division gives the square's column and row, and an even sum is white, so
            // neighbours always differ.
            const bool white = ((x / px) + (y / px)) % 2 == 0;
            uint8_t* p = &rgba[static_cast<size_t>((y * n + x) * 4)];
            p[0] = p[1] = p[2] = white ? 235 : 20;
            p[3] = 255;
        }
    return engine::render::Texture::FromRGBA(n, px * 2, std::move(rgba), "chequer");
}

// The angle is measured from +z towards +x: a direction along +z gives 0 and one along +x gives
// 90. The height part of dir is ignored.
float Yaw(const Vector3& dir) {
    return glm::degrees(std::atan2(dir.x, dir.z));
}

engine::Quaternion YawRotation(const Vector3& dir) {
    return engine::Euler(0.f, Yaw(dir), 0.f);
}

// The loop through the junctions, rounded at each corner by an arc of `radius`.
std::vector<Vector3> RoundedLoop(const std::vector<Vector3>& corners, float radius) {
    // Neighbours are found modulo n, so the last corner joins the first. Two equal corners in a
    // row would make normalize divide by zero; the route check in ReadRaceCourse rules that out.
    std::vector<Vector3> out;
    const size_t n = corners.size();
    for (size_t k = 0; k < n; ++k) {
        const Vector3 prev = corners[(k + n - 1) % n], at = corners[k], next = corners[(k + 1) % n];
        const Vector3 inDir = glm::normalize(at - prev), outDir = glm::normalize(next - at);
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN;
        // the clamp prevents it.
        const float turn = std::acos(std::clamp(glm::dot(inDir, outDir), -1.f, 1.f));
        // A junction passed almost straight needs no curve and adds a single point.
        if (turn < 0.05f) {
            out.push_back(at);
            continue;
        }
        // The distance from the corner at which an arc of this radius would touch both legs: a
        // right angle with radius 10 gives 10. The cap of 0.45 of the shorter leg keeps the curves
        // at its two ends apart, as together they use at most 0.9 of it, and it also holds back
        // tan on very sharp turns.
        const float cut = std::min(radius * std::tan(turn * 0.5f),
                                   0.45f * std::min(glm::distance(prev, at), glm::distance(at, next)));
        const Vector3 a = at - inDir * cut, b = at + outDir * cut;
        // A quadratic curve from a over the corner to b: close to the arc, and smooth at both ends.
        const int steps = 6;
        // Both ends are included, so a rounded corner adds seven points.
        for (int s = 0; s <= steps; ++s) {
            const float t = static_cast<float>(s) / steps;
            out.push_back((1 - t) * (1 - t) * a + 2 * (1 - t) * t * at + t * t * b);
        }
    }
    return out;
}

// Points every `spacing` metres along a closed polyline, starting at `from` on segment `seg`.
std::vector<Vector3> Resample(const std::vector<Vector3>& loop, size_t seg, const Vector3& from, float spacing,
                              float& length) {
    std::vector<Vector3> pts;
    length = 0;
    const size_t n = loop.size();
    // cur is the place reached so far, and carry is the distance still to go to the next point.
    // Carry lives on across segment ends: with spacing 8, a first segment 20 long gives points at
    // 8 and 16 and leaves 4 over, so the next point comes 4 into the following segment.
    Vector3 cur = from;
    float carry = spacing;
    for (size_t k = 0; k < n; ++k) {
        const Vector3 end = loop[(seg + 1 + k) % n];
        float d = glm::distance(cur, end);
        // Segments of almost no length get a zero direction instead of a division by a tiny
        // number.
        Vector3 dir = d > 1e-4f ? (end - cur) / d : Vector3(0.f);
        while (d >= carry) {
            cur += dir * carry;
            d -= carry;
            length += carry;
            pts.push_back(cur);
            carry = spacing;
        }
        carry -= d;
        length += d;
        cur = end;
    }
    length += glm::distance(cur, from);
    pts.push_back(from);  // the last waypoint is the line itself: a lap ends on it
    return pts;
}

}  // namespace

bool ReadRaceCourse(engine::Engine& engine, const std::string& relativePath, RaceCourse& out, std::string& error) {
    engine::Json doc;
    const std::string full = engine.resources().FullPath(relativePath);
    if (!engine::ReadContentFile(full, relativePath, doc)) {
        error = "Race course " + relativePath + " cannot be read";
        return false;
    }
    engine::ContentReader r(doc, relativePath);
    if (!r.ExpectObject()) {
        error = "Race course " + relativePath + ": not an object";
        return false;
    }
    // Filled apart from out, which is written only after every check has passed; on failure the
    // caller's course is untouched and error holds the reason.
    RaceCourse c;
    r.Read("city", c.city);
    r.Read("start", c.start, 0.05f, 0.95f);
    r.Read("cornerRadius", c.cornerRadius, 2.f, 40.f);
    r.Read("grid", c.grid, 1, 12);
    const engine::ContentReader route = r["route"];
    if (!route.ExpectArray() || doc["route"].size() < 3) {
        error = "Race course " + relativePath + ": \"route\" must list at least three junctions [i, j]";
        return false;
    }
    for (size_t k = 0; k < doc["route"].size(); ++k) {
        const auto& j = doc["route"][k];
        if (!j.is_array() || j.size() != 2 || !j[0].is_number_integer() || !j[1].is_number_integer()) {
            error = "Race course " + relativePath + ": route[" + std::to_string(k) + "] must be [i, j] whole numbers";
            return false;
        }
        // Stored as (i, j) grid indices; BuildRace multiplies them by the city's pitch to get
        // positions.
        c.route.emplace_back(j[0].get<int>(), j[1].get<int>());
    }
    for (size_t k = 0; k < c.route.size(); ++k) {
        const auto a = c.route[k], b = c.route[(k + 1) % c.route.size()];
        // Exactly one index may change between neighbours. (1,1) to (3,1) passes; (1,1) to (2,2)
        // changes both and a repeated junction changes neither, so both are refused. The modulo
        // above also tests the leg from the last junction back to the first.
        if ((a.first != b.first) == (a.second != b.second)) {
            error = "Race course " + relativePath + ": route[" + std::to_string(k) + "] and the next junction do not share a street";
            return false;
        }
    }
    out = c;
    return true;
}

// Needs a route that meets ReadRaceCourse's rules: an empty one would make the modulo by nc divide
// by zero, and a repeated junction would give directions without length.
RaceBuildStats BuildRace(engine::Engine& e, const RaceCourse& course) {
    RaceBuildStats stats;
    CityLayout layout = LoadCityLayout(e, course.city);
    // Must be set before BuildCity, which takes the layout as it stands.
    layout.trafficCars = 0;
    // The city is built whole and then thinned out by name. DestroyImmediate matters in the loop
    // below: it repeats Find until nothing is left, so an object has to be gone before the next
    // search.
    BuildCity(e, layout);
    // A race has the streets to itself: no signals (their stop lines would hold the field), no
    // free-ride places.
    for (const char* name : {"Junctions", "Traffic", "singlePlayerContent", "GasStations", "SirenPlaces",
                             "MultiplayerSpawnPoints", "PlayerSpawn"})
        while (GameObject* go = e.Find(name)) e.DestroyImmediate(go);

    // Junction (i, j) lies at x = i * pitch, z = j * pitch on the ground; with a pitch of 100, (3,
    // 1) is at (300, 0, 100).
    const float pitch = layout.pitch;
    auto junction = [&](std::pair<int, int> ij) { return Vector3(ij.first * pitch, 0.f, ij.second * pitch); };
    std::vector<Vector3> corners;
    for (auto ij : course.route) corners.push_back(junction(ij));
    const size_t nc = corners.size();

    // Everything for the course is hung under this template object and enters the scene in one go
    // with PlaceInScene near the end.
    GameObject* root = e.CreateTemplateObject("RaceCourse");
    const float halfStreet = layout.streetWidth * 0.5f;

    // Barriers across every street that leaves the loop at a junction it passes.
    {
        GameObject* barriers = e.CreateGameObject("Barriers", &root->transform());
        auto red = Mat(engine::Color(0.85f, 0.12f, 0.1f, 1.f)), white = Mat(engine::Color(0.95f, 0.95f, 0.95f, 1.f));
        // The street plus the pavement on both sides, so there is no way round the end along the
        // pavement.
        const float across = layout.streetWidth + 2 * layout.pavementWidth;
        auto barrier = [&](const Vector3& at, const Vector3& dir) {
            GameObject* b = e.CreateGameObject("Barrier", &barriers->transform());
            // Set 1.5 beyond the edge of the crossing street and turned to face along dir, so its
            // width lies across the closed street.
            b->transform().SetPositionAndRotation(at + dir * (halfStreet + 1.5f), YawRotation(dir));
            // One collider on the parent covers the full width; the six blocks are only for show.
            auto* col = b->AddComponent<engine::BoxCollider>();
            col->size = Vector3(across, 1.2f, 0.6f);
            col->center = Vector3(0, 0.6f, 0);
            for (int s = 0; s < 6; ++s) {
                const float w = across / 6.f;
                GameObject* v = Visual(e, b, "Block", Primitives::Box(Vector3(w, 1.0f, 0.5f)), s % 2 ? white : red);
                // Centres the row on the barrier: with across = 12 each block is 2 wide and the
                // centres run -5, -3, -1, 1, 3, 5.
                v->transform().SetLocalPosition(Vector3(-across * 0.5f + w * (s + 0.5f), 0.5f, 0));
            }
            ++stats.barriers;
        };
        for (size_t k = 0; k < nc; ++k) {
            const auto a = course.route[k], b = course.route[(k + 1) % nc];
            // Each difference of comparisons is a sign, -1, 0 or 1. From (1,1) to (3,1) it gives
            // di = 1, dj = 0 and steps = 2.
            const int di = (b.first > a.first) - (b.first < a.first), dj = (b.second > a.second) - (b.second < a.second);
            const int steps = std::abs(b.first - a.first) + std::abs(b.second - a.second);
            const auto prevIJ = course.route[(k + nc - 1) % nc];
            // Stops short of the leg's end junction, which the next leg handles as its own s = 0.
            // Junctions in the middle of a long leg are visited too.
            for (int s = 0; s < steps; ++s) {
                const std::pair<int, int> at{a.first + di * s, a.second + dj * s};
                // The directions the loop uses here: forward, and back (from the previous junction).
                std::vector<std::pair<int, int>> used{{di, dj}};
                // At the leg's first junction the way back points to the previous corner. On a
                // route (1,1), (3,1), (3,2), corner (3,1) uses (0,1) and (-1,0), so barriers go to
                // (1,0) and (0,-1).
                if (s == 0) used.push_back({(prevIJ.first > at.first) - (prevIJ.first < at.first),
                                            (prevIJ.second > at.second) - (prevIJ.second < at.second)});
                else used.push_back({-di, -dj});
                for (auto d : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    if (std::find(used.begin(), used.end(), d) != used.end()) continue;
                    const int ni = at.first + d.first, nj = at.second + d.second;
                    // Junction indices run from 0 to blocksX inclusive, as there is one more
                    // junction than blocks along a side; hence the test with > and not >=.
                    if (ni < 0 || nj < 0 || ni > layout.blocksX || nj > layout.blocksZ) continue;  // no street there
                    barrier(junction(at), Vector3(static_cast<float>(d.first), 0.f, static_cast<float>(d.second)));
                }
            }
        }
    }

    // The line, the waypoints and the grid.
    const Vector3 legDir = glm::normalize(corners[1 % nc] - corners[0]);
    const Vector3 line = corners[0] + (corners[1 % nc] - corners[0]) * course.start;
    const std::vector<Vector3> loop = RoundedLoop(corners, course.cornerRadius);
    // The segment of the rounded loop that holds the line: the one leaving the first corner's curve.
    size_t lineSeg = 0;
    float best = 1e9f;
    for (size_t k = 0; k < loop.size(); ++k) {
        const Vector3 a = loop[k], b = loop[(k + 1) % loop.size()];
        const Vector3 ab = b - a;
        // The nearest place on the segment as a fraction of its length, clamped so it stays
        // between the ends. The 1e-6 floor avoids dividing by zero when two loop points coincide.
        const float t = std::clamp(glm::dot(line - a, ab) / std::max(1e-6f, glm::dot(ab, ab)), 0.f, 1.f);
        const float d = glm::distance(a + ab * t, line);
        // The strict comparison keeps the earlier segment when two are equally near.
        if (d < best) {
            best = d;
            lineSeg = k;
        }
    }
    // The first waypoint stands 8 past the line and the last one on it. The same call fills in the
    // lap length.
    std::vector<Vector3> wps = Resample(loop, lineSeg, line, 8.f, stats.lapLength);
    {
        GameObject* w = e.CreateGameObject("Waypoints", &root->transform());
        for (size_t k = 0; k < wps.size(); ++k) {
            GameObject* p = e.CreateGameObject("Waypoint_" + std::to_string(k), &w->transform());
            p->transform().SetPosition(wps[k] + Vector3(0, 0.3f, 0));
        }
        stats.waypoints = static_cast<int>(wps.size());
    }
    {
        GameObject* grid = e.CreateGameObject("SpawnPoints", &root->transform());
        // Up crossed with the driving direction: heading along +z, side is +x.
        const Vector3 side = glm::normalize(glm::cross(Vector3(0, 1, 0), legDir));
        for (int g = 0; g < course.grid; ++g) {
            const int row = g / 2;
            // Places alternate between the two sides, even ones on +side. The offset shrinks on
            // narrow streets: a half width of 3.5 gives 2.3 instead of 2.6.
            const float lateral = (g % 2 ? -1.f : 1.f) * std::min(2.6f, halfStreet - 1.2f);
            GameObject* p = e.CreateGameObject("Grid_" + std::to_string(g + 1), &grid->transform());
            // Two places to a row: g = 0 and 1 stand 9 behind the line, 2 and 3 stand 18 behind.
            // They are lifted 0.6 off the ground.
            p->transform().SetPositionAndRotation(line - legDir * (9.f + 9.f * row) + side * lateral + Vector3(0, 0.6f, 0),
                                                  YawRotation(legDir));
        }
        stats.gridPlaces = course.grid;
    }
    // A checkpoint after every corner, then the line.
    {
        GameObject* chain = e.CreateGameObject("Checkpoints", &root->transform());
        auto* cps = chain->AddComponent<Checkpoints>();
        auto volume = [&](const Vector3& at, const Vector3& dir, const std::string& name) {
            GameObject* v = e.CreateGameObject(name, &chain->transform());
            v->transform().SetPositionAndRotation(at + Vector3(0, 1.5f, 0), YawRotation(dir));
            auto* col = v->AddComponent<engine::BoxCollider>();
            // A trigger, so cars drive through it instead of hitting it.
            col->isTrigger = true;
            col->size = Vector3(layout.streetWidth + 6.f, 4.f, 4.f);
            v->AddComponent<Checkpoint>();
            // The order of these pushes is the order of the list, so the volumes must be made in
            // driving order.
            cps->checkpoints.emplace_back(&v->transform());
            ++stats.checkpoints;
        };
        for (size_t k = 1; k <= nc; ++k) {
            const Vector3 at = corners[k % nc], next = corners[(k + 1) % nc];
            const Vector3 dir = glm::normalize(next - at);
            // The first corner gets no volume of its own, as the finish line lies on the leg after
            // it. Four corners give Checkpoint_1 to Checkpoint_3 and then FinishLine.
            if (k % nc == 0) break;
            // A right-angle curve ends no more than cornerRadius past the junction, so the volume
            // stands at least 12 clear of the bend: radius 10 puts it 22 along the leg.
            volume(at + dir * (course.cornerRadius + 12.f), dir, "Checkpoint_" + std::to_string(k));
        }
        volume(line, legDir, "FinishLine");
    }
    // The gantry over the line, and the chequered line on the road.
    {
        GameObject* gantry = e.CreateGameObject("StartGantry", &root->transform());
        // Turned to the driving direction, so local x runs across the road for every part below.
        gantry->transform().SetPositionAndRotation(line, YawRotation(legDir));
        auto grey = Mat(engine::Color(0.2f, 0.22f, 0.25f, 1.f));
        // One metre more than the street on each side, which puts the posts beyond its edges.
        const float span = layout.streetWidth + 2.f;
        for (float x : {-span * 0.5f, span * 0.5f}) {
            GameObject* post = Visual(e, gantry, "Post", Primitives::Box(Vector3(0.4f, 6.f, 0.4f)), grey);
            post->transform().SetLocalPosition(Vector3(x, 3.f, 0));
            auto* c = post->AddComponent<engine::BoxCollider>();
            c->size = Vector3(0.4f, 6.f, 0.4f);
        }
        GameObject* beam = Visual(e, gantry, "Beam", Primitives::Box(Vector3(span + 0.4f, 1.2f, 0.5f)),
                                  Mat(engine::Color(0.1f, 0.12f, 0.2f, 1.f)));
        beam->transform().SetLocalPosition(Vector3(0, 6.2f, 0));
        for (float face : {-1.f, 1.f}) {
            GameObject* label = e.CreateGameObject("Label", &gantry->transform());
            // The beam is 0.5 deep, so 0.27 sets the text just in front of its face at 0.25. The
            // second label is turned by 180 degrees to be read from the other side.
            label->transform().SetLocalPosition(Vector3(0, 6.2f, 0.27f * face));
            label->transform().SetLocalRotation(engine::Euler(0.f, face > 0 ? 0.f : 180.f, 0.f));
            auto* t = label->AddComponent<engine::render::TextMesh>();
            t->text = "START  FINISH";
            t->characterSize = 0.08f;
            t->color = engine::Color(1.f, 0.85f, 0.2f, 1.f);
        }
        auto chequer = std::make_shared<Material>("Standard");
        chequer->SetMainTexture(Chequer(12));
        chequer->SetColor(engine::Color(1.f));
        GameObject* strip = Visual(e, gantry, "Chequer", Primitives::Box(Vector3(layout.streetWidth, 0.02f, 1.6f)), chequer);
        // The strip is 0.02 thick, so its underside is 0.02 above the ground plane and the two
        // surfaces do not flicker through each other.
        strip->transform().SetLocalPosition(Vector3(0, 0.03f, 0));
        // The last-lap banner under the beam (GameController shows it on the last lap).
        GameObject* banner = Visual(e, gantry, "FinishBanner", Primitives::Box(Vector3(span - 1.f, 0.6f, 0.1f)), chequer);
        // Its top edge at 5.5 stays just below the beam, whose underside is at 5.6.
        banner->transform().SetLocalPosition(Vector3(0, 5.2f, 0));
    }
    e.PlaceInScene(root);

    // The race screen.
    engine::Json hud;
    // The screen is optional: without a readable file holding "objects" the error is logged and
    // the stats are still returned.
    if (engine::ReadContentFile(e.resources().FullPath("layouts/RaceHud.json"), "layouts/RaceHud.json", hud) &&
        hud.is_object() && hud.contains("objects")) {
        for (GameObject* go : engine::BuildObjects(e, hud["objects"], "layouts/RaceHud.json")) e.PlaceInScene(go);
    } else {
        engine::Log::Error("Race: layouts/RaceHud.json cannot be read; the race runs without its screen");
    }
    return stats;
}

void RegisterRaceBuilder(engine::Engine& engine) {
    engine.scenes().RegisterBuilder("race", [](engine::Engine& e, const engine::Json& data) {
        std::string file = "races/Level_2.json";
        if (data.is_object() && data.contains("race")) {
            if (data["race"].is_string()) file = data["race"].get<std::string>();
            else engine::Log::Error("race: 'race' must name a course file; using " + file);
        }
        RaceCourse course;
        std::string error;
        // A failed read is not fatal: the error is logged and a rectangle two junctions by one is
        // raced instead. That route skips ReadRaceCourse's checks, so an edit to it must keep
        // neighbouring junctions on a shared street, the last and first included.
        if (!ReadRaceCourse(e, file, course, error)) {
            engine::Log::Error(error + "; racing the default course");
            course = RaceCourse{};
            course.route = {{1, 1}, {3, 1}, {3, 2}, {1, 2}};
        }
        const RaceBuildStats s = BuildRace(e, course);
        engine::Log::Info("Race course " + file + ": " + std::to_string(s.waypoints) + " waypoints, " +
                          std::to_string(static_cast<int>(s.lapLength)) + " m a lap, " + std::to_string(s.checkpoints) +
                          " checkpoints, " + std::to_string(s.barriers) + " barriers");
    });
}

}  // namespace game
