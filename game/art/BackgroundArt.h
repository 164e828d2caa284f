#pragma once
// Full-screen backdrops (drawn at a quarter of the 1080 x 1920 design size: they are soft and
// scale up well, and start-up stays quick) and the panel behind the board's grid.
#include "engine/render/Image.h"
#include "game/art/Geometry.h"

namespace art {

inline constexpr int kBackgroundWidth = 270;
inline constexpr int kBackgroundHeight = 480;
inline constexpr PixelSize kBackgroundSize{kBackgroundWidth, kBackgroundHeight};
inline constexpr PixelSize kBoardPanelSize{560, 560};

/// Play background `index` (wraps): sky, sunset, meadow, night, sea.
engine::Image DrawBackground(int index);
/// The menu backdrop behind every window.
engine::Image DrawMenuBackground();
/// A translucent rounded panel with a faint 7 x 7 checker of cells (kBoardPanelSize).
engine::Image DrawBoardPanel();

} // namespace art
