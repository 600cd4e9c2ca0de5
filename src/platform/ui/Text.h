#pragma once
// A label: UTF-8 text laid out in its rectangle with one of nine alignments, wrapped at word breaks
// (or overflowing), lines that do not fit dropped (or overflowing). Glyphs come from a baked font
// atlas at the size the text covers on screen, so text stays crisp at any canvas scale.

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Font.h"
#include "platform/ui/Graphic.h"

namespace engine::ui {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

class Text : public Graphic {
  public:
    std::string text;
    std::string font;  // .ttf path; empty: the default face
    int fontSize = 14;
    float lineSpacing = 1.f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

    static void Reflect(TypeBuilder<Text>& t);

    const std::string& GetText() const { return text; }
    void SetText(std::string t) { text = std::move(t); }

    struct PlacedGlyph {
        const render::Glyph* glyph;
        Rect local;  // quad in local units (y up)
        size_t charIndex;
    };
    struct Line {
        size_t firstChar = 0, endChar = 0;        // code point range
        float baseline = 0, top = 0, bottom = 0;  // local y
        std::vector<float> caretX;                // local x of each caret position firstChar..endChar
    };
    struct Layout {
        std::shared_ptr<render::Font> font;
        std::vector<PlacedGlyph> glyphs;
        std::vector<Line> lines;
        size_t charCount = 0;
        float unitsPerPixel = 1;  // local units per baked font pixel
    };
    // Lays the text out for drawing at its current screen scale (or at `pixelsPerUnit` when > 0).
    Layout ComputeLayout(float pixelsPerUnit = 0) const;
    // Width of the text on one line, in local units (no wrapping).
    float preferredWidth() const;

    void Draw(DrawContext& ctx) override;

  private:
    float PixelsPerUnit() const;
    Layout ComputeLayoutIn(const Rect& r, float pixelsPerUnit) const;
    // The last drawn layout, reused while nothing that shapes it changed.
    struct CacheKey {
        std::string text, font;
        int fontSize = 0, pixels = 0;
        Vector2 min{0.f}, max{0.f};
        float lineSpacing = 0;
        TextAnchor alignment{};
        HorizontalWrapMode h{};
        VerticalWrapMode v{};
        bool operator==(const CacheKey&) const = default;
    };
    CacheKey cacheKey_;
    Layout cache_;
    bool cacheValid_ = false;
};

// UTF-8 helpers shared by the text components.
std::u32string DecodeUtf8(std::string_view s);
std::string EncodeUtf8(std::u32string_view s);

}  // namespace engine::ui
