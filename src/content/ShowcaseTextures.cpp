/*
 * Paints the street's textures pixel by pixel on the CPU. Each picture function fills a Canvas, an
 * RGBA byte buffer, and ends by handing its bytes to a Texture. Walls and ground take their
 * mottling from Noise, a wrapping grid of random values, while the slides use plain formulas of
 * the pixel position. The order of random draws is part of the result: an added draw changes what
 * is drawn after it.
 */
#include "content/ShowcaseTextures.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace game {

namespace {

using engine::Color;
using engine::render::Texture;

struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_ * 4, 255) {}
    // Writes outside the canvas are dropped, and channels are clamped, then rounded to the nearest
    // byte: 0.5 becomes 127.5 + 0.5 = 128.
    void Set(int x, int y, const Color& c) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(std::clamp(c[k], 0.f, 1.f) * 255.f + 0.5f);
    }
    // x1 and y1 are exclusive: Rect(2, 0, 5, 1) fills columns 2 to 4 of row 0.
    void Rect(int x0, int y0, int x1, int y1, const Color& c) {
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x) Set(x, y, c);
    }
    // Gives the pixels away by move, so treat this as the last call on a canvas.
    std::shared_ptr<Texture> Make(const char* name) { return Texture::FromRGBA(w, h, std::move(px), name); }
};

// Smooth value noise in 0..1.
struct Noise {
    std::vector<float> grid;
    int n;
    explicit Noise(uint32_t seed, int size = 64) : grid(static_cast<size_t>(size) * size), n(size) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> d(0.f, 1.f);
        for (float& g : grid) g = d(rng);
    }
    // The double modulo wraps negative coordinates too: with n = 64, -1 % 64 is -1, and adding 64
    // gives 63, the last cell.
    float At(int x, int y) const {
        return grid[static_cast<size_t>(((y % n) + n) % n) * n + ((x % n) + n) % n];
    }
    // Blends the four surrounding grid values. The weights flatten out at 0 and 1, so no creases
    // show along the grid lines.
    float Sample(float x, float y) const {
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const float fx = x - x0, fy = y - y0;
        const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        const float a = At(x0, y0) + (At(x0 + 1, y0) - At(x0, y0)) * sx;
        const float b = At(x0, y0 + 1) + (At(x0 + 1, y0 + 1) - At(x0, y0 + 1)) * sx;
        return a + (b - a) * sy;
    }
    // The three weights add up to 1, so the sum stays in 0..1 like its parts.
    float Fractal(float x, float y) const {
        return 0.5f * Sample(x, y) + 0.3f * Sample(x * 2.1f, y * 2.1f) + 0.2f * Sample(x * 4.3f, y * 4.3f);
    }
};

}  // namespace

FacadeTextures MakeFacade(uint32_t seed, const Color& wall, const Color& frame, int windowStyle) {
    constexpr int kBay = 64, kBays = 4, kSize = kBay * kBays;
    Canvas albedo(kSize, kSize), emission(kSize, kSize);
    Noise noise(seed);
    std::mt19937 rng(seed * 7919u + 17u);
    std::uniform_real_distribution<float> d(0.f, 1.f);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float n = noise.Fractal(x / 11.f, y / 11.f);
            Color c = wall * (0.88f + 0.2f * n);
            // Floor bands.
            if (y % kBay < 4) c = wall * 0.78f;
            c.a = 1;
            albedo.Set(x, y, c);
            emission.Set(x, y, Color(0, 0, 0, 1));
        }
    for (int by = 0; by < kBays; ++by)
        for (int bx = 0; bx < kBays; ++bx) {
            const int x0 = bx * kBay, y0 = by * kBay;
            // The default window is 64 - 28 = 36 pixels wide and 52 - 14 = 38 tall. Even with the
            // 3-pixel frame, all three styles stay inside their bay and clear of the 4-pixel floor
            // band.
            int wx0 = x0 + 14, wx1 = x0 + kBay - 14, wy0 = y0 + 14, wy1 = y0 + kBay - 12;
            if (windowStyle == 1) wx0 = x0 + 8, wx1 = x0 + kBay - 8;   // wide shop-like windows
            if (windowStyle == 2) wy0 = y0 + 10, wy1 = y0 + kBay - 6;  // tall windows
            albedo.Rect(wx0 - 3, wy0 - 3, wx1 + 3, wy1 + 3, frame);
            const float shade = 0.12f + 0.08f * d(rng);
            for (int y = wy0; y < wy1; ++y)
                for (int x = wx0; x < wx1; ++x) {
                    // Sky reflected in the glass, brighter at the top.
                    const float t = static_cast<float>(y - wy0) / (wy1 - wy0);
                    albedo.Set(x, y,
                               Color(shade * 0.8f + 0.12f * (1 - t), shade + 0.14f * (1 - t),
                                     shade * 1.2f + 0.2f * (1 - t), 1));
                }
            // A window cross.
            albedo.Rect((wx0 + wx1) / 2 - 1, wy0, (wx0 + wx1) / 2 + 1, wy1, frame);
            // About half the windows are lit at night, in warm and cool tints.
            if (d(rng) < 0.55f) {
                const float warm = d(rng);
                // About 70 % of the lit windows turn out warm; these take two more draws than the
                // cool ones.
                const Color lit = warm < 0.7f ? Color(1.f, 0.78f + 0.1f * d(rng), 0.45f + 0.15f * d(rng), 1)
                                              : Color(0.75f, 0.85f, 1.f, 1);
                const float level = 0.55f + 0.45f * d(rng);
                for (int y = wy0; y < wy1; ++y)
                    for (int x = wx0; x < wx1; ++x) {
                        // The dark bar covers three columns here, 31 to 33 in the first default
                        // window, against 31 and 32 in the albedo.
                        const bool frameLine = std::abs(x - (wx0 + wx1) / 2) <= 1;
                        emission.Set(x, y, frameLine ? Color(0, 0, 0, 1) : lit * level);
                    }
            }
        }
    return {albedo.Make("generated/facade"), emission.Make("generated/facade-emission")};
}

