#pragma once
// Looks laid over the sprite on the same object: frozen, burning, disintegrating.
//
// An effect draws with the SpriteRenderer of its object: its sprite, placement, tint and sorting
// layer. Frozen and burning add layers over the drawn sprite (they draw after it when added
// after it, as effects are). Disintegration draws the sprite itself, broken into fragments, and
// the SpriteRenderer leaves the sprite to it while it is enabled (a SpriteLook). Several
// effects on one object: while a disintegration is under way (amount > 0), the other looks
// stand aside.
#include "engine/render/Drawable.h"
#include "engine/render/SpriteLook.h"

namespace engine {

class SpriteRenderer;

/// Where and how a SpriteRenderer draws its sprite this frame, in world units.
struct SpriteQuad {
    DrawLayer layer;
    Sprite sprite;
    /// The picture's bottom-left, bottom-right, top-right, top-left (flips swap them).
    Vec2 corners[4];
    Color tint = Color::White();
    BlendMode blend = BlendMode::Alpha;

    /// The point at (u, v) of the picture, as fractions from its bottom-left corner.
    Vec2 At(float u, float v) const;
    /// The quad of a renderer as it would draw now; false when it would draw nothing.
    static bool Of(const SpriteRenderer& renderer, SpriteQuad& out);
};

class SpriteEffect : public Drawable {
public:
    enum class Kind { Frozen, Burning, Disintegrate };
    virtual Kind EffectKind() const = 0;
    /// How strongly the look applies, 0 to 1 (for disintegration 1 is fully gone).
    float amount = 1.0f;
    /// Random pattern of the effect.
    float seed = 0.5f;

    void Submit(DrawList& list) override;

protected:
    /// Adds the look for the sprite; `time` is the engine's running time in seconds.
    virtual void DrawLook(DrawList& list, const SpriteQuad& quad, float time) = 0;
    /// A disintegration under way on the same object.
    bool Disintegrating() const;
};

/// Ice: a cold rim around the sprite, a light glaze that keeps its colour, twinkling sparkles.
class FrozenEffect : public SpriteEffect {
public:
    Kind EffectKind() const override { return Kind::Frozen; }

protected:
    void DrawLook(DrawList& list, const SpriteQuad& quad, float time) override;
};

/// Fire: a pulsing orange glow and halo behind the sprite (its colour stays), small flames.
class BurningEffect : public SpriteEffect {
public:
    Kind EffectKind() const override { return Kind::Burning; }

protected:
    void DrawLook(DrawList& list, const SpriteQuad& quad, float time) override;
};

/// The sprite as a grid of fragments that, as `amount` grows from 0 to 1, break off in an order
/// drawn from `seed`, drift away, turn, shrink and fade: 0 is the whole sprite, 1 nothing.
class DisintegrateEffect : public SpriteEffect, public SpriteLook {
public:
    Kind EffectKind() const override { return Kind::Disintegrate; }
    bool DrawsSprite() const override { return IsActiveAndEnabled(); }
    /// Fragments per side.
    int grid = 6;
    /// How far a fragment travels by the time it is gone, in sprite sizes.
    float drift = 0.6f;

protected:
    void DrawLook(DrawList& list, const SpriteQuad& quad, float time) override;
};

} // namespace engine
