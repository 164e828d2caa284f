/*
 * Draws looks on top of, behind or in place of a sprite. Submit finds the SpriteRenderer on the
 * same object, has SpriteQuad::Of work out the four world corners it draws at, and passes them to
 * the DrawLook of the concrete effect. The looks place their rims, dots and flames by fractions of
 * that quad, so they follow its position, rotation, scale and flips. Nothing is kept between
 * frames: motion comes from the running time, variety from hashes of the seed.
 */
#include "engine/fx/SpriteEffect.h"

#include "engine/core/Engine.h"
#include "engine/fx/EffectTextures.h"
#include "engine/render/Fragments.h"
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}

/// A soft dot centred on `center`, `size` world units across.
void Dot(DrawList& list, const DrawLayer& layer, TextureId dot, Vec2 center, float size,
         Color color, BlendMode blend) {
    if (size <= 0 || color.a <= 0) return;
    const float h = size * 0.5f;
    const Vec2 corners[4] = {center + Vec2{-h, -h}, center + Vec2{h, -h}, center + Vec2{h, h},
                             center + Vec2{-h, h}};
    list.Quad(layer, corners, color, dot, {0, 0, 1, 1}, blend);
}

// Measured along an edge between corners, so rotation and flips do not change it.
float Width(const SpriteQuad& q) {
    return (q.corners[1] - q.corners[0]).Length();
}
float Height(const SpriteQuad& q) {
    return (q.corners[3] - q.corners[0]).Length();
}

} // namespace

// Blends along the bottom and top edges by u, then between them by v. Values outside 0 to 1 land
// outside the picture, which the flames use to rise above the top.
Vec2 SpriteQuad::At(float u, float v) const {
    const Vec2 bottom = corners[0] + (corners[1] - corners[0]) * u;
    const Vec2 top = corners[3] + (corners[2] - corners[3]) * u;
    return bottom + (top - bottom) * v;
}

bool SpriteQuad::Of(const SpriteRenderer& r, SpriteQuad& out) {
    // The same placement as SpriteRenderer::Submit gives DrawList::SpriteAt.
    if (!r.sprite.Valid() || r.color.a <= 0) return false;
    const Object& o = r.Owner();
    const Vec3 lossy = o.LossyScale();
    const Vec2 size = r.DrawSize();
    const float w = size.x * lossy.x, h = size.y * lossy.y;
    const float x0 = -r.sprite.pivot.x * w, x1 = (1 - r.sprite.pivot.x) * w;
    const float y0 = -r.sprite.pivot.y * h, y1 = (1 - r.sprite.pivot.y) * h;
    const float fx = r.flipX ? -1.0f : 1.0f, fy = r.flipY ? -1.0f : 1.0f;
    const Vec2 local[4] = {
        {x0 * fx, y0 * fy}, {x1 * fx, y0 * fy}, {x1 * fx, y1 * fy}, {x0 * fx, y1 * fy}};
    const Vec2 position = o.Position().XY();
    const float rotation = o.Rotation();
    for (int i = 0; i < 4; ++i)
        out.corners[i] = position + Rotate(local[i], rotation);
    out.layer = {DrawSpace::World, r.sortingLayer, r.sortingOrder};
    out.sprite = r.sprite;
    out.tint = r.color;
    out.blend = r.blend;
    return true;
}

// An amount of 0 does not count, so an enabled disintegration that has not begun leaves the other
// looks visible.
bool SpriteEffect::Disintegrating() const {
    for (const auto* d : Owner().GetComponents<DisintegrateEffect>())
        if (d != this && d->IsActiveAndEnabled() && d->amount > 0) return true;
    return false;
}

void SpriteEffect::Submit(DrawList& list) {
    SpriteRenderer* r = GetComponent<SpriteRenderer>();
    if (!r || !r->Enabled()) return;
    // Disintegrations skip this test; otherwise two of them on one object would each give way to
    // the other and neither would draw.
    if (EffectKind() != Kind::Disintegrate && Disintegrating()) return;
    SpriteQuad quad;
    if (!SpriteQuad::Of(*r, quad)) return;
    DrawLook(list, quad, static_cast<float>(Host().RunningTime()));
}

/// The quad scaled by `k` about its centre.
static void Grow(const SpriteQuad& q, float k, Vec2 (&out)[4]) {
    const Vec2 c = q.At(0.5f, 0.5f);
    for (int i = 0; i < 4; ++i)
        out[i] = c + (q.corners[i] - c) * k;
}

