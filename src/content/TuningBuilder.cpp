/*
 * Builds a car's tuning options from a JSON kit and hangs them under the tuning object, one child
 * per category and one grandchild per part. BuildTuning reads the kit, gathers the car's wheel
 * mounts and body pieces into a Builder, then hands each part entry to Builder::Behaviour, which
 * picks the component to add by the key it finds. Body shapes, wheels and lens pictures are
 * generated here from the car's own measurements, so one kit can serve cars of different sizes.
 * The Builder's lists must be filled before the first part is made, because wheel, stock and
 * lowering parts copy from them. A bad entry costs its part, or its category if no stock option
 * remains, while an unreadable kit gives no tuning at all.
 */
#include "content/TuningBuilder.h"

#include <cmath>

#include "garage/CarPartCategory.h"
#include "garage/CommonPart.h"
#include "garage/LengthSetting.h"
#include "garage/MaterialPart.h"
#include "garage/OriginalPart.h"
#include "garage/ReplaceablePart.h"
#include "garage/TexturedPart.h"
#include "garage/WheelPart.h"
#include "platform/core/ContentReader.h"
#include "platform/core/Log.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Json;
using engine::Matrix4;
using engine::Vector3;
using engine::render::Material;
using engine::render::Mesh;
using engine::render::Primitives;

