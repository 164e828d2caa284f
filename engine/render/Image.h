#pragma once
// A picture in memory: RGBA8 pixels with straight (not premultiplied) alpha.
#include <bit>
#include <cstdint>
#include <vector>

namespace engine {

/// One pixel's four channels, 0..255.
struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

/// Packs a pixel so that its bytes lie in memory as R, G, B, A on every host: the layout of
/// SDL_PIXELFORMAT_RGBA32, so Image::pixels can be handed to a texture as it is.
constexpr std::uint32_t PackRgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    if constexpr (std::endian::native == std::endian::little)
        return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16 |
               std::uint32_t(a) << 24;
    else
        return std::uint32_t(r) << 24 | std::uint32_t(g) << 16 | std::uint32_t(b) << 8 |
               std::uint32_t(a);
}
constexpr std::uint32_t PackRgba(Rgba8 c) {
    return PackRgba(c.r, c.g, c.b, c.a);
}

constexpr Rgba8 UnpackRgba(std::uint32_t p) {
    if constexpr (std::endian::native == std::endian::little)
        return {std::uint8_t(p), std::uint8_t(p >> 8), std::uint8_t(p >> 16),
                std::uint8_t(p >> 24)};
    else
        return {std::uint8_t(p >> 24), std::uint8_t(p >> 16), std::uint8_t(p >> 8),
                std::uint8_t(p)};
}

struct Image {
    int width = 0;
    int height = 0;
    /// Row-major, top row first, width * height entries packed with PackRgba.
    std::vector<std::uint32_t> pixels;

    Image() = default;
    /// A width x height picture filled with `fill`; a non-positive size gives an empty picture.
    Image(int w, int h, std::uint32_t fill = 0);

    bool Empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
    /// Size and pixel count agree.
    bool Valid() const;
    /// Caller keeps (x, y) inside the picture.
    Rgba8 At(int x, int y) const { return UnpackRgba(pixels[std::size_t(y) * width + x]); }
    void Set(int x, int y, Rgba8 c) { pixels[std::size_t(y) * width + x] = PackRgba(c); }
    /// The pixel bytes, R, G, B, A per pixel, 4 * width bytes per row.
    const std::uint8_t* Bytes() const {
        return reinterpret_cast<const std::uint8_t*>(pixels.data());
    }
};

} // namespace engine
