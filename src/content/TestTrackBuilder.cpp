#include "content/TestTrackBuilder.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "environment/MovingTexture.h"
#include "platform/core/ContentReader.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/Texture.h"
#include "platform/world/RoadNetwork.h"
#include "platform/world/WorldBounds.h"

namespace game {

using engine::Clamp01;
using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using namespace engine::render;

float TestTrackLayout::Length() const { return 2.f * straight + 2.f * glm::pi<float>() * radius; }

// Walks the loop by arc length, taking each finished piece off s. By default s = 200 leaves 40
// after the first straight, an angle of 40 / 42 = 0.95, so the point is about (24.4, 0, 114.2).
std::vector<Vector3> TestTrackLayout::CentreLine(float spacing) const {
    // Straights along z at x = ±radius, bends around (0, ±straight/2). Counter-clockwise from above:
    // up the right straight (x = +radius, z rising), over the far bend, down the left straight.
    std::vector<Vector3> pts;
    const float total = Length();
    // The spacing is adjusted so that whole steps close the loop: 583.9 / 12 rounds to 49 points,
    // 11.92 m apart. The first point is not repeated at the end, so users must join the last one
    // to it.
    const int n = std::max(8, static_cast<int>(std::round(total / spacing)));
    const float half = straight * 0.5f;
    const float bend = glm::pi<float>() * radius;
    for (int i = 0; i < n; ++i) {
        float s = total * i / n;
        Vector3 p;
        if (s < straight) {
            p = Vector3(radius, 0, -half + s);
        } else if ((s -= straight) < bend) {
            const float a = s / radius;  // 0..pi, from +x over +z to -x
            p = Vector3(radius * std::cos(a), 0, half + radius * std::sin(a));
        } else if ((s -= bend) < straight) {
            p = Vector3(-radius, 0, half - s);
        } else {
            s -= straight;
            const float a = s / radius;
            p = Vector3(-radius * std::cos(a), 0, -half - radius * std::sin(a));
        }
        pts.push_back(p);
    }
    return pts;
}

namespace {

std::shared_ptr<Material> Mat(const Color& c, float gloss = 0.2f, const std::string& shader = "Standard") {
    auto m = std::make_shared<Material>(shader);
    m->SetColor(c);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

GameObject* Visual(engine::Engine& e, GameObject* parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                   std::shared_ptr<Material> mat, bool shadows = true) {
    GameObject* go = e.CreateGameObject(name, parent ? &parent->transform() : nullptr);
    go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::move(mat));
    r->castShadows = shadows;
    return go;
}

// A closed strip along a loop of points: the road surface, or a painted line on it.
std::shared_ptr<Mesh> Strip(const std::vector<Vector3>& loop, float leftOffset, float rightOffset, float y,
                            float dashOn = 0, float dashOff = 0) {
    // Positive offsets lie on the outside of the ring: heading +z at x = +radius, up x direction
    // is +x. leftOffset must be the larger of the two, or the triangles face down.
    auto m = std::make_shared<Mesh>();
    const size_t n = loop.size();
    float along = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vector3& a = loop[i];
        const Vector3& b = loop[(i + 1) % n];
        const Vector3 dir = glm::normalize(b - a);
        const Vector3 dirPrev = glm::normalize(a - loop[(i + n - 1) % n]);
        // Averaging the directions before and after a point gives both segments that meet there
        // the same side vector, so their corners coincide and no crack opens in the bends.
        const Vector3 left = glm::normalize(glm::cross(Vector3(0, 1, 0), dirPrev + dir));
        const Vector3 leftB = glm::normalize(glm::cross(Vector3(0, 1, 0), dir + glm::normalize(loop[(i + 2) % n] - b)));
        const float seg = glm::distance(a, b);
        // The start of a segment decides for all of it, so dashes consist of whole segments. With
        // 3 on and 3 off, a segment from 2 to 4 m is drawn in full, and the one starting at 4 m is
        // skipped.
        const bool draw = dashOn <= 0 || std::fmod(along, dashOn + dashOff) < dashOn;
        // Added before the skip, because gaps must advance the pattern too.
        along += seg;
        if (!draw) continue;
        const uint32_t base = static_cast<uint32_t>(m->positions.size());
        m->positions.push_back(a + left * leftOffset + Vector3(0, y, 0));
        m->positions.push_back(a + left * rightOffset + Vector3(0, y, 0));
        m->positions.push_back(b + leftB * leftOffset + Vector3(0, y, 0));
        m->positions.push_back(b + leftB * rightOffset + Vector3(0, y, 0));
        for (int k = 0; k < 4; ++k) {
            m->normals.push_back(Vector3(0, 1, 0));
            const Vector3& p = m->positions[base + k];
            m->uvs.push_back(Vector2(p.x * 0.1f, p.z * 0.1f));
        }
        // Seen from above: a (left), a (right), b (left), b (right).
        m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base + 1, base + 3, base + 2});
    }
    m->RecalculateBounds();
    return m;
}

