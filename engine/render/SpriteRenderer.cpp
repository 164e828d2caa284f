/*
 * Submit hands the sprite to the draw list with its object's transform, unless it is invalid,
 * fully transparent or drawn by a SpriteLook.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Object.h"
#include "engine/render/SpriteLook.h"

namespace engine {

Vec2 SpriteRenderer::DrawSize() const {
    if (size.x > 0 && size.y > 0) return size;
    return sprite.WorldSize();
}

void SpriteRenderer::Submit(DrawList& list) {
    if (!sprite.Valid() || color.a <= 0) return;
    const Object& o = Owner();
    for (const auto& c : o.Components())
        if (auto* look = dynamic_cast<const SpriteLook*>(c.get()); look && look->DrawsSprite())
            return;
    const Vec3 lossy = o.LossyScale();
    Vec2 scale{lossy.x, lossy.y};
    if (size.x > 0 && size.y > 0) {
        // Valid() above rules out a zero divisor. A 2 x 1 unit sprite with size 4 x 1 doubles the
        // x scale.
        const Vec2 own = sprite.WorldSize();
        scale = {scale.x * size.x / own.x, scale.y * size.y / own.y};
    }
    list.SpriteAt({DrawSpace::World, sortingLayer, sortingOrder}, sprite, o.Position().XY(),
                  o.Rotation(), scale, color, flipX, flipY, blend);
}

} // namespace engine
