/*
 * Draws a sprite as a grid of cells, each laid over its own part of the quad through bilinear
 * points between the four corners. An amount of 0 or less takes a shortcut to one whole quad, and
 * 1 or more draws nothing. In between, a hash of seed and cell index fixes when a cell starts to
 * go, which way it drifts and how far it turns. No state is kept between calls, so equal inputs
 * give an equal picture.
 */
#include "engine/render/Fragments.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace engine {

float StableHash(float seed, std::uint32_t index) {
    std::uint32_t x = std::bit_cast<std::uint32_t>(seed) ^ (index * 0x9E3779B9u);
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    // Dropping the low 8 bits leaves 24, which a float holds exactly, so the largest result is
    // 16777215/16777216 and cannot round up to 1.
    return static_cast<float>(x >> 8) / 16777216.0f;
}

namespace {

struct Quad {
    const Vec2 (&c)[4];
    /// The point at (u, v) of the picture, as fractions from its bottom-left corner.
    Vec2 At(float u, float v) const {
        const Vec2 bottom = c[0] + (c[1] - c[0]) * u;
        const Vec2 top = c[3] + (c[2] - c[3]) * u;
        return bottom + (top - bottom) * v;
    }
};

} // namespace

void DrawFragments(DrawList& list, const DrawLayer& layer, const Sprite& sprite,
                   const Vec2 (&quadCorners)[4], Color baseTint, BlendMode blend,
                   const FragmentLook& look) {
    const Quad q{quadCorners};
    const float a = std::clamp(look.amount, 0.0f, 1.0f);
    if (!(a < 1)) return; // fully gone (also a NaN amount)
    if (a <= 0) {
        list.SpriteQuad(layer, sprite, quadCorners, baseTint, {0, 0, 1, 1}, blend);
        return;
    }
    const int n = std::clamp(look.grid, 1, 32);
    const float cell = 1.0f / static_cast<float>(n);
    const Vec2 center = q.At(0.5f, 0.5f);
    const float size = 0.5f * ((q.c[1] - q.c[0]).Length() + (q.c[3] - q.c[0]).Length());
    constexpr float kBreak = 0.35f; // the share of the amount over which one fragment goes
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col) {
            const auto i = static_cast<std::uint32_t>(row * n + col);
            // Starts lie between 0 and 0.65, so the last fragment is gone when the amount reaches
            // 1. With a start of 0.325 and an amount of 0.5, p is 0.175 / 0.35 = 0.5, halfway
            // gone.
            const float start = StableHash(look.seed, i) * (1 - kBreak);
            const float p = std::clamp((a - start) / kBreak, 0.0f, 1.0f);
            if (p >= 1) continue;
            const float u0 = col * cell, v0 = row * cell;
            Vec2 corners[4] = {q.At(u0, v0), q.At(u0 + cell, v0), q.At(u0 + cell, v0 + cell),
                               q.At(u0, v0 + cell)};
            Color tint = baseTint;
            if (p > 0) {
                const Vec2 c = q.At(u0 + cell * 0.5f, v0 + cell * 0.5f);
                // Outward from the centre, turned a little at random, and rising as it goes.
                Vec2 out = c - center;
                const float len = out.Length();
                out = len > 1e-6f ? out / len : Vec2{1, 0};
                // The added 1000, and 2000 below, give one fragment different hash indices for
                // start, direction and turn. The direction swings by up to 45 degrees either way.
                out = Rotate(out, (StableHash(look.seed, 1000 + i) - 0.5f) * 90.0f);
                const Vec2 move = out * (p * look.drift * size) + Vec2{0, p * p * 0.3f * size};
                const float turn = (StableHash(look.seed, 2000 + i) - 0.5f) * 360.0f * p;
                const float shrink = 1 - 0.6f * p;
                for (Vec2& k : corners)
                    k = c + Rotate((k - c) * shrink, turn) + move;
                tint.a *= 1 - p;
            }
            list.SpriteQuad(layer, sprite, corners, tint, {u0, v0, cell, cell}, blend);
        }
}

} // namespace engine