std::shared_ptr<Texture> MakeAsphalt(uint32_t seed) {
    Canvas c(256, 256);
    Noise noise(seed, 128);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(0.f, 1.f);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const float n = noise.Fractal(x / 5.f, y / 5.f);
            const float grain = d(rng) * 0.08f;
            // Lies between 0.24 and 0.42: up to 0.1 comes from the noise patches and 0.08 from the
            // per-pixel grain.
            const float v = 0.24f + 0.1f * n + grain;
            c.Set(x, y, Color(v, v, v * 1.03f, 1));
        }
    return c.Make("generated/asphalt");
}

std::shared_ptr<Texture> MakePaving(uint32_t seed) {
    Canvas c(256, 256);
    Noise noise(seed, 64);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            // Joints fill the first 3 pixels of each 64-pixel stone, so the picture holds 4 x 4
            // whole stones and repeating it does not double the joint at the seam.
            const bool joint = (x % 64) < 3 || (y % 64) < 3;
            const float n = noise.Fractal(x / 9.f, y / 9.f);
            const float v = joint ? 0.38f : 0.62f + 0.12f * n;
            c.Set(x, y, Color(v, v * 0.98f, v * 0.94f, 1));
        }
    return c.Make("generated/paving");
}

std::shared_ptr<Texture> MakeSlide(int index) {
    Canvas c(256, 144);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const float u = x / 255.f, v = y / 143.f;
            Color col;
            // The two low bits pick the picture, so larger indices wrap: 5 shows slide 1.
            switch (index & 3) {
                case 0:  // sunset over the sea
                    col = v < 0.6f ? Color(1.f, 0.45f + 0.4f * v, 0.2f + 0.5f * v, 1)
                                   : Color(0.1f, 0.25f, 0.5f + 0.3f * (v - 0.6f), 1);
                    // 0.56 is about 144 / 256, which makes the sun round in pixels; the test on v
                    // cuts it off at the horizon.
                    if (std::hypot(u - 0.5f, (v - 0.55f) * 0.56f) < 0.1f && v < 0.6f)
                        col = Color(1, 0.9f, 0.5f, 1);
                    break;
                case 1:  // colour bars
                    // The bits of the bar number switch red, green and blue: bar 3 is red plus
                    // green, so yellow. The last pixel column has u = 1, which gives 7, white.
                    col = Color((static_cast<int>(u * 7) & 1) ? 1.f : 0.1f,
                                (static_cast<int>(u * 7) & 2) ? 1.f : 0.1f,
                                (static_cast<int>(u * 7) & 4) ? 1.f : 0.15f, 1);
                    if (v > 0.75f) col = Color(0.1f + 0.8f * u, 0.1f + 0.8f * u, 0.1f + 0.8f * u, 1);
                    break;
                case 2: {  // a racing car's livery
                    const float stripe = std::fmod(u * 3 + v, 1.f);
                    col = stripe < 0.5f ? Color(0.85f, 0.1f, 0.1f, 1) : Color(0.95f, 0.95f, 0.95f, 1);
                    if (v > 0.4f && v < 0.6f) col = Color(0.05f, 0.05f, 0.08f, 1);
                    break;
                }
                default: {  // city at night
                    col = Color(0.05f, 0.06f + 0.1f * v, 0.2f + 0.25f * v, 1);
                    const int bx = x / 20;
                    // The sine gives a 20-pixel column a fixed roof line between 0.35 and 0.75.
                    // The building fills the part with v beyond it, so a smaller value means a
                    // taller building.
                    const float top = 0.35f + 0.4f * std::fabs(std::sin(bx * 12.9898f));
                    if (v > top) {
                        col = Color(0.08f, 0.08f, 0.12f, 1);
                        if ((x % 20) > 4 && (x % 20) < 15 && (y % 10) < 5 &&
                            std::sin(x * 3.1f + y * 1.7f) > 0.1f)
                            col = Color(1, 0.85f, 0.5f, 1);
                    }
                    break;
                }
            }
            c.Set(x, y, col);
        }
    return c.Make("generated/slide");
}

}  // namespace game
