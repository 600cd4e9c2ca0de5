/*
 * Turns a city layout into a scene: ground, river, blocks, road paint, lamps, signal junctions,
 * gas stations, race and mission places, and traffic. The "city" scene builder loads the layout,
 * and CityMaker::Build runs the steps in an order that matters. Reserved lots are listed before
 * blocks are filled, and static scenery gathers per district and material in Batches until Emit
 * turns it into renderers, so steps that add to the batches run before it. Scenery draws come from
 * one generator seeded by the layout, so an added or moved draw shifts the later ones, while the
 * traffic loops use their own generator. Objects are assembled in the template pool and placed
 * when complete.
 */
#include "content/CityBuilder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "content/CarBodyBuilder.h"
#include "content/ShowcaseScreen.h"
#include "content/ShowcaseTextures.h"
#include "environment/TVImageChanger.h"
#include "modes/GasStationPlace.h"
#include "modes/GasStationTrigger.h"
#include "modes/RaceInfo.h"
#include "modes/SpawnPointController.h"
#include "modes/TrafficCollision.h"
#include "modes/TrafficLightCycle.h"
#include "modes/TrafficSirenYield.h"
#include "modes/TrafficWheel.h"
#include "modes/svetofor.h"
#include "platform/core/Log.h"
#include "platform/paths/SplineMove.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/world/RoadNetwork.h"
#include "platform/world/WorldBounds.h"
#include "missions/CoroutineHost.h"
#include "vehicle/BrokenLamp.h"
#include "vehicle/DrownController.h"
#include "vehicle/SirenSpherePlace.h"

namespace game {

using engine::Color;
using engine::Engine;
using engine::GameObject;
using engine::Matrix4;
using engine::Vector2;
using engine::Vector3;
using engine::render::Material;
using engine::render::Mesh;
using engine::render::Primitives;
using MaterialPtr = std::shared_ptr<Material>;
using MeshPtr = std::shared_ptr<Mesh>;

// The points form a closed loop: the index wraps, so the last segment runs back to the first
// point. Four corners of a 10 m square give 40, not 30. An empty or single-point route gives 0.
float CityRoute::Length() const {
    float l = 0;
    for (size_t i = 0; i < points.size(); ++i) l += glm::distance(points[i], points[(i + 1) % points.size()]);
    return l;
}

// Walks the closed loop segment by segment, taking each length off metres until the rest fits in
// one. With points (0,0,0), (0,0,10), (10,0,10) and metres 13, the first segment uses up 10 and
// the remaining 3 give (3,0,10). A value past the loop's length is not wrapped, and a negative one
// extends backwards beyond the first point, so callers wrap with fmod first.
engine::Vector3 CityRoute::PositionAt(float metres) const {
    if (points.empty()) return Vector3(0.f);
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector3& a = points[i];
        const Vector3& b = points[(i + 1) % points.size()];
        const float l = glm::distance(a, b);
        // Two equal neighbouring points make a zero-length segment; the test returns the point
        // itself instead of dividing by zero.
        if (metres <= l) return l > 0 ? a + (b - a) * (metres / l) : a;
        metres -= l;
    }
    // Reached when metres is longer than the whole loop, which rounding alone can cause near the
    // end. The first point is where the loop closes, so the position does not jump.
    return points.front();
}

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kKerb = 0.15f;  // pavement height above the street
// Blocks along one side of a district. At 1 each block is its own district; a larger value merges
// neighbouring blocks into fewer, bigger renderers.
constexpr int kDistrictBlocks = 1;

// Translation comes first in the product, so the yaw turns a shape about its own origin and then
// moves it to p. The other order would swing it round the world's origin.
Matrix4 At(const Vector3& p, float yawDegrees = 0) {
    Matrix4 m = glm::translate(Matrix4(1.f), p);
    if (yawDegrees != 0) m = m * glm::mat4_cast(engine::Euler(0, yawDegrees, 0));
    return m;
}

// Right of a direction on the ground (traffic keeps to it).
Vector3 RightOf(const Vector3& d) { return {d.z, 0, -d.x}; }

// Yaw 0 looks along +z and 90 along +x, the same sense in which At turns a shape, so At(p,
// YawOf(d)) points local +z along d.
float YawOf(const Vector3& d) { return std::atan2(d.x, d.z) * 180.f / kPi; }

// ---- street geometry of a layout -------------------------------------------------------------

struct Grid {
    // Kept by reference, so the layout has to outlive the grid. Street 0 lies on the axis at
    // coordinate 0 and street i at i times the pitch, which puts the south-west junction at the
    // world's origin.
    const CityLayout& L;
    explicit Grid(const CityLayout& l) : L(l) {}
    // Radius of the ring road's bend measured at its centre line. The inner and outer kerbs lie
    // half a ring width to either side of it.
    float R() const { return L.ringCornerRadius; }
    // A row of blocksX blocks has blocksX + 1 streets, numbered 0 to blocksX; the first and the
    // last belong to the ring road.
    bool RingX(int i) const { return i == 0 || i == L.blocksX; }
    bool RingZ(int j) const { return j == 0 || j == L.blocksZ; }
    // Distance from a street's centre line to its kerb.
    float HalfX(int i) const { return (RingX(i) ? L.ringWidth : L.streetWidth) * 0.5f; }  // street x = i*P
    float HalfZ(int j) const { return (RingZ(j) ? L.ringWidth : L.streetWidth) * 0.5f; }
    // Distance from the centre line to the middle of a driving lane. On the ring it is a quarter
    // of the width, the middle of one half: a 16 m ring gives 4 m.
    float LaneX(int i) const { return RingX(i) ? L.ringWidth * 0.25f : L.laneOffset; }
    float LaneZ(int j) const { return RingZ(j) ? L.ringWidth * 0.25f : L.laneOffset; }
    float X(int i) const { return i * L.pitch; }
    float Z(int j) const { return j * L.pitch; }
    bool IsCorner(int i, int j) const { return RingX(i) && RingZ(j); }
    // A negative row means there is no river, and then RiverZ0 and RiverZ1 describe nothing, so
    // test this before using them.
    bool HasRiver() const { return L.riverRow >= 0; }
    // The river runs along x through the middle of its row of blocks. With pitch 100, row 2 and
    // width 40 the banks are at z 230 and 270.
    float RiverZ0() const { return (L.riverRow + 0.5f) * L.pitch - L.riverWidth * 0.5f; }
    float RiverZ1() const { return (L.riverRow + 0.5f) * L.pitch + L.riverWidth * 0.5f; }
    // Ring corner arcs: centre and the quadrant (signs) beyond which the ring bends.
    bool CornerOfBlock(int i, int j, Vector2& centre, Vector2& sign) const {
        const bool w = i == 0, e = i == L.blocksX - 1, s = j == 0, n = j == L.blocksZ - 1;
        if (!((w || e) && (s || n))) return false;
        // The arc centre is R in from both ring centre lines, so kerbs, lanes and paint of
        // different radii can share it and stay parallel round the bend.
        centre = {w ? R() : L.width() - R(), s ? R() : L.depth() - R()};
        sign = {w ? -1.f : 1.f, s ? -1.f : 1.f};
        return true;
    }
    // Whether a ground point of block (i, j) is on the city side of the ring's bend, keeping
    // `inset` metres from the bend's inner kerb.
    bool InsideRing(int i, int j, float x, float z, float inset) const {
        Vector2 c, s;
        if (!CornerOfBlock(i, j, c, s)) return true;
        const float dx = x - c.x, dz = z - c.y;
        // Only the quadrant beyond the centre on both axes holds the bend. Elsewhere the block's
        // straight edges are the limit, so the point passes.
        if (dx * s.x <= 0 || dz * s.y <= 0) return true;
        // The inner kerb is half a ring width inside the centre line. With radius 30, a 16 m ring
        // and an inset of 4, points up to 18 m from the arc centre pass.
        return std::sqrt(dx * dx + dz * dz) <= R() - L.ringWidth * 0.5f - inset;
    }
};

// ---- mesh helpers ------------------------------------------------------------------------------

