#pragma once
// A built-in stroke font (digits, A-Z, a few signs) so that the art needs no font file. Glyphs
// are centre lines drawn with round caps; letters are caps only, lower case maps to them.
#include "game/art/Canvas.h"

#include <string_view>
#include <vector>

namespace art {

struct TextLayout {
    std::vector<std::vector<Vec2>> strokes; // centre lines, in canvas pixels
    Rect bounds;                            // of the centre lines
};

/// Lays out `text` with caps `capHeight` pixels tall, the top-left of the first glyph's cap box
/// at `origin`. `slant` leans the glyphs right (0.2 = a fifth of the height). Unknown
/// characters advance like a space.
TextLayout LayoutText(std::string_view text, float capHeight, Vec2 origin, float slant = 0);

/// LayoutText moved so that the centre lines' box is centred on `centre`.
TextLayout LayoutTextCentred(std::string_view text, float capHeight, Vec2 centre, float slant = 0);

struct TextStyle {
    float capHeight = 40;
    float strokeWidth = 9;
    float slant = 0;
    Color fillTop = kWhite;
    Color fillBottom = kWhite;
    Color outline = kBlack;
    float outlineWidth = 4; // added on each side of the stroke; 0 for none
    Color shadow = Color{0, 0, 0, 0.35f};
    float shadowOffset = 3; // down, and about as soft; 0 for none
};

/// Outlined, vertically shaded text centred on `centre`.
void DrawText(Canvas& canvas, std::string_view text, Vec2 centre, const TextStyle& style);
/// The same for a layout already placed (its strokes perhaps bent since; the shading follows
/// layout.bounds); style.capHeight and slant unused.
void DrawText(Canvas& canvas, const TextLayout& layout, const TextStyle& style);

} // namespace art
