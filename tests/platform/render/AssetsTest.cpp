// Render assets from code and from scene data: materials, primitives, gradients, curves, fonts.

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/AnimationCurve.h"
#include "platform/render/Font.h"
#include "platform/render/Gradient.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/TextMesh.h"

using engine::Color;
using engine::Json;
using engine::Vector3;
namespace render = engine::render;

namespace {

TEST(Material, InstancesAreCopiesSharedOnesAreShared) {
    engine::Engine e;
    auto shared = std::make_shared<render::Material>("Standard", "Paint");
    shared->SetColor(Color(1, 0, 0, 1));
    auto* a = e.CreateGameObject("A")->AddComponent<render::MeshRenderer>();
    auto* b = e.CreateGameObject("B")->AddComponent<render::MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    // The first call to material() gives this renderer its own copy; later calls return that same
    // copy.
    auto own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->material(), own) << "made once";
    own->SetColor(Color(0, 0, 1, 1));
    EXPECT_EQ(shared->color(), Color(1, 0, 0, 1));
    EXPECT_EQ(b->sharedMaterial(), shared);
    // A change to the shared material shows through every renderer that still uses it, here b, but
    // not in the copy that a made earlier.
    shared->SetColor(Color(0, 1, 0, 1));
    EXPECT_EQ(b->sharedMaterial()->color(), Color(0, 1, 0, 1));
    EXPECT_EQ(own->color(), Color(0, 0, 1, 1));
    // Defaults for unset properties.
    EXPECT_EQ(render::Material().color(), Color(1.f));
    // Unset emission reads as black with full alpha, unlike the main colour, which reads as white.
    EXPECT_EQ(render::Material().GetColor("_EmissionColor"), Color(0, 0, 0, 1));
    EXPECT_EQ(render::Material().GetTextureScale("_MainTex"), engine::Vector2(1.f));
}

TEST(Material, FromSceneDataWithBadValuesSkipped) {
    engine::Engine e;
    engine::ScopedLogCapture log;
    // Mixes good values with two bad ones, an object where a property value belongs and a texture
    // that does not exist. Each is logged and skipped while the rest of the material still loads.
    const Json j =
        Json::parse(R"({"shader": "Unlit/Transparent", "name": "Glass", "_Color": [0.1, 0.2, 0.3, 0.5],
        "_Glossiness": 0.9, "_Tint": [1, 1, 0], "_Weird": {"x": 1}, "_MainTex": "textures/none.png"})");
    auto m = render::Material::FromJson(j, "test");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, "Glass");
    // Blend mode and lighting are not given in the data; they follow from the shader name.
    EXPECT_EQ(m->blend(), render::BlendMode::Alpha);
    EXPECT_FALSE(m->lit());
    EXPECT_EQ(m->color(), Color(0.1f, 0.2f, 0.3f, 0.5f));
    // Three numbers make a colour with alpha 1.
    EXPECT_EQ(m->GetColor("_Tint"), Color(1, 1, 0, 1));
    EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.9f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "test: bad material property _Weird"));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "test: texture not found for _MainTex: textures/none.png"));
    // A material must be a JSON object; an array gives null instead of a default material.
    EXPECT_EQ(render::Material::FromJson(Json::array(), "x"), nullptr);
    EXPECT_EQ(render::LoadMaterialAsset("../../etc/passwd"), nullptr) << "no paths out of the assets";
}