void Tri(Mesh& m, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& facing,
         const Color& color = Color(1.f), float uvScale = 0.25f) {
    Vector3 p[3] = {a, b, c};
    Vector3 n = glm::cross(b - a, c - a);
    // Turns the triangle over when its normal points away from facing, so callers can give corners
    // in either order and only need a rough outward direction.
    if (glm::dot(n, facing) < 0) std::swap(p[1], p[2]), n = -n;
    const float len = glm::length(n);
    // A triangle with almost no area has no usable normal; facing stands in for it and avoids a
    // division by zero.
    n = len > 1e-9f ? n / len : facing;
    // Each triangle gets three vertices of its own instead of sharing them, which keeps its normal
    // flat and the edges hard.
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (const Vector3& q : p) {
        m.positions.push_back(q);
        m.normals.push_back(n);
        // Texture coordinates come from the position: ground-like faces use x and z, upright ones
        // x + z along and y up. Neighbouring triangles therefore continue the same pattern without
        // a seam. A scale of 0.25 repeats the texture every 4 m.
        m.uvs.push_back(std::abs(n.y) > 0.5f ? Vector2(q.x, q.z) * uvScale
                                             : Vector2(q.x + q.z, q.y) * uvScale);
        m.colors.push_back(color);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// Splits along the diagonal from a to c, so the corners must go round the outline in order and
// that diagonal must lie inside the shape.
void Quad(Mesh& m, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& facing,
          const Color& color = Color(1.f), float uvScale = 0.25f) {
    Tri(m, a, b, c, facing, color, uvScale);
    Tri(m, a, c, d, facing, color, uvScale);
}

// A flat polygon (star-shaped from `centre`) at height y, facing up.
void Fan(Mesh& m, const std::vector<Vector2>& poly, const Vector2& centre, float y, float uvScale = 0.25f) {
    // One triangle per edge, with the index wrapping so the last edge closes the polygon. The
    // caller does not repeat the first point.
    for (size_t k = 0; k < poly.size(); ++k) {
        const Vector2& a = poly[k];
        const Vector2& b = poly[(k + 1) % poly.size()];
        Tri(m, {centre.x, y, centre.y}, {a.x, y, a.y}, {b.x, y, b.y}, {0, 1, 0}, Color(1.f), uvScale);
    }
}

// The upright sides of a polygon from y0 to y1, facing away from `centre`.
void Walls(Mesh& m, const std::vector<Vector2>& poly, const Vector2& centre, float y0, float y1) {
    for (size_t k = 0; k < poly.size(); ++k) {
        const Vector2& a = poly[k];
        const Vector2& b = poly[(k + 1) % poly.size()];
        const Vector2 mid = (a + b) * 0.5f;
        // A perpendicular to the edge, turned over below if it points at the centre. The result
        // does not depend on whether the polygon runs clockwise, but the centre must lie inside
        // it.
        Vector2 out(b.y - a.y, a.x - b.x);
        if (glm::dot(out, mid - centre) < 0) out = -out;
        Quad(m, {a.x, y0, a.y}, {b.x, y0, b.y}, {b.x, y1, b.y}, {a.x, y1, a.y}, {out.x, 0, out.y});
    }
}

// Clips a convex polygon to z <= limit (keepBelow) or z >= limit.
std::vector<Vector2> ClipZ(const std::vector<Vector2>& poly, float limit, bool keepBelow) {
    // Walks the edges, keeping the points on the wanted side and adding one where an edge crosses
    // the limit. The y of these 2D points holds the world's z. The result has no points when the
    // whole polygon lies beyond the limit, so callers check the count.
    std::vector<Vector2> out;
    auto inside = [&](const Vector2& p) { return keepBelow ? p.y <= limit : p.y >= limit; };
    for (size_t k = 0; k < poly.size(); ++k) {
        const Vector2& a = poly[k];
        const Vector2& b = poly[(k + 1) % poly.size()];
        if (inside(a)) out.push_back(a);
        if (inside(a) != inside(b)) {
            // An edge from z 0 to z 10 with limit 4 gives t = 0.4. The ends are on different sides
            // here, so the divisor cannot be zero.
            const float t = (limit - a.y) / (b.y - a.y);
            out.push_back(a + (b - a) * t);
        }
    }
    return out;
}

// The mean of the corner points, not the centre of area. For a convex polygon it lies inside,
// which is what Fan and Walls need. An empty polygon gives the origin.
Vector2 Centroid(const std::vector<Vector2>& poly) {
    Vector2 c(0.f);
    for (const Vector2& p : poly) c += p;
    return poly.empty() ? c : c / static_cast<float>(poly.size());
}

// A rectangle with rounded corners (radius r), counter-clockwise points.
std::vector<Vector2> RoundedRect(float x0, float z0, float x1, float z1, float r) {
    std::vector<Vector2> pts;
    // The arc centres go south-east, north-east, north-west, south-west, and the starting angles
    // below match them one by one. Each arc has nine points including both ends, 36 in total; the
    // straight sides are simply the gaps between one arc's last point and the next one's first.
    const Vector2 centres[4] = {{x1 - r, z0 + r}, {x1 - r, z1 - r}, {x0 + r, z1 - r}, {x0 + r, z0 + r}};
    const float starts[4] = {-90, 0, 90, 180};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k <= 8; ++k) {
            const float a = (starts[c] + 90.f * k / 8.f) * kPi / 180.f;
            pts.push_back(centres[c] + Vector2(std::cos(a), std::sin(a)) * r);
        }
    return pts;
}

MaterialPtr Lit(const std::string& name, const Color& c, float gloss = 0.2f, float metal = 0.f) {
    auto m = std::make_shared<Material>("Standard", name);
    m->SetColor(c);
    m->SetFloat("_Glossiness", gloss);
    m->SetFloat("_Metallic", metal);
    return m;
}

MaterialPtr Unlit(const std::string& name, const Color& c, const Color& emission, const char* shader = "Unlit") {
    auto m = std::make_shared<Material>(shader, name);
    m->SetColor(c);
    m->SetColor("_EmissionColor", emission);
    return m;
}

// One set of materials for the whole city. Batches groups geometry by material pointer, so parts
// share a mesh only when they use the same object from here; a fresh Lit() for each part would
// split the batches.
struct Palette {
    std::vector<MaterialPtr> facades;
    MaterialPtr asphalt, paving, kerb, marking, roof, grass, parkGrass, water, concrete, railing, metal, darkMetal,
        bulb, lampCone, trunk, leaves, bench, housing, lensRed, lensAmber, lensGreen, trafficPaint, tyre, gate,
        trafficHeadlamp, trafficBrakeLamp, canopy, pump, pumpPad, ramp, screenFrame, missionMark;
};

Palette MakePalette(Engine& e) {
    Palette p;
    auto& res = e.resources();
    const Color walls[] = {{0.74f, 0.64f, 0.53f, 1}, {0.56f, 0.6f, 0.64f, 1}, {0.8f, 0.76f, 0.68f, 1},
                           {0.62f, 0.42f, 0.34f, 1}, {0.86f, 0.84f, 0.8f, 1}, {0.45f, 0.5f, 0.44f, 1}};
    const Color frames[] = {{0.3f, 0.26f, 0.22f, 1}, {0.85f, 0.85f, 0.82f, 1}, {0.36f, 0.36f, 0.4f, 1},
                            {0.9f, 0.88f, 0.8f, 1},  {0.25f, 0.27f, 0.3f, 1},  {0.8f, 0.78f, 0.7f, 1}};
    for (int i = 0; i < 6; ++i) {
        // Each facade has its own fixed seed, 301 to 306, so the six textures do not depend on the
        // city's seed.
        FacadeTextures t = MakeFacade(301u + static_cast<uint32_t>(i), walls[i], frames[i], i % 3);
        auto m = Lit("Facade" + std::to_string(i), Color(1.f), 0.15f);
        m->SetMainTexture(t.albedo);
        m->SetTexture("_EmissionMap", t.emission);
        // With a black emission colour the emission map adds nothing until something raises the
        // colour. Registering the material under a path lets other code find it to do so.
        m->SetColor("_EmissionColor", Color(0, 0, 0, 1));
        res.AddAsset<Material>("materials/city/facade" + std::to_string(i), m);
        p.facades.push_back(m);
    }
    p.asphalt = Lit("Asphalt", Color(1.f), 0.3f);
    p.asphalt->SetMainTexture(MakeAsphalt(17));
    p.paving = Lit("Paving", Color(1.f), 0.2f);
    p.paving->SetMainTexture(MakePaving(23));
    p.kerb = Lit("Kerb", Color(0.66f, 0.65f, 0.62f, 1), 0.2f);
    p.marking = Lit("Marking", Color(0.92f, 0.92f, 0.88f, 1), 0.3f);
    p.roof = Lit("Roof", Color(0.3f, 0.3f, 0.32f, 1), 0.1f);
    p.grass = Lit("Grass", Color(0.28f, 0.42f, 0.2f, 1), 0.05f);
    p.parkGrass = Lit("ParkGrass", Color(0.3f, 0.5f, 0.22f, 1), 0.05f);
    p.water = Lit("Water", Color(0.12f, 0.3f, 0.42f, 0.82f), 0.95f);
    p.water = std::make_shared<Material>("Standard/Transparent", "Water");
    p.water->SetColor(Color(0.12f, 0.3f, 0.42f, 0.82f));
    p.water->SetFloat("_Glossiness", 0.95f);
    p.concrete = Lit("Concrete", Color(0.62f, 0.61f, 0.58f, 1), 0.15f);
    p.railing = Lit("Railing", Color(0.25f, 0.3f, 0.34f, 1), 0.5f, 0.6f);
    p.metal = Lit("Pole", Color(0.32f, 0.34f, 0.36f, 1), 0.6f, 0.6f);
    p.darkMetal = Lit("LampHead", Color(0.12f, 0.12f, 0.13f, 1), 0.5f, 0.5f);
    p.bulb = Lit("Bulb", Color(1.f, 0.95f, 0.8f, 1), 0.5f);
    p.bulb->SetColor("_EmissionColor", Color(0.2f, 0.18f, 0.14f, 1));
    res.AddAsset<Material>("materials/city/bulb", p.bulb);
    p.lampCone = std::make_shared<Material>("Unlit/Additive", "LampCone");
    // The cone is drawn additively, so black adds no light and the cone stays invisible until its
    // colour is raised. It is registered by path for the same reason as the facades and the bulb.
    p.lampCone->SetColor(Color(0, 0, 0, 1));
    p.lampCone->SetFloat("_Cull", 0);
    res.AddAsset<Material>("materials/city/lampcone", p.lampCone);
    p.trunk = Lit("Trunk", Color(0.32f, 0.23f, 0.15f, 1), 0.1f);
    p.leaves = Lit("Leaves", Color(0.22f, 0.44f, 0.17f, 1), 0.15f);
    p.bench = Lit("Bench", Color(0.45f, 0.3f, 0.18f, 1), 0.2f);
    p.housing = Lit("SignalHousing", Color(0.1f, 0.11f, 0.1f, 1), 0.4f);
    p.lensRed = Unlit("LensRed", Color(1.f, 0.12f, 0.08f, 1), Color(2.5f, 0.2f, 0.1f, 1));
    p.lensAmber = Unlit("LensAmber", Color(1.f, 0.6f, 0.05f, 1), Color(2.2f, 1.2f, 0.1f, 1));
    p.lensGreen = Unlit("LensGreen", Color(0.1f, 1.f, 0.4f, 1), Color(0.2f, 2.4f, 0.8f, 1));
    // White on purpose: a traffic car's colours are vertex colours baked into its mesh by
    // MakeCarLooks, so cars of different paint share this one material. The two lamp materials
    // below follow the same idea and add a glow.
    p.trafficPaint = Lit("TrafficCar", Color(1.f), 0.7f, 0.2f);
    p.trafficHeadlamp = Lit("TrafficHeadlamp", Color(1.f), 0.9f);
    p.trafficHeadlamp->SetColor("_EmissionColor", Color(0.9f, 0.88f, 0.78f, 1));
    p.trafficBrakeLamp = Lit("TrafficBrakeLamp", Color(1.f), 0.9f);
    p.trafficBrakeLamp->SetColor("_EmissionColor", Color(0.75f, 0.03f, 0.02f, 1));
    p.tyre = Lit("Tyre", Color(0.06f, 0.06f, 0.06f, 1), 0.15f);
    p.gate = Unlit("RaceGate", Color(1.f, 0.55f, 0.1f, 1), Color(1.2f, 0.55f, 0.1f, 1));
    p.missionMark = Unlit("MissionMark", Color(1.f, 0.85f, 0.1f, 1), Color(1.3f, 1.1f, 0.15f, 1));
    p.canopy = Lit("Canopy", Color(0.9f, 0.9f, 0.88f, 1), 0.3f);
    p.pump = Lit("Pump", Color(0.85f, 0.15f, 0.12f, 1), 0.5f);
    p.pumpPad = Unlit("PumpPad", Color(0.2f, 0.9f, 0.35f, 1), Color(0.3f, 1.2f, 0.45f, 1));
    p.ramp = Lit("Ramp", Color(0.62f, 0.58f, 0.5f, 1), 0.1f);
    p.screenFrame = Lit("ScreenFrame", Color(0.08f, 0.08f, 0.09f, 1), 0.6f, 0.3f);
    return p;
}

// Static scenery collected per (district, material) and made into one renderer each at the end.
class Batches {
  public:
    // Returns the mesh that collects one material in one district, made on first use. The shadows
    // flag counts only on the call that creates the entry; later calls for the same pair leave it
    // as it was. The reference stays good while other entries are added, and must not be used
    // after Emit has cleared the batches.
    Mesh& Get(int district, const MaterialPtr& mat, bool shadows) {
        auto& b = batches_[{district, mat.get()}];
        if (!b.mesh) {
            b.mesh = std::make_shared<Mesh>();
            b.mat = mat;
            b.shadows = shadows;
        }
        return *b.mesh;
    }
    // Copies the source geometry in through the matrix and tint, so the source mesh can be
    // temporary or shared between many calls.
    void Add(int district, const MaterialPtr& mat, const Mesh& src, const Matrix4& m, bool shadows,
             const Color& tint = Color(1.f)) {
        Primitives::Append(Get(district, mat, shadows), src, m, tint);
    }
    // One renderer per district for what casts shadows and one for the rest, each material a
    // sub-mesh: the draws stay per material, but the per-object work of a frame is per district.
    int Emit(Engine& e, GameObject* root) {
        struct Group {
            MeshPtr mesh;
            std::vector<MaterialPtr> mats;
        };
        std::map<std::pair<int, bool>, Group> groups;
        for (auto& [key, b] : batches_) {
            const Mesh& src = *b.mesh;
            // An entry made by Get that never received geometry would give an empty sub-mesh and a
            // material slot for nothing.
            if (src.indices.empty()) continue;
            Group& g = groups[{key.first, b.shadows}];
            if (!g.mesh) g.mesh = std::make_shared<Mesh>();
            Mesh& m = *g.mesh;
            // The source indices count from its own first vertex. Once appended behind other
            // batches they have to be shifted by the vertices already there.
            const uint32_t base = static_cast<uint32_t>(m.positions.size());
            const size_t n = src.positions.size();
            m.positions.insert(m.positions.end(), src.positions.begin(), src.positions.end());
            for (size_t i = 0; i < n; ++i) {
                // A source may lack some attributes. Filling in an up normal, zero texture
                // coordinates and white keeps the arrays as long as the positions; a shorter one
                // would shift the values of the batches that follow.
                m.normals.push_back(i < src.normals.size() ? src.normals[i] : Vector3(0, 1, 0));
                m.uvs.push_back(i < src.uvs.size() ? src.uvs[i] : Vector2(0.f));
                m.colors.push_back(i < src.colors.size() ? src.colors[i] : Color(1.f));
            }
            Mesh::SubMesh sub;
            sub.firstIndex = static_cast<uint32_t>(m.indices.size());
            sub.indexCount = static_cast<uint32_t>(src.indices.size());
            for (uint32_t idx : src.indices) m.indices.push_back(base + idx);
            // Sub-mesh k is drawn with material k, so these two lists must grow together, one
            // entry each per batch.
            m.subMeshes.push_back(sub);
            g.mats.push_back(b.mat);
        }
        std::map<int, GameObject*> districts;
        int n = 0;
        for (auto& [key, g] : groups) {
            GameObject*& d = districts[key.first];
            // The district object is made when its first group comes up. The shadow-casting and
            // the flat group of a district then share it as parent.
            if (!d) d = e.CreateGameObject("District_" + std::to_string(key.first), &root->transform());
            g.mesh->name = key.second ? "Solid" : "Flat";
            g.mesh->RecalculateBounds();
            GameObject* go = e.CreateGameObject(g.mesh->name, &d->transform());
            go->AddComponent<engine::render::MeshFilter>()->sharedMesh = g.mesh;
            auto* r = go->AddComponent<engine::render::MeshRenderer>();
            r->sharedMaterials = g.mats;
            r->castShadows = key.second;
            ++n;
        }
        // Drops the collected geometry, so a second call would not emit the same scenery again.
        // The count returned is at most two renderers for each district that has anything in it.
        batches_.clear();
        return n;
    }

  private:
    struct Batch {
        MeshPtr mesh;
        MaterialPtr mat;
        bool shadows = false;
    };
    // Keyed by raw material pointer; the Batch holds a shared pointer to the same material, so the
    // address cannot be reused while the entry exists. The map orders by address, so the order of
    // sub-meshes may differ from run to run and nothing should rely on it.
    std::map<std::pair<int, const Material*>, Batch> batches_;
};

// Makes a drawn object without a collider. The position is local to the parent, and a null parent
// is allowed.
GameObject* Visual(Engine& e, GameObject* parent, const std::string& name, MeshPtr mesh, const MaterialPtr& mat,
                   const Vector3& pos = Vector3(0.f), bool shadows = true) {
    GameObject* go = e.CreateGameObject(name, parent ? &parent->transform() : nullptr);
    go->transform().SetLocalPosition(pos);
    go->AddComponent<engine::render::MeshFilter>()->sharedMesh = std::move(mesh);
    auto* r = go->AddComponent<engine::render::MeshRenderer>();
    r->SetSharedMaterial(mat);
    r->castShadows = shadows;
    return go;
}

// A collider with no renderer and no rigid body. What the player sees at that spot is drawn
// separately, through Visual or the batches, so a change of size has to be made in both places.
void StaticBox(Engine& e, GameObject* parent, const std::string& name, const Vector3& centre, const Vector3& size,
               const engine::PhysicMaterial& material, float yaw = 0) {
    GameObject* go = e.CreateGameObject(name, &parent->transform());
    go->transform().SetLocalPosition(centre);
    if (yaw != 0) go->transform().SetLocalEulerAngles({0, yaw, 0});
    auto* b = go->AddComponent<engine::BoxCollider>();
    b->size = size;
    b->material = material;
}

GameObject* TriggerBox(Engine& e, GameObject* parent, const std::string& name, const Vector3& pos, float yaw,
                       const Vector3& size, int layer = 0) {
    GameObject* go = e.CreateGameObject(name, parent ? &parent->transform() : nullptr);
    go->transform().SetLocalPosition(pos);
    go->transform().SetLocalEulerAngles({0, yaw, 0});
    go->SetLayer(layer);
    auto* b = go->AddComponent<engine::BoxCollider>();
    b->size = size;
    // Lifts the box by half its height, so pos is the middle of the volume's floor, not its
    // centre.
    b->center = Vector3(0, size.y * 0.5f, 0);
    b->isTrigger = true;
    return go;
}

// An empty object at a layout pose, standing y metres above the ground and turned to the pose's
// yaw.
GameObject* Marker(Engine& e, GameObject* parent, const std::string& name, const CityPose& p, float y = 0.3f) {
    GameObject* go = e.CreateGameObject(name, parent ? &parent->transform() : nullptr);
    go->transform().SetLocalPosition(p.position(y));
    go->transform().SetLocalEulerAngles({0, p.yaw, 0});
    return go;
}

// A flat rectangle footprint (x0, z0, x1, z1) the generator keeps buildings off.
struct Rect {
    float x0, z0, x1, z1;
    // The comparisons are strict, so rectangles that only share an edge do not overlap.
    bool Overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && z0 < o.z1 && o.z0 < z1; }
};

