/*
 * Draws a flag as a glossy card in two stages. The flag's pattern is painted with square corners
 * on a canvas of its own and trimmed to the rounded card; it is then laid over a shadow and a dark
 * backing on a second canvas, and gloss and rim go on top. The patterns share the card rectangle
 * as their frame and may spill past it, because the trimming removes what lies outside.
 */
#include "game/art/FlagArt.h"

#include "game/art/Canvas.h"

namespace art {
namespace {

// 120 x 80, with 4 free on the left and right, 3 above and 5 below, where the shadow is shifted
// down.
constexpr Rect kCard{4, 3, 124, 83};

void Bands(Canvas& c, const Color (&colors)[3], bool vertical, const float (&weights)[3]) {
    const float total = weights[0] + weights[1] + weights[2];
    float at = 0;
    for (int i = 0; i < 3; ++i) {
        // Weights are relative to their sum, which must not be 0: {1, 2, 1} on the 80-high card
        // gives bands of 20, 40 and 20. Painting in order lets each band cover the extra pixel of
        // the one before.
        const float span = weights[i] / total;
        const Rect r = vertical ? Rect{kCard.x0 + kCard.Width() * at, kCard.y0,
                                       kCard.x0 + kCard.Width() * (at + span), kCard.y1}
                                : Rect{kCard.x0, kCard.y0 + kCard.Height() * at, kCard.x1,
                                       kCard.y0 + kCard.Height() * (at + span)};
        // Overlap the next band by a pixel so no seam shows through.
        c.Fill(Box(i < 2 ? (vertical ? Rect{r.x0, r.y0, r.x1 + 1, r.y1}
                                     : Rect{r.x0, r.y0, r.x1, r.y1 + 1})
                         : r),
               colors[i]);
        at += span;
    }
}

// Codes must match exactly, in lower case; anything else, an empty code included, ends at the grey
// card.
void Content(Canvas& c, std::string_view code) {
    const float even[3] = {1, 1, 1};
    if (code == "ru") {
        const Color k[3] = {Color::Hex(0xFFFFFF), Color::Hex(0x0039A6), Color::Hex(0xD52B1E)};
        Bands(c, k, false, even);
    } else if (code == "fr") {
        const Color k[3] = {Color::Hex(0x0055A4), Color::Hex(0xFFFFFF), Color::Hex(0xEF4135)};
        Bands(c, k, true, even);
    } else if (code == "de") {
        const Color k[3] = {Color::Hex(0x1A1A1A), Color::Hex(0xDD0000), Color::Hex(0xFFCE00)};
        Bands(c, k, false, even);
    } else if (code == "es") {
        const Color k[3] = {Color::Hex(0xC60B1E), Color::Hex(0xFFC400), Color::Hex(0xC60B1E)};
        const float w[3] = {1, 2, 1};
        Bands(c, k, false, w);
        c.Fill(Box(Rect{30, 34, 46, 52}, 4), Color::Hex(0xC60B1E, 0.85f));
    } else if (code == "zh") {
        c.Fill(Box(kCard), Color::Hex(0xEE1C25));
        const Color gold = Color::Hex(0xFFDE00);
        c.Fill(Polygon(StarPoints({28, 26}, 13, 5.2f, 5, -90)), gold);
        const Vec2 small[4] = {{50, 12}, {58, 22}, {58, 35}, {50, 45}};
        // Each small star is turned 20 degrees further than the last, from -110 for the first to
        // -50 for the fourth.
        for (int i = 0; i < 4; ++i)
            c.Fill(Polygon(StarPoints(small[i], 5, 2, 5, -90 + 20.0f * float(i - 1))), gold);
    } else if (code == "en") {
        c.Fill(Box(kCard), Color::Hex(0x012169));
        const Vec2 tl{kCard.x0, kCard.y0}, br{kCard.x1, kCard.y1}, tr{kCard.x1, kCard.y0},
            bl{kCard.x0, kCard.y1};
        const Color white = kWhite, red = Color::Hex(0xC8102E);
        // Order matters from here on: white goes under the narrower red, and the diagonals under
        // the upright cross. The half-widths 9 and 3 leave 6 of white on each side of the red, as
        // do 13 and 7 in the upright cross.
        c.Fill(Capsule(tl, br, 9) | Capsule(tr, bl, 9), white);
        c.Fill(Capsule(tl, br, 3) | Capsule(tr, bl, 3), red);
        const Vec2 m = kCard.Centre();
        c.Fill(Box(Rect{m.x - 13, kCard.y0, m.x + 13, kCard.y1}) |
                   Box(Rect{kCard.x0, m.y - 13, kCard.x1, m.y + 13}),
               white);
        c.Fill(Box(Rect{m.x - 7, kCard.y0, m.x + 7, kCard.y1}) |
                   Box(Rect{kCard.x0, m.y - 7, kCard.x1, m.y + 7}),
               red);
    } else {
        c.Fill(Box(kCard), Color::Hex(0x9AA0AA));
    }
}

} // namespace

engine::Image DrawFlag(std::string_view code) {
    const Shape card = Box(kCard, 12);
    Canvas face(kFlagSize);
    Content(face, code);
    // Clears everything outside the rounded card. The box is 4 larger than the canvas so that its
    // own soft edge falls outside the picture. This needs the separate canvas, as it would wipe
    // out the shadow too.
    face.Erase(Box(face.Frame().Grown(4)) - card);

    Canvas c(kFlagSize);
    c.Shadow(card, Color{0, 0, 0, 0.4f}, 5, {0, 3});
    c.Fill(card, Color::Hex(0x1E1A2E, 0.6f), 2);
    // Both canvases have the same size, so the face lands exactly on the backing, which stays
    // visible as a dark rim 2 wide.
    c.Blit(face.ToImage(), 0, 0);
    // A soft gloss on the upper half and a light rim.
    Mask gloss = c.NewMask();
    gloss.Add(Ellipse({64, 8}, {90, 40}));
    // Holds the gloss 2 inside the card's edge, so it follows the rounded corners without touching
    // the border.
    gloss.Intersect(card, -2);
    c.Fill(gloss, Paint::Linear({0, 3}, {0, 44}, kWhite.WithAlpha(0.4f), kWhite.WithAlpha(0.05f)));
    c.Fill(card.Outline(2), kWhite.WithAlpha(0.35f), -1);
    return c.ToImage();
}

} // namespace art
