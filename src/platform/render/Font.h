#pragma once
// A TrueType font baked into a glyph atlas (stb_truetype). The UI's texts and the world's text
// meshes both lay out glyphs from it. The atlas is white RGB with the glyph coverage in alpha, so a
// quad's colour tints it directly.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/Texture.h"

namespace engine::render {

struct Glyph {
    char32_t codepoint = 0;
    // Quad corners relative to the pen on the baseline, in pixels, y pointing down.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Atlas coordinates (0..1, v pointing down).
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;  // pen movement in pixels
};

class Font {
  public:
    // Loads a .ttf and bakes printable ASCII, Latin-1 and Cyrillic at the given pixel height.
    // Returns none (and logs an error) when the file is missing or not a font.
    static std::shared_ptr<Font> Load(const std::string& path, float pixelHeight);
    // The game's default face (DejaVu Sans from the system fonts).
    static const char* DefaultPath();
    // The one baked font of a face, whole pixel size and glyph padding for the whole process: every
    // text asking for the same shares it (and its atlas) until ReleaseShared. A face that fails to
    // load is none, also on later calls (reported once). `padding` is the empty atlas texels kept
    // round each glyph: world text, seen from afar through the atlas's smaller mip levels, needs
    // 2^level texels so that neighbouring glyphs do not bleed into each other.
    static std::shared_ptr<Font> Shared(const std::string& path, int pixelHeight, int padding = 1);
    // The default face at a size, from the shared fonts (the size is rounded to whole pixels).
    static std::shared_ptr<Font> Default(float pixelHeight = 32.f);
    // Drops the shared fonts (tests); fonts still held elsewhere live on.
    static void ReleaseShared();
    // How many fonts have been baked in this process (benchmarks, tests).
    static int bakedCount();

    ~Font();

    float pixelHeight() const { return pixelHeight_; }
    float ascent() const { return ascent_; }    // pixels above the baseline (positive)
    float descent() const { return descent_; }  // pixels below the baseline (positive)
    float lineHeight() const { return ascent_ + descent_ + lineGap_; }
    const std::shared_ptr<Texture>& atlas() const { return atlas_; }

    // The glyph of a code point; unknown ones fall back to '?', then to none.
    const Glyph* Find(char32_t codepoint) const;
    // Extra advance between two code points (pixels, usually negative or 0).
    float Kerning(char32_t left, char32_t right) const;
    // Width in pixels of one line of text (no wrapping; stops at a line break).
    float MeasureLine(std::u32string_view text) const;

    // UTF-8 to code points; malformed bytes become U+FFFD.
    static std::u32string DecodeUtf8(std::string_view text);

  private:
    Font() = default;
    struct Face;
    static std::shared_ptr<const Face> LoadFace(const std::string& path);
    static std::shared_ptr<Font> Bake(const std::shared_ptr<const Face>& face, const std::string& path,
                                      float pixelHeight, int padding);
    std::shared_ptr<const Face> face_;  // the file, shared by every size of the face
    float pixelHeight_ = 0;
    float scale_ = 0;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::shared_ptr<Texture> atlas_;
};

}  // namespace engine::render
