#pragma once
// Board effects: the connector line, the score pop-ups and the congratulation banners.
#include "engine/render/Image.h"

#include <array>

namespace art {

/// A soft white rounded bar along x (128 x 32), tinted by the chain's colour.
engine::Image DrawConnectorLine();
/// Outlined bright digits for `points` (-5, 10, 20, 100, 200 or 300; any number draws).
engine::Image DrawScorePopup(int points);
/// The congratulation ribbons "GOOD!" (green), "GREAT!" (blue), "EXCELLENT!" (red), 640 x 260.
std::array<engine::Image, 3> DrawBanners();

} // namespace art
