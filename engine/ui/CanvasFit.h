#pragma once
// How the UI design space sits on a screen: scaled uniformly to fit, centred, with bars on the
// two sides that are left over (letterboxing); or scaled to the screen's height alone, the
// width overflowing on screens narrower than the design.
//
// Canvas pixels: origin at the design centre, y up. Screen pixels: origin top-left, y down.
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

struct CanvasFit {
    Vec2 design{1080, 1920};
    /// Screen pixels per canvas pixel; 0 when the screen or the design has no area.
    float scale = 0;
    /// The screen pixel of the canvas centre.
    Vec2 center;

    /// scale = min(w / design.x, h / design.y), or h / design.y with `matchHeight`; centred on
    /// the screen.
    static CanvasFit For(int screenWidth, int screenHeight, Vec2 design = {1080, 1920},
                         bool matchHeight = false);

    bool Valid() const { return scale > 0; }
    Vec2 CanvasToScreen(Vec2 canvas) const {
        return {center.x + canvas.x * scale, center.y - canvas.y * scale};
    }
    /// A degenerate fit maps every point to the canvas centre.
    Vec2 ScreenToCanvas(Vec2 screen) const {
        if (scale <= 0) return {};
        return {(screen.x - center.x) / scale, (center.y - screen.y) / scale};
    }
    /// The design area on the screen (x, y of its top-left corner, width, height).
    RectF ScreenRect() const {
        return {center.x - design.x * scale * 0.5f, center.y - design.y * scale * 0.5f,
                design.x * scale, design.y * scale};
    }
};

inline CanvasFit CanvasFit::For(int screenWidth, int screenHeight, Vec2 design, bool matchHeight) {
    CanvasFit fit;
    fit.design = design;
    fit.center = {screenWidth * 0.5f, screenHeight * 0.5f};
    if (screenWidth <= 0 || screenHeight <= 0 || design.x <= 0 || design.y <= 0) return fit;
    const float sx = screenWidth / design.x, sy = screenHeight / design.y;
    fit.scale = matchHeight || sy < sx ? sy : sx;
    return fit;
}

} // namespace engine