namespace {

// Serves both as the path to load and as the name that messages about the kit carry.
constexpr const char* kKitFile = "Resources/Tuning/Kit.json";

// The box is already made round `centre`, so it goes in with an identity matrix.
void AddBox(Mesh& m, const Vector3& size, const Vector3& centre, const Color& c = Color(1.f)) {
    Primitives::Append(m, *Primitives::Box(size, centre), Matrix4(1.f), c);
}

// A box turned about x by `pitch` degrees (spoiler blades, diffuser ramps).
void AddTilted(Mesh& m, const Vector3& size, const Vector3& centre, float pitch, const Color& c = Color(1.f)) {
    // The turn is applied first and the move second, so the box pivots about its own centre and
    // `centre` stays where the caller put it whatever the pitch.
    const Matrix4 at = glm::rotate(glm::translate(Matrix4(1.f), centre), glm::radians(pitch), Vector3(1, 0, 0));
    Primitives::Append(m, *Primitives::Box(size), at, c);
}

// A cylinder along x.
void AddTube(Mesh& m, float radius, float length, const Vector3& centre, const Color& c = Color(1.f)) {
    // The cylinder is made upright along y; a quarter turn about z lays it along x before it is
    // moved into place.
    const Matrix4 at =
        glm::rotate(glm::translate(Matrix4(1.f), centre), glm::half_pi<float>(), Vector3(0, 0, 1));
    Primitives::Append(m, *Primitives::Cylinder(radius, length, 12, true), at, c);
}

// One body part split by material. After MakeShape succeeds a null mesh means the part has nothing
// in that material, so callers test each one before making a renderer for it.
struct Shape {
    std::shared_ptr<Mesh> main;    // painted or trim, as the part says
    std::shared_ptr<Mesh> detail;  // dark trim (intakes, fins, blades)
    std::shared_ptr<Mesh> chrome;  // exhaust tips, bars
};


// The body part shapes, in car space (the part is mounted on the car's Body).
bool MakeShape(const std::string& kind, const CarDimensions& d, const CarBody& b, Shape& s) {
    // All three start as empty meshes so that the branches below can append without checks; the
    // unused ones are dropped again at the end.
    s.main = std::make_shared<Mesh>();
    s.detail = std::make_shared<Mesh>();
    s.chrome = std::make_shared<Mesh>();
    const float halfW = d.width * 0.5f;
    const float bh = b.bumperHeight;
    // Centre height of a standard bumper: a box of height bh placed here reaches from 0.02 above
    // the body's bottom to 0.02 above the bumper's own top.
    const float midY = b.bottom + bh * 0.5f + 0.02f;
    // Free length between the wheel arches, less a small gap. A wheelbase of 2.6 with arches of
    // radius 0.36 gives 2.6 - 0.72 - 0.04 = 1.84. The floor of 0.2 keeps the box from turning
    // inside out on a very short car.
    const float sillLength = std::max(0.2f, d.wheelbase - 2.f * b.archRadius - 0.04f);
    const bool hatch = d.style == BodyStyle::Hatchback;
    const bool pickup = d.style == BodyStyle::Pickup;
    if (kind == "splitterFront") {
        AddBox(*s.main, Vector3(d.width + 0.02f, bh, 0.14f), Vector3(0, midY, b.front - 0.03f));
        AddBox(*s.detail, Vector3(d.width - 0.1f, 0.025f, 0.16f), Vector3(0, b.bottom + 0.01f, b.front + 0.0f));
        for (float x : {-1.f, 1.f})
            AddBox(*s.detail, Vector3(0.03f, 0.07f, 0.12f), Vector3(x * (halfW - 0.08f), b.bottom + 0.035f, b.front - 0.01f));
    } else if (kind == "sportFront") {
        // Taller than the standard bumper and centred lower: the 0.09 of extra height and the
        // 0.035 drop put its lower edge 0.06 under the body's bottom, exactly where the dark strip
        // added last begins.
        AddBox(*s.main, Vector3(d.width + 0.04f, bh + 0.09f, 0.16f), Vector3(0, midY - 0.035f, b.front - 0.05f));
        for (float x : {-1.f, 1.f})
            AddBox(*s.detail, Vector3(0.3f, 0.08f, 0.02f), Vector3(x * (halfW - 0.3f), b.bottom + 0.0f, b.front + 0.035f));
        AddBox(*s.detail, Vector3(d.width - 0.2f, 0.02f, 0.1f), Vector3(0, b.bottom - 0.07f, b.front + 0.0f));
    } else if (kind == "bullBar") {
        AddBox(*s.main, Vector3(d.width + 0.02f, bh, 0.14f), Vector3(0, midY, b.front - 0.03f));
        // The bar's height follows the beltline, so it scales with the car, while its width is
        // fixed by the uprights at x = ±0.42.
        const float z = b.front + 0.14f, top = d.beltline - 0.1f, low = b.bottom + 0.02f;
        for (float x : {-0.42f, 0.42f}) {
            AddBox(*s.chrome, Vector3(0.06f, top - low, 0.06f), Vector3(x, (top + low) * 0.5f, z));
            // Bracket from bumper to upright: it spans b.front - 0.01 to b.front + 0.13, so it
            // starts inside the bumper and ends inside the upright, whose back is at b.front +
            // 0.11. Moving one of the three means moving the others, or a gap shows.
            AddBox(*s.chrome, Vector3(0.05f, 0.05f, 0.14f), Vector3(x, midY, b.front + 0.06f));
        }
        // Cross tubes 1.0 long end at x = ±0.5, a little beyond the uprights' outer faces at
        // ±0.45.
        for (float y : {b.bottom + bh + 0.1f, top - 0.03f}) AddTube(*s.chrome, 0.03f, 1.0f, Vector3(0, y, z));
    } else if (kind == "diffuserRear") {
        AddBox(*s.main, Vector3(d.width + 0.02f, bh, 0.14f), Vector3(0, midY, b.rear + 0.03f));
        AddTilted(*s.detail, Vector3(d.width - 0.5f, 0.02f, 0.3f), Vector3(0, b.bottom - 0.02f, b.rear + 0.1f), -12.f);
        for (int i = -2; i <= 2; ++i)
            AddBox(*s.detail, Vector3(0.015f, 0.08f, 0.28f), Vector3(i * 0.2f, b.bottom - 0.01f, b.rear + 0.1f));
    } else if (kind == "sportRear") {
        AddBox(*s.main, Vector3(d.width + 0.04f, bh + 0.08f, 0.16f), Vector3(0, midY - 0.03f, b.rear + 0.05f));
        for (float x : {-1.f, 1.f}) {
            const Matrix4 tip = glm::rotate(glm::translate(Matrix4(1.f), Vector3(x * (halfW - 0.32f), b.bottom - 0.02f, b.rear - 0.04f)),
                                            glm::half_pi<float>(), Vector3(1, 0, 0));
            // The matrix turns the upright cylinder about x, so the exhaust tip lies along the
            // car's length.
            Primitives::Append(*s.chrome, *Primitives::Cylinder(0.045f, 0.14f, 12, true), tip);
        }
    } else if (kind == "sideSkirts") {
        for (float x : {-1.f, 1.f})
            AddBox(*s.main, Vector3(0.07f, 0.16f, sillLength + 0.02f), Vector3(x * (halfW + 0.02f), b.bottom + 0.03f, 0.f));
    } else if (kind == "sideSteps") {
        for (float x : {-1.f, 1.f}) {
            AddBox(*s.main, Vector3(0.04f, 0.1f, sillLength), Vector3(x * (halfW + 0.005f), b.bottom + 0.06f, 0.f));
            // The step board starts at the body's side (halfW) and reaches 0.14 outwards; the
            // painted or trim strip above it is sunk 0.015 into the body so that no gap opens
            // behind it.
            AddBox(*s.chrome, Vector3(0.14f, 0.03f, sillLength - 0.1f), Vector3(x * (halfW + 0.07f), b.bottom - 0.01f, 0.f));
        }
    } else if (kind == "lipSpoiler") {
        // Hatchbacks and pickups carry the blade at the rear edge of the roof, as wide as the
        // cabin's top; the other styles carry it on the tail across nearly the full width. The
        // ducktail and the wing make the same choice.
        if (hatch || pickup)
            AddTilted(*s.main, Vector3(2.f * b.cabinHalfTop, 0.035f, 0.2f), Vector3(0, b.roofTop, b.roofRear - 0.06f), -8.f);
        else
            AddTilted(*s.main, Vector3(d.width - 0.12f, 0.05f, 0.12f), Vector3(0, b.tailTop.y + 0.02f, b.tailTop.z + 0.01f), -14.f);
    } else if (kind == "ducktail") {
        if (hatch || pickup) {
            AddTilted(*s.main, Vector3(2.f * b.cabinHalfTop + 0.04f, 0.06f, 0.3f), Vector3(0, b.roofTop + 0.01f, b.roofRear - 0.02f), -16.f);
        } else {
            AddTilted(*s.main, Vector3(d.width - 0.08f, 0.08f, 0.22f), Vector3(0, b.tailTop.y + 0.04f, b.tailTop.z + 0.02f), -20.f);
        }
    } else if (kind == "wing") {
        const bool roof = hatch || pickup;
        const float y = roof ? b.roofTop + 0.12f : b.tailTop.y + 0.24f;
        const float z = roof ? b.roofRear - 0.05f : b.tailTop.z + 0.12f;
        const float span = roof ? 2.f * b.cabinHalfTop + 0.1f : d.width - 0.1f;
        // Blade and end plates go into the detail mesh and only the posts into main, so the kit's
        // `painted` flag colours the posts and not the blade.
        AddTilted(*s.detail, Vector3(span, 0.03f, 0.3f), Vector3(0, y, z), -8.f);
        for (float x : {-1.f, 1.f}) {
            AddBox(*s.detail, Vector3(0.02f, 0.14f, 0.34f), Vector3(x * span * 0.5f, y - 0.02f, z));
            const float baseY = roof ? b.roofTop : b.tailTop.y;
            // Each post runs from the surface below (baseY) up to the blade's centre, hence a
            // height of y - baseY and a middle halfway between. Changing the wing's height
            // therefore needs no change here.
            AddBox(*s.main, Vector3(0.05f, y - baseY, 0.1f), Vector3(x * span * 0.32f, (y + baseY) * 0.5f, z + 0.02f));
        }
    } else {
        return false;
    }
    // The loop goes over pointers to the shape's own members so that reset() clears them in `s`
    // and not in a copy. Meshes that stay get their bounds here, after the last append.
    for (auto* m : {&s.main, &s.detail, &s.chrome}) {
        if ((*m)->positions.empty()) {
            m->reset();
            continue;
        }
        (*m)->RecalculateBounds();
    }
    return true;
}

// A tuning wheel: tyre, and on its outer face (towards -x, the outside of a left wheel; the right
// ones are turned round) the rim: a dark backing, `spokes` spokes from the hub out to the lip (0 = a
// flat disc with holes), a polished lip that widens with `dish`, and a hub cap. The face stands just
// proud of the tyre's sidewall, as the stock wheel's does.
std::shared_ptr<Mesh> WheelMesh(float radius, float width, int spokes, const Color& rim, const Color& lip, float dish) {
    auto out = std::make_shared<Mesh>();
    const Matrix4 toX = glm::rotate(Matrix4(1.f), glm::half_pi<float>(), Vector3(0, 0, 1));
    // Read from right to left: toX lays the cylinder's axis along x, then the disc moves out by
    // `x`. In the other order the offset would be turned as well and would shift the disc along y.
    auto disc = [&](float r, float thick, float x, const Color& c) {
        Primitives::Append(*out, *Primitives::Cylinder(r, thick, 20, true), glm::translate(Matrix4(1.f), Vector3(x, 0, 0)) * toX, c);
    };
    Primitives::Append(*out, *Primitives::Cylinder(radius, width, 24, true), toX, Color(0.07f, 0.07f, 0.08f, 1));
    // Outer plane of the tyre; the layers below stack outwards from it towards -x. The backing
    // reaches 0.012 past it, the flat disc 0.024, the disc's dark patches 0.027 and the hub cap
    // 0.046, so no two visible faces share a plane and flicker.
    const float side = -width * 0.5f;
    const float rimR = radius * 0.68f;
    // Share of the rim's radius taken by the lip: a dish of 0 gives 0.12, 0.3 gives 0.30, and from
    // 0.55 upwards it stays at 0.45, which leaves more than half the radius to the spokes.
    const float lipW = std::min(0.45f, 0.12f + dish * 0.6f);
    const float innerR = rimR * (1.f - lipW);
    disc(rimR, 0.012f, side - 0.006f, Color(0.12f, 0.12f, 0.13f, 1));
    const int ring = 24;
    for (int i = 0; i < ring; ++i) {
        const float a = glm::two_pi<float>() * (i + 0.5f) / ring;
        const float r = (rimR + innerR) * 0.5f;
        const Matrix4 m = glm::rotate(glm::translate(Matrix4(1.f), Vector3(side - 0.016f, std::sin(a) * r, std::cos(a) * r)), -a,
                                      Vector3(1, 0, 0));
        Primitives::Append(*out, *Primitives::Box(Vector3(0.014f, rimR - innerR, r * glm::two_pi<float>() / ring * 1.08f)), m, lip);
    }
    if (spokes <= 0) {
        disc(innerR, 0.012f, side - 0.018f, rim);
        // The holes are not cut out: they are thin dark boxes that stand 0.003 proud of the disc,
        // eight of them evenly round the hub.
        for (int i = 0; i < 8; ++i) {
            const float a = glm::two_pi<float>() * i / 8;
            AddBox(*out, Vector3(0.004f, innerR * 0.2f, innerR * 0.2f),
                   Vector3(side - 0.025f, std::sin(a) * innerR * 0.62f, std::cos(a) * innerR * 0.62f), Color(0.1f, 0.1f, 0.11f, 1));
        }
    } else {
        // Rims with more than six spokes get thin ones so that the gaps stay open. With rimR =
        // 0.22, five spokes are 0.037 thick and ten are 0.0154; the floor of 0.014 keeps small
        // wheels from getting hairlines.
        const float thick = std::max(0.014f, rimR * (spokes > 6 ? 0.07f : 0.17f));
        for (int i = 0; i < spokes; ++i) {
            const float a = glm::two_pi<float>() * i / spokes;
            // From the hub, which stands out most, back to the lip.
            const Vector3 inner(side - 0.034f, std::sin(a) * rimR * 0.2f, std::cos(a) * rimR * 0.2f);
            // Ends at 1.02 times innerR, so the spoke runs slightly under the lip and leaves no
            // gap at the joint.
            const Vector3 outer(side - 0.016f, std::sin(a) * innerR * 1.02f, std::cos(a) * innerR * 1.02f);
            const Vector3 along = outer - inner;
            const float len = glm::length(along);
            const Vector3 z = along / len;
            // Builds a right-handed frame for the spoke's box: z runs along the spoke, x is square
            // to z and to the direction round the wheel and so points out of its face, and y
            // completes the set. The axes become the matrix's columns, with the spoke's midpoint
            // as its position, because the box is centred on the origin.
            const Vector3 x = glm::normalize(glm::cross(z, Vector3(0, std::cos(a), -std::sin(a))));
            const Vector3 y = glm::cross(z, x);
            Matrix4 m(1.f);
            m[0] = engine::Vector4(x, 0);
            m[1] = engine::Vector4(y, 0);
            m[2] = engine::Vector4(z, 0);
            m[3] = engine::Vector4((inner + outer) * 0.5f, 1);
            Primitives::Append(*out, *Primitives::Box(Vector3(0.016f, thick, len)), m, rim);
        }
    }
    // A little wider than the radius 0.2 * rimR at which the spokes begin, so it hides their inner
    // ends.
    disc(rimR * 0.22f, 0.02f, side - 0.036f, lip);
    out->RecalculateBounds();
    return out;
}

// Lens pictures for lamp options: a soft base colour, with projector rings or a light bar.
std::shared_ptr<engine::render::Texture> LensTexture(const std::string& pattern, const Color& base, const Color& accent) {
    // A picture twice as wide as it is high. A pattern name that matches none of the branches,
    // such as "plain", leaves the base colour everywhere.
    constexpr int W = 32, H = 16;
    std::vector<uint8_t> px(W * H * 4);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Color c = base;
            const float u = (x + 0.5f) / W, v = (y + 0.5f) / H;
            if (pattern == "rings") {
                for (float cx : {0.28f, 0.72f}) {
                    // The horizontal distance is doubled because the width has twice as many
                    // pixels as the height, which makes the rings round in pixels instead of
                    // stretched. Radii 0.22 to 0.34 are in picture heights, about 3.5 to 5.4
                    // pixels.
                    const float dx = (u - cx) * 2.f, dy = (v - 0.5f);
                    const float r = std::sqrt(dx * dx + dy * dy);
                    if (r > 0.22f && r < 0.34f) c = accent;
                }
            } else if (pattern == "bar") {
                if (v > 0.38f && v < 0.62f && u > 0.08f && u < 0.92f) c = accent;
            } else if (pattern == "split") {
                if (u < 0.5f) c = accent;
            }
            // Colours are clamped before the conversion, since kit values are not range-checked
            // and would wrap in a byte. The alpha of the base and accent colours is ignored; the
            // picture is opaque.
            uint8_t* o = &px[static_cast<size_t>((y * W + x) * 4)];
            o[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.f, 1.f) * 255));
            o[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.f, 1.f) * 255));
            o[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.f, 1.f) * 255));
            o[3] = 255;
        }
    return engine::render::Texture::FromRGBA(W, H, std::move(px), "tuning lens " + pattern);
}

