#pragma once
// How the start scene meets the screen's shape. The UI canvases scale the 1080 x 1920 design by
// the screen's height; then one ScreenResolution shrinks the UI content on screens taller than
// the design, so that it stays whole (letterboxed), and another enlarges the backgrounds on
// screens wider than it, so that they still cover the screen. The world camera follows the
// content: the board keeps its place among the buttons, whatever the shape.
//
// The bottom band of the design is kept free of buttons and of the board: the banner goes there.
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

#include <vector>

namespace engine {
class Camera;
class Engine;
class Object;
} // namespace engine

namespace screen {

inline constexpr engine::Vec2 kDesign{1080, 1920};
/// Height of the banner's band at the bottom of the design, in canvas pixels: a standard
/// banner's 50 to 90 device points at the density of a design-wide phone.
inline constexpr float kBannerBandHeight = 180;
/// The band in canvas pixels of the UI content (x, y of its bottom-left corner, width, height).
inline constexpr engine::RectF kBannerBand{-kDesign.x / 2, -kDesign.y / 2, kDesign.x,
                                           kBannerBandHeight};
/// A shade or cover this large (canvas pixels) hides the whole screen at any shape up to 9:22
/// and 16:9 landscape, even from inside the shrunk content.
inline constexpr engine::Vec2 kCoverSize{4000, 6000};

/// Adds the scaling to the scene: `content` holds every window, panel and button (a child of
/// the UI canvas, centred on it), `backgrounds` are full-design pictures that must cover the
/// screen, `camera` is the world camera.
void BuildScreenScaling(engine::Engine& e, engine::Object* content,
                        const std::vector<engine::Object*>& backgrounds, engine::Camera* camera);

} // namespace screen
