/*
 * Loads TrueType files, bakes their glyphs into a texture atlas and measures text with the result.
 * Shared keeps one font per path, size and padding under a mutex, while Load makes a fresh one at
 * each call; both go through LoadFace and Bake. A font keeps its parsed file after baking, because
 * Kerning still reads it. Failed loads and bakes give a null pointer, which Shared stores as well.
 */
#include "platform/render/Font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/core/AssetFile.h"
#include "platform/core/Log.h"

namespace engine::render {

// `info` points into `data`, so the bytes must neither move nor go before it; a Face is therefore
// filled in place and shared by pointer, not copied.
struct Font::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int offset = -1;
};

namespace {

struct Range {
    char32_t first;
    int count;
};
// Printable ASCII, Latin-1 supplement, Cyrillic.
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x400, 256}};

}  // namespace

Font::~Font() = default;

const char* Font::DefaultPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

namespace {

// Must be held for every use of the map from SharedFonts.
std::mutex& SharedMutex() {
    static std::mutex m;
    return m;
}
// Never destroyed: fonts (and their atlas textures) are released by ReleaseShared or at exit by the
// operating system, never during static destruction, when the renderer may be gone.
std::map<std::tuple<std::string, int, int>, std::shared_ptr<Font>>& SharedFonts() {
    static auto* fonts = new std::map<std::tuple<std::string, int, int>, std::shared_ptr<Font>>;
    return *fonts;
}
// Atomic because Load bakes without taking the mutex.
std::atomic<int> g_baked{0};

}  // namespace

std::shared_ptr<Font> Font::Shared(const std::string& path, int pixelHeight, int padding) {
    // Clamped before the key is made, so padding 0 and 1 find the same font.
    padding = std::clamp(padding, 1, 32);
    if (pixelHeight < 1 || pixelHeight > 512) {
        Log::Error("Font: bad pixel height " + std::to_string(pixelHeight) + " for " + path);
        return nullptr;
    }
    // Held through loading and baking too: a second thread asking for the same font waits and
    // finds it in the map instead of baking it again.
    std::lock_guard lock(SharedMutex());
    auto& fonts = SharedFonts();
    const auto key = std::make_tuple(path, pixelHeight, padding);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    // A face that failed once is not read again at every size.
    for (const auto& [k, f] : fonts)
        if (std::get<0>(k) == path && !f) return fonts[key] = nullptr;
    // Another size of the same face shares the file.
    std::shared_ptr<const Face> face;
    for (const auto& [k, f] : fonts)
        if (std::get<0>(k) == path && f) {
            face = f->face_;
            break;
        }
    if (!face) face = LoadFace(path);
    return fonts[key] = face ? Bake(face, path, static_cast<float>(pixelHeight), padding) : nullptr;
}

std::shared_ptr<Font> Font::Default(float pixelHeight) {
    // Clamped to the range Shared accepts, then rounded: 15.5 becomes 16 and 0 becomes 1. NaN and
    // infinities give 32.
    const int px = std::isfinite(pixelHeight) ? static_cast<int>(std::lround(std::clamp(pixelHeight, 1.f, 512.f))) : 32;
    return Shared(DefaultPath(), px);
}

void Font::ReleaseShared() {
    std::lock_guard lock(SharedMutex());
    SharedFonts().clear();
}

int Font::bakedCount() {
    return g_baked.load();
}

std::shared_ptr<const Font::Face> Font::LoadFace(const std::string& path) {
    // Only a regular file of a font's size: a path from content may name a FIFO or a device.
    std::string bytes, problem;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) || !ReadFileChecked(path, 32u << 20, bytes, problem)) {
        Log::Error("Font: cannot open " + path + (problem.empty() ? "" : ": it " + problem));
        return nullptr;
    }
    auto face = std::make_shared<Face>();
    face->data.assign(bytes.begin(), bytes.end());
    // The bytes are already in their final place, as stbtt_InitFont keeps a pointer to them. Index
    // 0 takes the first font of a collection.
    face->offset = face->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (face->offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), face->offset)) {
        Log::Error("Font: not a TrueType font: " + path);
        return nullptr;
    }
    return face;
}

std::shared_ptr<Font> Font::Load(const std::string& path, float pixelHeight) {
    if (!(pixelHeight > 0 && pixelHeight <= 512)) {
        Log::Error("Font: bad pixel height " + std::to_string(pixelHeight) + " for " + path);
        return nullptr;
    }
    auto face = LoadFace(path);
    return face ? Bake(face, path, pixelHeight, 1) : nullptr;
}

