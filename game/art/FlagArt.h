#pragma once
// Stylised flags for the six languages, on rounded glossy cards (kFlagSize).
#include "engine/render/Image.h"
#include "game/art/Geometry.h"

#include <string_view>

namespace art {

inline constexpr PixelSize kFlagSize{128, 88};

/// `code` is "en", "ru", "fr", "de", "es" or "zh"; anything else gives a plain grey card.
engine::Image DrawFlag(std::string_view code);

} // namespace art