// A ramp: a wedge rising along +z from 0 to `height` over `length`.
std::shared_ptr<Mesh> Wedge(float width, float length, float height) {
    auto m = std::make_shared<Mesh>();
    const float w = width * 0.5f;
    const Vector3 p[6] = {{-w, 0, 0}, {w, 0, 0}, {-w, 0, length}, {w, 0, length}, {-w, height, length}, {w, height, length}};
    // Each triangle gets its own three vertices, so the wedge's edges stay sharp. The normal
    // follows from the corner order; swapping two corners would turn the face inward.
    auto tri = [&](int a, int b, int c) {
        const uint32_t base = static_cast<uint32_t>(m->positions.size());
        const Vector3 n = glm::normalize(glm::cross(p[b] - p[a], p[c] - p[a]));
        for (int k : {a, b, c}) {
            m->positions.push_back(p[k]);
            m->normals.push_back(n);
            m->uvs.push_back(Vector2(p[k].x, p[k].z));
        }
        m->indices.insert(m->indices.end(), {base, base + 1, base + 2});
    };
    tri(0, 4, 5), tri(0, 5, 1);  // slope
    tri(2, 3, 5), tri(2, 5, 4);  // back face
    tri(0, 2, 4);                // left side
    tri(1, 5, 3);                // right side
    tri(0, 1, 3), tri(0, 3, 2);  // bottom
    m->RecalculateBounds();
    return m;
}

// Ripples for the pool's surface, tiling both ways: light crests on blue-green water.
std::shared_ptr<Texture> WaterTexture() {
    constexpr int n = 128;
    std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4);
    const float tau = glm::two_pi<float>();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
            const float a = std::sin(tau * (3 * u + 0.35f * std::sin(tau * 2 * v)));
            const float b = std::sin(tau * (4 * v + 0.3f * std::sin(tau * 3 * u)));
            const float crest = std::pow(Clamp01(0.5f + 0.25f * (a + b)), 3.f);
            const Color c(0.10f + 0.55f * crest, 0.34f + 0.45f * crest, 0.46f + 0.4f * crest, 1.f);
            uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
            for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(Clamp01(c[k]) * 255.f + 0.5f);
        }
    return Texture::FromRGBA(n, n, std::move(px), "generated/water");
}

// A post-and-rail fence round a square of side `side`, as one mesh (posts every `spacing` metres).
std::shared_ptr<Mesh> FenceMesh(float side, float height, float spacing) {
    auto m = std::make_shared<Mesh>();
    const float h = side * 0.5f;
    const int posts = std::max(2, static_cast<int>(std::round(side / spacing)));
    auto post = Primitives::Box(Vector3(0.14f, height, 0.14f), Vector3(0, height * 0.5f, 0));
    auto rail = Primitives::Box(Vector3(side + 0.14f, 0.16f, 0.06f), Vector3(0.f), 0.5f);
    const Color postColor(0.55f, 0.55f, 0.57f, 1), railTop(0.92f, 0.92f, 0.9f, 1), railLow(0.8f, 0.12f, 0.1f, 1);
    for (int sideIndex = 0; sideIndex < 4; ++sideIndex) {
        // Each side runs along x at z = -h, turned a quarter round for the next.
        const engine::Matrix4 turn = glm::rotate(engine::Matrix4(1.f), glm::half_pi<float>() * static_cast<float>(sideIndex),
                                                 Vector3(0, 1, 0));
        for (int i = 0; i < posts; ++i) {
            const float x = -h + side * static_cast<float>(i) / static_cast<float>(posts);
            Primitives::Append(*m, *post, turn * glm::translate(engine::Matrix4(1.f), Vector3(x, 0, -h)), postColor);
        }
        for (auto [y, colour] : {std::pair{height * 0.85f, railTop}, std::pair{height * 0.45f, railLow}})
            Primitives::Append(*m, *rail, turn * glm::translate(engine::Matrix4(1.f), Vector3(0, y, -h - 0.1f)), colour);
    }
    m->RecalculateBounds();
    return m;
}

}  // namespace

