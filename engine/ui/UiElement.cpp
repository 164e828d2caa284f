#include "engine/ui/UiElement.h"

#include <cmath>

namespace engine {

float UiPaint::Rotation() const {
    // Screen y points down: flip it to measure counter-clockwise as seen.
    return std::atan2(-axisX.y, axisX.x) / kDegToRad;
}

void UiPaint::Corners(Vec2 size, Vec2 (&out)[4], float x0, float x1, float y0, float y1) const {
    const float l = (x0 - 0.5f) * size.x, r = (x1 - 0.5f) * size.x;
    const float b = (y0 - 0.5f) * size.y, t = (y1 - 0.5f) * size.y;
    out[0] = ToScreen({l, b});
    out[1] = ToScreen({r, b});
    out[2] = ToScreen({r, t});
    out[3] = ToScreen({l, t});
}

} // namespace engine

namespace engine {

Color UiPaint::Look(Color c) const {
    c.a *= opacity;
    if (!disabled) return c;
    // A flat grey of low contrast, whatever the colour: the same for every disabled control.
    const float luma = 0.30f * c.r + 0.59f * c.g + 0.11f * c.b;
    const float grey = 0.25f + 0.5f * luma;
    return {grey, grey, grey, c.a};
}

} // namespace engine
