#pragma once
// The board items (one colour and one silhouette per colour id, so that colour-blind players
// can tell them apart) and the decorations laid over them. All are kItemSize square and share
// one centre, so a decoration sits on its item at the same scale.
#include "engine/render/Image.h"
#include "game/art/Shape.h"

namespace art {

inline constexpr int kItemSize = 128;
inline constexpr PixelSize kItemPictureSize{kItemSize, kItemSize};

/// The outline of item picture `index` (0..7): heart, circle, star, triangle, hexagon, drop,
/// diamond, rounded square. Out-of-range indices wrap.
Shape ItemShape(int index);
/// The glossy item picture `index`, in kItemColors[index].
engine::Image DrawItem(int index);

/// Frosted translucent block; the item stays readable beneath.
engine::Image DrawIce();
/// A small lit bomb in the item's top-right corner with a warm rim.
engine::Image DrawBomb();
/// A double arrow across the item, horizontal or vertical.
engine::Image DrawStripe(bool vertical);
/// Both stripes at once.
engine::Image DrawCross();

} // namespace art
