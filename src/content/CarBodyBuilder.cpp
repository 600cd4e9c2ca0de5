/*
 * Turns a few car measurements into named meshes, plus anchor points for lamps, plates and driver.
 * CarDimensions::FromJson reads and checks the measurements; BuildCarBody derives the key lines
 * from them and joins many small convex pieces into one mesh per part; BuildWheelMesh makes a
 * wheel separately. Side outlines hold z in Vector2's x and height in its y, and pass through
 * CounterClockwise before ExtrudeProfile spreads them across the width. In the car's frame x runs
 * across with left negative, y is height above the ground and z points forward.
 */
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

// Returns a filled structure even after errors: a rejected value leaves its default in place and
// adds a note to error. Notes are appended, so the caller should pass an empty string and test it
// afterwards.
CarDimensions CarDimensions::FromJson(const engine::Json& j, std::string& error) {
    CarDimensions d;
    if (!j.is_object()) {
        error = "car dimensions must be an object";
        return d;
    }
    if (j.contains("style")) {
        // A style that is not text becomes "" and so ends in the unknown branch, where dump()
        // still prints the value as given.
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
        // Both limits are inclusive.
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
        // The type test comes first because get<float>() throws on a non-number. A length of 7.5
        // exceeds 7, so it is noted and the default length stays.
        if (!v.is_number() || v.get<float>() < f.lo || v.get<float>() > f.hi) {
            error += std::string(f.name) + " out of range; ";
            continue;
        }
        *f.value = v.get<float>();
    }
    if (j.contains("pushBar")) {
        if (j["pushBar"].is_boolean())
            d.pushBar = j["pushBar"].get<bool>();
        else
            error += "pushBar must be true or false; ";
    }
    // Values that pass one by one can still clash, so this checks them together, defaults
    // included. With length 4, wheelbase 3 and front overhang 0.9, 3.9 exceeds 3.7, and the
    // overhang becomes (4 - 3) / 2 = 0.5, which leaves 0.5 at the rear.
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

// Expects dimensions within the limits of FromJson. Parts are appended in a fixed order, but a
// pick-up has an extra BedFloor before Trim, so later indices shift by one; find parts by name, as
// some roles occur twice.
CarBody BuildCarBody(const CarDimensions& d) {
    CarBody body;
    const float front = d.frontAxleZ() + d.frontOverhang;
    const float rear = d.rearAxleZ() - d.rearOverhang();
    const float bottom = d.groundClearance;
    const float belt = d.beltline;
    const float roof = d.height;
    const float halfW = d.width * 0.5f;
    // At most 0.22, and less on a shallow side: with bottom 0.2 and beltline 0.6 it is 0.18.
    const float bumperH = std::min(0.22f, (belt - bottom) * 0.45f);
    const float noseTop = belt - 0.08f;  // the bonnet falls a little towards the nose
    const float windscreenFoot = front - d.bonnetLength;
    const bool pickup = d.style == BodyStyle::Pickup;

    // The top line of the lower body, front to back: nose, bonnet, waist, tail (a pick-up's bed
    // walls rise a little towards the back).
    const float tailTopZ = pickup ? rear + 0.05f : rear + 0.1f;
    const float tailTopY = pickup ? belt + 0.05f : belt;
    // Height of the body's top line at a given z. Neighbouring pieces all ask here, so their upper
    // edges meet. With front 2, bonnet length 1.12 and beltline 0.9, the bonnet rises from 0.82 at
    // z = 1.88 to 0.9 at 0.88, and is 0.86 halfway at 1.38.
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
    // A wheel standing on the ground has its centre one radius up, and the arch is centred there.
    const float archY = d.wheelRadius;
    auto paint = std::make_shared<Mesh>();
    // Passes bottom and belt rather than the piece's own height range. Otherwise a strip above a
    // wheel would start at full width halfway up the side and step out from its neighbours.
    auto addPiece = [&](std::vector<Vector2> profile) {
        Primitives::Append(
            *paint, *ExtrudeProfile(CounterClockwise(std::move(profile)), halfW, halfW - 0.05f, bottom, belt),
            engine::Matrix4(1.f));
    };
    auto topRun = [&](float z0, float z1, std::vector<Vector2>& out) {
        // Top points from z0 to z1 (either direction), with the bends of the top line in between.
        std::vector<float> zs = {z0};
        // The product is negative only when the bend lies strictly between the ends, so a bend at
        // an end does not produce a duplicate point.
        for (float bend : {front - 0.12f, windscreenFoot, tailTopZ})
            if ((bend - z0) * (bend - z1) < 0) zs.push_back(bend);
        zs.push_back(z1);
        // Sorts just the bends, in the direction of travel; the two ends keep their places.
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
        // Runs forward along the bottom, up the bumper, and then topRun leads back along the
        // bonnet to the arch.
        std::vector<Vector2> p = {{z, bottom},
                                  {front - 0.12f, bottom},
                                  {front - 0.05f, bottom + 0.06f},
                                  {front, bottom + bumperH + 0.08f}};
        topRun(front - 0.12f, z, p);
        addPiece(p);
    }
    // Middle: between the arches.
    {
        // The limit on archR leaves at least 0.2 between the arches, so this piece cannot turn
        // inside out.
        std::vector<Vector2> p = {{axles[1] + archR, bottom}, {axles[0] - archR, bottom}};
        topRun(axles[0] - archR, axles[1] + archR, p);
        addPiece(p);
    }
    // Tail: from the rear arch back.
    {
        const float z = axles[1] - archR;
        std::vector<Vector2> p = {{rear + 0.06f, bottom}, {z, bottom}};
        // Stops at tailTopZ, after which the two points below round off the tail.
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
        // Flattens the arch where the body is low, keeping 0.06 of panel above its crown. With
        // radius 0.39, centre 0.32 and a top line at 0.7, ry becomes 0.32 and the crown sits at
        // 0.64.
        const float ry = std::min(archR, lowestTop - 0.06f - archY);
        archTop[a] = archY + ry;
        const int segments = 8;
        for (int s = 0; s < segments; ++s) {
            // The angle goes from the front foot of the arch (0) to the rear one (pi). A strip
            // ends at the angle where the next begins, so no gap opens between them.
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
    // glassRear is where the rear window meets the beltline and roofRear where it meets the roof.
    // Their distance sets the slope: 0.8 for a coupe, 0.55 for a saloon, 0.14 for a hatchback and
    // 0.05, almost upright, for a pick-up.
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
    // Keeps the roof at least 0.3 long on a short car, where the two ends could otherwise cross.
    // This may make the rear window steeper.
    roofRear = std::min(roofRear, roofFront - 0.3f);
    std::vector<Vector2> cabin = {
        {windscreenFoot, belt}, {roofFront, roof}, {roofRear, roof}, {glassRear, belt}};
    // The glass starts 1 cm inside the body's top edge, which is at halfW - 0.05, and leans in by
    // 0.14 a side.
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
            // Moves the pillars 5 mm outwards, so that they stand out from the glass.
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
    // The bumper is 1 cm wider than the body on both sides, and its face lies 4 cm ahead of front.
    addBox(*trim, Vector3(d.width + 0.02f, bumperH, 0.14f),
           Vector3(0, bottom + bumperH * 0.5f + 0.02f, front - 0.03f));
    addBox(*trim, Vector3(d.width + 0.02f, bumperH, 0.14f),
           Vector3(0, bottom + bumperH * 0.5f + 0.02f, rear + 0.03f));
    const float lampY = noseTop - 0.1f;
    const float lampX = halfW - 0.2f;
    // Fits between the headlamps with 3 cm to spare on either side: lamps reach in to lampX - 0.16
    // and this box out to lampX - 0.19, unless the minimum width of 0.2 applies.
    addBox(*trim, Vector3(std::max(0.2f, 2.f * lampX - 0.38f), 0.1f, 0.06f),
           Vector3(0, lampY, front - 0.08f));
    for (float side : {-1.f, 1.f})
        addBox(*trim, Vector3(0.04f, 0.1f, std::max(0.1f, d.wheelbase - 2.f * archR - 0.04f)),
               Vector3(side * (halfW + 0.005f), bottom + 0.06f, (axles[0] + axles[1]) * 0.5f));
    // Reuses the crown heights stored in archTop, so wells and flares follow an arch that was
    // flattened.
    for (int a = 0; a < 2; ++a) {
        const float axle = axles[a];
        // The well behind the wheels, so that the opening does not look into an empty body.
        addBox(
            *trim,
            Vector3(std::max(0.2f, d.track - d.wheelWidth - 0.06f), archTop[a] - bottom + 0.02f, 2.f * archR),
            Vector3(0, (archTop[a] + bottom) * 0.5f, axle));
        // Flares around the opening.
        for (float side : {-1.f, 1.f}) {
            const int segments = 8;
            const float ry = archTop[a] - archY;
            for (int s = 0; s < segments; ++s) {
                // The middle of the segment, as the box is placed by its centre.
                const float ang = glm::pi<float>() * (s + 0.5f) / segments;
                const Vector3 c(side * (halfW + 0.005f), archY + std::sin(ang) * (ry + 0.02f),
                                axle + std::cos(ang) * (archR + 0.02f));
                // Turns the box's long side along the arch: no turn at the crown, a near quarter
                // turn at the feet. Its length of 0.42 radius exceeds the 0.39 of an eighth of a
                // round half circle, so neighbours overlap.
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
        // Brackets from front - 0.03 to front + 0.11, long enough to reach from inside the bumper
        // into the posts.
        for (float x : {-0.36f, 0.36f})
            addBox(*trim, Vector3(0.05f, 0.05f, 0.14f),
                   Vector3(x, bottom + bumperH * 0.5f + 0.02f, front + 0.04f));
    }
    if (pickup)
        addBox(*trim, Vector3(std::min(1.0f, 2.f * cabinHalfBottom - 0.4f), (roof - belt) * 0.45f, 0.02f),
               Vector3(0, belt + (roof - belt) * 0.58f, (glassRear + roofRear) * 0.5f - 0.03f));
    trim->RecalculateBounds();
    body.parts.push_back({"Trim", BodyPartRole::Trim, trim});

    // Lamps.
    body.headlampLeft = Vector3(-lampX, lampY, front - 0.08f);
    body.headlampRight = Vector3(lampX, lampY, front - 0.08f);
    // Builds one part from several boxes, so lamps that light together share a mesh: both
    // headlamps in one, but front and rear indicators of the same side in another.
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
    // The backings are 2 cm thick and their centres sit 1 cm inwards, so their outer faces lie
    // exactly at the plate anchors.
    lamp("PlateBackings", BodyPartRole::Plate,
         {body.frontPlate - Vector3(0, 0, 0.01f), body.rearPlate + Vector3(0, 0, 0.01f)},
         Vector3(0.52f, 0.12f, 0.02f));

    // On top of the painted roof panel, which is 0.035 thick.
    body.roofCentre = Vector3(0, roof + 0.035f, (roofFront + roofRear) * 0.5f);
    // The driver sits on the left, with eyes at 55% of the window height: beltline 0.9 and roof
    // 1.4 give 1.175.
    body.driverEye = Vector3(-d.track * 0.22f, belt + (roof - belt) * 0.55f, roofFront - 0.35f);
    body.steeringWheel = Vector3(-d.track * 0.22f, belt + 0.05f, windscreenFoot - 0.4f);
    return body;
}

}  // namespace game