// Takes the larger half size both ways, so the lot stays covered when the place is turned by a
// quarter. Half sizes 16 and 14 reserve a 32 m square.
Rect Around(const CityPose& p, float halfWidth, float halfDepth) {
    const float r = std::max(halfWidth, halfDepth);
    return {p.x - r, p.z - r, p.x + r, p.z + r};
}

// ---- the builder ---------------------------------------------------------------------------------

class CityMaker {
  public:
    // The layout is kept by reference, here and in the grid, so it must stay alive until Build has
    // returned. The palette is made with the maker, before a step can ask for a material.
    CityMaker(Engine& e, const CityLayout& l) : e_(e), L(l), g(l), rng_(l.seed), p_(MakePalette(e)) {}

    CityBuildStats Build();

  private:
    int District(float x, float z) const {
        // Clamping puts points outside the blocks, such as the ring's outer lamps, into the
        // nearest edge district. With pitch 100 the point (250, 130) is in column 2 and row 1,
        // giving 102. The number is unique while there are fewer than 100 districts along x.
        const int i = std::clamp(static_cast<int>(x / L.pitch), 0, L.blocksX - 1) / kDistrictBlocks;
        const int j = std::clamp(static_cast<int>(z / L.pitch), 0, L.blocksZ - 1) / kDistrictBlocks;
        return j * 100 + i;
    }
    // Each call moves the shared generator on, so the order of calls is part of what a seed means.
    // The standard does not fix how the distributions turn raw numbers into results, so another
    // standard library can build a different city from the same seed.
    float Rand(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    int RandInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    void Ground();
    void River();
    void Blocks();
    void Block(int i, int j);
    void Buildings(int i, int j, float x0, float z0, float x1, float z1);
    void Park(int i, int j, float x0, float z0, float x1, float z1);
    void Tree(const Vector3& at, float scale);
    void Markings();
    void Lamps();
    void Lamp(const Vector3& at, const Vector3& towardsRoad, bool broken);
    void Junctions();
    void Signal(GameObject* junction, const Vector3& at, const Vector3& driving, std::vector<engine::Ref<GameObject>>* lenses);
    void Places();
    void PlaceMissions(GameObject* missions);
    void Route(GameObject* mission, const CityNamedPlace& m);
    void Destination(GameObject* dest, const CityNamedPlace& m);
    void GasStation(GameObject* parent, const CityNamedPlace& s);
    void RaceEntry(GameObject* parent, const CityRaceEntry& r);
    void Billboard();
    void Ramps();
    void Traffic();
    void Roads();
    GameObject* TrafficCar(GameObject* parent, const CityRoute& route, float startDistance, int variant);

    Engine& e_;
    const CityLayout& L;
    Grid g;
    std::mt19937 rng_;
    Palette p_;
    Batches batches_;
    GameObject* root_ = nullptr;
    GameObject* colliders_ = nullptr;
    // Lots where no building or park tree may stand. Build fills the list before Blocks; a
    // rectangle added later has no effect on what is already there.
    std::vector<Rect> reserved_;
    CityBuildStats stats_;
    // A cube of side 1 about its own centre. Scaling its matrix gives a box of that size in
    // metres, which is how most of the scenery here is made.
    MeshPtr box_ = Primitives::Box(Vector3(1.f));
    MeshPtr lampCone_, signalPole_, signalLens_;
    // Traffic car looks: (mesh, wheel mesh, wheel positions) per template and colour.
    struct CarLook {
        MeshPtr body, wheel;
        std::vector<Vector3> wheels;
        float length = 4.4f, width = 1.8f, height = 1.45f;
    };
    std::vector<CarLook> looks_;
    void MakeCarLooks();
};

void CityMaker::Ground() {
    const float far = 700;
    const float W = L.width(), D = L.depth();
    // Without a river both split lines lie at the far edge, so the first grass part covers the
    // whole ground and the second is not made.
    const float zSplit0 = g.HasRiver() ? g.RiverZ0() : D + far, zSplit1 = g.HasRiver() ? g.RiverZ1() : D + far;
    // Grass round the city, soft under the tyres; a little below the streets.
    auto grassPart = [&](float z0, float z1) {
        if (z1 <= z0) return;
        // The grass lies 3 cm below the streets, which keeps the two surfaces from flickering
        // through each other where they overlap.
        const Vector3 c((W) * 0.5f, -0.03f, (z0 + z1) * 0.5f);
        Visual(e_, root_, "Grass", Primitives::Plane({W + 2 * far, z1 - z0}, 4, 0.05f), p_.grass, c, false);
        // The collider is 2 m thick and centred 1 m below the drawn plane, so its top is exactly
        // level with the grass.
        StaticBox(e_, colliders_, "GrassCollider", c - Vector3(0, 1, 0), {W + 2 * far, 2, z1 - z0},
                  engine::PhysicMaterial::Grass());
    };
    grassPart(-far, zSplit0);
    if (g.HasRiver()) grassPart(zSplit1, D + far);
    // The street area: a rounded square out to the ring road's outer edge.
    const float out = L.ringWidth * 0.5f + 1.f;
    // The outline reaches out metres beyond the ring's centre line and its corner radius grows by
    // the same amount. The arc centres therefore stay those of the ring's own bends, and the edge
    // runs parallel to the road.
    const auto outline = RoundedRect(-out, -out, W + out, D + out, g.R() + out);
    auto asphaltPart = [&](const std::vector<Vector2>& poly, float z0, float z1) {
        // Clipping at the river can leave nothing on one side; fewer than three points are no area
        // to draw.
        if (poly.size() < 3) return;
        auto m = std::make_shared<Mesh>();
        Fan(*m, poly, Centroid(poly), 0.f);
        m->RecalculateBounds();
        Visual(e_, root_, "Streets", m, p_.asphalt, Vector3(0.f), false);
        // The collider's top is at y 0, level with the drawn street. It is a plain box, so the
        // ground outside the rounded corners also counts as asphalt.
        StaticBox(e_, colliders_, "StreetCollider", {W * 0.5f, -0.5f, (z0 + z1) * 0.5f}, {W + 2 * out, 1, z1 - z0},
                  engine::PhysicMaterial::Asphalt());
    };
    if (g.HasRiver()) {
        asphaltPart(ClipZ(outline, zSplit0, true), -out, zSplit0);
        asphaltPart(ClipZ(outline, zSplit1, false), zSplit1, D + out);
    } else {
        asphaltPart(outline, -out, D + out);
    }
}

void CityMaker::River() {
    if (!g.HasRiver()) return;
    const float far = 700, W = L.width();
    const float z0 = g.RiverZ0(), z1 = g.RiverZ1(), zc = (z0 + z1) * 0.5f, w = z1 - z0;
    // The drawn water is at -0.9 and the bed at -3.9; the bed's collider has its top at -4.
    Visual(e_, root_, "River", Primitives::Plane({W + 2 * far, w}, 1), p_.water, {W * 0.5f, -0.9f, zc}, false);
    auto bed = Primitives::Plane({W + 2 * far, w}, 1);
    Visual(e_, root_, "RiverBed", bed, p_.concrete, {W * 0.5f, -3.9f, zc}, false);
    StaticBox(e_, colliders_, "RiverBedCollider", {W * 0.5f, -4.5f, zc}, {W + 2 * far, 1, w},
              engine::PhysicMaterial::Sand());
    // The embankment walls.
    for (float z : {z0, z1}) {
        // The walls stand on the land side of each bank line: half a metre out with a thickness of
        // one, so the inner face is exactly at the river's edge. They reach from y -4 up to street
        // level.
        const float side = z == z0 ? -0.5f : 0.5f;
        batches_.Add(District(W * 0.5f, z), p_.concrete, *box_,
                     glm::scale(At({W * 0.5f, -2.f, z + side}), Vector3(W + 2 * far, 4.f, 1.f)), false);
        StaticBox(e_, colliders_, "Embankment", {W * 0.5f, -2.f, z + side}, {W + 2 * far, 4, 1},
                  engine::PhysicMaterial::Asphalt());
    }
    // The water: a car that goes in drowns.
    GameObject* water = TriggerBox(e_, root_, "RiverWater", {W * 0.5f, -4.f, zc}, 0, {W + 2 * far, 3.3f, w - 0.2f},
                                   kCityWaterLayer);
    // The trigger box reaches from y -4 to -0.7, a little above the drawn surface at -0.9, and
    // stops 0.1 m short of each wall.
    auto* drown = water->AddComponent<DrownController>();
    drown->collisionMask = engine::LayerMask::Of(8);
    drown->time = 0.8f;
    // A bridge for every north-south street.
    for (int i = 0; i <= L.blocksX; ++i) {
        // The loop runs over the ring's two streets as well as the inner ones, so the deck's half
        // width comes from HalfX and differs between them.
        const float x = g.X(i), half = g.HalfX(i), deckHalf = half + L.pavementWidth;
        const int d = District(x, zc);
        GameObject* bridge = e_.CreateGameObject("Bridge_" + std::to_string(i), &root_->transform());
        // One metre longer than the river at each end, so the deck rests on the embankment walls
        // and leaves no gap to the street.
        const float len = w + 2.f;
        // The slab is 1.2 m thick and centred at -0.6, so its top continues the street at y 0. The
        // walkways below reach kerb height instead.
        batches_.Add(d, p_.asphalt, *box_, glm::scale(At({x, -0.6f, zc}), Vector3(half * 2, 1.2f, len)), false);
        StaticBox(e_, bridge, "Deck", {x, -0.6f, zc}, {half * 2, 1.2f, len}, engine::PhysicMaterial::Asphalt());
        for (float s : {-1.f, 1.f}) {
            const float px = x + s * (half + L.pavementWidth * 0.5f);
            batches_.Add(d, p_.paving, *box_,
                         glm::scale(At({px, kKerb * 0.5f - 0.6f, zc}), Vector3(L.pavementWidth, 1.2f + kKerb, len)), false);
            StaticBox(e_, bridge, "Walk", {px, kKerb * 0.5f - 0.6f, zc}, {L.pavementWidth, 1.2f + kKerb, len},
                      engine::PhysicMaterial::Asphalt());
            // Sets the railing on the outer edge of the walkway: 0.25 m wide and centred 0.15 m
            // in, it stays just within the deck.
            const float rx = x + s * (deckHalf - 0.15f);
            batches_.Add(d, p_.railing, *box_, glm::scale(At({rx, 0.7f, zc}), Vector3(0.25f, 1.1f, len)), true);
            StaticBox(e_, bridge, "Railing", {rx, 0.7f, zc}, {0.25f, 1.1f, len}, engine::PhysicMaterial::Asphalt());
        }
        // Two piers in the water.
        for (float f : {-0.22f, 0.22f})
            batches_.Add(d, p_.concrete, *box_, glm::scale(At({x, -2.6f, zc + f * w}), Vector3(deckHalf * 1.6f, 2.8f, 2.f)),
                         false);
    }
}

void CityMaker::Blocks() {
    for (int j = 0; j < L.blocksZ; ++j)
        for (int i = 0; i < L.blocksX; ++i) Block(i, j);
}

void CityMaker::Block(int i, int j) {
    // The pavement slab runs kerb to kerb; lots are inside the pavement.
    float xs0 = g.X(i) + g.HalfX(i), xs1 = g.X(i + 1) - g.HalfX(i + 1);
    // Slabs end at the kerbs, so a block next to the ring is narrower than an inner one when the
    // ring is wider than a street.
    const float zs0 = g.Z(j) + g.HalfZ(j), zs1 = g.Z(j + 1) - g.HalfZ(j + 1);
    const bool park = L.isPark(i, j) || (g.HasRiver() && j == L.riverRow);  // the river's banks are green
    const MaterialPtr& top = park ? p_.parkGrass : p_.paving;
    // Builds one raised slab between two z limits, with its kerb and collider, and fills it with a
    // park or buildings when lots is true. It is a lambda because a river block needs two slabs,
    // one per bank.
    auto slab = [&](float z0, float z1, bool lots) {
        std::vector<Vector2> poly;
        Vector2 c, s;
        const bool corner = g.CornerOfBlock(i, j, c, s);
        const Vector2 rect[4] = {{xs0, z0}, {xs1, z0}, {xs1, z1}, {xs0, z1}};
        for (const Vector2& q : rect) {
            // Only the rectangle's corner beyond the arc centre on both axes is replaced; the
            // other three stay square.
            const bool cut = corner && (q.x - c.x) * s.x > 0 && (q.y - c.y) * s.y > 0;
            if (!cut) {
                poly.push_back(q);
                continue;
            }
            // Replace the corner by the arc of the ring's inner kerb.
            const float rd = g.R() - L.ringWidth * 0.5f;
            // Angles of the arc's two ends seen from its centre: a0 is the end on the ring's x
            // street, a1 the end on its z street.
            const float a0 = std::atan2(0.f, s.x), a1 = std::atan2(s.y, 0.f);
            // Keep the polygon's order: from the edge before this corner to the edge after it.
            const Vector2 prev = rect[(&q - rect + 3) % 4];
            // Whichever edge the outline arrives along decides the end at which the arc starts.
            // Starting at the wrong end would make the polygon cross itself.
            const bool startOnX = std::abs(prev.y - q.y) < 1e-3f;  // came along a z = const edge
            const float from = startOnX ? a1 : a0, to = startOnX ? a0 : a1;
            // The difference is wrapped to at most half a turn, so the arc takes the short way. At
            // the south-west corner it goes from 180 to -90 degrees: the raw -270 becomes +90, and
            // the points run from west to south.
            float delta = to - from;
            while (delta > kPi) delta -= 2 * kPi;
            while (delta < -kPi) delta += 2 * kPi;
            for (int k = 0; k <= 8; ++k) {
                const float a = from + delta * k / 8.f;
                poly.push_back(c + Vector2(std::cos(a), std::sin(a)) * rd);
            }
        }
        // For a corner block the arc centre serves as the middle of the fan and as the reference
        // for outward walls. It lies inside the slab, and the arc is evenly spaced round it.
        const Vector2 centre = corner ? c : Centroid(poly);
        const int d = District((xs0 + xs1) * 0.5f, (z0 + z1) * 0.5f);
        Fan(batches_.Get(d, top, false), poly, centre, kKerb);
        Walls(batches_.Get(d, p_.kerb, false), poly, centre, 0.f, kKerb);
        // Colliders: the slab's rectangle less the bent corner (approximated by its inner square).
        const auto ground = park ? engine::PhysicMaterial::Grass() : engine::PhysicMaterial::Asphalt();
        if (!corner) {
            StaticBox(e_, colliders_, "Pavement", {(xs0 + xs1) * 0.5f, kKerb * 0.5f, (z0 + z1) * 0.5f},
                      {xs1 - xs0, kKerb, z1 - z0}, ground);
        } else {
            // A square corner reaching 0.7 of the radius along both axes ends at 0.99 of the
            // radius on the diagonal, just inside the arc. With radius 20 it reaches 14 m each
            // way, 19.8 m from the centre, so the collider does not stick out over the road there.
            const float rd = (g.R() - L.ringWidth * 0.5f) * 0.7f;
            const float cx0 = s.x < 0 ? c.x - rd : xs0, cx1 = s.x < 0 ? xs1 : c.x + rd;
            const float cz0 = s.y < 0 ? c.y - rd : z0, cz1 = s.y < 0 ? z1 : c.y + rd;
            StaticBox(e_, colliders_, "Pavement", {(cx0 + cx1) * 0.5f, kKerb * 0.5f, (cz0 + cz1) * 0.5f},
                      {cx1 - cx0, kKerb, cz1 - cz0}, ground);
        }
        const float pav = L.pavementWidth;
        // River banks stop here: they have a slab and trees but no lots.
        if (!lots) return;
        // The lot begins one pavement width inside the kerb on each of its sides.
        if (park)
            Park(i, j, xs0 + pav, z0 + pav, xs1 - pav, z1 - pav);
        else
            Buildings(i, j, xs0 + pav, z0 + pav, xs1 - pav, z1 - pav);
    };
    if (g.HasRiver() && j == L.riverRow) {
        // Embankment promenades with trees either side of the river.
        slab(zs0, g.RiverZ0(), false);
        slab(g.RiverZ1(), zs1, false);
        // One row of trees on each bank, 3 m back from the water and 16 m apart.
        for (float z : {g.RiverZ0() - 3.f, g.RiverZ1() + 3.f})
            for (float x = xs0 + 8; x < xs1 - 6; x += 16) Tree({x, kKerb, z}, Rand(0.85f, 1.15f));
        return;
    }
    slab(zs0, zs1, true);
}

void CityMaker::Buildings(int i, int j, float x0, float z0, float x1, float z1) {
    const bool downtown = L.isDowntown(i, j);
    // Downtown takes the top third of the height range and other blocks the lowest storeys. With 3
    // to 12 floors, downtown gets 8 to 12 and the rest 3 to 8.
    const int floorsLo = downtown ? std::max(L.minFloors, L.maxFloors * 2 / 3) : L.minFloors;
    const int floorsHi = downtown ? L.maxFloors : std::max(L.minFloors, std::min(L.maxFloors, L.minFloors + 5));
    // A row may use at most 45 percent of the lot's shorter side, so opposite rows leave at least
    // a tenth free between them. A 40 m lot allows 18 m. Below 6 m the block stays without
    // buildings.
    const float maxDepth = std::min(22.f, (std::min(x1 - x0, z1 - z0)) * 0.45f);
    if (maxDepth < 6) return;
    // The block's buildings are one static mesh for the physics, not a body per building.
    auto solid = std::make_shared<Mesh>();
    // Places one building with its width along the street and its depth away from it; alongX tells
    // which of the two runs along x. A refused building returns before its floors, facade and tint
    // are drawn, so moving a reserved lot also changes the buildings that come after it.
    auto place = [&](float cx, float cz, float w, float dpt, bool alongX) {
        const float sx = alongX ? w : dpt, sz = alongX ? dpt : w;
        const Rect r{cx - sx * 0.5f, cz - sz * 0.5f, cx + sx * 0.5f, cz + sz * 0.5f};
        for (const Rect& q : reserved_)
            if (q.Overlaps(r)) return;
        // The four corners are tested against the ring's bend, so a building near it cannot hang
        // over the pavement.
        for (float qx : {r.x0, r.x1})
            for (float qz : {r.z0, r.z1})
                if (!g.InsideRing(i, j, qx, qz, L.pavementWidth)) return;
        const int floors = RandInt(floorsLo, floorsHi);
        // Three metres per storey and 0.6 m on top: five floors make 15.6 m.
        const float h = floors * 3.f + 0.6f;
        const int d = District(cx, cz);
        const auto& facade = p_.facades[static_cast<size_t>(RandInt(0, static_cast<int>(p_.facades.size()) - 1))];
        const float tint = Rand(0.86f, 1.08f);
        auto mesh = Primitives::Box({sx, h, sz}, Vector3(0.f), 1.f / 12.f);
        batches_.Add(d, facade, *mesh, At({cx, kKerb + h * 0.5f, cz}), true, Color(tint, tint, tint, 1));
        // The roof is a thin slab that overhangs the walls by 0.2 m on each side. It is only
        // drawn; the physics box below ends at the wall's top.
        batches_.Add(d, p_.roof, *box_, glm::scale(At({cx, kKerb + h + 0.2f, cz}), Vector3(sx + 0.4f, 0.4f, sz + 0.4f)),
                     false);
        Primitives::Append(*solid, *box_, glm::scale(At({cx, kKerb + h * 0.5f, cz}), Vector3(sx, h, sz)));
        ++stats_.buildings;
    };
    // Rows along the south and north edges, then the east and west edges between them.
    for (int side = 0; side < 2; ++side) {
        float x = x0;
        // Ends the row when 8 m or less remain, so the last building, cut to what is left, is
        // still wider than 8 m.
        while (x < x1 - 8) {
            const float w = std::min(Rand(12, 26), x1 - x);
            const float dpt = Rand(maxDepth * 0.6f, maxDepth);
            const float cz = side == 0 ? z0 + dpt * 0.5f : z1 - dpt * 0.5f;
            if (w >= 8) place(x + w * 0.5f, cz, w, dpt, true);
            // Moves on by the width and a gap of up to 3 m even when the building was refused. A
            // reserved lot therefore leaves an opening and the row continues behind it.
            x += w + Rand(0.f, 3.f);
        }
    }
    for (int side = 0; side < 2; ++side) {
        // Starts behind the deepest building the south row can have plus 2 m, and the loop ends
        // the same way before the north row, so the side rows cannot run into them.
        float z = z0 + maxDepth + 2;
        while (z < z1 - maxDepth - 10) {
            const float w = std::min(Rand(12, 24), z1 - maxDepth - 2 - z);
            const float dpt = Rand(maxDepth * 0.6f, maxDepth);
            const float cx = side == 0 ? x0 + dpt * 0.5f : x1 - dpt * 0.5f;
            if (w >= 8) place(cx, z + w * 0.5f, w, dpt, false);
            z += w + Rand(0.f, 3.f);
        }
    }
    // When each building was refused there is nothing to collide with, and no empty mesh goes to
    // the physics.
    if (solid->indices.empty()) return;
    solid->RecalculateBounds();
    GameObject* go = e_.CreateGameObject("Buildings", &colliders_->transform());
    auto* col = go->AddComponent<engine::MeshCollider>();
    col->sharedMesh = solid;
    col->material = engine::PhysicMaterial::Asphalt();
}

// Adds a tree to the batches only; nothing here gives it a collider. Each tree takes two draws
// from the generator, the turn and the shade.
void CityMaker::Tree(const Vector3& at, float scale) {
    // These two meshes may live as long as the process because they are only copied into batches
    // and not drawn themselves.
    static const MeshPtr trunk = Primitives::Cylinder(0.2f, 3.2f, 6, false);
    static const MeshPtr crown = Primitives::Sphere(1.9f, 8, 6);
    const int d = District(at.x, at.z);
    // The scale applies in the tree's own frame, with the foot at its origin, so trees of
    // different sizes all stand on the ground.
    const Matrix4 m = glm::scale(At(at, Rand(0, 360)), Vector3(scale));
    batches_.Add(d, p_.trunk, *trunk, m * At({0, 1.6f, 0}), true);
    const float shade = Rand(0.85f, 1.1f);
    batches_.Add(d, p_.leaves, *crown, m * At({0, 4.2f, 0}), true, Color(shade * 0.95f, shade, shade * 0.9f, 1));
}

void CityMaker::Park(int i, int j, float x0, float z0, float x1, float z1) {
    (void)i, (void)j;
    const float cx = (x0 + x1) * 0.5f, cz = (z0 + z1) * 0.5f;
    const int d = District(cx, cz);
    // Two crossing paths.
    batches_.Add(d, p_.paving, *box_, glm::scale(At({cx, kKerb + 0.01f, cz}), Vector3(x1 - x0, 0.02f, 4.f)), false);
    batches_.Add(d, p_.paving, *box_, glm::scale(At({cx, kKerb + 0.01f, cz}), Vector3(4.f, 0.02f, z1 - z0)), false);
    // Trees stand on a 13 m grid and are moved by up to 3 m each way, so neighbours stay at least
    // 7 m apart along the grid. Both shifts are drawn before the tests, for refused trees too.
    for (float x = x0 + 6; x < x1 - 4; x += 13)
        for (float z = z0 + 6; z < z1 - 4; z += 13) {
            const float tx = x + Rand(-3, 3), tz = z + Rand(-3, 3);
            // Keeps trunks 5 m from the middle of both paths, which leaves room for the 4 m path
            // and the benches beside it.
            if (std::abs(tx - cx) < 5 || std::abs(tz - cz) < 5) continue;
            if (!g.InsideRing(i, j, tx, tz, 2)) continue;
            bool clear = true;
            // Treats the tree as a 4 m square, so the crown also stays off a reserved lot.
            for (const Rect& q : reserved_) clear = clear && !q.Overlaps({tx - 2, tz - 2, tx + 2, tz + 2});
            if (clear) Tree({tx, kKerb, tz}, Rand(0.8f, 1.3f));
        }
    // Benches along the paths.
    for (float f : {-0.3f, -0.15f, 0.15f, 0.3f}) {
        for (float s : {-1.f, 1.f}) {
            // Benches line the path that runs along x, on both sides, 3.2 m from its middle. The
            // back rest is on the side away from the path, so the seats face it.
            const Vector3 at(cx + f * (x1 - x0), kKerb, cz + s * 3.2f);
            batches_.Add(d, p_.bench, *box_, glm::scale(At(at + Vector3(0, 0.45f, 0)), Vector3(1.8f, 0.08f, 0.5f)), true);
            batches_.Add(d, p_.bench, *box_,
                         glm::scale(At(at + Vector3(0, 0.75f, s * 0.22f)), Vector3(1.8f, 0.4f, 0.06f)), true);
            for (float leg : {-0.8f, 0.8f})
                batches_.Add(d, p_.metal, *box_, glm::scale(At(at + Vector3(leg, 0.22f, 0)), Vector3(0.06f, 0.45f, 0.45f)),
                             false);
        }
    }
}

void CityMaker::Markings() {
    auto dash = [&](const Vector3& a, const Vector3& b, float width, float on, float off) {
        const Vector3 d = b - a;
        const float len = glm::length(d);
        // Skips stretches too short to show, which also prevents the division by zero below when
        // both ends meet.
        if (len < 0.5f) return;
        const Vector3 dir = d / len;
        const float yaw = YawOf(dir);
        for (float s = 0; s < len; s += on + off) {
            // The last dash is cut to what is left. Over 16 m with 3 on and 4 off the dashes cover
            // 0 to 3, 7 to 10 and 14 to 16.
            const float l = std::min(on, len - s);
            // Lifts the paint just off the asphalt so the two do not flicker. Each dash goes to
            // the district its own middle lies in, so a long street is shared out between
            // districts.
            const Vector3 c = a + dir * (s + l * 0.5f) + Vector3(0, 0.015f, 0);
            batches_.Add(District(c.x, c.z), p_.marking, *box_, glm::scale(At(c, yaw), Vector3(width, 0.02f, l)), false);
        }
    };
    // A solid line is a single dash longer than any street; it is cut to the stretch's length and
    // the loop ends after one step.
    auto solid = [&](const Vector3& a, const Vector3& b, float width) { dash(a, b, width, 1e9f, 0); };
    // Straight stretches between junctions (ring bends get their own).
    for (int i = 0; i <= L.blocksX; ++i)
        for (int j = 0; j < L.blocksZ; ++j) {
            const float x = g.X(i), half = g.HalfX(i);
            // Lines begin 2 m beyond the crossing street's kerb. On the ring's first and last
            // stretch the bend starts at R instead, and the bend's own loop paints from there.
            float za = g.Z(j) + g.HalfZ(j) + 2.f, zb = g.Z(j + 1) - g.HalfZ(j + 1) - 2.f;
            if (g.RingX(i) && j == 0) za = g.R();
            if (g.RingX(i) && j == L.blocksZ - 1) zb = L.depth() - g.R();
            dash({x, 0, za}, {x, 0, zb}, 0.15f, 3.f, 4.f);
            for (float s : {-1.f, 1.f}) solid({x + s * (half - 0.4f), 0, za}, {x + s * (half - 0.4f), 0, zb}, 0.12f);
        }
    for (int j = 0; j <= L.blocksZ; ++j)
        for (int i = 0; i < L.blocksX; ++i) {
            const float z = g.Z(j), half = g.HalfZ(j);
            float xa = g.X(i) + g.HalfX(i) + 2.f, xb = g.X(i + 1) - g.HalfX(i + 1) - 2.f;
            if (g.RingZ(j) && i == 0) xa = g.R();
            if (g.RingZ(j) && i == L.blocksX - 1) xb = L.width() - g.R();
            dash({xa, 0, z}, {xb, 0, z}, 0.15f, 3.f, 4.f);
            for (float s : {-1.f, 1.f}) solid({xa, 0, z + s * (half - 0.4f)}, {xb, 0, z + s * (half - 0.4f)}, 0.12f);
        }
    // The ring's bends.
    const Vector2 centres[4] = {{g.R(), g.R()}, {L.width() - g.R(), g.R()}, {L.width() - g.R(), L.depth() - g.R()},
                                {g.R(), L.depth() - g.R()}};
    // Start angles of the quarter circles, in the order of the centres above: south-west,
    // south-east, north-east, north-west. Changing one list means changing the other.
    const float starts[4] = {180, 270, 0, 90};
    for (int c = 0; c < 4; ++c)
        for (float r : {g.R(), g.R() - L.ringWidth * 0.5f + 0.4f, g.R() + L.ringWidth * 0.5f - 0.4f}) {
            const int n = 16;
            for (int k = 0; k < n; ++k) {
                // Leaves out every second piece of the centre line, giving eight dashes per bend.
                // The two edge lines keep all sixteen. The exact comparison holds because r was
                // copied from the same value.
                if (r == g.R() && k % 2) continue;
                const float a = (starts[c] + 90.f * k / n) * kPi / 180.f, b = (starts[c] + 90.f * (k + 1) / n) * kPi / 180.f;
                const Vector3 pa(centres[c].x + std::cos(a) * r, 0, centres[c].y + std::sin(a) * r);
                const Vector3 pb(centres[c].x + std::cos(b) * r, 0, centres[c].y + std::sin(b) * r);
                solid(pa, pb, r == g.R() ? 0.15f : 0.12f);
            }
        }
}

// Puts up one lamp with its foot at the given point and its arm along towardsRoad, which must have
// length 1. A working lamp goes wholly into the batches; a broken one gets its bulb, glow and
// light as objects of their own, because part of a merged mesh cannot flicker alone.
void CityMaker::Lamp(const Vector3& at, const Vector3& towardsRoad, bool broken) {
    static const MeshPtr pole = Primitives::Cylinder(0.09f, 6.5f, 6, false);
    // Meshes drawn on their own belong to this city (they hold GPU buffers), not to the process.
    if (!lampCone_) {
        lampCone_ = Primitives::Cone(2.6f, 0.25f, 6.2f, 12, false);
        auto& m = lampCone_;
        m->colors.resize(m->positions.size());
        for (size_t i = 0; i < m->positions.size(); ++i) {
            // Turns the height within the 6.2 m cone into 0 at the bottom and 1 at the top. The
            // square makes the glow fade quickly: alpha is 1 at the lamp, about 0.36 halfway down
            // and 0.15 at the ground.
            const float up = (m->positions[i].y + 3.1f) / 6.2f;
            m->colors[i] = Color(1, 1, 1, 0.15f + 0.85f * up * up);
        }
    }
    const MeshPtr& cone = lampCone_;
    const float yaw = YawOf(towardsRoad);
    const int d = District(at.x, at.z);
    const Matrix4 base = At(at, yaw);
    batches_.Add(d, p_.metal, *pole, base * At({0, 3.25f, 0}), true);
    batches_.Add(d, p_.metal, *box_, base * glm::scale(At({0, 6.45f, 0.8f}), Vector3(0.08f, 0.08f, 1.6f)), false);
    batches_.Add(d, p_.darkMetal, *box_, base * glm::scale(At({0, 6.4f, 1.5f}), Vector3(0.32f, 0.14f, 0.7f)), false);
    // Counts the broken lamps too; brokenLamps is the part of them that flickers.
    ++stats_.lamps;
    if (!broken) {
        batches_.Add(d, p_.bulb, *box_, base * glm::scale(At({0, 6.3f, 1.5f}), Vector3(0.22f, 0.05f, 0.5f)), false);
        batches_.Add(d, p_.lampCone, *cone, base * At({0, 3.2f, 1.5f}), false);
        return;
    }
    // A faulty lamp: its bulb, glow and light flicker together.
    ++stats_.brokenLamps;
    GameObject* lamp = e_.CreateGameObject("BrokenStreetLamp", &root_->transform());
    // The same spot where a working lamp has its batched bulb: 1.5 m along the arm and 6.3 m up.
    // The glow hangs 3.1 m below it, which matches the 3.2 m of the batched cone.
    lamp->transform().SetLocalPosition(at + towardsRoad * 1.5f + Vector3(0, 6.3f, 0));
    lamp->transform().SetLocalEulerAngles({0, yaw, 0});
    GameObject* lights = e_.CreateGameObject("Lights", &lamp->transform());
    Visual(e_, lights, "Bulb", Primitives::Box({0.22f, 0.05f, 0.5f}), p_.bulb, Vector3(0.f), false);
    Visual(e_, lights, "Glow", cone, p_.lampCone, {0, -3.1f, 0}, false);
    GameObject* light = e_.CreateGameObject("Light", &lights->transform());
    light->transform().SetLocalPosition({0, -0.3f, 0});
    auto* l = light->AddComponent<engine::render::Light>();
    l->type = engine::render::LightType::Point;
    l->color = Color(1.f, 0.78f, 0.5f, 1);
    l->intensity = 3.f;
    l->range = 14.f;
    lights->AddComponent<BrokenLamp>();
}

void CityMaker::Lamps() {
    // Runs on through the whole city instead of restarting per street, so the faulty lamps are
    // spread evenly: with a setting of 10 the 10th, 20th and 30th lamp are faulty. Zero or less
    // switches them off.
    int count = 0;
    auto alongStreet = [&](const Vector3& a, const Vector3& b, float offset) {
        const Vector3 dir = glm::normalize(b - a);
        const float len = glm::distance(a, b);
        const Vector3 right = RightOf(dir);
        int k = 0;
        // The first lamp stands half a spacing in, and the sides alternate from the left. A 100 m
        // stretch with 30 m spacing has lamps at 15, 45 and 75 m: left, right, left.
        for (float s = L.lampSpacing * 0.5f; s < len - 4; s += L.lampSpacing, ++k) {
            const float side = (k % 2) ? 1.f : -1.f;
            const Vector3 at = a + dir * s + right * side * offset + Vector3(0, kKerb, 0);
            const bool broken = L.brokenLampEvery > 0 && (++count % L.brokenLampEvery) == 0;
            Lamp(at, -right * side, broken);
        }
    };
    for (int i = 0; i <= L.blocksX; ++i)
        for (int j = 0; j < L.blocksZ; ++j) {
            // Starts 6 m beyond the crossing street's kerb, which keeps lamps away from the signal
            // poles at the junction.
            float za = g.Z(j) + g.HalfZ(j) + 6, zb = g.Z(j + 1) - g.HalfZ(j + 1) - 6;
            if (g.RingX(i) && j == 0) za = g.R();
            if (g.RingX(i) && j == L.blocksZ - 1) zb = L.depth() - g.R();
            alongStreet({g.X(i), 0, za}, {g.X(i), 0, zb}, g.HalfX(i) + 0.7f);
        }
    for (int j = 0; j <= L.blocksZ; ++j)
        for (int i = 0; i < L.blocksX; ++i) {
            float xa = g.X(i) + g.HalfX(i) + 6, xb = g.X(i + 1) - g.HalfX(i + 1) - 6;
            if (g.RingZ(j) && i == 0) xa = g.R();
            if (g.RingZ(j) && i == L.blocksX - 1) xb = L.width() - g.R();
            alongStreet({xa, 0, g.Z(j)}, {xb, 0, g.Z(j)}, g.HalfZ(j) + 0.7f);
        }
}

// One signal pole for traffic driving along `driving` into a junction, standing on the corner to
// its right; its three lit lenses go into lenses[red, amber, green].
void CityMaker::Signal(GameObject* junction, const Vector3& at, const Vector3& driving,
                       std::vector<engine::Ref<GameObject>>* lenses) {
    MeshPtr& poleMesh = signalPole_;
    MeshPtr& lensMesh = signalLens_;
    // Both meshes are built on the first signal and shared by the rest. In the pole's own frame
    // the arm runs along +z, with the housing 2.8 m out.
    if (!poleMesh) {
        poleMesh = std::make_shared<Mesh>();
        Primitives::Append(*poleMesh, *Primitives::Cylinder(0.1f, 5.2f, 8, false), At({0, 2.6f, 0}));
        Primitives::Append(*poleMesh, *Primitives::Box({0.1f, 0.1f, 3.f}), At({0, 5.1f, 1.5f}));
        Primitives::Append(*poleMesh, *Primitives::Box({0.4f, 1.15f, 0.3f}), At({0, 4.45f, 2.8f}));
        poleMesh->RecalculateBounds();
        lensMesh = Primitives::Box({0.24f, 0.24f, 0.05f});
    }
    GameObject* pole = e_.CreateGameObject("svetofor", &junction->transform());
    pole->transform().SetLocalPosition(at);
    // The arm reaches over the road, the lenses face the oncoming drivers.
    pole->transform().SetLocalEulerAngles({0, YawOf(-RightOf(driving)), 0});
    // Only the upright post is solid; the arm and housing above the road have no collider.
    auto* col = pole->AddComponent<engine::BoxCollider>();
    col->size = Vector3(0.3f, 5.2f, 0.3f);
    col->center = Vector3(0, 2.6f, 0);
    pole->AddComponent<svetofor>();
    Visual(e_, pole, "Pole", poleMesh, p_.housing, Vector3(0.f), true);
    const MaterialPtr mats[3] = {p_.lensRed, p_.lensAmber, p_.lensGreen};
    // Lenses on the housing's side that faces the driver (local -x of the pole is along -driving).
    for (int k = 0; k < 3; ++k) {
        GameObject* lens = Visual(e_, pole, k == 0 ? "Red" : k == 1 ? "Amber" : "Green", lensMesh, mats[k],
                                  {0, 4.83f - 0.37f * k, 2.8f}, false);
        lens->transform().SetLocalEulerAngles({0, 90, 0});
        // The housing's face is at x -0.2, so the lens at -0.21 stands just proud of it. This is
        // the final position; the quarter turn above lays the lens flat against that face.
        lens->transform().SetLocalPosition({-0.21f, 4.83f - 0.37f * k, 2.8f});
        // Lenses start dark. The caller puts them into the junction's light cycle, whose lists are
        // their only other link.
        lens->SetActive(false);
        lenses[k].push_back(lens);
    }
}

void CityMaker::Junctions() {
    GameObject* root = e_.CreateGameObject("Junctions", &root_->transform());
    std::uniform_real_distribution<float> offset(0.f, 1.f);
    for (int j = 0; j <= L.blocksZ; ++j)
        for (int i = 0; i <= L.blocksX; ++i) {
            // Corners count as junctions but get no signals: a city of 4 by 3 blocks has 20
            // junctions, 16 of them with lights.
            ++stats_.junctions;
            if (g.IsCorner(i, j)) continue;  // the ring bends there
            ++stats_.signalJunctions;
            const Vector3 J(g.X(i), 0, g.Z(j));
            GameObject* junction =
                e_.CreateGameObject("Junction_" + std::to_string(i) + "_" + std::to_string(j), &root->transform());
            junction->transform().SetLocalPosition(J);
            auto* cycle = junction->AddComponent<TrafficLightCycle>();
            cycle->greenSeconds = L.greenSeconds;
            cycle->amberSeconds = L.amberSeconds;
            cycle->allRedSeconds = L.allRedSeconds;
            // Each junction starts at a random point of its cycle, so the city's lights do not
            // change together. The three durations are set first, so that the cycle's length is
            // the layout's.
            cycle->offset = offset(rng_) * cycle->CycleSeconds();
            // Approaches: driving north from the south arm, south from the north arm (direction A),
            // east from the west arm and west from the east arm (direction B).
            struct Approach {
                // One row per arm. It exists only where a street really leaves the junction, so a
                // junction on the ring has three. armHalf is half the width of the street being
                // driven, crossHalf half that of the street being crossed.
                bool exists;
                Vector3 driving;
                float armHalf, armLane, crossHalf;
                bool directionA;
            } approaches[4] = {
                {j > 0, {0, 0, 1}, g.HalfX(i), g.LaneX(i), g.HalfZ(j), true},
                {j < L.blocksZ, {0, 0, -1}, g.HalfX(i), g.LaneX(i), g.HalfZ(j), true},
                {i > 0, {1, 0, 0}, g.HalfZ(j), g.LaneZ(j), g.HalfX(i), false},
                {i < L.blocksX, {-1, 0, 0}, g.HalfZ(j), g.LaneZ(j), g.HalfX(i), false},
            };
            for (const Approach& a : approaches) {
                if (!a.exists) continue;
                const Vector3 right = RightOf(a.driving);
                std::vector<engine::Ref<GameObject>>* set[3] = {
                    a.directionA ? &cycle->redA : &cycle->redB, a.directionA ? &cycle->amberA : &cycle->amberB,
                    a.directionA ? &cycle->greenA : &cycle->greenB};
                // Signal fills three neighbouring lists in the order red, amber, green. The
                // cycle's lists are separate members, so these temporaries sit in between.
                std::vector<engine::Ref<GameObject>> lit[3];
                // The post is placed relative to the junction: 1.2 m before the crossing street's
                // kerb line and 0.8 m outside its own street's kerb, on the pavement.
                Signal(junction, -a.driving * (a.crossHalf + 1.2f) + right * (a.armHalf + 0.8f) + Vector3(0, kKerb, 0),
                       a.driving, lit);
                for (int k = 0; k < 3; ++k) set[k]->insert(set[k]->end(), lit[k].begin(), lit[k].end());
                // The stop line's volume: in the approach's own lane, at the junction's edge.
                const float laneWidth = a.armHalf - 0.6f;
                // The volume lies just inside the junction, behind the paint as the driver sees
                // it. A traffic car's sensor reaches 2.8 m beyond its nose, so it meets the volume
                // while the nose is still about 1.1 m short of the painted line. Moving either one
                // means checking the other.
                GameObject* stop = TriggerBox(e_, junction, "StopLine",
                                              -a.driving * (a.crossHalf - 0.5f) + right * (0.3f + laneWidth * 0.5f), YawOf(a.driving),
                                              {laneWidth, 2.f, 1.f}, kCityStopLineLayer);
                (a.directionA ? cycle->stopLinesA : cycle->stopLinesB).push_back(stop);
                // The painted stop line.
                const Vector3 c = J - a.driving * (a.crossHalf + 1.5f) + right * (a.armHalf * 0.5f) + Vector3(0, 0.016f, 0);
                // Batched scenery uses world coordinates, hence the J in the position above, while
                // the signal and the trigger are children of the junction and use local ones.
                batches_.Add(District(c.x, c.z), p_.marking, *box_,
                             glm::scale(At(c, YawOf(a.driving)), Vector3(a.armHalf - 0.3f, 0.02f, 0.4f)), false);
            }
        }
}

void CityMaker::GasStation(GameObject* parent, const CityNamedPlace& s) {
    // The station's objects are children of this marker, so the local positions below turn with
    // the pose. They fit in the 32 m square that Build reserves.
    GameObject* st = Marker(e_, parent, s.name, s.pose, 0.f);
    // Pump area in front (towards the street, local +z), canopy over it, the shop behind.
    // The approach volume shows the pump place (hidden until the car comes near, and for a while
    // after a full tank); the pump area inside it fills the tank.
    GameObject* approach = TriggerBox(e_, st, "GasStationApproach", {0, 0, 2}, 0, {30, 4, 24});
    GameObject* place = e_.CreateGameObject("PumpPlace", &st->transform());
    place->SetActive(false);
    approach->AddComponent<GasStationTrigger>()->place = place;
    // A child of the hidden place, so the filling volume is switched on and off together with the
    // painted pad.
    GameObject* pumpArea = TriggerBox(e_, place, "GasStationPumpArea", {0, 0, 2}, 0, {12, 3, 8});
    pumpArea->AddComponent<GasStationPlace>();
    // The pad's top is 2.5 cm above the forecourt's, so it is not hidden in the concrete.
    Visual(e_, place, "PumpPad", Primitives::Box({11, 0.03f, 7}), p_.pumpPad, {0, kKerb + 0.05f, 2}, false);
    Visual(e_, st, "Forecourt", Primitives::Box({28, 0.04f, 20}), p_.concrete, {0, kKerb + 0.02f, 0}, false);
    Visual(e_, st, "Canopy", Primitives::Box({16, 0.5f, 11}), p_.canopy, {0, 5.4f, 2});
    for (float x : {-7.f, 7.f})
        for (float z : {-2.5f, 6.5f}) Visual(e_, st, "Pillar", Primitives::Box({0.4f, 5.2f, 0.4f}), p_.canopy, {x, 2.7f, z});
    // Both pumps stand inside the 12 by 8 m pump area and are solid, so a car fills up next to
    // them.
    for (float x : {-3.f, 3.f}) {
        GameObject* pump = Visual(e_, st, "Pump", Primitives::Box({0.8f, 1.7f, 0.6f}), p_.pump, {x, 1.0f, 2});
        auto* c = pump->AddComponent<engine::BoxCollider>();
        c->size = Vector3(0.8f, 1.7f, 0.6f);
    }
    // Centred at 2.15 with a height of 4, the shop stands on the pavement's level of 0.15.
    GameObject* shop = Visual(e_, st, "Shop", Primitives::Box({14, 4, 7}, Vector3(0.f), 1.f / 12.f), p_.facades[4],
                              {0, 2.15f, -7.5f});
    shop->AddComponent<engine::BoxCollider>()->size = Vector3(14, 4, 7);
    auto* sign = Visual(e_, st, "Sign", Primitives::Box({3, 1.2f, 0.3f}), p_.gate, {11, 6.5f, 8});
    (void)sign;
    Visual(e_, st, "SignPole", Primitives::Box({0.25f, 6, 0.25f}), p_.metal, {11, 3, 8});
}

void CityMaker::RaceEntry(GameObject* parent, const CityRaceEntry& r) {
    GameObject* gate = Marker(e_, parent, r.name, r.pose, 0.f);
    // The trigger is on the gate itself, next to RaceInfo. It is 8 m wide and fits between the
    // posts, whose inner faces are 8.4 m apart.
    auto* own = gate->AddComponent<engine::BoxCollider>();
    own->size = Vector3(8, 4, 6);
    own->center = Vector3(0, 2, 0);
    own->isTrigger = true;
    for (float x : {-4.5f, 4.5f}) {
        GameObject* post = Visual(e_, gate, "Post", Primitives::Box({0.6f, 5, 0.6f}), p_.gate, {x, 2.5f + kKerb, 0});
        post->AddComponent<engine::BoxCollider>()->size = Vector3(0.6f, 5, 0.6f);
    }
    Visual(e_, gate, "Banner", Primitives::Box({9.6f, 1.2f, 0.3f}), p_.gate, {0, 5.4f + kKerb, 0});
    CityPose back = r.returnPose;
    GameObject* ret = e_.CreateGameObject("ReturnPoint", &gate->transform());
    // Set in world coordinates because the return pose is given in the city's frame, while the
    // object hangs under a gate that may be turned.
    ret->transform().SetPosition(back.position(0.3f));
    ret->transform().SetEulerAngles({0, back.yaw, 0});
    const int scene = e_.scenes().IndexOf(r.scene);
    // An unknown scene leaves the gate standing but without RaceInfo, and the error names the
    // entry. The rest of the city is still built.
    if (scene < 0) {
        engine::Log::Error("City: race entry '" + r.name + "' leads to '" + r.scene + "', which is not a scene of the build list");
        return;
    }
    auto* info = gate->AddComponent<RaceInfo>();
    // The scene's index in the build list is cast straight to the enum, so the enum's order has to
    // match that list.
    info->loadingScene = static_cast<Rk::RkScene>(scene);
    info->raceName = r.raceName;
    info->laps = r.laps;
    info->spawnPoint = &ret->transform();
}

void CityMaker::Billboard() {
    if (!L.hasBillboard) return;
    GameObject* tv = Marker(e_, root_, "Billboard", L.billboard, 0.f);
    Visual(e_, tv, "Post", Primitives::Box({0.5f, 8, 0.5f}), p_.metal, {0, 4, 0.4f});
    tv->AddComponent<engine::BoxCollider>()->size = Vector3(0.5f, 8, 0.5f);
    GameObject* board = e_.CreateGameObject("Screen", &tv->transform());
    board->transform().SetLocalPosition({0, 10.5f, 0});
    Visual(e_, board, "Frame", Primitives::Box({9.4f, 5.4f, 0.4f}), p_.screenFrame, {0, 0, 0.2f});
    GameObject* screen = Visual(e_, board, "Picture", Primitives::Quad({9.f, 5.f}), Lit("Screen", Color(0.05f), 0.9f),
                                {0, 0, -0.02f}, false);
    GameObject* show = e_.CreateGameObject("SlideShow", &tv->transform());
    // Kept inactive while its parts are wired up and switched on in the last line, so the slide
    // changer does not start with its sprites or television missing.
    show->SetActive(false);
    auto* image = show->AddComponent<engine::ui::Image>();
    auto* group = show->AddComponent<engine::ui::CanvasGroup>();
    group->alpha = 1;
    auto* changer = show->AddComponent<TVImageChanger>();
    for (int i = 0; i < 4; ++i)
        changer->sprites.push_back(engine::ui::Sprite::FromTexture(MakeSlide(i), "generated/slide" + std::to_string(i)));
    changer->televisors.push_back({image, group});
    changer->fadeSeconds = 0.6f;
    changer->holdSeconds = 4.f;
    // The changer works on the UI image and the canvas group. This component gets the same two and
    // the renderer of the Picture quad, which ties the slides to the board in the world.
    auto* bridge = show->AddComponent<ShowcaseScreen>();
    bridge->image = image;
    bridge->group = group;
    bridge->screen = screen->GetComponent<engine::render::MeshRenderer>();
    show->SetActive(true);
}

void CityMaker::Ramps() {
    int n = 0;
    for (const CityRamp& r : L.ramps) {
        auto m = std::make_shared<Mesh>();
        const float w = r.width * 0.5f;
        // A wedge that rises along local +z: points 0 and 1 are the low front edge on the ground,
        // 2 and 3 the back edge on the ground, 4 and 5 the back edge at full height.
        const Vector3 q[6] = {{-w, 0, 0}, {w, 0, 0}, {-w, 0, r.length}, {w, 0, r.length}, {-w, r.height, r.length},
                              {w, r.height, r.length}};
        // A point inside the wedge: at 0.6 of the length the slope is 0.6 of the height up, and
        // this is at half of that. The direction from it to a face's middle is outward, so the
        // faces need no particular corner order.
        const Vector3 mid(0, r.height * 0.3f, r.length * 0.6f);
        auto face = [&](int a, int b, int c) { Tri(*m, q[a], q[b], q[c], (q[a] + q[b] + q[c]) / 3.f - mid, Color(1.f), 0.5f); };
        // In order: the slope, the back and the two sides. The underside lies on the street and is
        // left out.
        face(0, 4, 5), face(0, 5, 1), face(2, 3, 5), face(2, 5, 4), face(0, 2, 4), face(1, 5, 3);
        m->RecalculateBounds();
        GameObject* ramp = Marker(e_, root_, "Ramp" + std::to_string(++n), r.pose, 0.02f);
        Visual(e_, ramp, "Surface", m, p_.ramp);
        // The collider uses the drawn mesh itself, so the slope a car drives on is exactly the one
        // seen.
        auto* col = ramp->AddComponent<engine::MeshCollider>();
        col->sharedMesh = m;
        col->material = engine::PhysicMaterial::Asphalt();
    }
}

void CityMaker::Places() {
    // Each made in the template pool and placed when complete, so volumes take their sizes.
    std::vector<GameObject*> made;
    // Makes a root object in the template pool and remembers it, so that the loop at the end can
    // place them together.
    auto top = [&](const std::string& name) {
        made.push_back(e_.CreateTemplateObject(name));
        return made.back();
    };
    GameObject* spawn = top("PlayerSpawn");
    spawn->transform().SetLocalPosition(L.spawn.position(0.2f));
    spawn->transform().SetLocalEulerAngles({0, L.spawn.yaw, 0});
    GameObject* online = top("MultiplayerSpawnPoints");
    for (size_t k = 0; k < L.onlineSpawns.size(); ++k) {
        GameObject* sp = Marker(e_, online, "SpawnPoint_" + std::to_string(k + 1), L.onlineSpawns[k], 0.2f);
        auto* b = sp->AddComponent<engine::BoxCollider>();
        b->size = Vector3(3, 2, 5);
        b->center = Vector3(0, 1, 0);
        b->isTrigger = true;
        sp->AddComponent<SpawnPointController>();
    }
    GameObject* stations = top("GasStations");
    for (const auto& s : L.gasStations) GasStation(stations, s);
    GameObject* single = top("singlePlayerContent");
    GameObject* races = e_.CreateGameObject("RaceEntries", &single->transform());
    for (const auto& r : L.raceEntries) RaceEntry(races, r);
    GameObject* missions = e_.CreateGameObject("Missions", &single->transform());
    for (const auto& m : L.missionAnchors) Marker(e_, missions, m.name, m.pose, 0.3f);
    // The place markers are added before SirenSpherePlace, so its children exist when it wakes.
    GameObject* sirens = top("SirenPlaces");
    for (const auto& s : L.sirenPlaces) Marker(e_, sirens, "Place", s, 1.3f);
    sirens->AddComponent<SirenSpherePlace>();
    // The missions' parent has to be in the scene first, because PlaceMissions then places each
    // finished mission beneath it.
    for (GameObject* go : made) e_.PlaceInScene(go);
    PlaceMissions(missions);
}

// A mission anchor "<Name>" with a template Resources/Missions/<Name> gets that template, placed
// at the anchor (its StartPoint there, its other scene objects around it in the anchor's
// coordinates),
// with its Destination at the anchor named like it with "Destination" for "Mission"
// ("FreightMission" -> "FreightDestination") and, when the template has a Route, the anchor's
// route as that object's children: a waypoint every few metres along the corners, closed. The
// mission is put together in the template pool, so its components wake where they stand. The
// missions' delayed returns run on the Missions object.
void CityMaker::PlaceMissions(GameObject* missions) {
    missions->AddComponent<CoroutineHost>();
    auto put = [](GameObject* go, const CityPose& p, float y) {
        go->transform().SetPosition(p.position(y));
        go->transform().SetEulerAngles({0, p.yaw, 0});
    };
    for (const auto& m : L.missionAnchors) {
        // An anchor without a template keeps only the marker made in Places. Destination anchors
        // are usually of this kind.
        const GameObject* tpl = e_.resources().Load("Missions/" + m.name);
        if (!tpl) continue;
        GameObject* mission = e_.CloneToPool(*tpl);
        mission->SetName(m.name);
        // The scene objects of the template stand in the anchor's coordinates; its screens stay.
        const engine::Quaternion turn = engine::Euler(Vector3(0.f, m.pose.yaw, 0.f));
        for (engine::Transform* child : mission->transform().children()) {
            // Children with a RectTransform are screens; their layout belongs to the canvas and
            // not to the world, so they are not moved.
            if (child->gameObject().GetComponent<engine::ui::RectTransform>()) continue;
            // Turns the template's own offset by the anchor's yaw and adds the anchor's position.
            // With yaw 90, a child 5 m ahead on +z ends up 5 m to the +x side of the anchor.
            child->SetPosition(m.pose.position(0.f) + turn * child->localPosition());
            child->SetRotation(turn * child->localRotation());
        }
        // Has to come after the loop above. The waypoints are placed in world coordinates, and
        // moving the Route object afterwards would drag them along.
        Route(mission, m);
        if (engine::Transform* start = mission->transform().Find("StartPoint")) {
            put(&start->gameObject(), m.pose, 0.f);
            Visual(e_, &start->gameObject(), "Pad", Primitives::Box({7, 0.06f, 7}), p_.missionMark, {0, 0.03f + kKerb, 0}, false);
            Visual(e_, &start->gameObject(), "Post", Primitives::Box({0.5f, 4, 0.5f}), p_.missionMark, {3.8f, 2 + kKerb, 0});
        }
        if (engine::Transform* dest = mission->transform().Find("Destination")) Destination(&dest->gameObject(), m);
        // Last on purpose: only now do the mission's components wake, with the start, route and
        // destination in place.
        e_.PlaceInScene(mission, &missions->transform());
    }
}

void CityMaker::Destination(GameObject* dest, const CityNamedPlace& m) {
    std::string destName = m.name;
    // Replaces the last "Mission" in the name; 7 is the length of that word. A name without it
    // stays unchanged, and the search below then finds nothing.
    if (const size_t at = destName.rfind("Mission"); at != std::string::npos) destName.replace(at, 7, "Destination");
    const CityNamedPlace* d = nullptr;
    for (const auto& a : L.missionAnchors)
        if (a.name == destName && destName != m.name) d = &a;
    if (!d) {
        engine::Log::Error("City: mission '" + m.name + "' has no destination anchor '" + destName + "'");
        // Without an anchor the template's Destination would stand at an arbitrary spot, so it is
        // removed at once and the error names what was looked for.
        e_.DestroyImmediate(dest);
        return;
    }
    dest->transform().SetPosition(d->pose.position(0.f));
    dest->transform().SetEulerAngles({0, d->pose.yaw, 0});
    Visual(e_, dest, "Pad", Primitives::Box({7, 0.06f, 7}), p_.missionMark, {0, 0.03f + kKerb, 0}, false);
    Visual(e_, dest, "Beacon", Primitives::Box({0.8f, 14, 0.8f}), p_.missionMark, {0, 7 + kKerb, 0});
}

void CityMaker::Route(GameObject* mission, const CityNamedPlace& m) {
    engine::Transform* route = mission->transform().Find("Route");
    // Having no Route object is normal for a mission and is not reported. A Route without at least
    // two corners is an error in the layout.
    if (!route) return;
    if (m.route.size() < 2) {
        engine::Log::Error("City: mission '" + m.name + "' follows a route, but its anchor lists no route corners");
        return;
    }
    constexpr float kSpacing = 10.f;
    int k = 0;
    for (size_t c = 0; c < m.route.size(); ++c) {
        const Vector3 a = m.route[c].position(0.f), b = m.route[(c + 1) % m.route.size()].position(0.f);
        // Divides a side into equal steps close to 10 m, at least one. A side of 47 m gives 5
        // steps of 9.4 m.
        const int n = std::max(1, static_cast<int>(std::lround(glm::distance(a, b) / kSpacing)));
        // Stops before the side's far corner, which is the next side's first waypoint. This way no
        // corner is listed twice, and the last side leads back to the first.
        for (int i = 0; i < n; ++i) {
            GameObject* w = e_.CreateGameObject("Waypoint_" + std::to_string(++k), route);
            w->transform().SetPosition(a + (b - a) * (static_cast<float>(i) / static_cast<float>(n)));
        }
    }
}

// ---- traffic -----------------------------------------------------------------------------------

// A closed lane round a rectangle with rounded corners (0 south-west, 1 north-west, 2 north-east,
// 3 south-east). Clockwise seen from above runs north, east, south, west: always turning right.
std::vector<Vector3> Loop(float a0, float b0, float a1, float b1, const float radius[4], bool clockwise, float spacing) {
    const Vector2 corner[4] = {{a0, b0}, {a0, b1}, {a1, b1}, {a1, b0}};
    // Direction from each corner towards its arc centre, in the same corner order as above.
    const Vector2 inward[4] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    const float lo[4] = {180, 90, 0, 270};  // each bend spans lo .. lo + 90 degrees
    // The order in which the corners are visited. Clockwise starts at the north-west and
    // counter-clockwise at the south-west.
    const int cw[4] = {1, 2, 3, 0}, ccw[4] = {0, 3, 2, 1};
    auto arcPoint = [&](int c, float degrees) {
        const Vector2 centre = corner[c] + inward[c] * radius[c];
        const float a = degrees * kPi / 180.f;
        return Vector3(centre.x + std::cos(a) * radius[c], 0.f, centre.y + std::sin(a) * radius[c]);
    };
    std::vector<Vector3> pts;
    for (int s = 0; s < 4; ++s) {
        const int c = clockwise ? cw[s] : ccw[s];
        // Clockwise travel goes through each bend with falling angles. At the north-west corner it
        // enters at 180 degrees, heading north, and leaves at 90, heading east.
        const float from = clockwise ? lo[c] + 90 : lo[c], to = clockwise ? lo[c] : lo[c] + 90;
        // Points on a bend are about half the normal spacing apart, with at least three steps.
        // Radius 4 with spacing 6 would give 2 and is raised to 3; radius 30 gives 15.
        const int n = std::max(3, static_cast<int>(radius[c] * kPi * 0.5f / (spacing * 0.5f)));
        for (int k = 0; k <= n; ++k) pts.push_back(arcPoint(c, from + (to - from) * k / n));
        const int next = clockwise ? cw[(s + 1) % 4] : ccw[(s + 1) % 4];
        const Vector3 a = pts.back(), b = arcPoint(next, clockwise ? lo[next] + 90 : lo[next]);
        // Only points strictly between the two bends are added, since the next bend adds its own
        // first point. The loop's start is not repeated at the end; users of the route wrap round.
        const int m = std::max(1, static_cast<int>(glm::distance(a, b) / spacing));
        for (int k = 1; k < m; ++k) pts.push_back(a + (b - a) * (static_cast<float>(k) / m));
    }
    return pts;
}

}  // namespace

