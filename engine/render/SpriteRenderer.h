#pragma once
// Draws a sprite at its object's world position, rotation and lossy scale.
// A SpriteLook on the same object may take the drawing over (see SpriteLook.h).
#include "engine/core/Math.h"
#include "engine/core/Tintable.h"
#include "engine/render/Drawable.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Drawable, public Tintable {
public:
    Sprite sprite;
    Color color = Color::White();
    bool flipX = false, flipY = false;
    int sortingLayer = 0;
    int sortingOrder = 0;
    /// World size to draw at instead of the sprite's own, when both parts are above 0.
    Vec2 size{0, 0};
    BlendMode blend = BlendMode::Alpha;

    void SetSprite(const Sprite& s) { sprite = s; }
    Color Tint() const override { return color; }
    void SetTint(Color c) override { color = c; }

    /// The world size the sprite is drawn at before the object's scale.
    Vec2 DrawSize() const;
    void Submit(DrawList& list) override;
};

} // namespace engine