void FrozenEffect::DrawLook(DrawList& list, const SpriteQuad& q, float time) {
    const float a = std::clamp(amount, 0.0f, 1.0f);
    // The negated test turns away NaN as well as 0.
    if (!(a > 0)) return;
    const float alpha = q.tint.a;
    const Sprite shape = SilhouetteOf(q.sprite);
    const TextureId dot = SoftDotTexture();
    const float size = std::max(Width(q), Height(q));
    // A cold rim behind the sprite, a light glaze that leaves the item's own colour readable,
    // then sparkles that twinkle one after another.
    DrawLayer behind = q.layer;
    behind.order -= 1;
    Vec2 rim[4];
    Grow(q, 1.1f, rim);
    list.SpriteQuad(behind, shape, rim, {0.6f, 0.9f, 1.0f, alpha * 0.8f * a});
    list.SpriteQuad(q.layer, shape, q.corners, {0.7f, 0.9f, 1.0f, alpha * 0.16f * a});
    for (std::uint32_t i = 0; i < 5; ++i) {
        const float u = 0.2f + 0.6f * StableHash(seed, 2 * i),
                    v = 0.2f + 0.6f * StableHash(seed, 2 * i + 1);
        // Only the positive half of the sine shows, so a sparkle is dark for half of its 2.5
        // second period; the hash shifts the phase of each one. Squaring makes the peak narrower.
        const float s = std::sin(time * 2.5f + 6.2832f * StableHash(seed, 100 + i));
        const float twinkle = s > 0 ? s * s : 0;
        Dot(list, q.layer, dot, q.At(u, v), size * 0.14f,
            WithAlpha(Color::White(), alpha * a * twinkle * 0.8f), BlendMode::Additive);
    }
}

void BurningEffect::DrawLook(DrawList& list, const SpriteQuad& q, float time) {
    const float a = std::clamp(amount, 0.0f, 1.0f);
    if (!(a > 0)) return;
    const float alpha = q.tint.a;
    const Sprite shape = SilhouetteOf(q.sprite);
    const TextureId dot = SoftDotTexture();
    const float size = std::max(Width(q), Height(q));
    const float phase = seed * 10.0f;
    // Swings between 0.25 and 0.95. The second, faster sine keeps the flicker from looking
    // regular.
    const float pulse =
        0.6f + 0.25f * std::sin(time * 9.0f + phase) + 0.1f * std::sin(time * 23.0f);
    // The glow and the hot halo burn behind the sprite, so that its own colour stays as it is;
    // only small flames lick up over its edge.
    DrawLayer behind = q.layer;
    behind.order -= 1;
    Dot(list, behind, dot, q.At(0.5f, 0.5f), size * 1.5f, {1.0f, 0.42f, 0.08f, alpha * a * pulse},
        BlendMode::Additive);
    Vec2 halo[4];
    Grow(q, 1.14f + 0.04f * pulse, halo);
    list.SpriteQuad(behind, shape, halo, {1.0f, 0.45f, 0.1f, alpha * 0.9f * a}, {0, 0, 1, 1});
    for (std::uint32_t i = 0; i < 5; ++i) {
        // Each flame restarts about every 0.77 seconds (1 / 1.3), offset by its hash. At t = 0.5
        // it sits at v = 1, the top edge, with size factor 0.15 and half of its starting alpha.
        const float t =
            std::fmod(time * 1.3f + StableHash(seed, 200 + i), 1.0f); // 0..1 up the flame
        const float u = 0.15f + 0.7f * StableHash(seed, 300 + i);
        const Color c{1.0f, 0.85f - 0.6f * t, 0.2f * (1 - t), alpha * a * (1 - t) * 0.8f};
        Dot(list, q.layer, dot, q.At(u, 0.75f + 0.5f * t), size * (0.22f - 0.14f * t), c,
            BlendMode::Additive);
    }
}

// Time is unused: the picture depends on `amount` and the settings alone, so the same amount gives
// the same fragments.
void DisintegrateEffect::DrawLook(DrawList& list, const SpriteQuad& q, float) {
    DrawFragments(list, q.layer, q.sprite, q.corners, q.tint, q.blend,
                  FragmentLook{amount, seed, grid, drift});
}

} // namespace engine