std::vector<CityRoute> CityTrafficRoutes(const CityLayout& L) {
    Grid g(L);
    std::vector<CityRoute> routes;
    // A generator of its own, derived from the layout's seed. The routes depend on the layout
    // alone, so calling this by itself gives the same loops as the city build, and changes to the
    // scenery do not move traffic.
    std::mt19937 rng(L.seed * 7919u + 13u);
    // Tile the blocks with rectangles of one to three blocks; each rectangle gets a loop.
    std::vector<int> taken(static_cast<size_t>(L.blocksX * L.blocksZ), 0);
    // Blocks beyond the east or north edge count as taken, which keeps the shapes inside the city.
    auto free = [&](int i, int j) { return i < L.blocksX && j < L.blocksZ && !taken[static_cast<size_t>(j * L.blocksX + i)]; };
    const float turn = 4.f;
    for (int j = 0; j < L.blocksZ; ++j)
        for (int i = 0; i < L.blocksX; ++i) {
            if (!free(i, j)) continue;
            static const int shapes[6][2] = {{2, 1}, {1, 2}, {3, 1}, {1, 1}, {2, 2}, {1, 3}};
            int w = 1, h = 1;
            // Tries up to six random shapes. If none fits, the single block remains, and that one
            // is known to be free.
            for (int attempt = 0; attempt < 6; ++attempt) {
                const auto* s = shapes[std::uniform_int_distribution<int>(0, 5)(rng)];
                bool fits = true;
                for (int a = 0; a < s[0]; ++a)
                    for (int b = 0; b < s[1]; ++b) fits = fits && free(i + a, j + b);
                if (fits) {
                    w = s[0], h = s[1];
                    break;
                }
            }
            for (int a = 0; a < w; ++a)
                for (int b = 0; b < h; ++b) taken[static_cast<size_t>((j + b) * L.blocksX + i + a)] = 1;
            const int i1 = i + w, j1 = j + h;
            // The loop runs inside the boundary streets and clockwise, so it keeps to the
            // right-hand lane: heading north on the west side it is east of the centre line.
            // Streets inside a larger rectangle get no cars from this loop.
            const float a0 = g.X(i) + g.LaneX(i), a1 = g.X(i1) - g.LaneX(i1);
            const float b0 = g.Z(j) + g.LaneZ(j), b1 = g.Z(j1) - g.LaneZ(j1);
            // Corners 0 SW, 1 NW, 2 NE, 3 SE; the ring's bends are followed on the inner lane.
            float radius[4] = {turn, turn, turn, turn};
            // At a ring corner the lane follows the ring's bend. Reducing the radius by the lane
            // offset keeps the arc centre at R from the ring's centre line, the same centre as the
            // kerbs.
            if (g.IsCorner(i, j)) radius[0] = g.R() - g.LaneX(i);
            if (g.IsCorner(i, j1)) radius[1] = g.R() - g.LaneX(i);
            if (g.IsCorner(i1, j1)) radius[2] = g.R() - g.LaneX(i1);
            if (g.IsCorner(i1, j)) radius[3] = g.R() - g.LaneX(i1);
            CityRoute r;
            r.points = Loop(a0, b0, a1, b1, radius, true, 6.f);
            r.speed = L.citySpeed;
            routes.push_back(std::move(r));
        }
    // The ring road's outer lane, against the inner lane's direction.
    {
        // A quarter of the ring's width outside the centre line. Driving right means going
        // counter-clockwise there, hence the false passed to Loop. The radius grows by the same
        // amount and so keeps the bend's centre.
        const float o = L.ringWidth * 0.25f;
        const float radius[4] = {g.R() + o, g.R() + o, g.R() + o, g.R() + o};
        CityRoute r;
        r.points = Loop(-o, -o, L.width() + o, L.depth() + o, radius, false, 8.f);
        r.speed = L.ringSpeed;
        r.ring = true;
        routes.push_back(std::move(r));
    }
    return routes;
}

