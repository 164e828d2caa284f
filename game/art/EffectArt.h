#pragma once
// Board effects: the connector line, the score pop-ups and the congratulation banners.
#include "engine/render/Image.h"
#include "game/art/Geometry.h"

namespace art {

inline constexpr PixelSize kConnectorLineSize{128, 32};
inline constexpr PixelSize kBannerSize{640, 260};

/// A soft white rounded bar along x (kConnectorLineSize), tinted by the chain's colour.
engine::Image DrawConnectorLine();
/// Outlined bright digits for `points` (-5, 10, 20, 100, 200 or 300; any number draws).
engine::Image DrawScorePopup(int points);
/// The size DrawScorePopup(points) has, found without drawing.
PixelSize ScorePopupSize(int points);
/// Congratulation ribbon `index` (wraps): green, blue, red, kBannerSize. It carries no words:
/// the scene writes the congratulation in the player's language on it.
engine::Image DrawBanner(int index);

} // namespace art
