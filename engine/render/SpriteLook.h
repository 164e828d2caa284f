#pragma once
// A component that draws the sprite of its object's SpriteRenderer in its own way (a sprite
// effect such as disintegration): while it says so, the SpriteRenderer leaves the sprite to it.

namespace engine {

class SpriteLook {
public:
    virtual ~SpriteLook() = default;
    /// True while this component draws the sprite in place of the SpriteRenderer.
    virtual bool DrawsSprite() const = 0;
};

} // namespace engine