namespace {

// Share of the lanes between neighbouring junctions that some route drives along.
float Coverage(const CityLayout& L, const std::vector<CityRoute>& routes) {
    Grid g(L);
    int total = 0, covered = 0;
    auto probe = [&](const Vector3& at, const Vector3& dir) {
        // Each stretch of street between two junctions is tested once per direction at its middle.
        // A city of 4 by 3 blocks has 31 stretches and so 62 lanes.
        ++total;
        for (const CityRoute& r : routes)
            for (size_t k = 0; k < r.points.size(); ++k) {
                const Vector3& a = r.points[k];
                const Vector3& b = r.points[(k + 1) % r.points.size()];
                // A route covers the lane if one of its points is within 4 m and leads on within
                // about 26 degrees of the lane's direction. The direction test tells the two lanes
                // of a narrow street apart. Returning at once counts a lane only once.
                if (glm::distance(a, at) < 4.f && glm::dot(glm::normalize(b - a), dir) > 0.9f) {
                    ++covered;
                    return;
                }
            }
    };
    for (int i = 0; i <= L.blocksX; ++i)
        for (int j = 0; j < L.blocksZ; ++j) {
            const float z = (g.Z(j) + g.Z(j + 1)) * 0.5f;
            probe({g.X(i) + g.LaneX(i), 0, z}, {0, 0, 1});
            probe({g.X(i) - g.LaneX(i), 0, z}, {0, 0, -1});
        }
    for (int j = 0; j <= L.blocksZ; ++j)
        for (int i = 0; i < L.blocksX; ++i) {
            const float x = (g.X(i) + g.X(i + 1)) * 0.5f;
            probe({x, 0, g.Z(j) - g.LaneZ(j)}, {1, 0, 0});
            probe({x, 0, g.Z(j) + g.LaneZ(j)}, {-1, 0, 0});
        }
    return total ? static_cast<float>(covered) / total : 0.f;
}

struct TemplateLook {
    CarDimensions dims;
    std::vector<Color> colors;
};

std::vector<TemplateLook> ReadCarTemplates(Engine& e) {
    std::vector<TemplateLook> out;
    const std::filesystem::path dir = e.resources().FullPath("Resources/Cars");
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // With the error code a missing or unreadable folder gives an empty list instead of an
    // exception, and the default saloon below takes over. Files with Police in their name are left
    // out of civilian traffic.
    for (const auto& f : std::filesystem::directory_iterator(dir, ec))
        if (f.path().extension() == ".json" && f.path().stem().string().find("Police") == std::string::npos)
            files.push_back(f.path());
    // Directory order is unspecified. Sorting gives each look the same index on each run, so a
    // layout keeps its mix of cars.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f);
        // Parsing without exceptions marks a broken file as discarded; it is skipped and the other
        // templates are still used.
        engine::Json j = engine::Json::parse(in, nullptr, false);
        if (j.is_discarded() || !j.is_object()) continue;
        TemplateLook t;
        std::string err;
        t.dims = CarDimensions::FromJson(j.value("body", engine::Json::object()), err);
        if (j.contains("components") && j["components"].is_object() && j["components"].contains(".")) {
            for (const auto& c : j["components"]["."])
                if (c.is_object() && c.value("type", "") == "AvailableColors" && c.contains("colors"))
                    for (const auto& col : c["colors"]) {
                        // Colours with a lockType entry are left out, so traffic only wears the
                        // ones without a lock.
                        if (!col.is_object() || col.contains("lockType") || !col.contains("color")) continue;
                        const auto& v = col["color"];
                        if (v.is_array() && v.size() >= 3 && v[0].is_number() && v[1].is_number() && v[2].is_number())
                            t.colors.emplace_back(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), 1.f);
                    }
        }
        // The car's plain paint is used only if the list gave no usable colour. A template that
        // ends up with none at all is dropped, because MakeCarLooks makes one look per colour.
        if (t.colors.empty() && j.contains("paint") && j["paint"].is_array() && j["paint"].size() >= 3)
            t.colors.emplace_back(j["paint"][0].get<float>(), j["paint"][1].get<float>(), j["paint"][2].get<float>(), 1.f);
        if (!t.colors.empty()) out.push_back(std::move(t));
    }
    if (out.empty()) {
        // No templates installed: plain saloons in a few colours.
        TemplateLook t;
        // At least one look therefore always exists, which TrafficCar relies on when it takes the
        // remainder by their number.
        t.colors = {{0.8f, 0.1f, 0.1f, 1}, {0.9f, 0.9f, 0.9f, 1}, {0.2f, 0.4f, 0.8f, 1}};
        out.push_back(t);
    }
    return out;
}

}  // namespace

