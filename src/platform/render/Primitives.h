#pragma once
// Mesh builders for content: boxes, planes, quads, cylinders, cones and spheres, and a merge of
// meshes into one (fewer draws for static scenery). All come with normals, uvs and bounds.

#include <memory>

#include "platform/core/Reflection.h"
#include "platform/render/Mesh.h"

namespace engine::render {

class Primitives {
  public:
    // Centred box. uvPerMetre > 0 tiles the faces' uvs by world size (façades, pavement).
    static std::shared_ptr<Mesh> Box(const Vector3& size, const Vector3& center = Vector3(0.f),
                                     float uvPerMetre = 0);
    // Ground plane in x/z facing +y, `subdivisions` quads per side.
    static std::shared_ptr<Mesh> Plane(const Vector2& size, int subdivisions = 1, float uvPerMetre = 0);
    // Upright quad in x/y facing -z (seen by a camera looking along +z): screens, signs, plates.
    static std::shared_ptr<Mesh> Quad(const Vector2& size);
    // Along y, base at y = -height/2. A cone when one radius is 0.
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 24, bool caps = true);
    static std::shared_ptr<Mesh> Cone(float bottomRadius, float topRadius, float height, int segments = 24,
                                      bool caps = true);
    static std::shared_ptr<Mesh> Sphere(float radius, int segments = 24, int rings = 16);

    // Appends `src` transformed by `m` to `dst` (normals by the inverse transpose), tinting its
    // vertices with `color` (dst gets white vertex colours where it had none).
    static void Append(Mesh& dst, const Mesh& src, const Matrix4& m, const Color& color = Color(1.f));

    // {"primitive": "box"|"plane"|"quad"|"cylinder"|"cone"|"sphere", sizes...}; none on bad input.
    static std::shared_ptr<Mesh> FromJson(const Json& j, std::string& error);
};

}  // namespace engine::render

namespace engine {

// Meshes in scene files: a primitive description, or the path of a mesh asset added in code.
template <>
struct FieldTraits<std::shared_ptr<render::Mesh>> {
    static Json ToJson(const std::shared_ptr<render::Mesh>& m);
    static bool FromJson(const Json& j, std::shared_ptr<render::Mesh>& m, const ObjectMap&);
    static void Copy(const std::shared_ptr<render::Mesh>& src, std::shared_ptr<render::Mesh>& dst,
                     const ObjectMap&) {
        dst = src;
    }
};

}  // namespace engine
