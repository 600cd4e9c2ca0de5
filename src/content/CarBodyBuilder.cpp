#include "content/CarBodyBuilder.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/render/Primitives.h"

namespace game {

using engine::Vector2;
using engine::Vector3;
using engine::render::Mesh;
using engine::render::Primitives;

CarDimensions CarDimensions::FromJson(const engine::Json& j, std::string& error) {
    CarDimensions d;
    if (!j.is_object()) {
        error = "car dimensions must be an object";
        return d;
    }
    if (j.contains("style")) {
        const std::string s = j["style"].is_string() ? j["style"].get<std::string>() : "";
        if (s == "hatchback")
            d.style = BodyStyle::Hatchback;
        else if (s == "saloon")
            d.style = BodyStyle::Saloon;
        else if (s == "pickup")
            d.style = BodyStyle::Pickup;
        else if (s == "coupe")
            d.style = BodyStyle::Coupe;
        else
            error += "unknown body style " + j["style"].dump() + "; ";
    }
    struct Field {
        const char* name;
        float* value;
        float lo, hi;
    };
    const Field fields[] = {
        {"length", &d.length, 2.5f, 7.f},          {"width", &d.width, 1.2f, 2.6f},
        {"height", &d.height, 0.9f, 2.5f},         {"wheelbase", &d.wheelbase, 1.5f, 4.5f},
        {"track", &d.track, 1.0f, 2.3f},           {"wheelRadius", &d.wheelRadius, 0.2f, 0.6f},
        {"wheelWidth", &d.wheelWidth, 0.1f, 0.5f}, {"groundClearance", &d.groundClearance, 0.05f, 0.5f},
        {"beltline", &d.beltline, 0.5f, 1.6f},     {"bonnetLength", &d.bonnetLength, 0.4f, 2.f},
        {"bootLength", &d.bootLength, 0.1f, 2.f},  {"frontOverhang", &d.frontOverhang, 0.3f, 1.5f},
    };
    for (const Field& f : fields) {
        if (!j.contains(f.name)) continue;
        const engine::Json& v = j[f.name];
        if (!v.is_number() || !(v.get<double>() >= f.lo && v.get<double>() <= f.hi)) {
            error += std::string(f.name) + " out of range; ";
            continue;
        }
        *f.value = static_cast<float>(v.get<double>());
    }
    if (j.contains("pushBar")) {
        if (j["pushBar"].is_boolean())
            d.pushBar = j["pushBar"].get<bool>();
        else
            error += "pushBar must be true or false; ";
    }
    if (d.wheelbase + d.frontOverhang > d.length - 0.3f) {
        error += "wheelbase and front overhang leave no rear overhang; ";
        d.frontOverhang = std::max(0.3f, (d.length - d.wheelbase) * 0.5f);
    }
    return d;
}

// Takes the taper range from the profile itself: the lowest point gets halfWidthBottom and the
// highest halfWidthTop.
std::shared_ptr<Mesh> ExtrudeProfile(const std::vector<Vector2>& profile, float halfWidthBottom,
                                     float halfWidthTop) {
    if (profile.empty()) return std::make_shared<Mesh>();
    float yMin = profile[0].y, yMax = profile[0].y;
    for (const auto& p : profile) {
        yMin = std::min(yMin, p.y);
        yMax = std::max(yMax, p.y);
    }
    return ExtrudeProfile(profile, halfWidthBottom, halfWidthTop, yMin, yMax);
}

// Takes the taper range from the caller, so that several pieces of different heights can lie on
// the same slanted side. Points outside yMin..yMax continue the slope, since the fraction is not
// clamped. The profile must be convex and wound counter-clockwise seen from +x, or faces point
// inwards. A profile of n points gives 4n - 4 triangles, so 12 for a quadrilateral.
std::shared_ptr<Mesh> ExtrudeProfile(const std::vector<Vector2>& profile, float halfWidthBottom,
                                     float halfWidthTop, float yMin, float yMax) {
    auto mesh = std::make_shared<Mesh>();
    if (profile.size() < 3) return mesh;
    auto halfWidthAt = [&](float y) {
        // A flat range would divide by zero, so it uses the bottom width throughout.
        const float t = yMax > yMin ? (y - yMin) / (yMax - yMin) : 0.f;
        return halfWidthBottom + (halfWidthTop - halfWidthBottom) * t;
    };
    // Gives the triangle three vertices of its own, all with the face normal, so edges stay sharp.
    // The order a, b, c decides which way the normal points.
    auto addTri = [&](const Vector3& a, const Vector3& b, const Vector3& c) {
        const uint32_t base = static_cast<uint32_t>(mesh->positions.size());
        const Vector3 n = glm::normalize(glm::cross(b - a, c - a));
        for (const Vector3& p : {a, b, c}) {
            mesh->positions.push_back(p);
            mesh->normals.push_back(n);
            mesh->uvs.push_back(Vector2(p.z, p.y));
        }
        mesh->indices.insert(mesh->indices.end(), {base, base + 1, base + 2});
    };
    // Maps a profile point to the car's frame: its x becomes z, its y stays, and side (1 or -1)
    // picks the right or left flank.
    auto at = [&](const Vector2& p, float side) { return Vector3(side * halfWidthAt(p.y), p.y, p.x); };
    const size_t n = profile.size();
    // Side faces: fans over the convex profile. Seen from +x the profile runs counter-clockwise.
    for (size_t i = 1; i + 1 < n; ++i) {
        addTri(at(profile[0], 1.f), at(profile[i], 1.f), at(profile[i + 1], 1.f));
        // The last two points are swapped compared with the +x face, so that this normal points to
        // -x.
        addTri(at(profile[0], -1.f), at(profile[i + 1], -1.f), at(profile[i], -1.f));
    }
    // The band around the profile.
    for (size_t i = 0; i < n; ++i) {
        const Vector2& a = profile[i];
        // The modulo joins the last point back to the first and closes the band.
        const Vector2& b = profile[(i + 1) % n];
        addTri(at(a, 1.f), at(b, -1.f), at(b, 1.f));
        addTri(at(a, 1.f), at(a, -1.f), at(b, -1.f));
    }
    mesh->RecalculateBounds();
    return mesh;
}

namespace {

// Makes sure the profile winds counter-clockwise seen from +x (z to the right... y up).
std::vector<Vector2> CounterClockwise(std::vector<Vector2> p) {
    // The sum is twice the signed area. The unit square (0,0), (1,0), (1,1), (0,1) gives 2, so it
    // is reversed; callers may therefore list their points in either direction.
    float area = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2& a = p[i];
        const Vector2& b = p[(i + 1) % p.size()];
        area += a.x * b.y - b.x * a.y;
    }
    // Seen from +x, +z points left, so a profile listed counter-clockwise in (z, y) has negative area.
    if (area > 0) std::reverse(p.begin(), p.end());
    return p;
}

// A box of the given cross-section from a to b (pillars and struts).
void AppendBeam(Mesh& mesh, const Vector3& a, const Vector3& b, float width, float depth) {
    const Vector3 along = b - a;
    const float length = glm::length(along);
    // Ends that nearly coincide give no direction, and the division below would fail.
    if (length < 1e-4f) return;
    const Vector3 z = along / length;
    // Takes the car's x axis and removes its share along the beam, which keeps the width across
    // the car. For a beam that itself runs along x nothing remains, so y steps in.
    Vector3 x = Vector3(1, 0, 0) - z * z.x;
    x = glm::length(x) > 1e-4f ? glm::normalize(x) : Vector3(0, 1, 0);
    const Vector3 y = glm::cross(z, x);
    // The columns are the beam's three axes and its midpoint, which place a box whose length runs
    // along its local z.
    engine::Matrix4 m(1.f);
    m[0] = engine::Vector4(x, 0);
    m[1] = engine::Vector4(y, 0);
    m[2] = engine::Vector4(z, 0);
    m[3] = engine::Vector4((a + b) * 0.5f, 1);
    Primitives::Append(mesh, *Primitives::Box(Vector3(width, depth, length)), m);
}

std::shared_ptr<Mesh> BoxAt(const Vector3& size, const Vector3& centre) {
    return Primitives::Box(size, centre);
}

constexpr float kSideWall = 0.05f;  // thickness of the body's side walls along the cabin

struct CabinSpan {
    float rear, front;
};

// From the rear window's foot (or the tail piece) to the windscreen's foot (or the nose piece).
CabinSpan CabinSpanOf(const CarDimensions& d, float windscreenFoot, float archR) {
    const float rear = d.rearAxleZ() - d.rearOverhang();
    float glassRear = 0;
    switch (d.style) {
        case BodyStyle::Saloon: glassRear = rear + d.bootLength; break;
        case BodyStyle::Coupe: glassRear = rear + d.bootLength * 0.8f; break;
        case BodyStyle::Hatchback: glassRear = rear + 0.08f; break;
        case BodyStyle::Pickup: glassRear = windscreenFoot - 1.45f; break;
    }
    return {std::max(glassRear, d.rearAxleZ() - archR), std::min(windscreenFoot, d.frontAxleZ() + archR)};
}

void AddBox(Mesh& m, const Vector3& size, const Vector3& centre, const engine::Color& c) {
    Primitives::Append(m, *Primitives::Box(size, centre), engine::Matrix4(1.f), c);
}

void AddBeam(Mesh& m, const Vector3& a, const Vector3& b, float width, float depth, const engine::Color& c) {
    Mesh beam;
    AppendBeam(beam, a, b, width, depth);
    Primitives::Append(m, beam, engine::Matrix4(1.f), c);
}

}  // namespace