// Prepares one look for each template and paint colour. The cars then share these meshes, so a
// hundred cars cost no more geometry than the looks themselves.
void CityMaker::MakeCarLooks() {
    for (const TemplateLook& t : ReadCarTemplates(e_)) {
        const CarBody body = BuildCarBody(t.dims);
        // Wheels do not depend on the paint, so the colours of a template share one mesh.
        auto wheel = BuildWheelMesh(t.dims.wheelRadius, t.dims.wheelWidth, true);
        for (const Color& paint : t.colors) {
            CarLook look;
            // Lamps are their own sub-meshes with glowing materials, so traffic shows its lights.
            Mesh shell, heads, brakes;
            // Each part's colour is baked into its vertices and the part goes to one of three
            // meshes, according to which material it needs later.
            for (const BodyPart& part : body.parts) {
                Color c = paint;
                switch (part.role) {
                    case BodyPartRole::Paint: c = paint; break;
                    case BodyPartRole::Glass: c = Color(0.08f, 0.1f, 0.13f, 1); break;
                    case BodyPartRole::Trim: c = Color(0.07f, 0.07f, 0.08f, 1); break;
                    case BodyPartRole::Headlamp: c = Color(0.95f, 0.95f, 0.9f, 1); break;
                    case BodyPartRole::BrakeLamp: c = Color(0.6f, 0.03f, 0.03f, 1); break;
                    case BodyPartRole::TurnLeft:
                    case BodyPartRole::TurnRight: c = Color(0.95f, 0.5f, 0.05f, 1); break;
                    case BodyPartRole::Plate: c = Color(0.95f, 0.95f, 0.92f, 1); break;
                    case BodyPartRole::Interior: continue;  // dark glass hides it; a traffic car stays cheap
                }
                Mesh& into = part.role == BodyPartRole::Headlamp    ? heads
                             : part.role == BodyPartRole::BrakeLamp ? brakes
                                                                    : shell;
                Primitives::Append(into, *part.mesh, Matrix4(1.f), c);
            }
            look.body = std::make_shared<Mesh>();
            // The order shell, headlamps, brake lamps must match the materials set in TrafficCar.
            // A sub-mesh is recorded even if it is empty, since leaving one out would move the
            // next onto the wrong material. The first index is read before appending.
            for (const Mesh* m : {&shell, &heads, &brakes}) {
                Mesh::SubMesh sub;
                sub.firstIndex = static_cast<uint32_t>(look.body->indices.size());
                sub.indexCount = static_cast<uint32_t>(m->indices.size());
                Primitives::Append(*look.body, *m, Matrix4(1.f));
                look.body->subMeshes.push_back(sub);
            }
            look.body->RecalculateBounds();
            look.wheel = wheel;
            // Four wheels: half the track to each side, at both axles, with the hub one radius
            // above the ground so that the tyre touches it.
            for (float side : {-1.f, 1.f})
                for (float axle : {t.dims.frontAxleZ(), t.dims.rearAxleZ()})
                    look.wheels.emplace_back(side * t.dims.track * 0.5f, t.dims.wheelRadius, axle);
            look.length = t.dims.length;
            look.width = t.dims.width;
            look.height = t.dims.height;
            looks_.push_back(std::move(look));
        }
    }
}

