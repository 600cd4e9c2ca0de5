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
    // Cached default face at a size (shared by every caller asking for the same size).
    static std::shared_ptr<Font> Default(float pixelHeight = 32.f);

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
    std::unique_ptr<Face> face_;
    float pixelHeight_ = 0;
    float scale_ = 0;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::shared_ptr<Texture> atlas_;
};

}  // namespace engine::render