// Takes three or four numbers, with alpha 1 when the fourth is left out. On failure `out` keeps
// its old value and nothing is reported here, so the caller must say what was expected.
bool ReadColor(const Json& j, Color& out) {
    if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
    for (const Json& v : j)
        if (!v.is_number()) return false;
    out = Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.f);
    return true;
}

std::shared_ptr<Material> Lit(const std::string& name, const Color& c, float gloss, float metal,
                              const std::string& shader = "Standard") {
    auto m = std::make_shared<Material>(shader, name);
    m->SetColor(c);
    m->SetFloat("_Glossiness", gloss);
    m->SetFloat("_Metallic", metal);
    return m;
}

// With a parent the object becomes its child; with null it becomes a template object, as the wheel
// parts need.
GameObject* MeshObject(engine::Engine& e, const std::string& name, engine::Transform* parent,
                       std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat) {
    GameObject* go = parent ? e.CreateGameObject(name, parent) : e.CreateTemplateObject(name);
    go->AddComponent<engine::render::MeshFilter>()->sharedMesh = std::move(mesh);
    go->AddComponent<engine::render::MeshRenderer>()->SetSharedMaterial(std::move(mat));
    return go;
}

// State shared by the parts of one car. The references make it usable only while BuildTuning's
// arguments live, and as it is filled by an aggregate initialiser, the order of the fields must
// match the one there.
struct Builder {
    engine::Engine& e;
    GameObject& car;
    const CarDimensions& d;
    const CarBody& body;
    const TuningMaterials& mats;
    std::shared_ptr<Material> chrome, carbon;
    std::vector<engine::Transform*> wheelMounts;
    std::vector<engine::Ref<engine::Transform>> bodyParts;