GameObject* CityMaker::TrafficCar(GameObject* parent, const CityRoute& route, float startDistance, int variant) {
    // The variant may be any number from 0 up; the remainder picks the look.
    const CarLook& look = looks_[static_cast<size_t>(variant) % looks_.size()];
    GameObject* car = e_.CreateGameObject("TrafficCar", &parent->transform());
    car->SetLayer(kCityTrafficLayer);
    auto* mover = car->AddComponent<engine::SplineMove>();
    mover->points = route.points;
    mover->speed = route.speed;
    mover->loop = true;
    mover->startDistance = startDistance;
    auto* body = car->AddComponent<engine::BoxCollider>();
    // The box starts 0.2 m above the road so that it does not scrape on it. A car 1.45 m high gets
    // a box 1.25 m tall whose top is at 1.45.
    body->size = Vector3(look.width, look.height - 0.2f, look.length);
    body->center = Vector3(0, 0.2f + (look.height - 0.2f) * 0.5f, 0);
    // Kinematic: SplineMove carries the car along its route, and collisions do not push it off.
    car->AddComponent<engine::Rigidbody>()->isKinematic = true;
    GameObject* shell = Visual(e_, car, "Body", look.body, p_.trafficPaint, Vector3(0.f), true);
    shell->GetComponent<engine::render::MeshRenderer>()->sharedMaterials = {p_.trafficPaint, p_.trafficHeadlamp,
                                                                            p_.trafficBrakeLamp};
    shell->SetLayer(kCityTrafficLayer);
    GameObject* sensorGo = e_.CreateGameObject("Sensor", &car->transform());
    sensorGo->SetLayer(kCitySensorLayer);
    // With the 2.5 m long box below, the sensor covers 0.3 to 2.8 m ahead of the nose. For a car
    // of 4.4 m that is z 2.5 to 5.0 in its own frame. The gap in front keeps it clear of the car's
    // own body.
    sensorGo->transform().SetLocalPosition({0, 0, look.length * 0.5f + 1.55f});
    auto* box = sensorGo->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = Vector3(1.6f, 1.2f, 2.5f);
    box->center = Vector3(0, 0.8f, 0);
    auto* sensor = sensorGo->AddComponent<TrafficCollision>();
    // The same four layers that Build lets the sensor layer meet. A layer has to be in both places
    // before traffic can react to it.
    sensor->collisionMask = engine::LayerMask::Of(8) | engine::LayerMask::Of(9) |
                            engine::LayerMask::Of(kCityTrafficLayer) | engine::LayerMask::Of(kCityStopLineLayer);
    for (const Vector3& w : look.wheels) {
        GameObject* wheel = Visual(e_, car, "Wheel", look.wheel, p_.tyre, w, false);
        wheel->SetLayer(kCityTrafficLayer);
        sensor->trafficWheels.push_back(wheel->AddComponent<TrafficWheel>());
    }
    return car;
}

