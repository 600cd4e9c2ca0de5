/*
 * Turns a string into a mesh of textured quads on the object's MeshFilter. Awake builds it, and
 * LateUpdate builds it again when a public setting differs from the copy taken at the last build.
 * Rebuild fetches the shared font, adds a missing MeshFilter or MeshRenderer, lays the lines out
 * in font pixels and scales them to object units. The anchor point of the text lies at the
 * object's origin, and the letters face -z.
 */
#include "platform/render/TextMesh.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/Font.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace engine::render {

namespace {
// One atlas for every text mesh of the process. Plates and name tags are mostly seen from afar, so
// the glyphs are baked small and kept 8 texels apart: three mip levels down (a plate at 10 m) they
// still do not run into each other.
constexpr int kAtlasPixels = 32;
constexpr int kAtlasPadding = 8;
}

const EnumNames<TextAnchor, 9>& TextAnchorNames() {
    static const EnumNames<TextAnchor, 9> n{{{{TextAnchor::UpperLeft, "UpperLeft"},
                                              {TextAnchor::UpperCenter, "UpperCenter"},
                                              {TextAnchor::UpperRight, "UpperRight"},
                                              {TextAnchor::MiddleLeft, "MiddleLeft"},
                                              {TextAnchor::MiddleCenter, "MiddleCenter"},
                                              {TextAnchor::MiddleRight, "MiddleRight"},
                                              {TextAnchor::LowerLeft, "LowerLeft"},
                                              {TextAnchor::LowerCenter, "LowerCenter"},
                                              {TextAnchor::LowerRight, "LowerRight"}}}};
    return n;
}

const EnumNames<TextAlignment, 3>& TextAlignmentNames() {
    static const EnumNames<TextAlignment, 3> n{{{{TextAlignment::Left, "Left"},
                                                 {TextAlignment::Center, "Center"},
                                                 {TextAlignment::Right, "Right"}}}};
    return n;
}

void TextMesh::Awake() {
    Rebuild();
}

void TextMesh::LateUpdate() {
    if (text != builtText_ || fontSize != builtSize_ || characterSize != builtChar_ ||
        lineSpacing != builtSpacing_ || anchor != builtAnchor_ || alignment != builtAlign_ ||
        color != builtColor_ || maxWidth != builtMaxWidth_)
        Rebuild();
}