TEST(Primitives, ClosedMeshesWithUnitNormalsAndValidIndices) {
    const std::vector<std::shared_ptr<render::Mesh>> meshes = {
        render::Primitives::Box({2, 1, 3}),      render::Primitives::Plane({4, 4}, 3),
        render::Primitives::Quad({1, 2}),        render::Primitives::Cylinder(0.5f, 2.f),
        render::Primitives::Cone(1.f, 0.f, 1.f), render::Primitives::Sphere(1.5f)};
    for (const auto& m : meshes) {
        ASSERT_FALSE(m->indices.empty()) << m->name;
        EXPECT_EQ(m->indices.size() % 3, 0u) << m->name;
        // Stops the test on a bad index, because the loops below use the indices to read positions
        // and normals.
        for (uint32_t i : m->indices) ASSERT_LT(i, m->positions.size()) << m->name;
        ASSERT_EQ(m->normals.size(), m->positions.size()) << m->name;
        for (const auto& n : m->normals) EXPECT_NEAR(glm::length(n), 1.f, 1e-4f) << m->name;
        // Each triangle winds counter-clockwise about its vertices' normals.
        for (size_t i = 0; i < m->indices.size(); i += 3) {
            const Vector3 a = m->positions[m->indices[i]], b = m->positions[m->indices[i + 1]],
                          c = m->positions[m->indices[i + 2]];
            // For a counter-clockwise triangle this cross product points to the side it is seen
            // from, so it must agree with the normals, summed here over the three corners.
            const Vector3 face = glm::cross(b - a, c - a);
            // A triangle with no area has a cross product near zero and no direction to check; the
            // strict comparison below would fail for it.
            if (glm::length(face) < 1e-6f) continue;  // the slivers at a sphere's poles
            EXPECT_GT(glm::dot(face, m->normals[m->indices[i]] + m->normals[m->indices[i + 1]] +
                                         m->normals[m->indices[i + 2]]),
                      0.f)
                << m->name << " triangle " << i / 3;
        }
    }
    // The second argument is the centre: y runs from 0.5 - 0.5 = 0 to 0.5 + 0.5 = 1.
    const auto box = render::Primitives::Box({2, 1, 3}, {0, 0.5f, 0});
    EXPECT_EQ(box->boundsMin, Vector3(-1, 0, -1.5f));
    EXPECT_EQ(box->boundsMax, Vector3(1, 1, 1.5f));
    EXPECT_NEAR(render::Primitives::Sphere(1.5f)->boundsMax.y, 1.5f, 1e-4f);
}

TEST(Primitives, AppendTransformsAndMirroringKeepsWinding) {
    render::Mesh merged;
    auto box = render::Primitives::Box(Vector3(1.f));
    render::Primitives::Append(merged, *box, glm::translate(engine::Matrix4(1.f), Vector3(5, 0, 0)),
                               Color(1, 0, 0, 1));
    // A negative scale on one axis mirrors the mesh and turns its winding round, so Append has to
    // reverse the triangles to keep them facing outwards. With no colour given, the vertices are
    // white.
    render::Primitives::Append(merged, *box, glm::scale(engine::Matrix4(1.f), Vector3(-1, 1, 1)));
    EXPECT_EQ(merged.positions.size(), box->positions.size() * 2);
    EXPECT_EQ(merged.colors.front(), Color(1, 0, 0, 1));
    EXPECT_EQ(merged.colors.back(), Color(1.f));
    // The bounds cover both copies: the first reaches 5 + 0.5 = 5.5, while the mirrored one ends
    // at 0.5.
    EXPECT_EQ(merged.boundsMax.x, 5.5f);
    // The mirrored copy still winds outwards.
    const size_t i = box->indices.size();
    // The second copy's indices start after the first copy's, and they must already be offset to
    // point at its own vertices.
    const Vector3 a = merged.positions[merged.indices[i]], b = merged.positions[merged.indices[i + 1]],
                  c = merged.positions[merged.indices[i + 2]];
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), merged.normals[merged.indices[i]]), 0.f);
}

