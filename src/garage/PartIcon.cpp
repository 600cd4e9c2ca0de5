/*
 * Turns a tuning option into a button sprite. For looks it up in a shared map and, on a miss,
 * calls Render, which finds the car three levels above the part and sorts meshes into two lists:
 * `items` are drawn, `focus` sets the framing. Which lists get filled depends on the components
 * beside the part, such as WheelPart or TexturedPart. Draw then projects the items, fills a depth
 * and a colour buffer and averages them down into a texture.
 */
#include "garage/PartIcon.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "garage/CarPartCategory.h"
#include "garage/LengthSetting.h"
#include "garage/MaterialPart.h"
#include "garage/OriginalPart.h"
#include "garage/ReplaceablePart.h"
#include "garage/TexturedPart.h"
#include "garage/WheelPart.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

using engine::Color;
using engine::Matrix4;
using engine::Vector3;
using engine::Vector4;
using engine::render::Mesh;

namespace {

// One mesh to draw, with its placement and flat colour. `mesh` is a bare pointer to a MeshFilter's
// shared mesh, so an Item must not outlive that mesh.
struct Item {
    const Mesh* mesh;
    Matrix4 model;  // into car space
    Color color;
};

const Color kContext(0.62f, 0.64f, 0.67f, 1.f);
const Color kAccent(0.98f, 0.55f, 0.12f, 1.f);

std::map<std::string, std::shared_ptr<engine::ui::Sprite>>& Cache() {
    static std::map<std::string, std::shared_ptr<engine::ui::Sprite>> cache;
    return cache;
}

Matrix4 Relative(const engine::Transform& car, const engine::Transform& t) {
    return glm::inverse(car.localToWorldMatrix()) * t.localToWorldMatrix();
}

// Every mesh in `t`'s tree, placed relative to `base` then moved by `into`.
void AddTree(std::vector<Item>& out, const engine::Transform& base, const engine::Transform& t, const Matrix4& into,
             const Color& c) {
    // The active state is not looked at, so a hidden part is drawn as well. The matrix product
    // reads right to left: object to world, world to `base`, then `into`.
    if (auto* f = t.gameObject().GetComponent<engine::render::MeshFilter>(); f && f->sharedMesh)
        out.push_back({f->sharedMesh.get(), into * glm::inverse(base.localToWorldMatrix()) * t.localToWorldMatrix(), c});
    for (engine::Transform* child : t.children()) AddTree(out, base, *child, into, c);
}

Color MaterialColor(const engine::render::MeshRenderer* r, const Color& fallback) {
    if (!r || !r->sharedMaterial()) return fallback;
    Color c = r->sharedMaterial()->color();
    c.a = 1.f;
    return c;
}

// Mean colour of the pixels, four bytes each with alpha ignored, multiplied by the tint. A mean
// red of 204 with a tint of 0.5 gives 204 / 255 * 0.5 = 0.4. A missing or empty texture gives the
// plain tint.
Color AverageColor(const engine::render::Texture* t, const Color& tint) {
    if (!t || t->pixels().empty()) return tint;
    double sum[3] = {0, 0, 0};
    const auto& px = t->pixels();
    const size_t n = px.size() / 4;
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) sum[k] += px[i * 4 + k];
    return Color(static_cast<float>(sum[0] / n / 255.0) * tint.r, static_cast<float>(sum[1] / n / 255.0) * tint.g,
                 static_cast<float>(sum[2] / n / 255.0) * tint.b, 1.f);
}