std::shared_ptr<Mesh> BuildSteeringWheelMesh(float radius) {
    const engine::Color rim(0.06f, 0.06f, 0.065f, 1), metal(0.45f, 0.46f, 0.5f, 1), hub(0.12f, 0.12f, 0.13f, 1);
    auto m = std::make_shared<Mesh>();
    // The rim: a ring of short beams.
    const int segments = 20;
    const float thick = radius * 0.16f;
    for (int i = 0; i < segments; ++i) {
        const float a0 = glm::two_pi<float>() * i / segments, a1 = glm::two_pi<float>() * (i + 1) / segments;
        AddBeam(*m, Vector3(std::cos(a0) * radius, std::sin(a0) * radius, 0),
                Vector3(std::cos(a1) * radius, std::sin(a1) * radius, 0), thick, thick, rim);
    }
    // Three spokes (left, right, down) from the hub to the rim, set a little towards the column.
    for (float deg : {0.f, 180.f, 270.f}) {
        const float a = glm::radians(deg);
        AddBeam(*m, Vector3(std::cos(a) * radius * 0.25f, std::sin(a) * radius * 0.25f, 0.02f),
                Vector3(std::cos(a) * radius * 0.95f, std::sin(a) * radius * 0.95f, 0), radius * 0.22f,
                radius * 0.06f, metal);
    }
    // The hub, and the column running forward from it.
    const engine::Matrix4 alongZ = glm::rotate(engine::Matrix4(1.f), glm::half_pi<float>(), Vector3(1, 0, 0));
    Primitives::Append(*m, *Primitives::Cylinder(radius * 0.3f, 0.06f, 12, true),
                       glm::translate(engine::Matrix4(1.f), Vector3(0, 0, 0.01f)) * alongZ, hub);
    AddBeam(*m, Vector3(0, 0, 0.04f), Vector3(0, 0, 0.3f), 0.05f, 0.05f, hub);
    m->RecalculateBounds();
    return m;
}

