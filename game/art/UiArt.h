#pragma once
// Window furniture: buttons, panels, stars, level buttons, the time bar, the tutorial hand.
#include "engine/render/Image.h"
#include "game/art/Shape.h"

namespace art {

inline constexpr PixelSize kButtonSize{256, 112};
inline constexpr PixelSize kWindowPanelSize{480, 640};
inline constexpr PixelSize kStarSize{128, 128};
inline constexpr PixelSize kLevelButtonSize{160, 160};
inline constexpr PixelSize kTimeBarSize{512, 48};
inline constexpr PixelSize kHandSize{128, 160};
inline constexpr PixelSize kTitleSize{720, 220};

/// White rounded button (kButtonSize) shaded in greys so that a tint colours it.
engine::Image DrawButton();
/// A cream window panel with a purple frame (kWindowPanelSize, to be scaled).
engine::Image DrawWindowPanel();
/// Five-pointed star outline used by the star pictures, on a `size` square.
Shape StarShape(float size);
/// Gold star (kStarSize).
engine::Image DrawStar();
/// The hollow slot a star fills (kStarSize).
engine::Image DrawStarSlot();
enum class LevelLook { Locked, Open, Won };
/// Level button (kLevelButtonSize): grey with a padlock, blue, or gold. The number is a text label.
engine::Image DrawLevelButton(LevelLook look);
/// Time bar trough and fill (kTimeBarSize each, the fill drawn to be cut by a fill amount).
engine::Image DrawTimeBarBack();
engine::Image DrawTimeBarFill();
/// A white glove pointing up, fingertip at the top centre (kHandSize).
engine::Image DrawHand();
/// The game's name for the main menu (kTitleSize).
engine::Image DrawTitle();

} // namespace art
