/*
 * Draws the box as fragments, a sprite quad or a plain rectangle, depending on the sprite, the
 * fill and an enabled DisintegrateImage.
 */
#include "engine/ui/UiImage.h"

#include "engine/ui/DisintegrateImage.h"

#include <algorithm>

namespace engine {

void UiImage::Paint(const UiPaint& paint) {
    const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    if (!(fill > 0) || color.a <= 0) return; // also skips a NaN fill
    Vec2 corners[4];
    // With size.x 100 and fill 0.25 the corners span x -50 to -25: the left edge stays put.
    paint.Corners(size, corners, 0, fill);
    const Color color = paint.Look(this->color);
    if (const auto* look = GetComponent<DisintegrateImage>();
        look && look->IsActiveAndEnabled() && sprite.Valid() && fill >= 1) {
        DrawFragments(paint.list, paint.layer, sprite, corners, color, BlendMode::Alpha,
                      look->Look());
    } else if (sprite.Valid())
        paint.list.SpriteQuad(paint.layer, sprite, corners, color, {0, 0, fill, 1});
    else
        paint.list.Quad(paint.layer, corners, color);
}

} // namespace engine