namespace {

// Dashboard with instruments, seats, door panels, floor, bulkheads, console and mirrors.
std::shared_ptr<Mesh> BuildCabin(const CarDimensions& d, const CarBody& body, float windscreenFoot,
                                 float roofFront, float archR, float archTop[2]) {
    using engine::Color;
    const Color dash(0.11f, 0.11f, 0.12f, 1), fabric(0.24f, 0.22f, 0.21f, 1), panel(0.2f, 0.19f, 0.19f, 1),
        carpet(0.09f, 0.09f, 0.1f, 1), dial(0.85f, 0.86f, 0.82f, 1), mirror(0.62f, 0.68f, 0.74f, 1);
    auto m = std::make_shared<Mesh>();
    const float halfW = d.width * 0.5f, belt = d.beltline, bottom = d.groundClearance, roof = d.height;
    const float inner = halfW - kSideWall - 0.01f;  // inside face of the walls
    const float rear = body.cabinRear, front = body.cabinFront;
    const Vector3 eye = body.driverEye;
    // Floor and the bulkheads at either end.
    AddBox(*m, Vector3(2.f * inner, 0.06f, front - rear), Vector3(0, bottom + 0.03f, (front + rear) * 0.5f),
           carpet);
    AddBox(*m, Vector3(2.f * inner, belt - bottom + 0.02f, 0.05f), Vector3(0, (belt + bottom) * 0.5f, rear + 0.025f),
           panel);
    AddBox(*m, Vector3(2.f * inner, belt - bottom, 0.05f), Vector3(0, (belt + bottom) * 0.5f, front - 0.025f),
           carpet);
    // Door panels with an arm rest, on both sides.
    for (float side : {-1.f, 1.f}) {
        AddBox(*m, Vector3(0.03f, belt - bottom - 0.08f, front - rear - 0.1f),
               Vector3(side * (inner - 0.015f), (belt + bottom) * 0.5f + 0.04f, (front + rear) * 0.5f), panel);
        AddBox(*m, Vector3(0.07f, 0.04f, 0.5f), Vector3(side * (inner - 0.05f), belt - 0.2f, eye.z + 0.15f), dash);
    }
    // Wheel housings where a wheel sits under the cabin.
    const float axles[2] = {d.frontAxleZ(), d.rearAxleZ()};
    for (int a = 0; a < 2; ++a) {
        if (axles[a] + archR < rear || axles[a] - archR > front) continue;
        // A shell round the tyre: inner wall, top, and the walls before and behind it.
        const float x0 = d.track * 0.5f - d.wheelWidth * 0.5f - 0.05f, top = archTop[a] + 0.03f;
        const float h = top - bottom, z = axles[a], len = 2.f * archR + 0.04f;
        for (float side : {-1.f, 1.f}) {
            AddBox(*m, Vector3(0.03f, h, len), Vector3(side * (x0 - 0.015f), bottom + h * 0.5f, z), panel);
            AddBox(*m, Vector3(inner - x0, 0.03f, len), Vector3(side * (inner + x0) * 0.5f, top - 0.015f, z), panel);
            for (float end : {-1.f, 1.f})
                AddBox(*m, Vector3(inner - x0, h, 0.03f),
                       Vector3(side * (inner + x0) * 0.5f, bottom + h * 0.5f, z + end * (len * 0.5f - 0.015f)), panel);
        }
    }
    // The dashboard: a wedge across the car under the windscreen, and the instrument hood in front
    // of the driver with two dials.
    {
        const float wf = windscreenFoot;
        std::vector<Vector2> profile = {{wf + 0.05f, belt - 0.32f}, {wf + 0.05f, belt + 0.02f},
                                        {wf - 0.38f, belt + 0.07f}, {wf - 0.45f, belt - 0.04f},
                                        {wf - 0.36f, belt - 0.32f}};
        Primitives::Append(*m, *ExtrudeProfile(CounterClockwise(profile), inner, inner, belt - 0.32f, belt + 0.07f),
                           engine::Matrix4(1.f), dash);
        AddBox(*m, Vector3(0.38f, 0.04f, 0.16f), Vector3(eye.x, belt + 0.1f, wf - 0.36f), dash);
        const engine::Matrix4 faceDriver = glm::rotate(engine::Matrix4(1.f), glm::half_pi<float>(), Vector3(1, 0, 0));
        for (float dx : {-0.09f, 0.09f})
            Primitives::Append(*m, *Primitives::Cylinder(0.065f, 0.01f, 16, true),
                               glm::translate(engine::Matrix4(1.f), Vector3(eye.x + dx, belt + 0.02f, wf - 0.4f)) *
                                   faceDriver,
                               dial);
        // The centre console with the gear lever.
        const float consoleRear = eye.z - 0.2f;
        AddBox(*m, Vector3(0.24f, belt - 0.3f - bottom, wf - 0.4f - consoleRear),
               Vector3(0, (belt - 0.3f + bottom) * 0.5f, (wf - 0.4f + consoleRear) * 0.5f), dash);
        const Vector3 lever(0, belt - 0.3f, eye.z + 0.35f);
        AddBeam(*m, lever, lever + Vector3(0, 0.16f, -0.03f), 0.025f, 0.025f, dash);
        AddBox(*m, Vector3(0.05f, 0.05f, 0.05f), lever + Vector3(0, 0.18f, -0.035f), mirror);
    }
    // Front seats: cushion, leaning backrest and headrest, the driver's behind the wheel.
    const float cushionY = std::max(bottom + 0.18f, eye.y - 0.74f);
    auto seat = [&](float x, float z, float width) {
        AddBox(*m, Vector3(width, 0.12f, 0.48f), Vector3(x, cushionY, z + 0.12f), fabric);
        AddBox(*m, Vector3(width * 0.7f, cushionY - bottom - 0.06f, 0.36f),
               Vector3(x, (cushionY + bottom) * 0.5f, z + 0.12f), carpet);
        const Vector3 hip(x, cushionY + 0.04f, z - 0.12f), shoulder(x, eye.y - 0.14f, z - 0.24f);
        AddBeam(*m, hip, shoulder, width, 0.12f, fabric);
        AddBox(*m, Vector3(width * 0.55f, 0.17f, 0.09f), shoulder + Vector3(0, 0.2f, -0.03f), fabric);
        AddBeam(*m, shoulder + Vector3(-0.06f, 0.05f, 0), shoulder + Vector3(-0.06f, 0.12f, -0.02f), 0.015f, 0.015f, dash);
        AddBeam(*m, shoulder + Vector3(0.06f, 0.05f, 0), shoulder + Vector3(0.06f, 0.12f, -0.02f), 0.015f, 0.015f, dash);
    };
    const float seatWidth = std::min(0.5f, inner - 0.16f);
    seat(eye.x, eye.z, seatWidth);
    seat(-eye.x, eye.z, seatWidth);
    // A rear bench where the cabin is long enough for one.
    const float benchZ = eye.z - 0.85f;
    if (d.style != BodyStyle::Pickup && benchZ - 0.3f > rear) {
        const float bench = 2.f * (d.track * 0.5f - d.wheelWidth * 0.5f - 0.07f);
        const Vector3 hip(0, cushionY + 0.06f, benchZ - 0.12f), shoulder(0, eye.y - 0.16f, benchZ - 0.26f);
        AddBox(*m, Vector3(bench, cushionY - bottom + 0.06f, 0.46f), Vector3(0, (cushionY + bottom) * 0.5f + 0.03f, benchZ + 0.1f),
               fabric);
        AddBeam(*m, hip, shoulder, bench, 0.12f, fabric);
        for (float x : {-bench * 0.3f, bench * 0.3f})
            AddBox(*m, Vector3(0.24f, 0.15f, 0.08f), Vector3(x, shoulder.y + 0.18f, shoulder.z - 0.03f), fabric);
    }
    // The interior mirror under the roof's front edge, and glass in the door mirrors.
    {
        const Vector3 c(0, roof - 0.12f, roofFront - 0.04f);
        AddBeam(*m, c + Vector3(0, 0.03f, 0.02f), Vector3(0, roof - 0.01f, roofFront + 0.02f), 0.02f, 0.02f, dash);
        AddBox(*m, Vector3(0.24f, 0.065f, 0.03f), c, dash);
        AddBox(*m, Vector3(0.21f, 0.045f, 0.01f), c - Vector3(0, 0, 0.018f), mirror);
        for (float side : {-1.f, 1.f})
            AddBox(*m, Vector3(0.13f, 0.07f, 0.01f), Vector3(side * (halfW + 0.05f), belt + 0.09f, windscreenFoot - 0.22f),
                   mirror);
    }
    m->RecalculateBounds();
    return m;
}

}  // namespace