void CityMaker::Traffic() {
    MakeCarLooks();
    GameObject* traffic = e_.CreateTemplateObject("Traffic");
    traffic->AddComponent<TrafficSirenYield>();
    const auto routes = CityTrafficRoutes(L);
    // Measured before the early return below, so the report is right even for a layout without
    // cars.
    stats_.streetCoverage = Coverage(L, routes);
    float total = 0;
    for (const auto& r : routes) total += r.Length();
    // Guards the division below. The empty Traffic object is still placed, so code that looks for
    // it finds it.
    if (total <= 0 || L.trafficCars <= 0) {
        e_.PlaceInScene(traffic);
        return;
    }
    // Cars spread by length, at least 20 m apart on a route.
    const float spacing = total / static_cast<float>(L.trafficCars);
    float carry = 0;
    int variant = 0;
    for (const auto& r : routes) {
        const float len = r.Length();
        // The fraction left over by one route goes to the next, so rounding down loses no cars.
        // With a spacing of 100 m, two routes of 250 m give 2.5 and then 3.0: two cars and three.
        const float share = len / spacing + carry;
        int n = static_cast<int>(share);
        carry = share - n;
        // On a short route the limit of one car per 20 m wins. The cars cut here are not passed
        // on, so the total can stay below the layout's number.
        n = std::min(n, static_cast<int>(len / 20.f));
        const float start = Rand(0, len);
        std::vector<CityPose> keepClear = L.onlineSpawns;
        keepClear.push_back(L.spawn);
        for (int k = 0; k < n; ++k) {
            // No traffic car starts where a player's car appears.
            float at = std::fmod(start + len * k / n, len);
            // Moves the start on in steps of 6 m, at most eight times, until it is more than 12 m
            // from each spawn point. Distances are taken on the ground plane, and fmod keeps the
            // value within the route as PositionAt needs.
            for (int tries = 0; tries < 8; ++tries) {
                const Vector3 p = r.PositionAt(at);
                bool clear = true;
                for (const CityPose& c : keepClear) clear = clear && glm::distance(Vector2(p.x, p.z), Vector2(c.x, c.z)) > 12.f;
                if (clear) break;
                at = std::fmod(at + 6.f, len);
            }
            TrafficCar(traffic, r, at, variant);
            // A step of 7 visits each look as long as their number is not a multiple of 7. With 10
            // looks the order is 0, 7, 4, 1, 8 and so on.
            variant += 7;  // walk through the looks out of step with the routes
            ++stats_.trafficCars;
        }
    }
    e_.PlaceInScene(traffic);
}

// The streets as the world knows them: resets and cars that left the world come back to them.
void CityMaker::Roads() {
    auto& roads = engine::RoadNetwork::Get(e_);
    // Only the inner streets; streets 0 and blocksX belong to the ring, which is added below as
    // one closed road with its rounded corners.
    for (int i = 1; i < L.blocksX; ++i) roads.AddRoad({{g.X(i), 0, 0}, {g.X(i), 0, L.depth()}}, g.HalfX(i));
    for (int j = 1; j < L.blocksZ; ++j) roads.AddRoad({{0, 0, g.Z(j)}, {L.width(), 0, g.Z(j)}}, g.HalfZ(j));
    std::vector<Vector3> ring;
    for (const Vector2& p : RoundedRect(0, 0, L.width(), L.depth(), g.R())) ring.emplace_back(p.x, 0.f, p.y);
    roads.AddRoad(ring, L.ringWidth * 0.5f, true);
    // The allowed area reaches this far beyond the ring's centre line on each side: 56 m for a 16
    // m ring. The grass goes on to 700 m, so a car leaves the area long before it reaches the edge
    // of the ground.
    const float margin = L.ringWidth + 40.f;
    engine::WorldBounds::Get(e_).SetArea(Vector2(-margin), Vector2(L.width() + margin, L.depth() + margin));
}

CityBuildStats CityMaker::Build() {
    // Built in the template pool and placed at the end, so every component wakes fully set up.
    root_ = e_.CreateTemplateObject("City");
    colliders_ = e_.CreateGameObject("Colliders", &root_->transform());
    // Places keep the buildings off their lots.
    for (const auto& s : L.gasStations) reserved_.push_back(Around(s.pose, 16, 14));
    for (const auto& r : L.raceEntries) reserved_.push_back(Around(r.pose, 8, 6));
    reserved_.push_back(Around(L.spawn, 6, 6));
    if (L.hasBillboard) reserved_.push_back(Around(L.billboard, 6, 6));
    // A ramp extends its full length from its pose in the direction of its yaw, so the length is
    // taken both ways to cover it whichever way it points.
    for (const auto& r : L.ramps) reserved_.push_back(Around(r.pose, r.length, r.length));

    // Sensors meet only what stops traffic; stop lines only the sensors; the player watch only the
    // player.
    auto& physics = engine::PhysicsWorld::Get(e_);
    // Goes through all 32 layers, so each of the three special layers is fully defined here. The
    // pair of sensor and stop line is set from both sides in the same pass, and the two rules must
    // agree, or the later call would undo the earlier one.
    for (int layer = 0; layer < 32; ++layer) {
        const bool sensorMeets = layer == 8 || layer == 9 || layer == kCityTrafficLayer || layer == kCityStopLineLayer;
        physics.IgnoreLayerCollision(kCitySensorLayer, layer, !sensorMeets);
        physics.IgnoreLayerCollision(kCityStopLineLayer, layer, layer != kCitySensorLayer);
        physics.IgnoreLayerCollision(kCityPlayerWatchLayer, layer, layer != 8);
    }

    Ground();
    River();
    Blocks();
    Markings();
    Lamps();
    Junctions();
    Billboard();
    Ramps();
    // Must follow the steps that add to the batches, the last of which is Junctions; geometry
    // added afterwards would not be drawn. It must also come before root_ is placed, so the
    // renderers wake with it.
    stats_.staticRenderers = batches_.Emit(e_, root_);
    Roads();
    e_.PlaceInScene(root_);

    // Pose objects and traffic stand in the scene's root, where the game looks for them.
    Places();
    Traffic();
    return stats_;
}


// The maker lives only for this call, so the layout needs to stay valid no longer than that.
CityBuildStats BuildCity(Engine& engine, const CityLayout& layout) {
    CityMaker maker(engine, layout);
    return maker.Build();
}

// Does not fail: if the file cannot be read the error is logged and the default layout is
// returned, not the partly filled one.
CityLayout LoadCityLayout(Engine& engine, const std::string& relativePath) {
    CityLayout layout;
    std::string error;
    if (!ReadCityLayoutFile(engine.resources().FullPath(relativePath), layout, error)) {
        engine::Log::Error(error + "; building the small default city instead");
        return CityLayout::Default();
    }
    return layout;
}

void RegisterCityBuilder(Engine& engine) {
    engine.scenes().RegisterBuilder("city", [](Engine& e, const engine::Json& data) {
        // Used when the scene's data names no layout, and also when the entry is not a string;
        // only the second case is logged as an error.
        std::string file = "cities/Level_1.json";
        if (data.is_object() && data.contains("layout")) {
            if (data["layout"].is_string())
                file = data["layout"].get<std::string>();
            else
                engine::Log::Error("city: 'layout' must name a layout file; using " + file);
        }
        const CityLayout layout = LoadCityLayout(e, file);
        const CityBuildStats s = BuildCity(e, layout);
        // One summary line per build. The coverage is rounded to a whole percent by adding a half
        // before the cut: 0.876 becomes 88.
        engine::Log::Info("City " + layout.name + ": " + std::to_string(s.junctions) + " junctions, " +
                          std::to_string(s.buildings) + " buildings, " + std::to_string(s.trafficCars) +
                          " traffic cars on " + std::to_string(static_cast<int>(s.streetCoverage * 100.f + 0.5f)) +
                          "% of the lanes, " + std::to_string(s.staticRenderers) + " scenery renderers");
    });
}

}  // namespace game