    // Null when the car has no such child; kits name car parts through this, so a path taken from
    // a kit must be checked.
    engine::Transform* Path(const std::string& p) const { return car.transform().Find(p); }

    // Turns one part entry into its component. The first key found decides, in the order stock,
    // mesh, wheel, lens, glass, lower, and later ones are ignored. On false the part may already
    // carry a half-filled component, so the caller has to destroy it.
    bool Behaviour(GameObject& part, const engine::ContentReader& r, const std::string& tplName) {
        const Json& j = r.json();
        if (j.contains("stock")) {
            if (j["stock"].is_string() && j["stock"] == "wheels") {
                auto* o = part.AddComponent<OriginalPart>();
                // Wheel mounts without a "Stock" child are passed over, not treated as an error.
                for (engine::Transform* w : wheelMounts)
                    if (engine::Transform* s = w->Find("Stock")) o->originalPart.emplace_back(s);
                return true;
            }
            if (!j["stock"].is_array()) return r["stock"].Expected("a list of car part paths");
            auto* o = part.AddComponent<OriginalPart>();
            for (const Json& p : j["stock"]) {
                // An entry that is not a string ends up as null too, so it gets the same message
                // as a path the car lacks.
                engine::Transform* t = p.is_string() ? Path(p.get<std::string>()) : nullptr;
                if (!t) return r["stock"].Error("no car part " + p.dump());
                o->originalPart.emplace_back(t);
            }
            return true;
        }
        if (j.contains("mesh")) {
            std::string kind;
            bool painted = false;
            if (!r.Read("mesh", kind) || !r.Read("painted", painted)) return false;
            Shape s;
            if (!MakeShape(kind, d, body, s)) return r["mesh"].Error("unknown body part shape '" + kind + "'");
            // The template is made only once the shape is known to exist, so a misspelt kind
            // leaves no stray object behind.
            GameObject* tpl = e.CreateTemplateObject(tplName);
            if (s.main) {
                tpl->AddComponent<engine::render::MeshFilter>()->sharedMesh = s.main;
                tpl->AddComponent<engine::render::MeshRenderer>()->SetSharedMaterial(painted ? mats.paint : mats.trim);
            }
            // Detail and chrome hang as children because each renderer here takes one material;
            // the main mesh sits on the template itself. The wing's blade is the one detail mesh
            // that gets carbon.
            if (s.detail) MeshObject(e, "Detail", &tpl->transform(), s.detail, kind == "wing" ? carbon : mats.trim);
            if (s.chrome) MeshObject(e, "Chrome", &tpl->transform(), s.chrome, chrome);
            auto* rp = part.AddComponent<ReplaceablePart>();
            rp->tuningPart = tpl;
            rp->mountPoint = Path("Body");
            rp->chassis = Path("Body");
            rp->painted = painted && s.main;
            return true;
        }
        if (j.contains("wheel")) {
            const engine::ContentReader w = r["wheel"];
            if (w.json().is_string() && w.json() == "stock") {
                auto* o = part.AddComponent<OriginalPart>();
                for (engine::Transform* m : wheelMounts)
                    if (engine::Transform* s = m->Find("Stock")) o->originalPart.emplace_back(s);
                return true;
            }
            if (!w.ExpectObject()) return false;
            int spokes = 5;
            float dish = 0.f, scale = 0.f;
            Color rim(0.8f, 0.81f, 0.84f, 1), lip(0.9f, 0.9f, 0.92f, 1);
            // Reading stops at the first bad number, while both colours are still checked below,
            // so a kit author sees those mistakes in the same run.
            bool ok = w.Read("spokes", spokes, 0, 16) && w.Read("dish", dish, 0.f, 0.6f) && w.Read("scale", scale, 0.f, 1.5f);
            if (w.Has("rim") && !ReadColor(w.json()["rim"], rim)) ok = w["rim"].Expected("a colour [r, g, b]");
            if (w.Has("lip") && !ReadColor(w.json()["lip"], lip)) ok = w["lip"].Expected("a colour [r, g, b]");
            if (!ok) return false;
            // One template serves all wheels of the car; its size comes from the car, and the kit
            // only sets the look.
            GameObject* tpl = MeshObject(e, tplName, nullptr, WheelMesh(d.wheelRadius, d.wheelWidth, spokes, rim, lip, dish), mats.wheel);
            auto* wp = part.AddComponent<WheelPart>();
            wp->wheelPart = tpl;
            wp->scale = scale;
            // mountPoints and rotation run in parallel: entry i of both belongs to the same wheel,
            // so they must be filled together.
            for (engine::Transform* m : wheelMounts) {
                wp->mountPoints.emplace_back(m);
                // The face looks out of the car: the right-hand wheels turn round.
                wp->rotation.push_back(m->localPosition().x > 0 ? Vector3(0, 180, 0) : Vector3(0.f));
            }
            return true;
        }
        if (j.contains("lens")) {
            std::string lens, pattern = "plain";
            if (!r.Read("lens", lens)) return false;
            GameObject* model = Path(lens) ? &Path(lens)->gameObject() : nullptr;
            if (!model) return r["lens"].Error("no car part '" + lens + "'");
            Color base(1.f), accent(1.f);
            if (r.Has("texture")) {
                const engine::ContentReader t = r["texture"];
                if (!t.ExpectObject() || !t.Read("pattern", pattern)) return false;
                if (t.Has("base") && !ReadColor(t.json()["base"], base)) return t["base"].Expected("a colour [r, g, b]");
                if (t.Has("accent") && !ReadColor(t.json()["accent"], accent)) return t["accent"].Expected("a colour [r, g, b]");
            }
            // Added after the whole entry has been checked, so the component is never left without
            // its model.
            auto* tp = part.AddComponent<TexturedPart>();
            // Without a picture the lens is the car's own (no texture at all, as built).
            if (r.Has("texture")) tp->tuningTexture = LensTexture(pattern, base, accent);
            tp->texturingModel = model;
            return true;
        }
        if (j.contains("glass")) {
            auto* mp = part.AddComponent<MaterialPart>();
            // Stays null on a car without a "Glass" child; the part is still made.
            mp->materialModel = Path("Glass") ? &Path("Glass")->gameObject() : nullptr;
            if (j["glass"].is_string() && j["glass"] == "stock") {
                mp->material = mats.glass;
                return true;
            }
            Color c;
            if (!ReadColor(j["glass"], c)) return r["glass"].Expected("a colour [r, g, b, a] or \"stock\"");
            // The fourth number of the colour sets how see-through the glass is; with only three
            // the alpha is 1.
            mp->material = Lit(tplName, c, 0.95f, 0.1f, "Standard/Transparent");
            return true;
        }
        if (j.contains("lower")) {
            float lower = 0.f;
            if (!r.Read("lower", lower, 0.f, 0.15f)) return false;
            auto* ls = part.AddComponent<LengthSetting>();
            ls->wheelDeltaPosY = lower;
            for (engine::Transform* m : wheelMounts) ls->wheels.emplace_back(m);
            // Copies the list collected in BuildTuning, so the body pieces must be gathered before
            // this runs.
            ls->carParts = bodyParts;
            return true;
        }
        return r.Error("a part needs one of stock, mesh, wheel, lens, glass or lower");
    }
};

}  // namespace