std::shared_ptr<Mesh> BuildWheelMesh(float radius, float width, bool rim) {
    auto tyre = Primitives::Cylinder(radius, width, 20, true);
    auto out = std::make_shared<Mesh>();
    // A quarter turn about z lays the y axis along x, the direction of the axle.
    const engine::Matrix4 toX = glm::rotate(engine::Matrix4(1.f), glm::half_pi<float>(), Vector3(0, 0, 1));
    Primitives::Append(*out, *tyre, toX, engine::Color(0.08f, 0.08f, 0.09f, 1));
    if (rim) {
        // Slightly wider than the tyre, so its faces stand clear of the tyre's: at width 0.2 by 4
        // mm a side. The spokes, at 1.08, stand out by 4 mm more.
        auto disc = Primitives::Cylinder(radius * 0.62f, width * 1.04f, 14, true);
        Primitives::Append(*out, *disc, toX, engine::Color(0.72f, 0.73f, 0.76f, 1));
        // Spokes: a cross, so a turning wheel shows it turns.
        for (int i = 0; i < 3; ++i) {
            // The bar runs through the hub, so three of them 60 degrees apart show six arms. An
            // arm reaches 0.55 of the radius, inside the disc's 0.62.
            auto spoke = Primitives::Box(Vector3(width * 1.08f, radius * 1.1f, radius * 0.12f));
            const engine::Matrix4 m =
                glm::rotate(engine::Matrix4(1.f), i * glm::pi<float>() / 3.f, Vector3(1, 0, 0));
            Primitives::Append(*out, *spoke, m, engine::Color(0.55f, 0.56f, 0.6f, 1));
        }
    }
    out->RecalculateBounds();
    return out;
}

