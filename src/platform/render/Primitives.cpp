/*
 * Builds triangle meshes from a few dimensions, merges them, and reads them from JSON. Each
 * builder fills positions, normals and uvs in parallel, adds the indices, and ends in Finish,
 * which sets the name and bounds. Box and Quad are made of AddQuad faces, Cylinder is a Cone with
 * equal radii, and Plane and Sphere share a row-by-row grid layout. Primitives::FromJson checks
 * the sizes before it calls a builder; the FieldTraits functions use it for mesh fields that are
 * neither null nor an asset path.
 */
#include "platform/render/Primitives.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine::render {

namespace {

constexpr float kPi = 3.14159265358979f;

// Has to run after the positions are filled, because the bounds are taken from what is there now.
std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m, std::string name) {
    m->name = std::move(name);
    m->RecalculateBounds();
    m->Touch();
    return m;
}

// Adds the parallelogram with corner `o` and edges `u` and `v`. Its four vertices are not shared
// with neighbouring faces, since normals and uvs differ at the edges; a Box therefore has 24
// vertices, not 8.
void AddQuad(Mesh& m, Vector3 o, Vector3 u, Vector3 v, Vector3 n, Vector2 uvSize) {
    // Indices are offset by the vertices already present: the second face of a box uses 4 to 7.
    const auto base = static_cast<uint32_t>(m.positions.size());
    m.positions.insert(m.positions.end(), {o, o + u, o + u + v, o + v});
    m.normals.insert(m.normals.end(), {n, n, n, n});
    m.uvs.insert(m.uvs.end(), {{0, 0}, {uvSize.x, 0}, {uvSize.x, uvSize.y}, {0, uvSize.y}});
    // Counter-clockwise seen from the side the normal points to.
    if (glm::dot(glm::cross(u, v), n) >= 0)
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
        m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

}  // namespace

std::shared_ptr<Mesh> Primitives::Box(const Vector3& size, const Vector3& c, float uvPerMetre) {
    auto m = std::make_shared<Mesh>();
    const Vector3 h = size * 0.5f;
    // With no scale the texture covers each face once; with 0.5, a face of 4 by 3 gets 2 by 1.5
    // repeats.
    auto uv = [&](float a, float b) {
        return uvPerMetre > 0 ? Vector2(a * uvPerMetre, b * uvPerMetre) : Vector2(1.f);
    };
    // +x, -x, +y, -y, +z, -z; u runs so that textures read upright on the side faces.
    AddQuad(*m, c + Vector3(h.x, -h.y, -h.z), {0, 0, size.z}, {0, size.y, 0}, {1, 0, 0}, uv(size.z, size.y));
    AddQuad(*m, c + Vector3(-h.x, -h.y, h.z), {0, 0, -size.z}, {0, size.y, 0}, {-1, 0, 0},
            uv(size.z, size.y));
    AddQuad(*m, c + Vector3(-h.x, h.y, -h.z), {size.x, 0, 0}, {0, 0, size.z}, {0, 1, 0}, uv(size.x, size.z));
    AddQuad(*m, c + Vector3(-h.x, -h.y, h.z), {size.x, 0, 0}, {0, 0, -size.z}, {0, -1, 0},
            uv(size.x, size.z));
    AddQuad(*m, c + Vector3(h.x, -h.y, h.z), {-size.x, 0, 0}, {0, size.y, 0}, {0, 0, 1}, uv(size.x, size.y));
    AddQuad(*m, c + Vector3(-h.x, -h.y, -h.z), {size.x, 0, 0}, {0, size.y, 0}, {0, 0, -1},
            uv(size.x, size.y));
    return Finish(m, "Box");
}

