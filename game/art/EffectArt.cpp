/*
 * Draws the connector bar, the score digits and the ribbon, each on its own canvas from the back
 * layer to the front, since later fills cover earlier ones. A pop-up takes its colours from the
 * points and its canvas size from the measured text, so the size can be had without drawing. A
 * banner starts as a canvas of rays, and the ribbon is painted onto that same canvas.
 */
#include "game/art/EffectArt.h"

#include "game/art/StrokeFont.h"

#include <cmath>
#include <string>

namespace art {

engine::Image DrawConnectorLine() {
    Canvas c(kConnectorLineSize);
    const Shape bar = Capsule({16, 16}, {112, 16}, 7);
    c.Shadow(bar, kWhite.WithAlpha(0.7f), 8, {}, 2);
    // The stops span y 9 to 23, exactly the bar (axis 16, radius 7), so they must move with it.
    c.Fill(bar,
           Paint::Linear({0, 9}, {0, 23},
                         {{0, kWhite}, {0.5f, Color::Hex(0xF4F4F4)}, {1, Color::Hex(0xD6D6D6)}}));
    c.Fill(Capsule({22, 13}, {106, 13}, 2), kWhite.WithAlpha(0.9f), 0, 1.5f);
    return c.ToImage();
}

namespace {

TextStyle PopupStyle(int points) {
    TextStyle style;
    style.capHeight = 44;
    style.strokeWidth = 10;
    style.outlineWidth = 5;
    style.shadowOffset = 3;
    style.slant = 0.08f;
    // Zero falls in the middle range: -5 is red, 0 to 99 white to yellow, 100 and up gold.
    if (points < 0) {
        style.fillTop = Color::Hex(0xFFD0D0);
        style.fillBottom = Color::Hex(0xFF4A4A);
        style.outline = Color::Hex(0x5A0A12);
    } else if (points < 100) {
        style.fillTop = kWhite;
        style.fillBottom = Color::Hex(0xFFE45C);
        style.outline = Color::Hex(0x2A1A5E);
    } else {
        style.fillTop = Color::Hex(0xFFF7B0);
        style.fillBottom = Color::Hex(0xFF9A1A);
        style.outline = Color::Hex(0x5A1E00);
    }
    return style;
}

PixelSize PopupSize(const std::string& text, const TextStyle& style) {
    const TextLayout probe = LayoutText(text, style.capHeight, {0, 0}, style.slant);
    // Room on each side for stroke, outline and shadow: 10 + 2 * 5 + 3 + 4 = 27, which makes a
    // pop-up 44 + 54 = 98 pixels high.
    const int margin = int(style.strokeWidth + 2 * style.outlineWidth + style.shadowOffset + 4);
    return {int(probe.bounds.Width()) + 2 * margin, int(style.capHeight) + 2 * margin};
}

} // namespace

PixelSize ScorePopupSize(int points) {
    return PopupSize(std::to_string(points), PopupStyle(points));
}

engine::Image DrawScorePopup(int points) {
    const std::string text = std::to_string(points);
    const TextStyle style = PopupStyle(points);
    Canvas c(PopupSize(text, style));
    DrawText(c, text, c.Centre(), style);
    return c.ToImage();
}

namespace {

constexpr int kBannerWidth = kBannerSize.width, kBannerHeight = kBannerSize.height;

// The rays behind every banner.
Canvas BannerRays() {
    Canvas c(kBannerWidth, kBannerHeight);
    const Vec2 mid{320, 120};
    // The gradient reaches zero alpha 300 pixels sideways and 125 down, within the 320 and 140
    // available, so the rays fade out before the left, right and bottom edges cut them.
    c.Fill(Sunburst(mid, 330, 18, 9, 0) & Circle(mid, 320),
           Paint::Radial(mid, {300, 125},
                         {{0, Color::Hex(0xFFF3A0, 0.7f)},
                          {0.6f, Color::Hex(0xFFF3A0, 0.45f)},
                          {1, Color::Hex(0xFFF3A0, 0.0f)}}));
    return c;
}

void PaintBanner(Canvas& c, int style) {
    static const Color kRibbon[3][2] = {
        {Color::Hex(0x4EE07A), Color::Hex(0x14934A)},
        {Color::Hex(0x58B8FF), Color::Hex(0x2B4FD8)},
        {Color::Hex(0xFF6A5A), Color::Hex(0xC21E4C)},
    };
    // % keeps the sign in C++: -1 stays -1, and adding 3 turns it into 2, a valid row.
    style = ((style % 3) + 3) % 3;
    const Color light = kRibbon[style][0], dark = kRibbon[style][1];
    // The band is a slice of a ring: it arches, higher in the middle.
    const Vec2 hub{320, 900};
    const float outer = 840, inner = 740;
    // How far the arch has dropped at x below its crown: 0 at x = 320, about 34 at the ends.
    auto sag = [&](float x) {
        const float dx = x - hub.x;
        return hub.y - std::sqrt(outer * outer - dx * dx) - (hub.y - outer);
    };
    // Below the band's inner edge at x.
    auto underside = [&](float x) {
        const float dx = x - hub.x;
        return hub.y - std::sqrt(inner * inner - dx * dx);
    };
    const Color tailColor = Darker(dark, 0.2f), edge = Darker(dark, 0.5f);
    for (int side = -1; side <= 1; side += 2) {
        const float s = float(side);
        const float endX = 320 + s * 236;
        const float top = sag(endX) + 60 + 22;
        const float bottom = top + 104;
        const Shape tail = Polygon({{endX - s * 30, top},
                                    {endX + s * 60, top},
                                    {endX + s * 34, top + 52},
                                    {endX + s * 60, bottom},
                                    {endX, bottom}});
        c.Shadow(tail, Color{0, 0, 0, 0.3f}, 6, {0, 4});
        c.Fill(tail, edge, 3);
        c.Fill(tail, Paint::Linear({0, top}, {0, bottom}, tailColor, Darker(dark, 0.35f)));
        // The fold where the band turns back into the tail.
        const Shape fold = Polygon({{endX, underside(endX) - 2},
                                    {endX, bottom},
                                    {endX - s * 30, underside(endX - s * 30) - 2}});
        c.Fill(fold, edge, 1.5f);
        c.Fill(fold, Darker(dark, 0.6f));
    }
    const Shape band = (Circle(hub, outer) - Circle(hub, inner)) & Box(Rect{84, 0, 556, 260});
    const Shape placed = band.Moved({0, 60 - (hub.y - outer)});
    c.Shadow(placed, Color{0, 0, 0, 0.35f}, 8, {0, 5});
    c.Fill(placed, edge, 3);
    c.Fill(placed,
           Paint::Linear({0, 50}, {0, 210}, {{0, light}, {0.55f, dark}, {1, Darker(dark, 0.2f)}}));
    Mask sheen = c.NewMask();
    // The band goes in first, so that the thin ring, 8 to 30 pixels in from the outer edge, ends
    // with the band instead of running on round the circle.
    sheen.Add(placed);
    sheen.Intersect(
        (Circle(hub, outer - 8) - Circle(hub, outer - 30)).Moved({0, 60 - (hub.y - outer)}), 0, 4);
    c.Fill(sheen, kWhite.WithAlpha(0.3f));

    for (Vec2 at : {Vec2{70, 36}, Vec2{572, 46}, Vec2{540, 232}, Vec2{96, 226}}) {
        c.Shadow(Circle(at, 6), Color::Hex(0xFFFFFF, 0.8f), 6);
        c.Fill(Polygon(StarPoints(at, 16, 3.5f, 4, -90)), kWhite, 0, 1.2f);
    }
}

} // namespace

engine::Image DrawBanner(int index) {
    index = ((index % 3) + 3) % 3;
    Canvas c = BannerRays();
    PaintBanner(c, index);
    return c.ToImage();
}

} // namespace art