std::shared_ptr<Font> Font::Bake(const std::shared_ptr<const Face>& face, const std::string& path,
                                 float pixelHeight, int padding) {
    const int offset = face->offset;
    std::shared_ptr<Font> font(new Font());
    font->pixelHeight_ = pixelHeight;
    font->scale_ = stbtt_ScaleForPixelHeight(&face->info, pixelHeight);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&face->info, &asc, &desc, &gap);
    font->ascent_ = asc * font->scale_;
    // stb_truetype gives the descent as negative, hence the sign. With 1900, -500 and a height of
    // 24 the scale is 0.01, so ascent is 19 and descent 5.
    font->descent_ = -desc * font->scale_;
    font->lineGap_ = gap * font->scale_;

    // Pack every range; grow the atlas until it fits.
    std::vector<stbtt_packedchar> packed;
    std::vector<stbtt_pack_range> ranges;
    size_t total = 0;
    for (const Range& r : kRanges) total += r.count;
    packed.resize(total);
    std::vector<unsigned char> coverage;
    int size = 256;
    bool ok = false;
    for (; size <= 4096 && !ok; size *= 2) {
        coverage.assign(static_cast<size_t>(size) * size, 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, coverage.data(), size, size, 0, padding, nullptr)) break;
        // Small UI text gains from sub-pixel placement; padded world text is scaled anyway.
        stbtt_PackSetOversampling(&pc, pixelHeight < 40 && padding <= 1 ? 2 : 1, 1);
        ranges.clear();
        // The ranges share `packed`, end to end: they start at 0, 95 and 191. The glyph loop after
        // packing must walk them in the same order.
        size_t at = 0;
        for (const Range& r : kRanges) {
            stbtt_pack_range pr{};
            pr.font_size = pixelHeight;
            pr.first_unicode_codepoint_in_range = static_cast<int>(r.first);
            pr.num_chars = r.count;
            pr.chardata_for_range = packed.data() + at;
            at += r.count;
            ranges.push_back(pr);
        }
        ok = stbtt_PackFontRanges(&pc, face->data.data(), offset, ranges.data(),
                                  static_cast<int>(ranges.size())) != 0;
        stbtt_PackEnd(&pc);
        // Leaves before the loop's `size *= 2`: the texture and the glyph coordinates below need
        // the size that was packed.
        if (ok) break;
    }
    if (!ok) {
        Log::Error("Font: glyphs of " + path + " do not fit an atlas at " + std::to_string(pixelHeight) +
                   " px");
        return nullptr;
    }

    size_t at = 0;
    for (const Range& r : kRanges) {
        for (int i = 0; i < r.count; ++i, ++at) {
            const char32_t cp = r.first + static_cast<char32_t>(i);
            // Glyph 0 stands for a missing character; leaving it out lets Find fall back to '?'.
            // The space is kept for its advance. `at` still moves on, in the loop header.
            if (cp != U' ' && stbtt_FindGlyphIndex(&face->info, static_cast<int>(cp)) == 0) continue;
            // Starting from 0 for each glyph makes the quad relative to the pen; what stb_truetype
            // adds to x is dropped, as the advance is stored separately.
            float x = 0, y = 0;
            stbtt_aligned_quad q;
            stbtt_GetPackedQuad(packed.data(), size, size, static_cast<int>(at), &x, &y, &q, 0);
            Glyph g;
            g.codepoint = cp;
            g.x0 = q.x0;
            g.y0 = q.y0;
            g.x1 = q.x1;
            g.y1 = q.y1;
            g.u0 = q.s0;
            g.v0 = q.t0;
            g.u1 = q.s1;
            g.v1 = q.t1;
            g.advance = packed[at].xadvance;
            font->glyphs_[cp] = g;
        }
    }

    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    for (size_t i = 0; i < coverage.size(); ++i) {
        // White even where nothing is drawn, so filtering at a glyph's edge blends only the alpha
        // and gives no dark fringe.
        rgba[i * 4 + 0] = 255;
        rgba[i * 4 + 1] = 255;
        rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = coverage[i];
    }
    font->atlas_ = Texture::FromRGBA(size, size, std::move(rgba), "font:" + path);
    font->face_ = face;
    ++g_baked;
    return font;
}

const Glyph* Font::Find(char32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return &it->second;
    it = glyphs_.find(U'?');
    return it != glyphs_.end() ? &it->second : nullptr;
}

float Font::Kerning(char32_t left, char32_t right) const {
    if (!face_) return 0;
    return stbtt_GetCodepointKernAdvance(&face_->info, static_cast<int>(left), static_cast<int>(right)) *
           scale_;
}

float Font::MeasureLine(std::u32string_view text) const {
    float x = 0;
    char32_t prev = 0;
    for (char32_t c : text) {
        if (c == U'\n') break;
        // No kerning before the first character. Advances of 10 and 8 with a kerning of -1 measure
        // 17.
        if (prev) x += Kerning(prev, c);
        if (const Glyph* g = Find(c)) x += g->advance;
        prev = c;
    }
    return x;
}

// Takes one sequence per turn: the lead byte gives the length and the top bits, each further byte
// adds six. C3 A9 gives 3, then 3 * 64 + 41 = 233, U+00E9.
std::u32string Font::DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        int len = 0;
        char32_t cp = 0;
        if (b0 < 0x80) {
            cp = b0;
            len = 1;
        } else if ((b0 & 0xE0) == 0xC0) {
            cp = b0 & 0x1F;
            len = 2;
        } else if ((b0 & 0xF0) == 0xE0) {
            cp = b0 & 0x0F;
            len = 3;
        } else if ((b0 & 0xF8) == 0xF0) {
            cp = b0 & 0x07;
            len = 4;
        }
        // A stray continuation byte has length 0, and a sequence cut off by the end is refused
        // before reading past it.
        bool valid = len > 0 && i + len <= s.size();
        for (int k = 1; valid && k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80)
                valid = false;
            else
                cp = (cp << 6) | (b & 0x3F);
        }
        // Reject overlong forms, surrogates and values past U+10FFFF.
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) valid = false;
        if (!valid) {
            out.push_back(0xFFFD);
            // Skips one byte only, so that a good character right after a broken lead byte is
            // still read. E2 82 at the end gives two U+FFFD.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

}  // namespace engine::render
