/*
 * Decodes the text into code points, breaks them into lines, places one quad per visible glyph in
 * the element's local space and hands the quads to the draw context. ComputeLayout and Draw both
 * end in ComputeLayoutIn, the first with the element's rect(), the second with its layoutRect().
 * Fonts are baked at the on-screen pixel size, so font metrics are scaled back to local units
 * before use. Draw keeps its last layout and rebuilds it when the cache key differs.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/ui/FontCache.h"

namespace engine::ui {

std::u32string DecodeUtf8(std::string_view s) {
    return render::Font::DecodeUtf8(s);
}

std::string EncodeUtf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) {
        // Surrogates and values past U+10FFFF have no UTF-8 form, so they become U+FFFD, which
        // takes three bytes below.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three-byte form: U+20AC gives E2 (top 4 bits), 82 (middle 6), AC (low 6).
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("alignment", &Text::alignment)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("verticalOverflow", &Text::verticalOverflow);
}

float Text::PixelsPerUnit() const {
    const float s = std::fabs(transform().lossyScale().y);
    // A zero, tiny or non-finite scale would ask for an unusable font size, so it counts as 1. A
    // mirrored element keeps its size through fabs.
    return s > 1e-6f && std::isfinite(s) ? s : 1.f;
}

namespace {

float Advance(const render::Font& font, char32_t c, char32_t next) {
    const render::Glyph* g = font.Find(c);
    // A character the font lacks takes no width of its own. Pass 0 as next at the end of a line to
    // leave kerning out.
    float a = g ? g->advance : 0.f;
    if (next) a += font.Kerning(c, next);
    return a;
}

}  // namespace

Text::Layout Text::ComputeLayout(float pixelsPerUnit) const {
    const RectTransform* rt = rectTransform();
    return ComputeLayoutIn(rt ? rt->rect() : Rect{}, pixelsPerUnit);
}

Text::Layout Text::ComputeLayoutIn(const Rect& r, float pixelsPerUnit) const {
    Layout out;
    // The early returns leave out.font null, which is how Draw knows there is nothing to show.
    if (fontSize <= 0) return out;
    const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : PixelsPerUnit();
    out.font = FontCache::Get(font, static_cast<float>(fontSize) * ppu);
    if (!out.font) return out;
    const render::Font& f = *out.font;
    // Local units per baked pixel. With fontSize 14 and a font baked 28 pixels high, k is 0.5, so
    // a 20 pixel advance takes 10 units.
    const float k = static_cast<float>(fontSize) / f.pixelHeight();
    out.unitsPerPixel = k;
    const std::u32string cps = DecodeUtf8(text);
    out.charCount = cps.size();
    const float maxWidth = r.width();
    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap && maxWidth > 0;

    // Break into lines: [start, end) code point ranges, not counting the line break itself.
    std::vector<std::pair<size_t, size_t>> ranges;
    size_t start = 0;
    // The <= matters: empty text still gives one empty line, and "a\n" gives (0,1) and then (2,2),
    // so a caret has a place after the final newline.
    while (start <= cps.size()) {
        size_t end = start;
        float x = 0;
        size_t lastBreak = std::string::npos;  // index just after the last space
        while (end < cps.size() && cps[end] != U'\n') {
            const char32_t next = end + 1 < cps.size() ? cps[end + 1] : 0;
            const float a = Advance(f, cps[end], next) * k;
            // A space may hang past the edge, and end > start keeps one character per line so the
            // loop advances. With advances of 10 and a width of 35, "ab cd" overflows at c and
            // goes back to index 3, giving (0,3) and (3,5). A word with no space before it is cut
            // where it overflows.
            if (wrap && x + a > maxWidth + 1e-3f && end > start && cps[end] != U' ') {
                if (lastBreak != std::string::npos && lastBreak > start) end = lastBreak;
                break;
            }
            x += a;
            if (cps[end] == U' ') lastBreak = end + 1;
            ++end;
        }
        ranges.emplace_back(start, end);
        if (end >= cps.size()) break;
        // A newline is skipped, while a wrapped line continues at the very character that did not
        // fit.
        start = cps[end] == U'\n' ? end + 1 : end;
    }

    const float lineHeight = f.lineHeight() * k * lineSpacing;
    const float ascent = f.ascent() * k;
    size_t lineCount = ranges.size();
    if (verticalOverflow == VerticalWrapMode::Truncate && lineHeight > 0) {
        // The small slack stops rounding from dropping a line that fits exactly. A height of 50
        // with 16 unit lines keeps 3, and one line stays even when none fits.
        const size_t fit = static_cast<size_t>(std::floor((r.height() + 1e-3f) / lineHeight));
        lineCount = std::max<size_t>(1, std::min(lineCount, fit));
    }
    const float total = lineHeight * static_cast<float>(lineCount);
    // Relies on TextAnchor listing three columns per row: MiddleRight is 5, so col is 2 and row is
    // 1.
    const int col = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    float top = r.max.y;
    if (row == 1)
        top = r.center().y + total * 0.5f;
    else if (row == 2)
        top = r.min.y + total;

    for (size_t i = 0; i < lineCount; ++i) {
        const auto [a, b] = ranges[i];
        Line line;
        line.firstChar = a;
        line.endChar = b;
        line.top = top - lineHeight * static_cast<float>(i);
        line.bottom = line.top - lineHeight;
        line.baseline = line.top - ascent;
        float width = 0;
        // The same advances move the pen below, so alignment and caret positions agree. The last
        // character gets no kerning towards the next line.
        for (size_t c = a; c < b; ++c) width += Advance(f, cps[c], c + 1 < b ? cps[c + 1] : 0) * k;
        float pen = r.min.x;
        if (col == 1)
            pen = r.center().x - width * 0.5f;
        else if (col == 2)
            pen = r.max.x - width;
        // One position before the first character and one after each, so caretX has endChar -
        // firstChar + 1 entries, even on an empty line.
        line.caretX.push_back(pen);
        for (size_t c = a; c < b; ++c) {
            if (const render::Glyph* g = f.Find(cps[c])) {
                // Glyphs with an empty box, such as spaces, get no quad but still move the pen.
                if (g->x1 > g->x0 && g->y1 > g->y0) {
                    PlacedGlyph pg;
                    pg.glyph = g;
                    // Glyph boxes run downwards from the baseline and local y runs up, so y1 gives
                    // the lower edge. With baseline 10, k 0.5, y0 -20 and y1 4, the quad spans y 8
                    // to 20.
                    pg.local = {{pen + g->x0 * k, line.baseline - g->y1 * k},
                                {pen + g->x1 * k, line.baseline - g->y0 * k}};
                    pg.charIndex = c;
                    out.glyphs.push_back(pg);
                }
            }
            pen += Advance(f, cps[c], c + 1 < b ? cps[c + 1] : 0) * k;
            line.caretX.push_back(pen);
        }
        out.lines.push_back(std::move(line));
    }
    return out;
}

float Text::preferredWidth() const {
    auto font = FontCache::Get(this->font, static_cast<float>(fontSize) * PixelsPerUnit());
    if (!font || fontSize <= 0) return 0;
    const std::u32string cps = DecodeUtf8(text);
    return font->MeasureLine(cps) * static_cast<float>(fontSize) / font->pixelHeight();
}

void Text::Draw(DrawContext& ctx) {
    const RectTransform* rt = rectTransform();
    if (!rt || text.empty()) return;
    const float ppu = PixelsPerUnit();
    const Rect& r = rt->layoutRect();
    // Every input that shapes the layout must be in this key, or a change to it would leave old
    // glyphs on screen. The quantized pixel size stands in for the scale, so small scale changes
    // reuse the layout. Colour and frame are read at each draw and need no entry.
    CacheKey key{text,
                 font,
                 fontSize,
                 FontCache::QuantizeSize(static_cast<float>(fontSize) * ppu),
                 r.min,
                 r.max,
                 lineSpacing,
                 alignment,
                 horizontalOverflow,
                 verticalOverflow};
    if (!cacheValid_ || !(key == cacheKey_)) {
        cache_ = ComputeLayoutIn(r, ppu);
        cacheKey_ = std::move(key);
        cacheValid_ = true;
    }
    const Layout& layout = cache_;
    if (!layout.font) return;
    const ElementFrame frame = ctx.FrameOf(*rt);
    const Color c = drawColor();
    const auto& atlas = layout.font->atlas();
    for (const auto& g : layout.glyphs)
        ctx.AddRect(frame, g.local, c, atlas, Vector4(g.glyph->u0, g.glyph->v0, g.glyph->u1, g.glyph->v1));
}

}  // namespace engine::ui
