#pragma once
// Window furniture: buttons, panels, stars, level buttons, the time bar, the tutorial hand.
#include "engine/render/Image.h"
#include "game/art/Shape.h"

namespace art {

/// White rounded button (256 x 112) shaded in greys so that a tint colours it.
engine::Image DrawButton();
/// A cream window panel with a purple frame (480 x 640, to be scaled).
engine::Image DrawWindowPanel();
/// Five-pointed star outline used by the star pictures, on a `size` square.
Shape StarShape(float size);
/// Gold star (128 x 128).
engine::Image DrawStar();
/// The hollow slot a star fills (128 x 128).
engine::Image DrawStarSlot();
enum class LevelLook { Locked, Open, Won };
/// Level button (160 x 160): grey with a padlock, blue, or gold. The number is a text label.
engine::Image DrawLevelButton(LevelLook look);
/// Time bar trough and fill (512 x 48 each, the fill drawn to be cut by a fill amount).
engine::Image DrawTimeBarBack();
engine::Image DrawTimeBarFill();
/// A white glove pointing up, fingertip at the top centre (128 x 160).
engine::Image DrawHand();
/// The game's name for the main menu (720 x 220).
engine::Image DrawTitle();

} // namespace art
