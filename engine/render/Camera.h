#pragma once
// An orthographic camera: it looks at its object's position; `orthographicSize` world units
// from the centre of the screen to its top edge, whatever the screen size.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/OrthoView.h"
#include "engine/render/Sprite.h"

namespace engine {

class Camera : public Component {
public:
    float orthographicSize = 5.0f;
    /// The colour the frame is cleared to.
    Color backgroundColor{0.1f, 0.1f, 0.12f, 1.0f};
    /// The world shows only inside this rectangle of the screen (pixels, origin top-left);
    /// empty: the whole screen. What lies outside keeps the clear colour and the backdrop.
    RectI clip;
    /// Candidate for Main(); a camera that only stands beside a canvas can say false.
    bool isMain = true;

    /// The main camera of the current engine: the first created active camera with isMain,
    /// else the first active camera, else nullptr.
    static Camera* Main();

    /// The view through this camera at the engine's current screen size.
    OrthoView View() const;
    /// Screen pixels (y down, origin top-left) to world units, and back.
    Vec2 ScreenToWorld(Vec2 screen) const { return View().ScreenToWorld(screen); }
    Vec2 WorldToScreen(Vec2 world) const { return View().WorldToScreen(world); }
    /// ScreenToWorld that keeps the z of the argument.
    Vec3 ScreenToWorldPoint(Vec3 screen) const {
        const Vec2 w = ScreenToWorld(screen.XY());
        return {w.x, w.y, screen.z};
    }
};

} // namespace engine