std::shared_ptr<Mesh> Primitives::Plane(const Vector2& size, int subdivisions, float uvPerMetre) {
    auto m = std::make_shared<Mesh>();
    // The lower limit keeps the divisions by n valid; the upper one caps the grid at 513 by 513
    // vertices.
    const int n = std::clamp(subdivisions, 1, 512);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float u = static_cast<float>(i) / n, v = static_cast<float>(j) / n;
            m->positions.emplace_back((u - 0.5f) * size.x, 0.f, (v - 0.5f) * size.y);
            m->normals.emplace_back(0, 1, 0);
            m->uvs.push_back(uvPerMetre > 0 ? Vector2(u * size.x, v * size.y) * uvPerMetre : Vector2(u, v));
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // A row holds n + 1 vertices. With n = 2, the cell i = 0, j = 1 has a = 3, b = 4, c =
            // 6, d = 7. The order a, c, d turns from +z towards +x, which makes the face point up.
            const auto a = static_cast<uint32_t>(j * (n + 1) + i), b = a + 1, c = a + n + 1, d = c + 1;
            m->indices.insert(m->indices.end(), {a, c, d, a, d, b});
        }
    return Finish(m, "Plane");
}

std::shared_ptr<Mesh> Primitives::Quad(const Vector2& size) {
    auto m = std::make_shared<Mesh>();
    // Seen from -z: x to the right, y up.
    AddQuad(*m, Vector3(-size.x * 0.5f, -size.y * 0.5f, 0), {size.x, 0, 0}, {0, size.y, 0}, {0, 0, -1},
            {1, 1});
    return Finish(m, "Quad");
}

// Equal radii make the slope in Cone zero, so the side normals come out horizontal.
std::shared_ptr<Mesh> Primitives::Cylinder(float radius, float height, int segments, bool caps) {
    auto m = Cone(radius, radius, height, segments, caps);
    m->name = "Cylinder";
    return m;
}