void TextMesh::Rebuild() {
    // Noted before the early return below, so without a font LateUpdate does not try again until a
    // setting changes.
    builtText_ = text;
    builtSize_ = fontSize;
    builtChar_ = characterSize;
    builtSpacing_ = lineSpacing;
    builtAnchor_ = anchor;
    builtAlign_ = alignment;
    builtColor_ = color;
    builtMaxWidth_ = maxWidth;

    auto font = Font::Shared(Font::DefaultPath(), kAtlasPixels, kAtlasPadding);
    GameObject& go = gameObject();
    auto* filter = go.GetComponent<MeshFilter>();
    if (!filter) filter = go.AddComponent<MeshFilter>();
    auto* renderer = go.GetComponent<MeshRenderer>();
    if (!renderer) renderer = go.AddComponent<MeshRenderer>();
    if (!font) return;
    // Only a renderer without a first material gets the text one; otherwise its material and
    // castShadows stay as they were set.
    if (!renderer->sharedMaterial()) {
        auto m = std::make_shared<Material>("Text", "TextMesh");
        m->SetMainTexture(font->atlas());
        renderer->SetSharedMaterial(m);
        renderer->castShadows = false;
    }

    auto mesh = std::make_shared<Mesh>();
    mesh->name = "TextMesh";
    // Object units per em: characterSize 0.1 with fontSize 20 gives 0.2. Font sizes below 1 count
    // as 1.
    const float em = characterSize * static_cast<float>(std::max(fontSize, 1)) / 10.f;
    float scale = em / font->pixelHeight();
    const std::u32string chars = Font::DecodeUtf8(text);
    // Starts with one line, so empty text still has one and lines.size() - 1 below cannot wrap
    // around. A CR LF pair makes a single break, as the CR is dropped.
    std::vector<std::u32string> lines(1);
    for (char32_t c : chars) {
        if (c == U'\n')
            lines.emplace_back();
        else if (c != U'\r')
            lines.back().push_back(c);
    }
    const float lineStep = font->lineHeight() * lineSpacing;
    float blockWidth = 0;
    for (auto& l : lines) blockWidth = std::max(blockWidth, font->MeasureLine(l));
    // Shrinks the whole text evenly and never enlarges it: 200 pixels at 0.01 are 2 units, so a
    // maxWidth of 1 gives 0.005. A block of zero width fails the test and is not divided by.
    if (maxWidth > 0 && blockWidth * scale > maxWidth) scale = maxWidth / blockWidth;
    const float blockHeight =
        font->ascent() + font->descent() + lineStep * static_cast<float>(lines.size() - 1);
    // Relies on the anchors being numbered from 0, left to right and then top to bottom: value 5
    // gives column 2, row 1, which puts the block's right edge at x = 0 and its middle at y = 0.
    const int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    const float originX = -blockWidth * 0.5f * static_cast<float>(col);  // pixels, left edge of the block
    const float originY = blockHeight * 0.5f * static_cast<float>(row);  // pixels, top edge (y up)

    for (size_t li = 0; li < lines.size(); ++li) {
        const auto& line = lines[li];
        const float w = font->MeasureLine(line);
        float x = originX;
        if (alignment == TextAlignment::Center)
            x += (blockWidth - w) * 0.5f;
        else if (alignment == TextAlignment::Right)
            x += blockWidth - w;
        // Lines step down from the top edge, the first baseline one ascent below it.
        const float baseline = originY - font->ascent() - lineStep * static_cast<float>(li);
        char32_t prev = 0;
        for (char32_t c : line) {
            if (prev) x += font->Kerning(prev, c);
            prev = c;
            const Glyph* g = font->Find(c);
            if (!g) continue;
            // A glyph with an empty box, such as a space, adds no quad but still advances x.
            if (g->x1 > g->x0 && g->y1 > g->y0) {
                const auto base = static_cast<uint32_t>(mesh->positions.size());
                const float x0 = (x + g->x0) * scale, x1 = (x + g->x1) * scale;
                // Glyph boxes measure y downwards from the baseline, so the larger y1 becomes the
                // quad's lower edge.
                const float y0 = (baseline - g->y1) * scale, y1 = (baseline - g->y0) * scale;
                mesh->positions.insert(mesh->positions.end(),
                                       {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
                // The renderer samples mesh uvs bottom-up; the atlas is stored top-down.
                mesh->uvs.insert(
                    mesh->uvs.end(),
                    {{g->u0, 1 - g->v1}, {g->u1, 1 - g->v1}, {g->u1, 1 - g->v0}, {g->u0, 1 - g->v0}});
                for (int k = 0; k < 4; ++k) {
                    mesh->normals.emplace_back(0, 0, -1);
                    mesh->colors.push_back(color);
                }
                // The corner order makes both triangles' cross products point to -z, like the
                // normals.
                mesh->indices.insert(mesh->indices.end(),
                                     {base, base + 2, base + 1, base, base + 3, base + 2});
            }
            x += g->advance;
        }
    }
    mesh->RecalculateBounds();
    // The new mesh replaces the old one whole, so whoever still holds the earlier mesh sees no
    // change in it.
    filter->sharedMesh = mesh;
}

void TextMesh::Reflect(TypeBuilder<TextMesh>& t) {
    // These are the same eight settings LateUpdate compares; a new one that shapes the mesh also
    // needs a copy in Rebuild and a comparison there.
    t.Field("text", &TextMesh::text)
        .Field("fontSize", &TextMesh::fontSize)
        .Field("characterSize", &TextMesh::characterSize)
        .Field("lineSpacing", &TextMesh::lineSpacing)
        .Field("anchor", &TextMesh::anchor)
        .Field("alignment", &TextMesh::alignment)
        .Field("color", &TextMesh::color)
        .Field("maxWidth", &TextMesh::maxWidth);
}

}  // namespace engine::render
