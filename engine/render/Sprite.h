#pragma once
// A sprite: a region of a texture, with the point it is placed by and its size in world units.
#include "engine/core/Math.h"

#include <cstdint>
#include <string>

namespace engine {

/// A texture of the TextureStore; 0 is "no texture" (drawn as a plain colour).
using TextureId = std::uint32_t;

/// A rectangle of whole pixels, y down from the top row of the image.
struct RectI {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const RectI&) const = default;
    constexpr bool Empty() const { return w <= 0 || h <= 0; }
};

/// A rectangle in floating point (screen pixels y down, or world units y up, as said where used).
struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const RectF&) const = default;
    constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

struct Sprite {
    TextureId texture = 0;
    /// The region of the texture, in its pixels.
    RectI rect;
    /// The point placed on the object's position, as a fraction of `rect`: (0, 0) is the
    /// bottom-left corner, (0.5, 0.5) the centre.
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    std::string name;

    bool Valid() const { return texture != 0 && !rect.Empty() && pixelsPerUnit > 0; }
    /// Width and height in world units.
    Vec2 WorldSize() const {
        return pixelsPerUnit > 0 ? Vec2{rect.w / pixelsPerUnit, rect.h / pixelsPerUnit} : Vec2{};
    }
};

} // namespace engine
