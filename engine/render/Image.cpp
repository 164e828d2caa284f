/*
 * Builds a picture filled with one packed colour and checks that a picture's pixel count matches
 * its size.
 */
#include "engine/render/Image.h"

namespace engine {

Image::Image(int w, int h, std::uint32_t fill) {
    if (w <= 0 || h <= 0) return;
    width = w;
    height = h;
    pixels.assign(std::size_t(w) * std::size_t(h), fill);
}

bool Image::Valid() const {
    if (width < 0 || height < 0) return false;
    return pixels.size() == std::size_t(width) * std::size_t(height);
}

} // namespace engine
