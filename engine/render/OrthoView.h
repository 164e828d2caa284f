#pragma once
// The mapping between world units (y up) and screen pixels (y down, origin top-left) of an
// orthographic camera: `halfHeight` world units from the centre to the top of the screen.
#include "engine/core/Math.h"

namespace engine {

struct OrthoView {
    Vec2 center;
    float halfHeight = 5.0f;
    int screenWidth = 1080;
    int screenHeight = 1920;
    constexpr bool operator==(const OrthoView&) const = default;

    /// Screen pixels per world unit (0 for a degenerate view).
    float PixelsPerUnit() const {
        return halfHeight > 0 && screenHeight > 0 ? screenHeight / (2.0f * halfHeight) : 0.0f;
    }
    Vec2 WorldToScreen(Vec2 world) const {
        const float ppu = PixelsPerUnit();
        return {screenWidth * 0.5f + (world.x - center.x) * ppu,
                screenHeight * 0.5f - (world.y - center.y) * ppu};
    }
    /// A degenerate view maps every point to the centre.
    Vec2 ScreenToWorld(Vec2 screen) const {
        const float ppu = PixelsPerUnit();
        if (ppu <= 0) return center;
        return {center.x + (screen.x - screenWidth * 0.5f) / ppu,
                center.y - (screen.y - screenHeight * 0.5f) / ppu};
    }
};

} // namespace engine
