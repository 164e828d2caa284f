#pragma once
// The item colours: entry i is the colour of item picture i (colour id i + 1), used both to
// draw the pictures and to tint the effects of an item.
#include "game/art/Geometry.h"

#include <array>

namespace art {

inline constexpr int kItemCount = 8;

/// Red heart, orange ball, yellow star, green triangle, cyan hexagon, blue drop, purple
/// diamond, pink rounded square.
inline constexpr std::array<Color, kItemCount> kItemColors = {
    Color::Hex(0xE8323C), Color::Hex(0xFF7A14), Color::Hex(0xFFD21F), Color::Hex(0x36C24A),
    Color::Hex(0x1FC6E0), Color::Hex(0x2F66EE), Color::Hex(0x9A44E2), Color::Hex(0xFF5FB2),
};

} // namespace art
