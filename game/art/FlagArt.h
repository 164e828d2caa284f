#pragma once
// Stylised flags for the six languages, on rounded glossy cards (128 x 88).
#include "engine/render/Image.h"

#include <string_view>

namespace art {

/// `code` is "en", "ru", "fr", "de", "es" or "zh"; anything else gives a plain grey card.
engine::Image DrawFlag(std::string_view code);

} // namespace art
