#pragma once
// A picture broken into a grid of fragments that, as `amount` goes from 0 to 1, break off in an
// order drawn from `seed`, drift away, turn, shrink and fade: 0 is the whole picture, 1 nothing.
// Shared by the world's disintegration effect and the UI's.
#include "engine/render/DrawList.h"

#include <cstdint>

namespace engine {

struct FragmentLook {
    float amount = 0;
    float seed = 0.5f;
    int grid = 6;       ///< fragments per side
    float drift = 0.6f; ///< how far a fragment travels by the time it is gone, in picture sizes
};

/// Draws `sprite` over `corners` (bottom-left, bottom-right, top-right, top-left, in the
/// layer's space, y up or down alike) as `look` says.
void DrawFragments(DrawList& list, const DrawLayer& layer, const Sprite& sprite,
                   const Vec2 (&corners)[4], Color tint, BlendMode blend, const FragmentLook& look);

/// A fixed pseudo-random number in [0, 1) for (seed, index): the same on every run, so a look
/// drawn from it never moves a random source.
float StableHash(float seed, std::uint32_t index);

} // namespace engine