CarBody BuildCarBody(const CarDimensions& d) {
    CarBody body;
    const float front = d.frontAxleZ() + d.frontOverhang;
    const float rear = d.rearAxleZ() - d.rearOverhang();
    const float bottom = d.groundClearance;
    const float belt = d.beltline;
    const float roof = d.height;
    const float halfW = d.width * 0.5f;
    const float bumperH = std::min(0.22f, (belt - bottom) * 0.45f);
    const float noseTop = belt - 0.08f;  // the bonnet falls a little towards the nose
    const float windscreenFoot = front - d.bonnetLength;
    const bool pickup = d.style == BodyStyle::Pickup;

    // The top line of the lower body, front to back: nose, bonnet, waist, tail (a pick-up's bed
    // walls rise a little towards the back).
    const float tailTopZ = pickup ? rear + 0.05f : rear + 0.1f;
    const float tailTopY = pickup ? belt + 0.05f : belt;
    auto topAt = [&](float z) {
        if (z >= front - 0.12f) return noseTop;
        if (z >= windscreenFoot)
            return noseTop + (belt - noseTop) * (front - 0.12f - z) / (front - 0.12f - windscreenFoot);
        if (z <= tailTopZ) return tailTopY;
        return belt + (tailTopY - belt) * (windscreenFoot - z) / (windscreenFoot - tailTopZ);
    };

    // The lower body is cut open over each wheel: a nose, a middle and a tail piece, and above each
    // wheel a row of strips that follow the arch. Every piece is convex and they share the same
    // tumblehome, so they read as one panel.
    // A little clearance round the tyre, within what the overhangs and the wheelbase leave.
    const float archR = std::max(0.1f, std::min({d.wheelRadius + 0.07f, d.frontOverhang - 0.2f,
                                                 d.rearOverhang() - 0.12f, d.wheelbase * 0.5f - 0.1f}));
    const float archY = d.wheelRadius;
    auto paint = std::make_shared<Mesh>();
    // The cabin is hollow: between its bulkheads the lower body is two side walls, not a block.
    const CabinSpan span = CabinSpanOf(d, windscreenFoot, archR);
    body.cabinRear = span.rear;
    body.cabinFront = span.front;
    auto addPiece = [&](std::vector<Vector2> profile) {
        float zMin = profile[0].x, zMax = profile[0].x;
        for (const Vector2& q : profile) zMin = std::min(zMin, q.x), zMax = std::max(zMax, q.x);
        const float zMid = (zMin + zMax) * 0.5f;
        profile = CounterClockwise(std::move(profile));
        if (zMid <= span.rear || zMid >= span.front) {
            Primitives::Append(*paint, *ExtrudeProfile(profile, halfW, halfW - 0.05f, bottom, belt),
                               engine::Matrix4(1.f));
            return;
        }
        // A wall kSideWall thick whose outside keeps the panel's taper (0.05 m in over its height).
        const float lean = 0.05f / std::max(0.05f, belt - bottom);
        auto slab = ExtrudeProfile(profile, kSideWall * 0.5f, kSideWall * 0.5f, bottom, belt);
        for (float side : {-1.f, 1.f}) {
            engine::Matrix4 m(1.f);
            m[1][0] = -side * lean;
            m[3][0] = side * (halfW - kSideWall * 0.5f) + side * lean * bottom;
            Primitives::Append(*paint, *slab, m);
        }
    };
    auto topRun = [&](float z0, float z1, std::vector<Vector2>& out) {
        // Top points from z0 to z1 (either direction), with the bends of the top line in between.
        std::vector<float> zs = {z0};
        for (float bend : {front - 0.12f, windscreenFoot, tailTopZ})
            if ((bend - z0) * (bend - z1) < 0) zs.push_back(bend);
        zs.push_back(z1);
        if (z0 > z1)
            std::sort(zs.begin() + 1, zs.end() - 1, std::greater<float>());
        else
            std::sort(zs.begin() + 1, zs.end() - 1);
        for (float z : zs) out.push_back({z, topAt(z)});
    };
    const float axles[2] = {d.frontAxleZ(), d.rearAxleZ()};
    // Nose: from the front arch forward, with the bumper chamfers.
    {
        const float z = axles[0] + archR;
        std::vector<Vector2> p = {{z, bottom},
                                  {front - 0.12f, bottom},
                                  {front - 0.05f, bottom + 0.06f},
                                  {front, bottom + bumperH + 0.08f}};
        topRun(front - 0.12f, z, p);
        addPiece(p);
    }
    // Middle: between the arches.
    {
        std::vector<Vector2> p = {{axles[1] + archR, bottom}, {axles[0] - archR, bottom}};
        topRun(axles[0] - archR, axles[1] + archR, p);
        addPiece(p);
    }
    // Tail: from the rear arch back.
    {
        const float z = axles[1] - archR;
        std::vector<Vector2> p = {{rear + 0.06f, bottom}, {z, bottom}};
        topRun(z, tailTopZ, p);
        p.push_back({rear, tailTopY - 0.1f});
        p.push_back({rear, bottom + 0.08f});
        addPiece(p);
    }
    // Over the wheels: strips between the arch and the top line.
    float archTop[2];
    for (int a = 0; a < 2; ++a) {
        const float axle = axles[a];
        const float lowestTop = std::min(topAt(axle + archR), std::min(topAt(axle), topAt(axle - archR)));
        const float ry = std::min(archR, lowestTop - 0.06f - archY);
        archTop[a] = archY + ry;
        const int segments = 8;
        for (int s = 0; s < segments; ++s) {
            const float a0 = glm::pi<float>() * s / segments, a1 = glm::pi<float>() * (s + 1) / segments;
            const Vector2 p0(axle + std::cos(a0) * archR, archY + std::sin(a0) * ry);
            const Vector2 p1(axle + std::cos(a1) * archR, archY + std::sin(a1) * ry);
            addPiece({p0, p1, {p1.x, topAt(p1.x)}, {p0.x, topAt(p0.x)}});
        }
    }
    // Mirrors by the windscreen's foot.
    for (float side : {-1.f, 1.f})
        Primitives::Append(*paint, *Primitives::Box(Vector3(0.16f, 0.09f, 0.07f)),
                           glm::translate(engine::Matrix4(1.f), Vector3(side * (halfW + 0.04f), belt + 0.09f,
                                                                        windscreenFoot - 0.18f)));
    paint->RecalculateBounds();
    body.parts.push_back({"Body", BodyPartRole::Paint, paint});

    // The glasshouse: windscreen, roof and rear window, narrower at the top.
    float roofFront = 0, roofRear = 0, glassRear = 0;
    switch (d.style) {
        case BodyStyle::Saloon:
            roofFront = windscreenFoot - 0.75f;
            glassRear = rear + d.bootLength;
            roofRear = glassRear + 0.55f;
            break;
        case BodyStyle::Coupe:
            roofFront = windscreenFoot - 0.85f;
            glassRear = rear + d.bootLength * 0.8f;
            roofRear = glassRear + 0.8f;
            break;
        case BodyStyle::Hatchback:
            roofFront = windscreenFoot - 0.7f;
            glassRear = rear + 0.08f;
            roofRear = rear + 0.22f;
            break;
        case BodyStyle::Pickup:
            roofFront = windscreenFoot - 0.55f;
            glassRear = windscreenFoot - 1.45f;
            roofRear = glassRear + 0.05f;
            break;
    }
    roofRear = std::min(roofRear, roofFront - 0.3f);
    std::vector<Vector2> cabin = {
        {windscreenFoot, belt}, {roofFront, roof}, {roofRear, roof}, {glassRear, belt}};
    const float cabinHalfBottom = halfW - 0.06f, cabinHalfTop = halfW - 0.2f;
    body.parts.push_back({"Glass", BodyPartRole::Glass,
                          ExtrudeProfile(CounterClockwise(cabin), cabinHalfBottom, cabinHalfTop)});
    // The roof panel in paint, just over the glass, and the pillars, so that the cabin does not
    // read as one glass block.
    {
        auto roofMesh = std::make_shared<Mesh>();
        std::vector<Vector2> roofPanel = {{roofFront + 0.05f, roof},
                                          {roofFront - 0.02f, roof + 0.035f},
                                          {roofRear + 0.02f, roof + 0.035f},
                                          {roofRear - 0.05f, roof}};
        Primitives::Append(*roofMesh,
                           *ExtrudeProfile(CounterClockwise(roofPanel), cabinHalfTop + 0.01f, cabinHalfTop),
                           engine::Matrix4(1.f));
        // Pillars along the window edges: the windscreen's (A), between the doors (B) and the rear
        // window's (C), leaning in with the glass.
        const float midZ = (roofFront + roofRear) * 0.5f;
        for (float side : {-1.f, 1.f}) {
            const float xb = side * (cabinHalfBottom + 0.005f), xt = side * (cabinHalfTop + 0.005f);
            AppendBeam(*roofMesh, Vector3(xb, belt, windscreenFoot), Vector3(xt, roof, roofFront), 0.07f,
                       0.09f);
            AppendBeam(*roofMesh, Vector3(xb, belt, midZ + 0.04f), Vector3(xt, roof, midZ), 0.07f, 0.1f);
            AppendBeam(*roofMesh, Vector3(xb, belt, glassRear), Vector3(xt, roof, roofRear), 0.07f,
                       pickup ? 0.1f : 0.18f);
        }
        if (pickup) {
            // The back of the cab is a painted wall with a small window (in the trim below).
            Primitives::Append(
                *roofMesh, *Primitives::Box(Vector3(2.f * cabinHalfBottom - 0.02f, roof - belt, 0.05f)),
                glm::translate(engine::Matrix4(1.f),
                               Vector3(0, (roof + belt) * 0.5f, (glassRear + roofRear) * 0.5f)));
        }
        roofMesh->RecalculateBounds();
        body.parts.push_back({"Roof", BodyPartRole::Paint, roofMesh});
    }
    if (pickup) {
        // The open bed: a dark floor inside the walls.
        const float bedFront = glassRear - 0.05f, bedRear = rear + 0.08f;
        body.parts.push_back({"BedFloor", BodyPartRole::Trim,
                              BoxAt(Vector3(d.width - 0.16f, 0.04f, bedFront - bedRear),
                                    Vector3(0, belt + 0.03f, (bedFront + bedRear) * 0.5f))});
    }

    // Bumpers, grille, sills, arches and the wheel wells in dark trim.
    auto trim = std::make_shared<Mesh>();
    auto addBox = [&](Mesh& m, const Vector3& size, const Vector3& centre) {
        Primitives::Append(m, *Primitives::Box(size, centre), engine::Matrix4(1.f));
    };
    // The bumpers and sills are parts of their own, so that tuning parts can stand in for them.
    auto bumperFront = std::make_shared<Mesh>(), bumperRear = std::make_shared<Mesh>(), sills = std::make_shared<Mesh>();
    addBox(*bumperFront, Vector3(d.width + 0.02f, bumperH, 0.14f),
           Vector3(0, bottom + bumperH * 0.5f + 0.02f, front - 0.03f));
    addBox(*bumperRear, Vector3(d.width + 0.02f, bumperH, 0.14f),
           Vector3(0, bottom + bumperH * 0.5f + 0.02f, rear + 0.03f));
    const float lampY = noseTop - 0.1f;
    const float lampX = halfW - 0.2f;
    addBox(*trim, Vector3(std::max(0.2f, 2.f * lampX - 0.38f), 0.1f, 0.06f),
           Vector3(0, lampY, front - 0.08f));
    for (float side : {-1.f, 1.f})
        addBox(*sills, Vector3(0.04f, 0.1f, std::max(0.1f, d.wheelbase - 2.f * archR - 0.04f)),
               Vector3(side * (halfW + 0.005f), bottom + 0.06f, (axles[0] + axles[1]) * 0.5f));
    for (int a = 0; a < 2; ++a) {
        const float axle = axles[a];
        // The well behind the wheels, so that the opening does not look into an empty body (under the
        // cabin the housings inside it do that).
        if (axle + archR < span.rear || axle - archR > span.front) addBox(
            *trim,
            Vector3(std::max(0.2f, d.track - d.wheelWidth - 0.06f), archTop[a] - bottom + 0.02f, 2.f * archR),
            Vector3(0, (archTop[a] + bottom) * 0.5f, axle));
        // Flares around the opening.
        for (float side : {-1.f, 1.f}) {
            const int segments = 8;
            const float ry = archTop[a] - archY;
            for (int s = 0; s < segments; ++s) {
                const float ang = glm::pi<float>() * (s + 0.5f) / segments;
                const Vector3 c(side * (halfW + 0.005f), archY + std::sin(ang) * (ry + 0.02f),
                                axle + std::cos(ang) * (archR + 0.02f));
                const engine::Matrix4 m = glm::rotate(glm::translate(engine::Matrix4(1.f), c),
                                                      -ang + glm::half_pi<float>(), Vector3(1, 0, 0));
                Primitives::Append(*trim, *Primitives::Box(Vector3(0.04f, 0.05f, archR * 0.42f)), m);
            }
        }
    }
    if (d.pushBar) {
        // Two posts in front of the bumper joined by two rails.
        const float z = front + 0.12f, top = noseTop - 0.04f, low = bottom + 0.04f;
        for (float x : {-0.36f, 0.36f})
            addBox(*trim, Vector3(0.06f, top - low, 0.06f), Vector3(x, (top + low) * 0.5f, z));
        for (float y : {bottom + bumperH + 0.12f, top - 0.03f})
            addBox(*trim, Vector3(0.9f, 0.05f, 0.05f), Vector3(0, y, z));
        for (float x : {-0.36f, 0.36f})
            addBox(*trim, Vector3(0.05f, 0.05f, 0.14f),
                   Vector3(x, bottom + bumperH * 0.5f + 0.02f, front + 0.04f));
    }
    if (pickup)
        addBox(*trim, Vector3(std::min(1.0f, 2.f * cabinHalfBottom - 0.4f), (roof - belt) * 0.45f, 0.02f),
               Vector3(0, belt + (roof - belt) * 0.58f, (glassRear + roofRear) * 0.5f - 0.03f));
    trim->RecalculateBounds();
    body.parts.push_back({"Trim", BodyPartRole::Trim, trim});
    for (auto [partName, mesh] : {std::pair{"BumperFront", bumperFront}, std::pair{"BumperRear", bumperRear},
                                  std::pair{"Sills", sills}}) {
        mesh->RecalculateBounds();
        body.parts.push_back({partName, BodyPartRole::Trim, mesh});
    }
    body.front = front;
    body.rear = rear;
    body.bottom = bottom;
    body.bumperHeight = bumperH;
    body.tailTop = Vector3(0, tailTopY, tailTopZ);
    body.archRadius = archR;
    body.roofRear = roofRear;
    body.roofTop = roof + 0.035f;
    body.cabinHalfTop = cabinHalfTop;

    // Lamps.
    body.headlampLeft = Vector3(-lampX, lampY, front - 0.08f);
    body.headlampRight = Vector3(lampX, lampY, front - 0.08f);
    auto lamp = [&](const char* name, BodyPartRole role, std::initializer_list<Vector3> centres,
                    const Vector3& size) {
        auto m = std::make_shared<Mesh>();
        for (const Vector3& c : centres) addBox(*m, size, c);
        m->RecalculateBounds();
        body.parts.push_back({name, role, m});
    };
    lamp("Headlamps", BodyPartRole::Headlamp, {body.headlampLeft, body.headlampRight},
         Vector3(0.32f, 0.11f, 0.08f));
    const float tailY = tailTopY - 0.16f;
    lamp("BrakeLamps", BodyPartRole::BrakeLamp,
         {Vector3(-lampX, tailY, rear + 0.01f), Vector3(lampX, tailY, rear + 0.01f)},
         Vector3(0.3f, 0.11f, 0.06f));
    lamp("TurnLeft", BodyPartRole::TurnLeft,
         {Vector3(-(halfW - 0.05f), lampY, front - 0.1f), Vector3(-(halfW - 0.05f), tailY, rear + 0.01f)},
         Vector3(0.1f, 0.08f, 0.07f));
    lamp("TurnRight", BodyPartRole::TurnRight,
         {Vector3(halfW - 0.05f, lampY, front - 0.1f), Vector3(halfW - 0.05f, tailY, rear + 0.01f)},
         Vector3(0.1f, 0.08f, 0.07f));

    // Plate backings on the front bumper and on the tail.
    body.frontPlate = Vector3(0, bottom + bumperH * 0.5f + 0.02f, front + 0.045f);
    body.rearPlate = Vector3(0, tailY - 0.1f, rear - 0.02f);
    lamp("PlateBackings", BodyPartRole::Plate,
         {body.frontPlate - Vector3(0, 0, 0.01f), body.rearPlate + Vector3(0, 0, 0.01f)},
         Vector3(0.52f, 0.12f, 0.02f));

    body.roofCentre = Vector3(0, roof + 0.035f, (roofFront + roofRear) * 0.5f);
    body.driverEye = Vector3(-d.track * 0.22f, belt + (roof - belt) * 0.55f, roofFront - 0.35f);
    // The wheel sits between the driver and the instruments, its top leaning 25° towards the
    // windscreen, low enough that the dials show over its rim.
    body.steeringWheelRadius = 0.18f;
    body.steeringWheel = Vector3(body.driverEye.x, belt - 0.01f, std::min(windscreenFoot - 0.55f, body.driverEye.z + 0.45f));
    body.steeringWheelRotation = glm::angleAxis(glm::radians(25.f), Vector3(1, 0, 0));
    body.steeringWheelMesh = BuildSteeringWheelMesh(body.steeringWheelRadius);
    body.parts.push_back({"Cabin", BodyPartRole::Interior,
                          BuildCabin(d, body, windscreenFoot, roofFront, archR, archTop)});
    return body;
}

}  // namespace game