GameObject* BuildTestTrack(engine::Engine& e, const TestTrackLayout& L) {
    // Built in the template pool and placed at the end, so every component wakes fully set up.
    GameObject* root = e.CreateTemplateObject("TestTrack");

    // The pool: a pit outside the ring, reached over the grass.
    const Vector2 poolCentre(L.radius + 30.f, 0.f), poolHalf(12.f, 15.f);
    const float poolDepth = 1.8f;

    // Grass everywhere but the pool, soft under the tyres: four pieces round the pit.
    {
        const float h = L.lot * 0.5f;
        const Vector2 lo = poolCentre - poolHalf, hi = poolCentre + poolHalf;
        const struct {
            Vector2 min, max;
        } pieces[] = {{{-h, -h}, {lo.x, h}}, {{hi.x, -h}, {h, h}}, {{lo.x, -h}, {hi.x, lo.y}}, {{lo.x, hi.y}, {hi.x, h}}};
        auto grass = Mat(Color(0.27f, 0.42f, 0.2f, 1), 0.05f);
        for (const auto& piece : pieces) {
            const Vector2 size = piece.max - piece.min, mid = (piece.max + piece.min) * 0.5f;
            const int subdivisions = std::max(1, static_cast<int>(std::max(size.x, size.y) / 65.f));
            GameObject* ground = Visual(e, root, "Grass", Primitives::Plane(size, subdivisions, 0.25f), grass, false);
            ground->transform().SetLocalPosition(Vector3(mid.x, 0, mid.y));
            auto* groundCol = ground->AddComponent<engine::BoxCollider>();
            groundCol->size = Vector3(size.x, 2, size.y);
            groundCol->center = Vector3(0, -1, 0);
            groundCol->material = engine::PhysicMaterial::Grass();
        }
    }

    // The ring road: asphalt strip with its own hard collider, edge lines and a dashed centre line.
    const std::vector<Vector3> centre = L.CentreLine(2.f);
    const float hw = L.roadWidth * 0.5f;
    auto roadMesh = Strip(centre, hw, -hw, 0.02f);
    GameObject* road = Visual(e, root, "RingRoad", roadMesh, Mat(Color(0.16f, 0.16f, 0.17f, 1), 0.25f), false);
    auto* roadCol = road->AddComponent<engine::MeshCollider>();
    roadCol->sharedMesh = roadMesh;
    roadCol->material = engine::PhysicMaterial::Asphalt();
    auto lineMat = Mat(Color(0.92f, 0.92f, 0.88f, 1), 0.3f);
    Visual(e, road, "EdgeLeft", Strip(centre, hw - 0.3f, hw - 0.5f, 0.03f), lineMat, false);
    Visual(e, road, "EdgeRight", Strip(centre, -hw + 0.5f, -hw + 0.3f, 0.03f), lineMat, false);
    Visual(e, road, "CentreLine", Strip(centre, 0.1f, -0.1f, 0.03f, 3.f, 3.f), lineMat, false);
    // Kerbs on the bends' inside, red and white.
    auto kerbRed = Mat(Color(0.75f, 0.1f, 0.08f, 1), 0.2f);
    auto kerbWhite = Mat(Color(0.9f, 0.9f, 0.9f, 1), 0.2f);
    {
        std::vector<Vector3> inner = L.CentreLine(2.f);
        Visual(e, road, "KerbsRed", Strip(inner, -hw, -hw - 0.8f, 0.04f, 2.f, 2.f), kerbRed, false);
        std::vector<Vector3> shifted(inner.begin() + 1, inner.end());
        shifted.push_back(inner.front());
        Visual(e, road, "KerbsWhite", Strip(shifted, -hw, -hw - 0.8f, 0.04f, 2.f, 2.f), kerbWhite, false);
    }

    // The inner lot: concrete, hard.
    const float lotW = (L.radius - hw - 4) * 2.f, lotL = L.straight + L.radius;
    GameObject* lot = Visual(e, root, "Lot", Primitives::Plane(Vector2(lotW, lotL), 4, 0.5f),
                             Mat(Color(0.46f, 0.46f, 0.45f, 1), 0.15f), false);
    lot->transform().SetLocalPosition(Vector3(0, 0.015f, 0));
    auto* lotCol = lot->AddComponent<engine::BoxCollider>();
    lotCol->size = Vector3(lotW, 0.1f, lotL);
    lotCol->center = Vector3(0, -0.05f, 0);
    lotCol->material = engine::PhysicMaterial::Asphalt();

    // Slalom: cones on the lot that a car can knock over.
    auto coneMesh = Primitives::Cone(0.22f, 0.02f, 0.7f, 12, true);
    auto coneMat = Mat(Color(1.f, 0.42f, 0.05f, 1), 0.4f);
    GameObject* slalom = e.CreateGameObject("Slalom", &root->transform());
    for (int i = 0; i < 8; ++i) {
        GameObject* cone = Visual(e, slalom, "Cone", coneMesh, coneMat);
        cone->transform().SetLocalPosition(Vector3(0, 0.37f, -60.f + i * 12.f));
        auto* c = cone->AddComponent<engine::BoxCollider>();
        c->size = Vector3(0.4f, 0.7f, 0.4f);
        cone->AddComponent<engine::Rigidbody>()->mass = 3.f;
    }

    // Two ramps on the lot, one gentle, one steep.
    auto rampMat = Mat(Color(0.62f, 0.58f, 0.5f, 1), 0.1f);
    const struct {
        float x, z, length, height;
    } ramps[] = {{29.5f, 0.f, 10.f, 1.2f}, {-12.f, 20.f, 7.f, 1.8f}};
    int rampIndex = 0;
    for (const auto& r : ramps) {
        auto mesh = Wedge(5.f, r.length, r.height);
        GameObject* ramp = Visual(e, root, "Ramp" + std::to_string(++rampIndex), mesh, rampMat);
        ramp->transform().SetLocalPosition(Vector3(r.x, 0.02f, r.z));
        auto* col = ramp->AddComponent<engine::MeshCollider>();
        col->sharedMesh = mesh;
        col->material = engine::PhysicMaterial::Asphalt();
    }

    // The water: a pit with tiled sides and floor, a moving surface a little below the grass, and a
    // kerb round it. A car that goes in cannot climb out (the drowning volume is scene content).
    {
        GameObject* pool = e.CreateGameObject("Pool", &root->transform());
        pool->transform().SetLocalPosition(Vector3(poolCentre.x, 0, poolCentre.y));
        auto tiles = Mat(Color(0.55f, 0.72f, 0.78f, 1), 0.3f);
        GameObject* floor = Visual(e, pool, "Floor", Primitives::Box(Vector3(poolHalf.x * 2 + 4, 1, poolHalf.y * 2 + 4), Vector3(0, -0.5f, 0)),
                                   tiles, false);
        floor->transform().SetLocalPosition(Vector3(0, -poolDepth, 0));
        auto* floorCol = floor->AddComponent<engine::BoxCollider>();
        floorCol->size = Vector3(poolHalf.x * 2 + 4, 1, poolHalf.y * 2 + 4);
        floorCol->center = Vector3(0, -0.5f, 0);
        // The pit's sides are the grass pieces' edges; these are their tiled faces.
        for (auto [pos, size] : {std::pair{Vector3(0, 0, poolHalf.y - 0.1f), Vector3(poolHalf.x * 2, poolDepth, 0.2f)},
                                 std::pair{Vector3(0, 0, -poolHalf.y + 0.1f), Vector3(poolHalf.x * 2, poolDepth, 0.2f)},
                                 std::pair{Vector3(poolHalf.x - 0.1f, 0, 0), Vector3(0.2f, poolDepth, poolHalf.y * 2)},
                                 std::pair{Vector3(-poolHalf.x + 0.1f, 0, 0), Vector3(0.2f, poolDepth, poolHalf.y * 2)}})
            Visual(e, pool, "Side", Primitives::Box(size, pos - Vector3(0, poolDepth * 0.5f, 0)), tiles, false);
        auto waterMat = Mat(Color(0.55f, 0.8f, 0.95f, 0.78f), 0.95f, "Standard/Transparent");
        waterMat->SetMainTexture(WaterTexture());
        GameObject* water = Visual(e, pool, "Water", Primitives::Plane(poolHalf * 2.f, 6, 0.12f), waterMat, false);
        water->transform().SetLocalPosition(Vector3(0, -0.3f, 0));
        water->AddComponent<MovingTexture>()->scrollSpeed = 0.04f;
        GameObject* rim = e.CreateGameObject("Rim", &pool->transform());
        auto rimMat = Mat(Color(0.78f, 0.78f, 0.75f, 1), 0.2f);
        const float w = 0.5f, x = poolHalf.x + w * 0.5f, z = poolHalf.y + w * 0.5f;
        for (auto [pos, size] : {std::pair{Vector3(0, 0.08f, z), Vector3(2 * x + w, 0.16f, w)},
                                 std::pair{Vector3(0, 0.08f, -z), Vector3(2 * x + w, 0.16f, w)},
                                 std::pair{Vector3(x, 0.08f, 0), Vector3(w, 0.16f, 2 * poolHalf.y)},
                                 std::pair{Vector3(-x, 0.08f, 0), Vector3(w, 0.16f, 2 * poolHalf.y)}}) {
            GameObject* edge = Visual(e, rim, "Edge", Primitives::Box(size), rimMat);
            edge->transform().SetLocalPosition(pos);
            auto* col = edge->AddComponent<engine::BoxCollider>();
            col->size = size;
            col->material = engine::PhysicMaterial::Asphalt();
        }
    }

    // The edge of the world: a fence round the grass a little inside its border, solid all along.
    {
        const float side = L.lot - 10.f, height = 1.2f, h = side * 0.5f;
        GameObject* fence = Visual(e, root, "Fence", FenceMesh(side, height, 5.f), Mat(Color(1.f), 0.3f));
        for (int i = 0; i < 4; ++i) {
            GameObject* wall = e.CreateGameObject("FenceWall", &fence->transform());
            const bool alongX = i < 2;
            const float at = (i % 2 ? h : -h);
            wall->transform().SetLocalPosition(alongX ? Vector3(0, 0, at) : Vector3(at, 0, 0));
            auto* box = wall->AddComponent<engine::BoxCollider>();
            box->size = alongX ? Vector3(side, height + 0.6f, 0.4f) : Vector3(0.4f, height + 0.6f, side);
            box->center = Vector3(0, (height + 0.6f) * 0.5f, 0);
        }
        engine::WorldBounds::Get(e).SetArea(Vector2(-h), Vector2(h));
    }
    // The ring road is the track's one road: resets and cars that left the world come back to it.
    engine::RoadNetwork::Get(e).AddRoad(centre, hw, true);

    // Waypoints for the computer drivers along the ring's centre line.
    GameObject* waypoints = e.CreateGameObject("Waypoints", &root->transform());
    for (const Vector3& p : L.CentreLine(12.f)) {
        GameObject* w = e.CreateGameObject("Waypoint", &waypoints->transform());
        w->transform().SetLocalPosition(p);
    }
    e.PlaceInScene(root);
    return waypoints;
}

void RegisterTestTrackBuilder(engine::Engine& engine) {
    engine.scenes().RegisterBuilder("testtrack", engine::CheckedSceneBuilder([](engine::Engine& e,
                                                                               const engine::ContentReader& data) {
        TestTrackLayout layout;
        bool ok = data.Read("straight", layout.straight, 0, 300);
        ok &= data.Read("radius", layout.radius, 15, 120);
        ok &= data.Read("roadWidth", layout.roadWidth, 4, 24);
        // The ring, its verge and the pool beside it stay on the lot.
        if (ok && layout.straight * 0.5f + layout.radius + layout.roadWidth > layout.lot * 0.5f - 50.f)
            ok = data.Error("the ring does not fit the " + std::to_string(static_cast<int>(layout.lot)) + " m lot");
        if (!ok) {
            engine::Log::Error(data.Where() + ": using the default test track layout");
            layout = TestTrackLayout{};
        }
        BuildTestTrack(e, layout);
    }));
}

}  // namespace game
