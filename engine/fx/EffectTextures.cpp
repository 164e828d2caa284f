/*
 * Builds the white pictures the effects tint: a round dot with a soft edge and the silhouette of a
 * sprite's texture. Each texture goes into the current store under a fixed name, and later calls
 * find it by that name, so the pixels are computed once.
 */
#include "engine/fx/EffectTextures.h"

#include "engine/render/TextureStore.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

Image SoftDotImage(int size) {
    size = std::max(size, 2);
    Image img(size, size);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / r;
            const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
            // The curve is flat at both ends: d = 0 gives 1, d = 0.5 gives 0.25 * 2 = 0.5, d = 1
            // gives 0.
            const float a = (1 - d) * (1 - d) * (1 + 2 * d); // smooth fall to the rim
            img.Set(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * 255))});
        }
    return img;
}

TextureId SoftDotTexture() {
    TextureStore* store = TextureStore::Current();
    if (!store) return 0;
    constexpr const char* kName = "engine/soft-dot";
    if (const TextureId id = store->Find(kName)) return id;
    return store->Add(SoftDotImage(), kName);
}

Image SilhouetteImage(const Image& picture) {
    Image out = picture;
    for (auto& p : out.pixels)
        p = PackRgba(255, 255, 255, UnpackRgba(p).a);
    return out;
}

Sprite SilhouetteOf(const Sprite& sprite) {
    Sprite out = sprite;
    // Cleared first, so that each early return below hands back texture 0 with the rest of the
    // sprite unchanged.
    out.texture = 0;
    TextureStore* store = TextureStore::Current();
    if (!store || !sprite.Valid()) return out;
    const std::string name = "engine/silhouette/" + std::to_string(sprite.texture);
    out.texture = store->Find(name);
    if (out.texture) return out;
    const Image* pixels = store->Pixels(sprite.texture);
    if (!pixels) return out;
    out.texture = store->Add(SilhouetteImage(*pixels), name);
    return out;
}

} // namespace engine
