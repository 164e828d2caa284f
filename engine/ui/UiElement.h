#pragma once
// Base of the UI components: a rectangle in canvas pixels (1080 x 1920 design space, y up,
// origin at the canvas centre) placed by the object's transform, centred on its position.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

/// Where an element draws this frame: the list, its layer, and the mapping from the element's
/// own units (its box is size centred on 0, y up) to screen pixels.
struct UiPaint {
    DrawList& list;
    DrawLayer layer;
    Vec2 origin; // screen pixel of the element's centre
    Vec2 axisX;  // screen pixels per unit along the element's x
    Vec2 axisY;  // ... and y (pointing down the screen for an unturned element)
    /// The element belongs to a Selectable that is not interactable: it draws greyed.
    bool disabled = false;
    /// Multiplies the element's alpha (a guarded control fading up).
    float opacity = 1.0f;
    /// A colour as the element draws it: greyed while disabled.
    Color Look(Color c) const;
    Vec2 ToScreen(Vec2 local) const { return origin + axisX * local.x + axisY * local.y; }
    /// Screen pixels per element unit along x and y.
    float ScaleX() const { return axisX.Length(); }
    float ScaleY() const { return axisY.Length(); }
    /// Degrees counter-clockwise, as seen on the screen, of the element's x axis.
    float Rotation() const;
    /// The corners of the part [x0, x1] x [y0, y1] of the element's box (fractions of its size
    /// from the bottom-left): bottom-left, bottom-right, top-right, top-left.
    void Corners(Vec2 size, Vec2 (&out)[4], float x0 = 0, float x1 = 1, float y0 = 0,
                 float y1 = 1) const;
};

class UiElement : public Component {
public:
    Vec2 size{100, 100};
    /// Whether presses stop at this element (buttons, toggles, and images that block input).
    bool raycastTarget = false;
    /// Drawn above elements with a lower order; equal orders draw in tree order.
    int sortingOrder = 0;

protected:
    friend class Canvas;
    /// Submits this element's look; the canvas calls it in drawing order. Draws nothing here.
    virtual void Paint(const UiPaint& /*paint*/) {}
};

} // namespace engine
