// Pattern textures drawn in code: white RGBA images whose alpha is the pattern mask, tiling
// seamlessly left to right so the pattern wraps around a glass body without a seam. The glass
// shader tints them with the pattern's colour.
#include "content/PatternTextures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/BackgroundWorkers.h"
#include "platform/Texture.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.f * kPi;

float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

// Coverage of a band of half-width `half` around 0, antialiased over `aa` (all in pattern units).
float Band(float distance, float half, float aa) {
    return 1.f - Smooth(half - aa, half + aa, std::fabs(distance));
}

// Distance to the nearest cell centre of a grid with `cells` cells per unit, in cell units.
float CellDistance(float u, float v, float cells, float offsetRows = 0.f) {
    float y = v * cells;
    const float row = std::floor(y);
    float x = u * cells + (static_cast<int>(row) % 2 != 0 ? offsetRows : 0.f);
    x -= std::floor(x) + 0.5f;
    y -= row + 0.5f;
    return std::sqrt(x * x + y * y);
}

// Each mask takes u, v in 0..1 (u wraps) and the size of one pixel in those units, and returns
// coverage 0..1. Frequencies along u are whole numbers so the left and right edges meet.
float Stripes(float u, float v, float px) {
    const float t = (u * 6.f + v * 3.f);  // diagonal
    return Band(t - std::round(t), 0.22f, px * 9.f);
}

float Dots(float u, float v, float px) {
    return 1.f - Smooth(0.28f - px * 8.f, 0.28f + px * 8.f, CellDistance(u, v, 8.f, 0.5f));
}

float Spiral(float u, float v, float px) {
    // Spirals centred in a 4×4 grid of cells.
    const float cells = 4.f;
    float x = u * cells, y = v * cells;
    x -= std::floor(x) + 0.5f;
    y -= std::floor(y) + 0.5f;
    const float r = std::sqrt(x * x + y * y);
    const float a = std::atan2(y, x) / kTwoPi;  // -0.5..0.5
    const float turns = 3.f;
    const float t = r * turns * 2.f - a;
    const float fade = 1.f - Smooth(0.42f, 0.5f, r);
    return Band(t - std::round(t), 0.2f, px * cells * turns * 2.f) * fade;
}

float Waves(float u, float v, float px) {
    const float t = v * 10.f + 0.35f * std::sin(u * kTwoPi * 4.f);
    return Band(t - std::round(t), 0.18f, px * 10.f);
}

float Checks(float u, float v, float px) {
    const float cells = 8.f;
    const float x = u * cells, y = v * cells;
    const float fx = x - std::floor(x) - 0.5f, fy = y - std::floor(y) - 0.5f;
    const float edge =
        0.5f - std::max(std::fabs(fx), std::fabs(fy));  // distance to the cell's border
    const bool dark = (static_cast<int>(std::floor(x)) + static_cast<int>(std::floor(y))) % 2 == 0;
    // Half coverage on the border itself, full inside a dark cell, none inside a light one.
    const float blend = 0.5f + 0.5f * Smooth(0.f, px * cells, edge);
    return dark ? blend : 1.f - blend;
}

float Zigzag(float u, float v, float px) {
    const float x = u * 8.f;
    const float tri = std::fabs(x - std::floor(x) - 0.5f) * 2.f;  // 0..1 triangle wave
    const float t = v * 8.f + tri * 0.6f;
    return Band(t - std::round(t), 0.18f, px * 10.f);
}

float Swirl(float u, float v, float px) {
    // Interleaved sine bands bent by a second wave: marbled swirls.
    const float bend = 0.6f * std::sin(v * kTwoPi * 3.f + std::sin(u * kTwoPi * 2.f) * 2.f);
    const float t = u * 5.f + bend;
    return Band(t - std::round(t), 0.2f, px * 12.f);
}

