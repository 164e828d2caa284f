#pragma once
// Board effects: the connector line, the score pop-ups and the congratulation banners.
#include "engine/render/Image.h"

namespace art {

/// A soft white rounded bar along x (128 x 32), tinted by the chain's colour.
engine::Image DrawConnectorLine();
/// Outlined bright digits for `points` (-5, 10, 20, 100, 200 or 300; any number draws).
engine::Image DrawScorePopup(int points);
/// Congratulation ribbon `index` (wraps): "GOOD!" (green), "GREAT!" (blue), "EXCELLENT!" (red),
/// 640 x 260.
engine::Image DrawBanner(int index);

} // namespace art