// A tiny depth-buffered rasteriser: orthographic view along `viewDir`, two-sided diffuse light,
// drawn at twice the size and averaged down so the edges are smooth.
std::shared_ptr<engine::render::Texture> Draw(const std::vector<Item>& items, const std::vector<Item>& focus,
                                              Vector3 viewDir, float margin) {
    constexpr int S = PartIcon::kSize, SS = S * 2;
    viewDir = glm::normalize(viewDir);
    const Vector3 up0(0, 1, 0);
    // For a viewer on +z this is (1, 0, 0), and toView negates it, so +x lands on the left of the
    // picture. A vertical `viewDir` would make the cross product zero; the directions Render
    // passes all have a sideways part.
    const Vector3 right = glm::normalize(glm::cross(up0, viewDir));
    const Vector3 up = glm::cross(viewDir, right);
    // View space: x right, y up, z towards the viewer.
    auto toView = [&](const Vector3& p) { return Vector3(glm::dot(p, -right), glm::dot(p, up), glm::dot(p, viewDir)); };
    // The box starts inside out, so the first vertex sets both ends. If there is nothing to frame
    // it stays that way, and the test below returns a fully transparent picture.
    Vector3 lo(1e9f), hi(-1e9f);
    for (const Item& it : focus.empty() ? items : focus)
        for (const Vector3& p : it.mesh->positions) {
            const Vector3 v = toView(Vector3(it.model * Vector4(p, 1.f)));
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
    std::vector<float> depth(SS * SS, -1e9f);
    std::vector<Color> colour(SS * SS, Color(0, 0, 0, 0));
    if (lo.x > hi.x) return engine::render::Texture::FromRGBA(S, S, std::vector<uint8_t>(S * S * 4, 0), "tuning icon");
    const Vector3 centre = (lo + hi) * 0.5f;
    // The larger half extent, at least 0.15 before the margin, gives one scale for both axes, so
    // nothing is stretched. A part 1.0 wide and 0.4 high with margin 1.6 gives half = 0.5 * 1.6 =
    // 0.8 and scale = 96 / 0.8 = 120, so it spans 120 of the 192 pixels.
    const float half = std::max({(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, 0.15f}) * margin;
    const float scale = SS * 0.5f / half;
    const Vector3 light = glm::normalize(Vector3(-0.35f, 0.75f, 0.55f));
    for (const Item& it : items) {
        const Mesh& m = *it.mesh;
        std::vector<Vector3> v(m.positions.size());
        for (size_t i = 0; i < v.size(); ++i) {
            const Vector3 p = toView(Vector3(it.model * Vector4(m.positions[i], 1.f)));
            v[i] = Vector3((p.x - centre.x) * scale + SS * 0.5f, (centre.y - p.y) * scale + SS * 0.5f, p.z);
        }
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const uint32_t ia = m.indices[t], ib = m.indices[t + 1], ic = m.indices[t + 2];
            if (ia >= v.size() || ib >= v.size() || ic >= v.size()) continue;
            const Vector3 &a = v[ia], &b = v[ib], &c = v[ic];
            // Twice the signed area on screen. The weights below are divided by this same signed
            // value, so inside the triangle they are positive for either winding. Slivers near
            // zero are skipped because they would blow up that division.
            const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            if (std::fabs(area) < 1e-6f) continue;
            // The face normal in view space (screen y points down).
            Vector3 n = glm::cross(Vector3(b.x - a.x, a.y - b.y, b.z - a.z), Vector3(c.x - a.x, a.y - c.y, c.z - a.z));
            const float len = glm::length(n);
            if (len < 1e-9f) continue;
            n /= len;
            // Turning the normal towards the viewer lights both sides of a face alike and keeps
            // n.z from being negative in the highlight term.
            if (n.z < 0) n = -n;
            const float lit = 0.38f + 0.62f * std::max(0.f, glm::dot(n, light)) + 0.12f * std::pow(n.z, 8.f);
            // Meshes coloured per vertex (wheels, the cabin) keep their colours.
            Color base = it.color;
            if (m.colors.size() == m.positions.size()) {
                const Color& ca = m.colors[ia];
                const Color& cb = m.colors[ib];
                const Color& cc = m.colors[ic];
                base = Color(base.r * (ca.r + cb.r + cc.r) / 3.f, base.g * (ca.g + cb.g + cc.g) / 3.f,
                             base.b * (ca.b + cb.b + cc.b) / 3.f, 1.f);
            }
            const Color shaded(std::min(1.f, base.r * lit), std::min(1.f, base.g * lit), std::min(1.f, base.b * lit), 1.f);
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
            const int x1 = std::min(SS - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
            const int y1 = std::min(SS - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const float px = x + 0.5f, py = y + 0.5f;
                    const float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
                    const float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                    const float w2 = 1.f - w0 - w1;
                    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                    const float z = w0 * a.z + w1 * b.z + w2 * c.z;
                    float& d = depth[static_cast<size_t>(y * SS + x)];
                    // Larger z is nearer, and on equal depth the pixel drawn first stays, so the
                    // order of `items` decides between coinciding meshes.
                    if (z <= d) continue;
                    d = z;
                    colour[static_cast<size_t>(y * SS + x)] = shaded;
                }
        }
    }
    std::vector<uint8_t> rgba(S * S * 4);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            // k walks a 2 x 2 block: k / 2 is the row, k % 2 the column. Colour is averaged over
            // the covered samples only, so edges do not darken. With one of four covered, a = 1,
            // the colour stays whole and alpha becomes 0.25 * 255, rounded to 64.
            for (int k = 0; k < 4; ++k) {
                const Color& c = colour[static_cast<size_t>((y * 2 + k / 2) * SS + x * 2 + k % 2)];
                r += c.r * c.a;
                g += c.g * c.a;
                b += c.b * c.a;
                a += c.a;
            }
            uint8_t* o = &rgba[static_cast<size_t>((y * S + x) * 4)];
            const float inv = a > 0 ? 1.f / a : 0.f;
            o[0] = static_cast<uint8_t>(std::lround(std::clamp(r * inv, 0.f, 1.f) * 255));
            o[1] = static_cast<uint8_t>(std::lround(std::clamp(g * inv, 0.f, 1.f) * 255));
            o[2] = static_cast<uint8_t>(std::lround(std::clamp(b * inv, 0.f, 1.f) * 255));
            o[3] = static_cast<uint8_t>(std::lround(std::clamp(a / 4.f, 0.f, 1.f) * 255));
        }
    auto tex = engine::render::Texture::FromRGBA(S, S, std::move(rgba), "tuning icon");
    // Sampled like the other UI pictures (a different sampler costs the CPU rasteriser a new shader).
    tex->clamp = false;
    return tex;
}

// Directions from the car towards the viewer: positive z shows the front, negative z the rear, and
// the negative x keeps to one side.
Vector3 ViewFor(CarPartCategories c) {
    switch (c) {
        case CarPartCategories::BumperFront: return Vector3(-0.9f, 0.45f, 1.3f);
        case CarPartCategories::BumperRear: return Vector3(-0.9f, 0.45f, -1.3f);
        case CarPartCategories::Porog: return Vector3(-1.f, 0.3f, 0.25f);
        case CarPartCategories::Spoyler: return Vector3(-0.8f, 0.7f, -1.2f);
        case CarPartCategories::RearLights: return Vector3(-0.45f, 0.3f, -1.3f);
        case CarPartCategories::HeadLights: return Vector3(-0.45f, 0.3f, 1.3f);
        case CarPartCategories::LowRide: return Vector3(-1.f, 0.02f, 0.f);
        case CarPartCategories::Tinting: return Vector3(-1.f, 0.55f, 0.9f);
        case CarPartCategories::Wheels: return Vector3(-1.f, 0.1f, 0.3f);
    }
    return Vector3(-1.f, 0.5f, 1.f);
}

bool IsCarPart(const engine::Transform& t) {
    const std::string& n = t.gameObject().name();
    return t.gameObject().activeSelf() && n != "Cabin" && n != "Tuning" && n != "Colliders" && n != "FrontLights" &&
           n != "StopLight" && n != "LeftLight" && n != "RightLight" && n != "PoliceBar" && n != "NameTag" &&
           n != "SteeringWheel";
}

}  // namespace