float Stars(float u, float v, float px) {
    const float cells = 6.f;
    float y = v * cells;
    const float row = std::floor(y);
    float x = u * cells + (static_cast<int>(row) % 2 != 0 ? 0.5f : 0.f);
    x -= std::floor(x) + 0.5f;
    y -= row + 0.5f;
    const float r = std::sqrt(x * x + y * y);
    const float a = std::atan2(y, x);
    // A five-pointed star: the radius swings between inner and outer with the angle.
    const float k = std::cos(5.f * (a + kPi / 2.f)) * 0.5f + 0.5f;
    const float radius = 0.14f + 0.2f * std::pow(k, 2.f);
    return 1.f - Smooth(radius - px * cells, radius + px * cells, r);
}

float Lattice(float u, float v, float px) {
    // Two sets of diagonal lines crossing: a diamond lattice.
    const float cells = 6.f;
    const float a = u * cells + v * cells, b = u * cells - v * cells;
    return std::max(Band(a - std::round(a), 0.08f, px * cells * 1.5f),
                    Band(b - std::round(b), 0.08f, px * cells * 1.5f));
}

// A hash of an integer lattice point, 0..1, wrapping every `period` cells so masks tile.
float Hash(int x, int y, int period) {
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFFFu) / 16777215.f;
}

// Smooth value noise on a grid of `period` cells per unit, tiling in u and v.
float ValueNoise(float u, float v, int period) {
    const float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = Smooth(0.f, 1.f, x - static_cast<float>(ix)),
                fy = Smooth(0.f, 1.f, y - static_cast<float>(iy));
    const float a = Hash(ix, iy, period), b = Hash(ix + 1, iy, period);
    const float c = Hash(ix, iy + 1, period), d = Hash(ix + 1, iy + 1, period);
    return (a + (b - a) * fx) * (1.f - fy) + (c + (d - c) * fx) * fy;
}

float GoldLeaf(float u, float v, float px) {
    // Irregular flakes of leaf: thresholded layered noise.
    const float n =
        0.55f * ValueNoise(u, v, 6) + 0.3f * ValueNoise(u, v, 13) + 0.15f * ValueNoise(u, v, 29);
    return Smooth(0.58f - px * 20.f, 0.58f + px * 20.f, n);
}

float Crackle(float u, float v, float px) {
    // Crackled glass: the borders of cells around scattered points (the two nearest points are
    // almost equally far on a border).
    constexpr int kCells = 7;
    const float x = u * kCells, y = v * kCells;
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float first = 10.f, second = 10.f;
    // Two cells around: the second-nearest point can lie beyond the neighbouring cells, and
    // missing it would break the borders at cell edges.
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const int cx = ix + dx, cy = iy + dy;
            const float pxPos = static_cast<float>(cx) + 0.15f + 0.7f * Hash(cx, cy, kCells);
            const float pyPos =
                static_cast<float>(cy) + 0.15f + 0.7f * Hash(cx + 57, cy + 11, kCells);
            const float d = std::hypot(x - pxPos, y - pyPos);
            if (d < first) {
                second = first;
                first = d;
            } else if (d < second) {
                second = d;
            }
        }
    }
    return 1.f - Smooth(0.04f, 0.04f + px * kCells * 2.f, second - first);
}

float Plain(float, float, float) {
    return 0.f;
}

float Diamonds(float u, float v, float px) {
    const float cells = 6.f;
    float x = u * cells, y = v * cells;
    x -= std::floor(x) + 0.5f;
    y -= std::floor(y) + 0.5f;
    const float d = std::fabs(x) + std::fabs(y);
    return 1.f - Smooth(0.32f - px * cells, 0.32f + px * cells, d);
}

