#pragma once
// Pictures the effects draw with, made in code and kept in the current engine's TextureStore.
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"

namespace engine {

/// A white dot `size` pixels across whose alpha falls smoothly from 1 at the centre to 0 at
/// the rim. A size below 2 gives a 2 x 2 dot.
Image SoftDotImage(int size = 32);

/// The soft dot, added to the store on first use under the name "engine/soft-dot"; 0 (draw
/// plain quads) when there is no store.
TextureId SoftDotTexture();

/// The picture in white with its own alpha: the shape of a sprite, to tint in any colour.
Image SilhouetteImage(const Image& picture);

/// The sprite cut from the white silhouette of its texture (made on first use, named
/// "engine/silhouette/<id>"); an invalid sprite when there is no store or no such texture.
/// The silhouette is not remade when the texture is updated later.
Sprite SilhouetteOf(const Sprite& sprite);

} // namespace engine