std::shared_ptr<Mesh> Primitives::Cone(float r0, float r1, float height, int segments, bool caps) {
    auto m = std::make_shared<Mesh>();
    const int s = std::clamp(segments, 3, 256);
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    // Tilts the side normals by the change of radius: 0.5 at the base and 0 at the top over a
    // height of 1 give 0.5, so they lean upwards. The lower limit avoids a division by zero at
    // height 0.
    const float slope = (r0 - r1) / std::max(height, 1e-6f);
    // Runs to s inclusive: the last column repeats the first one's place but has u = 1 instead of
    // 0, so the texture does not run backwards across the seam.
    for (int i = 0; i <= s; ++i) {
        const float a = 2 * kPi * i / s;
        const float cx = std::cos(a), sz = std::sin(a);
        const Vector3 n = glm::normalize(Vector3(cx, slope, sz));
        m->positions.emplace_back(cx * r0, y0, sz * r0);
        m->positions.emplace_back(cx * r1, y1, sz * r1);
        m->normals.insert(m->normals.end(), {n, n});
        const float u = static_cast<float>(i) / s;
        m->uvs.insert(m->uvs.end(), {{u, 0}, {u, 1}});
    }
    for (int i = 0; i < s; ++i) {
        // Bottom and top vertices alternate, so column i starts at 2i and c, d belong to the next
        // column.
        const auto a = static_cast<uint32_t>(i * 2), b = a + 1, c = a + 2, d = a + 3;
        m->indices.insert(m->indices.end(), {a, b, d, a, d, c});
    }
    // A cap gets its own centre and ring instead of reusing the side's vertices, because its
    // normals point along y and its uvs map a disc. An end with radius 0 is a tip and needs none.
    auto cap = [&](float y, float r, float ny) {
        if (r <= 0) return;
        const auto centre = static_cast<uint32_t>(m->positions.size());
        m->positions.emplace_back(0, y, 0);
        m->normals.emplace_back(0, ny, 0);
        m->uvs.emplace_back(0.5f, 0.5f);
        for (int i = 0; i <= s; ++i) {
            const float a = 2 * kPi * i / s;
            m->positions.emplace_back(std::cos(a) * r, y, std::sin(a) * r);
            m->normals.emplace_back(0, ny, 0);
            m->uvs.emplace_back(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
        }
        for (int i = 0; i < s; ++i) {
            const uint32_t a = centre + 1 + i, b = a + 1;
            // The angle runs from +x to +z, which is clockwise seen from above, so the top cap
            // swaps its ring vertices to face up.
            if (ny > 0)
                m->indices.insert(m->indices.end(), {centre, b, a});
            else
                m->indices.insert(m->indices.end(), {centre, a, b});
        }
    };
    if (caps) {
        cap(y0, r0, -1);
        cap(y1, r1, 1);
    }
    return Finish(m, "Cone");
}

std::shared_ptr<Mesh> Primitives::Sphere(float radius, int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    const int s = std::clamp(segments, 3, 256), r = std::clamp(rings, 2, 256);
    for (int j = 0; j <= r; ++j) {
        const float v = static_cast<float>(j) / r;
        // Rings climb from the bottom pole (v = 0, y = -radius) to the top one. Each pole is a
        // whole row of vertices at one point, so every column keeps its own u there. With 24
        // segments and 16 rings this makes 25 * 17 = 425 vertices.
        const float phi = kPi * v;
        for (int i = 0; i <= s; ++i) {
            const float u = static_cast<float>(i) / s;
            const float th = 2 * kPi * u;
            const Vector3 n(std::sin(phi) * std::cos(th), -std::cos(phi), std::sin(phi) * std::sin(th));
            m->positions.push_back(n * radius);
            m->normals.push_back(n);
            m->uvs.emplace_back(u, v);
        }
    }
    for (int j = 0; j < r; ++j)
        for (int i = 0; i < s; ++i) {
            const auto a = static_cast<uint32_t>(j * (s + 1) + i), b = a + 1, c = a + s + 1, d = c + 1;
            m->indices.insert(m->indices.end(), {a, c, d, a, d, b});
        }
    return Finish(m, "Sphere");
}

// `src` must be a different mesh from `dst`, since the loops read its arrays while those of `dst`
// grow. The subMeshes of `dst` stay as they are.
void Primitives::Append(Mesh& dst, const Mesh& src, const Matrix4& mat, const Color& color) {
    const auto base = static_cast<uint32_t>(dst.positions.size());
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
    // where the plain matrix would tilt them.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(mat)));
    // Missing attributes are padded up to the old vertex count first; otherwise the values
    // appended below would land on earlier vertices.
    if (dst.colors.size() < dst.positions.size()) dst.colors.resize(dst.positions.size(), Color(1.f));
    if (dst.uvs.size() < dst.positions.size()) dst.uvs.resize(dst.positions.size(), Vector2(0.f));
    if (dst.normals.size() < dst.positions.size()) dst.normals.resize(dst.positions.size(), Vector3(0, 1, 0));
    for (size_t i = 0; i < src.positions.size(); ++i) {
        dst.positions.push_back(Vector3(mat * Vector4(src.positions[i], 1.f)));
        const Vector3 n = i < src.normals.size() ? src.normals[i] : Vector3(0, 1, 0);
        dst.normals.push_back(glm::normalize(nm * n));
        dst.uvs.push_back(i < src.uvs.size() ? src.uvs[i] : Vector2(0.f));
        dst.colors.push_back((i < src.colors.size() ? src.colors[i] : Color(1.f)) * color);
    }
    // A mirroring transform flips the winding.
    const bool flip = glm::determinant(glm::mat3(mat)) < 0;
    // Source indices move up by `base`: with 24 vertices already in `dst`, index 3 becomes 27. One
    // or two leftover indices at the end are dropped.
    for (size_t i = 0; i + 2 < src.indices.size(); i += 3) {
        if (flip)
            dst.indices.insert(dst.indices.end(),
                               {base + src.indices[i], base + src.indices[i + 2], base + src.indices[i + 1]});
        else
            dst.indices.insert(dst.indices.end(),
                               {base + src.indices[i], base + src.indices[i + 1], base + src.indices[i + 2]});
    }
    dst.RecalculateBounds();
    dst.Touch();
}

namespace {

// A missing key succeeds and leaves the caller's default in `out`. A number outside the range is
// still written, so `out` is usable only after a true result.
bool Num(const Json& j, const char* key, float& out, float lo, float hi) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number()) return false;
    out = it->get<float>();
    return out >= lo && out <= hi;
}