float Hearts(float u, float v, float px) {
    const float cells = 6.f;
    float x = u * cells, y = v * cells;
    x -= std::floor(x) + 0.5f;
    y -= std::floor(y) + 0.5f;
    // Two circles over a turned square make a heart; v grows upward on the glass.
    x *= 2.6f;
    y = y * 2.6f + 0.2f;
    const float lobe =
        std::min(std::hypot(x - 0.3f, y - 0.25f), std::hypot(x + 0.3f, y - 0.25f)) - 0.36f;
    const float tip = (std::fabs(x) + std::fabs(y + 0.15f)) * 0.7071f - 0.45f;
    const float inside = std::min(lobe, std::max(tip, y - 0.3f));
    return 1.f - Smooth(-px * cells * 2.6f, px * cells * 2.6f, inside);
}

float Flowers(float u, float v, float px) {
    const float cells = 5.f;
    float y = v * cells;
    const float row = std::floor(y);
    float x = u * cells + (static_cast<int>(row) % 2 != 0 ? 0.5f : 0.f);
    x -= std::floor(x) + 0.5f;
    y -= row + 0.5f;
    const float r = std::sqrt(x * x + y * y);
    const float a = std::atan2(y, x);
    const float petals = 0.22f + 0.12f * std::fabs(std::cos(3.f * a));
    const float flower = 1.f - Smooth(petals - px * cells, petals + px * cells, r);
    const float centre = 1.f - Smooth(0.06f, 0.06f + px * cells, r);
    return std::max(flower * 0.8f, centre);
}

using Mask = float (*)(float, float, float);

struct Pattern {
    std::string_view Name;
    Mask Fill;
};

// The names are the texture names of the content document's patterns; the last few are spares
// for patterns added later.
constexpr std::array<Pattern, 15> kPatterns{{
    {"Pattern_Plain", Plain},
    {"Pattern_Stripes", Stripes},
    {"Pattern_Dots", Dots},
    {"Pattern_Waves", Waves},
    {"Pattern_Spiral", Spiral},
    {"Pattern_Zigzag", Zigzag},
    {"Pattern_Stars", Stars},
    {"Pattern_Lattice", Lattice},
    {"Pattern_GoldLeaf", GoldLeaf},
    {"Pattern_Crackle", Crackle},
    {"Pattern_Checks", Checks},
    {"Pattern_Swirl", Swirl},
    {"Pattern_Diamonds", Diamonds},
    {"Pattern_Hearts", Hearts},
    {"Pattern_Flowers", Flowers},
}};

}  // namespace

namespace PatternTextures {

std::vector<std::string_view> Names() {
    std::vector<std::string_view> names;
    for (const Pattern& p : kPatterns) names.push_back(p.Name);
    return names;
}

std::vector<uint8_t> Draw(std::string_view name, int size) {
    const Pattern* pattern = nullptr;
    for (const Pattern& p : kPatterns) {
        if (p.Name == name) pattern = &p;
    }
    if (!pattern || size <= 0) return {};
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    const float px = 1.f / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) * px;
            const float v = (static_cast<float>(y) + 0.5f) * px;
            const float coverage = std::clamp(pattern->Fill(u, v, px), 0.f, 1.f);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(coverage * 255.f));
        }
    }
    return pixels;
}

void RegisterAll() {
    // Drawn when a pattern is first shown: a headless run never draws one.
    for (const Pattern& p : kPatterns) {
        const std::string_view name = p.Name;
        auto texture =
            Texture::Deferred(std::string(name), Size, Size, [name] { return Draw(name); });
        texture->Wrap = Texture::WrapMode::Repeat;
        texture->Filter = Texture::FilterMode::Bilinear;
        Texture::Register(std::string(p.Name), std::move(texture));
    }
}

void PrepareInBackground() {
    std::vector<std::shared_ptr<Texture>> textures;
    for (const Pattern& p : kPatterns) {
        if (Texture::Exists(p.Name)) textures.push_back(Texture::Find(p.Name));
    }
    BackgroundWorkers::Program().Start([textures = std::move(textures)] {
        for (const auto& texture : textures) texture->Prepare();
    });
}

}  // namespace PatternTextures