// Returns the number of parts made over all categories, 0 when the kit cannot be read or has no
// category list.
int BuildTuning(engine::Engine& e, GameObject& car, GameObject& tuning, const CarDimensions& d, const CarBody& body,
                const TuningMaterials& materials, const Json& carData, const std::string& carFile) {
    Json kit;
    if (!engine::ReadContentFile(e.resources().FullPath(kKitFile), kKitFile, kit)) return 0;
    const engine::ContentReader root(kit, kKitFile);
    if (!root.ExpectObject() || !root["categories"].ExpectArray()) return 0;
    float priceScale = 1.f;
    if (carData.is_object() && carData.contains("tuning")) {
        // This reader carries the car's file name, so a bad priceScale is reported against the car
        // and not against the kit.
        const engine::ContentReader t(carData["tuning"], carFile);
        if (t.ExpectObject()) t.Read("priceScale", priceScale, 0.f, 100.f);
    }

    // The two empty lists are wheelMounts and bodyParts, filled just below. A car without a
    // "Wheels" child leaves the first empty, and its wheel parts then have no mounts.
    Builder b{e, car, d, body, materials, Lit("Chrome", Color(0.85f, 0.86f, 0.9f, 1), 0.95f, 0.9f),
              Lit("Carbon", Color(0.05f, 0.05f, 0.055f, 1), 0.8f, 0.3f), {}, {}};
    if (engine::Transform* wheels = car.transform().Find("Wheels"))
        for (engine::Transform* w : wheels->children()) b.wheelMounts.push_back(w);
    // What a lowered body takes down with it on the road: everything but the wheels, colliders
    // and the tuning itself (the fitted body parts hang under the Body).
    for (engine::Transform* child : car.transform().children()) {
        const std::string& n = child->gameObject().name();
        if (n != "Wheels" && n != "Colliders" && n != "Tuning") b.bodyParts.emplace_back(child);
    }

    int made = 0;
    const Json& categories = kit["categories"];
    // A category with a wrong form, title or name is skipped by itself; the ones after it are
    // still built.
    for (size_t ci = 0; ci < categories.size(); ++ci) {
        const engine::ContentReader c = root["categories"][ci];
        CarPartCategories which{};
        std::string title;
        if (!c.ExpectObject() || !c["parts"].ExpectArray() || !c.Read("title", title)) continue;
        if (!c.Has("category") || !CarPartCategoriesNames().Parse(c.json()["category"], which)) {
            c["category"].Expected("a category name (BumperFront .. Wheels)");
            continue;
        }
        const std::string catName = std::string(CarPartCategoriesNames().Write(which).get<std::string>());
        GameObject* catGo = e.CreateGameObject(catName, &tuning.transform());
        auto* cat = catGo->AddComponent<CarPartCategory>();
        cat->carPartCategoryName = which;
        cat->title = title;
        int index = 0;
        const Json& parts = c.json()["parts"];
        // pi counts the kit's entries and index the parts that were finished, so part indices have
        // no gaps: if the third entry fails, the fourth gets index 2. At most ten parts fit in a
        // category.
        for (size_t pi = 0; pi < parts.size() && index < 10; ++pi) {
            const engine::ContentReader p = c["parts"][pi];
            if (!p.ExpectObject()) continue;
            std::string name = "Part" + std::to_string(index), partTitle;
            int price = 0;
            if (!p.Read("name", name) || !p.Read("title", partTitle) || !p.Read("price", price, 0, 1000000)) continue;
            GameObject* partGo = e.CreateGameObject(name, &catGo->transform());
            // The long name goes to the part's template or glass material, so these can be told
            // apart by car and category.
            if (!b.Behaviour(*partGo, p, car.name() + "/Tuning/" + catName + "/" + name)) {
                e.DestroyImmediate(partGo);
                // The stock option must be there: without it the category is left out.
                if (index == 0) break;
                continue;
            }
            auto* common = partGo->AddComponent<CommonPart>();
            common->carPartIndex = index++;
            // The car's scale is applied here, once, and rounded to a whole number: 499 at a scale
            // of 1.25 is 623.75 and becomes 624.
            common->price = static_cast<int>(std::lround(price * priceScale));
            common->title = partTitle;
            ++made;
        }
        // An index still at 0 means no part was finished, so nothing of this category was counted
        // in `made` and removing it keeps the result right.
        if (index == 0) {
            engine::Log::Error(std::string(kKitFile) + ": category " + catName + " has no usable stock part; left out");
            e.DestroyImmediate(catGo);
        }
    }
    return made;
}

}  // namespace game