bool Vec(const Json& j, const char* key, float* out, size_t n) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array() || it->size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!(*it)[i].is_number()) return false;
        out[i] = (*it)[i].get<float>();
        // Written as a negated comparison so that NaN fails as well.
        if (!(std::fabs(out[i]) <= 1e5f)) return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<Mesh> Primitives::FromJson(const Json& j, std::string& error) {
    if (!j.is_object() || !j.contains("primitive") || !j["primitive"].is_string()) {
        error = "a mesh needs a \"primitive\" name";
        return nullptr;
    }
    const std::string kind = j["primitive"].get<std::string>();
    float size[3] = {1, 1, 1}, center[3] = {0, 0, 0};
    float uvPerMetre = 0, radius = 0.5f, height = 1, top = 0.5f, bottom = 0.5f, segments = 24, rings = 16,
          subdiv = 1;
    bool ok = Num(j, "uvPerMetre", uvPerMetre, 0, 1e4f) && Num(j, "radius", radius, 0, 1e5f) &&
              Num(j, "height", height, 0, 1e5f) && Num(j, "segments", segments, 3, 256) &&
              Num(j, "rings", rings, 2, 256) && Num(j, "subdivisions", subdiv, 1, 512) &&
              Vec(j, "center", center, 3);
    // `radius` is the default for both ends, so this must come after it is read and before the two
    // specific keys: radius 2 with topRadius 0 gives a cone with base 2 and a tip.
    top = bottom = radius;
    ok = ok && Num(j, "topRadius", top, 0, 1e5f) && Num(j, "bottomRadius", bottom, 0, 1e5f);
    // `size` is read per kind because its length differs: three numbers for a box, two for a plane
    // or quad.
    if (kind == "box") {
        ok = ok && Vec(j, "size", size, 3);
        if (ok)
            return Primitives::Box({size[0], size[1], size[2]}, {center[0], center[1], center[2]},
                                   uvPerMetre);
    } else if (kind == "plane" || kind == "quad") {
        ok = ok && Vec(j, "size", size, 2);
        if (ok && kind == "plane")
            return Primitives::Plane({size[0], size[1]}, static_cast<int>(subdiv), uvPerMetre);
        if (ok) return Primitives::Quad({size[0], size[1]});
    } else if (kind == "cylinder") {
        // Counts are parsed as floats, so the cast drops a fraction: 24.9 segments become 24.
        if (ok) return Primitives::Cylinder(radius, height, static_cast<int>(segments));
    } else if (kind == "cone") {
        if (ok) return Primitives::Cone(bottom, top, height, static_cast<int>(segments));
    } else if (kind == "sphere") {
        if (ok) return Primitives::Sphere(radius, static_cast<int>(segments), static_cast<int>(rings));
    } else {
        error = "unknown primitive \"" + kind + "\"";
        return nullptr;
    }
    // Reached when the kind is known but a value had the wrong type, length or range.
    error = "bad size values for primitive \"" + kind + "\"";
    return nullptr;
}

}  // namespace engine::render

namespace engine {

// No mesh is written as JSON null, which FromJson turns back into an empty pointer.
Json FieldTraits<std::shared_ptr<render::Mesh>>::ToJson(const std::shared_ptr<render::Mesh>& m) {
    if (!m) return nullptr;
    return m->name;
}

// `m` changes only on success; a failed load or a bad description leaves the previous mesh in
// place.
bool FieldTraits<std::shared_ptr<render::Mesh>>::FromJson(const Json& j, std::shared_ptr<render::Mesh>& m,
                                                          const ObjectMap&) {
    if (j.is_null()) {
        m.reset();
        return true;
    }
    if (j.is_string()) {
        Engine* e = Engine::Current();
        // Asset lookup goes through the current engine, so without one a path fails to load.
        auto loaded = e ? e->resources().LoadAsset<render::Mesh>(j.get<std::string>()) : nullptr;
        if (!loaded) return false;
        m = std::move(loaded);
        return true;
    }
    std::string error;
    auto made = render::Primitives::FromJson(j, error);
    if (!made) {
        Log::Error("Mesh: " + error);
        return false;
    }
    m = std::move(made);
    return true;
}

}  // namespace engine