TEST(Primitives, SceneDescriptions) {
    struct Case {
        const char* json;
        bool ok;
        const char* error;
    };
    // Covers accepted descriptions, an unknown name, too few size values, a segment count out of
    // range and a missing name. The error text is compared exactly and must be empty on success.
    const Case cases[] = {
        {R"({"primitive": "box", "size": [1, 2, 3]})", true, ""},
        {R"({"primitive": "plane", "size": [10, 10], "subdivisions": 4, "uvPerMetre": 0.5})", true, ""},
        {R"({"primitive": "sphere", "radius": 2})", true, ""},
        {R"({"primitive": "cone", "bottomRadius": 1, "topRadius": 0, "height": 2})", true, ""},
        {R"({"primitive": "teapot"})", false, "unknown primitive \"teapot\""},
        {R"({"primitive": "box", "size": [1, 2]})", false, "bad size values for primitive \"box\""},
        {R"({"primitive": "sphere", "segments": 100000})", false, "bad size values for primitive \"sphere\""},
        {R"({"size": [1, 1, 1]})", false, "a mesh needs a \"primitive\" name"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message from one case cannot leak into the next.
        std::string error;
        auto m = render::Primitives::FromJson(Json::parse(c.json), error);
        EXPECT_EQ(m != nullptr, c.ok) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
}

TEST(Gradient, BlendsBetweenKeysAndHoldsTheEnds) {
    // The keys are given out of order, at 1, 0 and 0.5, and must still blend in order of time.
    render::Gradient g({{1.f, Color(0, 0, 1, 1)}, {0.f, Color(1, 0, 0, 1)}, {0.5f, Color(0, 1, 0, 1)}});
    EXPECT_EQ(g.Evaluate(-1.f), Color(1, 0, 0, 1));
    // 0.25 is halfway between the red key at 0 and the green one at 0.5, so each contributes half.
    EXPECT_EQ(g.Evaluate(0.25f), Color(0.5f, 0.5f, 0, 1));
    EXPECT_EQ(g.Evaluate(0.75f), Color(0, 0.5f, 0.5f, 1));
    EXPECT_EQ(g.Evaluate(2.f), Color(0, 0, 1, 1));
    // A gradient without keys is white everywhere.
    EXPECT_EQ(render::Gradient().Evaluate(0.3f), Color(1.f));
    render::Gradient parsed;
    engine::ObjectMap map;
    EXPECT_TRUE(engine::FieldTraits<render::Gradient>::FromJson(
        Json::parse("[[0, 1, 1, 1], [1, 0, 0, 0, 0.5]]"), parsed, map));
    // A key is a time followed by three or four colour numbers; the fifth value here is the alpha.
    EXPECT_EQ(parsed.Evaluate(1.f), Color(0, 0, 0, 0.5f));
    // A time with a single number is no colour, so parsing fails.
    EXPECT_FALSE(engine::FieldTraits<render::Gradient>::FromJson(Json::parse("[[0, 1]]"), parsed, map));
}

TEST(AnimationCurve, LinearAndHermiteKeys) {
    const auto lin = render::AnimationCurve::Linear(0, 2, 1, 4);
    // The arguments are start time, start value, end time and end value: halfway from 2 to 4 is 3.
    // Times outside the range hold the nearest end.
    EXPECT_FLOAT_EQ(lin.Evaluate(0.5f), 3.f);
    EXPECT_FLOAT_EQ(lin.Evaluate(-3.f), 2.f);
    EXPECT_FLOAT_EQ(lin.Evaluate(3.f), 4.f);
    // A curve without keys evaluates to 0 and does not fail.
    EXPECT_FLOAT_EQ(render::AnimationCurve().Evaluate(0.5f), 0.f);
    // Flat tangents ease in and out: symmetric about the middle.
    render::AnimationCurve ease({{0, 0, 0, 0, true}, {1, 1, 0, 0, true}});
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
    // With both tangents at 0 the curve is 3t² - 2t³: at 0.1 that is 0.028, well below the
    // straight line, and at 0.9 it is 0.972, which makes the sum 1.
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f);
    EXPECT_NEAR(ease.Evaluate(0.1f) + ease.Evaluate(0.9f), 1.f, 1e-5f);
    render::AnimationCurve parsed;
    engine::ObjectMap map;
    EXPECT_TRUE(engine::FieldTraits<render::AnimationCurve>::FromJson(Json::parse("[[0, 0.02], [1, 0.01]]"),
                                                                      parsed, map));
    // A key can be just a time and a value; midway between 0.02 and 0.01 is 0.015.
    EXPECT_FLOAT_EQ(parsed.Evaluate(0.5f), 0.015f);
    // Three numbers are neither a plain key nor a full one, so parsing reports failure.
    EXPECT_FALSE(
        engine::FieldTraits<render::AnimationCurve>::FromJson(Json::parse("[[0, 1, 2]]"), parsed, map));
}

TEST(Font, BakesTheDefaultFaceWithMetrics) {
    auto f = render::Font::Load(render::Font::DefaultPath(), 32.f);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->atlas(), nullptr);
    EXPECT_GT(f->ascent(), 20.f);
    EXPECT_GT(f->descent(), 3.f);
    const render::Glyph* a = f->Find(U'A');
    ASSERT_NE(a, nullptr);
    EXPECT_GT(a->advance, 10.f);
    EXPECT_LT(a->y0, 0.f) << "glyphs sit above the baseline (y down)";
    EXPECT_NE(f->Find(U'Ж'), nullptr) << "Cyrillic is baked";
    // Both lookups return the same glyph pointer, so text with unknown characters still has
    // something to draw.
    EXPECT_EQ(f->Find(U'\u4e2d'), f->Find(U'?')) << "unknown code points fall back to '?'";
    // A line's width is the sum of the advances plus the kerning of each neighbouring pair.
    EXPECT_NEAR(f->MeasureLine(U"AA"), 2 * a->advance + f->Kerning(U'A', U'A'), 1e-3f);
    // Measuring stops at the newline, so the longer second line does not count.
    EXPECT_EQ(f->MeasureLine(U"A\nAAAA"), f->MeasureLine(U"A")) << "one line only";
    EXPECT_EQ(render::Font::Default(32.f), render::Font::Default(32.f)) << "cached";

    engine::ScopedLogCapture log;
    EXPECT_EQ(render::Font::Load("/nonexistent.ttf", 32.f), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Font: cannot open /nonexistent.ttf"));
    // The face exists, but a negative size is refused with null.
    EXPECT_EQ(render::Font::Load(render::Font::DefaultPath(), -4.f), nullptr);
}

TEST(Font, DecodesUtf8AndReplacesMalformedBytes) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // Each malformed byte gives its own U+FFFD, so the two bytes left of a cut-off euro sign give
    // two. "A\xFF" and "B" are separate literals because a hex escape takes in every hex digit
    // that follows, B included.
    const Case cases[] = {
        {"AB", U"AB"},
        {"\xD0\x96", U"Ж"},
        {"\xE2\x82\xAC", U"€"},
        {"\xF0\x9F\x9A\x97", U"\U0001F697"},
        {"A\xFF"
         "B",
         U"A\uFFFDB"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
        {"\xE2\x82", U"\uFFFD\uFFFD"},            // cut short
    };
    for (const Case& c : cases) EXPECT_EQ(render::Font::DecodeUtf8(c.in), c.out) << c.in;
}

TEST(TextMesh, BuildsGlyphQuadsCentredOnTheObject) {
    engine::Engine e;
    engine::GameObject* go = e.CreateGameObject("Plate");
    // Kept inactive while the fields are set, so that activation builds the mesh from the final
    // text and sizes.
    go->SetActive(false);
    auto* t = go->AddComponent<render::TextMesh>();
    t->text = "AB 12";
    t->fontSize = 10;
    t->characterSize = 0.1f;
    go->SetActive(true);
    // The test never added a MeshFilter or a MeshRenderer; the text component brings both.
    auto* f = go->GetComponent<render::MeshFilter>();
    ASSERT_TRUE(f && f->sharedMesh);
    // Every quad has four corners of its own: A, B, 1 and 2 give 16 positions.
    EXPECT_EQ(f->sharedMesh->positions.size(), 4u * 4u) << "four visible glyphs, no quad for the space";
    const Vector3 mn = f->sharedMesh->boundsMin, mx = f->sharedMesh->boundsMax;
    // For a mesh centred on the object the smallest and largest x cancel out.
    EXPECT_NEAR(mn.x + mx.x, 0.f, 0.02f) << "centred";
    EXPECT_LT(mx.y - mn.y, 0.1f * 1.5f) << "about one em (0.1 m) tall";
    ASSERT_NE(go->GetComponent<render::MeshRenderer>()->sharedMaterial(), nullptr);
    EXPECT_EQ(go->GetComponent<render::MeshRenderer>()->sharedMaterial()->shader(), "Text");
    t->text = "A";
    // A new text takes effect in the next step, not on assignment. The mesh is then read through
    // the filter again, since a rebuild may replace it.
    e.Step(0.02);
    EXPECT_EQ(f->sharedMesh->positions.size(), 4u) << "rebuilt when the text changes";
}

}  // namespace