// Expects car, tuning root, category and part to be nested in that order. Without a car the result
// is an empty picture; without a CarPartCategory component the view is that of the front bumper.
std::shared_ptr<engine::render::Texture> PartIcon::Render(const CommonPart& part) {
    const engine::Transform* category = part.transform().parent();
    const engine::Transform* tuning = category ? category->parent() : nullptr;
    const engine::Transform* car = tuning ? tuning->parent() : nullptr;
    const auto* cat = category ? category->gameObject().GetComponent<CarPartCategory>() : nullptr;
    const CarPartCategories which = cat ? cat->carPartCategoryName : CarPartCategories::BumperFront;
    std::vector<Item> items, focus;
    if (!car) return Draw(items, focus, ViewFor(which), 1.1f);
    const engine::GameObject& go = part.gameObject();

    // What this category stands in for on the stock car is left out of the grey car.
    std::vector<const engine::Transform*> replaced;
    for (const engine::Transform* sibling : category->children())
        if (auto* o = sibling->gameObject().GetComponent<OriginalPart>())
            for (auto& t : o->originalPart)
                if (t) replaced.push_back(t.get());
    const auto* wheelPart = go.GetComponent<WheelPart>();
    const auto* length = go.GetComponent<LengthSetting>();
    const engine::Transform* wheels = car->Find("Wheels");
    // Collects the grey car: the own mesh of each accepted direct child, without its subtree,
    // moved down by `lowered`. The wheels are walked separately and not lowered, so a lowered body
    // closes the gap above them.
    auto addContext = [&](float lowered) {
        for (const engine::Transform* child : car->children()) {
            if (!IsCarPart(*child) || std::find(replaced.begin(), replaced.end(), child) != replaced.end()) continue;
            if (child == wheels) continue;
            const Matrix4 down = glm::translate(Matrix4(1.f), Vector3(0, -lowered, 0));
            if (auto* f = child->gameObject().GetComponent<engine::render::MeshFilter>(); f && f->sharedMesh)
                items.push_back({f->sharedMesh.get(), down * Relative(*car, *child), kContext});
        }
        if (wheels)
            for (const engine::Transform* w : wheels->children())
                AddTree(items, *car, *w, Matrix4(1.f), Color(0.2f, 0.2f, 0.22f, 1.f));
    };

    if (wheelPart) {
        // One wheel, seen from outside the car.
        if (wheelPart->wheelPart)
            AddTree(items, wheelPart->wheelPart->transform(), wheelPart->wheelPart->transform(), Matrix4(1.f), Color(1.f));
        return Draw(items, focus, Vector3(-1.f, 0.1f, 0.3f), 1.08f);
    }
    if (const auto* o = go.GetComponent<OriginalPart>(); o && which == CarPartCategories::Wheels) {
        // Each stock wheel is placed relative to itself, so they all land on one spot and read as
        // a single wheel.
        for (auto& t : o->originalPart)
            if (t) AddTree(items, *t, *t, Matrix4(1.f), Color(1.f));
        return Draw(items, focus, Vector3(-1.f, 0.1f, 0.3f), 1.08f);
    }
    if (length) {
        // The car from the side at the part's ride height (shown three times over, to read at a glance).
        addContext(length->wheelDeltaPosY * 3.f);
        return Draw(items, focus, ViewFor(CarPartCategories::LowRide), 1.05f);
    }
    addContext(0.f);
    if (const auto* o = go.GetComponent<OriginalPart>()) {
        for (auto& t : o->originalPart)
            if (t) AddTree(focus, *car, *t, Matrix4(1.f), kAccent);
    }
    // The prefab's own placement is cancelled and the mount's put in its place. As in
    // ShowTuningPart, mountPoint goes before chassis; with neither, the part sits at the car's
    // origin.
    if (const auto* r = go.GetComponent<ReplaceablePart>(); r && r->tuningPart) {
        const engine::Transform* mount = r->mountPoint ? r->mountPoint.get() : r->chassis.get();
        const Matrix4 into = mount ? Relative(*car, *mount) : Matrix4(1.f);
        AddTree(focus, r->tuningPart->transform(), r->tuningPart->transform(), into, kAccent);
    }
    // Recolours the model already among the grey items, found by its mesh pointer, and adds
    // nothing to `focus`. A red of 0.1 becomes 0.1 * 1.6 + 0.05 = 0.21, which keeps dark glass
    // apart from black.
    if (const auto* m = go.GetComponent<MaterialPart>(); m && m->materialModel) {
        Color c = m->material ? m->material->color() : kAccent;
        c.a = 1.f;
        for (Item& it : items)
            if (auto* f = m->materialModel->GetComponent<engine::render::MeshFilter>(); f && it.mesh == f->sharedMesh.get())
                it.color = Color(c.r * 1.6f + 0.05f, c.g * 1.6f + 0.05f, c.b * 1.6f + 0.08f, 1.f);
    }
    // The colour is the texture's mean times the model's material colour. `before` marks where
    // this block's meshes start in `focus`; their grey twins must go, because at equal depth Draw
    // would keep the grey, which comes first.
    if (const auto* t = go.GetComponent<TexturedPart>(); t && t->texturingModel) {
        const auto* r = t->texturingModel->GetComponent<engine::render::MeshRenderer>();
        const Color c = AverageColor(t->tuningTexture.get(), MaterialColor(r, kAccent));
        const size_t before = focus.size();
        AddTree(focus, *car, t->texturingModel->transform(), Matrix4(1.f), c);
        // The lamps in their new colour instead of the grey ones.
        for (size_t k = before; k < focus.size(); ++k)
            items.erase(std::remove_if(items.begin(), items.end(), [&](const Item& it) { return it.mesh == focus[k].mesh; }),
                        items.end());
    }
    // Draw uses `focus` only for framing, so its meshes have to be copied into `items` to be seen.
    // For these two categories `focus` is then emptied, which widens the frame to the whole car;
    // the others stay close to the part.
    const bool wholeCar = which == CarPartCategories::Tinting || which == CarPartCategories::Porog;
    items.insert(items.end(), focus.begin(), focus.end());
    if (wholeCar) focus.clear();
    return Draw(items, focus, ViewFor(which), wholeCar ? 1.05f : 1.6f);
}

// The part index in the key keeps equally named parts of one category apart. A hit returns the
// stored sprite without looking at the car again, so a changed mesh or colour shows only after
// ClearCache.
std::shared_ptr<engine::ui::Sprite> PartIcon::For(const CommonPart& part, const std::string& carName) {
    const engine::Transform* category = part.transform().parent();
    const std::string key = carName + "/" + (category ? category->gameObject().name() : std::string()) + "/" +
                            part.gameObject().name() + "/" + std::to_string(part.carPartIndex);
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto sprite = engine::ui::Sprite::FromTexture(Render(part), "tuning/" + key);
    cache[key] = sprite;
    return sprite;
}

void PartIcon::ClearCache() { Cache().clear(); }
size_t PartIcon::CacheSize() { return Cache().size(); }
