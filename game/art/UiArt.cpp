/*
 * Paints each picture of the interface on a Canvas of its own and returns it as an Image; nothing
 * is kept between calls. Layers go on back to front, typically a shadow, a widened fill that shows
 * as an outline, a gradient and then highlights, so the order of the calls is part of the picture.
 * Slab and TopGloss give the buttons their common look. Coordinates are literals fitted to the
 * size constants, so a changed constant needs the numbers here changed too.
 */
#include "game/art/UiArt.h"

#include "game/art/Canvas.h"
#include "game/art/StrokeFont.h"

namespace art {
namespace {

// Lightens the upper 48 percent of the body's bounds, fading from alpha to 15 percent of it. The
// intersection with the body shrunk by 4 keeps the highlight inside a rim, whatever the body's
// outline.
void TopGloss(Canvas& c, const Shape& body, float alpha) {
    const Rect b = body.Bounds();
    const float bottom = b.y0 + b.Height() * 0.48f;
    c.Fill(Box(Rect{b.x0, b.y0, b.x1, bottom}, b.Height() * 0.2f) & body.Grown(-4),
           Paint::Linear({0, b.y0}, {0, bottom}, kWhite.WithAlpha(alpha),
                         kWhite.WithAlpha(alpha * 0.15f)),
           0, 1.5f);
}

// A raised rounded slab: dark lip below, outline, vertical gradient, gloss.
void Slab(Canvas& c, const Rect& r, float radius, Color top, Color bottom, Color edge) {
    // The edge colour is laid twice, 6 lower for the lip and in place for the outline; the
    // gradient then covers all but the outer 2. Callers must leave room below: the plain button
    // ends at 96, its lip at 96 + 6 + 2 = 104 of 112 pixels.
    const Shape body = Box(r, radius);
    c.ShadowBehind(body, Color{0, 0, 0, 0.35f}, 6, {0, 5});
    c.Fill(body.Moved({0, 6}), edge, 2);
    c.Fill(body, edge, 2);
    c.Fill(body, Paint::Linear({0, r.y0}, {0, r.y1}, top, bottom));
    TopGloss(c, body, 0.55f);
}

} // namespace

engine::Image DrawButton() {
    Canvas c(kButtonSize);
    Slab(c, Rect{8, 6, 248, 96}, 40, kWhite, Color::Hex(0xD2D2D8), Color::Hex(0x8A8A96));
    return c.ToImage();
}

engine::Image DrawWindowPanel() {
    // Drawn in 600 x 800 units on fewer pixels: a soft panel that the screen scales anyway.
    Canvas c(kWindowPanelSize, 1.25f);
    const Rect outer{12, 12, 588, 784};
    const Shape frame = Box(outer, 56);
    const Rect inner = outer.Grown(-22);
    const Shape sheet = Box(inner, 38);
    const Shape rim = frame - sheet.Grown(-4);
    c.ShadowBehind(frame, Color{0, 0, 0, 0.45f}, 14, {0, 8});
    c.Fill(rim, Color::Hex(0x2A1760), 3);
    c.Fill(rim,
           Paint::Linear({0, outer.y0}, {0, outer.y1}, Color::Hex(0x8E6CF2), Color::Hex(0x5234C0)));
    c.Fill(sheet.Grown(3) - sheet.Grown(-2), Color::Hex(0x3A2290, 0.8f));
    c.Fill(sheet, Paint::Radial({300, 240}, {520, 700},
                                {{0, Color::Hex(0xFFFBF2)}, {1, Color::Hex(0xFFE2BC)}}));
    TopGloss(c, frame - sheet.Grown(2), 0.35f);
    return c.ToImage();
}

Shape StarShape(float size) {
    const float s = size / 128.0f;
    // The centre sits at 68, not 64, because a star with one tip up reaches 58 above its centre
    // but only about 47 below. The final growth adds 5 all round; everything scales by size / 128.
    return Polygon(StarPoints({64 * s, 68 * s}, 58 * s, 27 * s, 5, -90)).Grown(5 * s);
}

engine::Image DrawStar() {
    Canvas c(kStarSize);
    const Shape star = StarShape(128);
    c.Shadow(star, Color::Hex(0xFFB000, 0.5f), 8, {}, 2);
    c.Fill(star, Color::Hex(0x8A4A00), 3.5f);
    c.Fill(star, Paint::Radial({52, 44}, {90, 90},
                               {{0, Color::Hex(0xFFF6A0)},
                                {0.45f, Color::Hex(0xFFD21F)},
                                {1, Color::Hex(0xF08A00)}}));
    Mask bevel = c.NewMask();
    bevel.Add(star);
    bevel.Subtract(star, -6, 10);
    c.Fill(bevel, Color::Hex(0xC86A00, 0.45f));
    Mask gloss = c.NewMask();
    gloss.Add(Ellipse({60, 46}, {34, 22}), 0, 3);
    gloss.Intersect(star, -6, 2);
    c.Fill(gloss, Paint::Linear({0, 24}, {0, 68}, kWhite.WithAlpha(0.8f), kWhite.WithAlpha(0.0f)));
    c.Fill(Polygon(StarPoints({48, 42}, 10, 2.4f, 4, -90)), kWhite, 0, 1.2f);
    return c.ToImage();
}

engine::Image DrawStarSlot() {
    Canvas c(kStarSize);
    const Shape star = StarShape(128);
    c.Fill(star, kWhite.WithAlpha(0.55f), 3);
    c.Fill(star, Color::Hex(0x2A1E50, 0.55f));
    Mask inner = c.NewMask();
    inner.Add(star);
    // Removing the star moved down by 5 leaves a dark band under the upper edges, as if the slot
    // were sunk in.
    inner.Subtract(star.Moved({0, 5}), -2, 6);
    c.Fill(inner, Color{0, 0, 0, 0.35f});
    return c.ToImage();
}

engine::Image DrawLevelButton(LevelLook look) {
    Canvas c(kLevelButtonSize);
    const Rect r{12, 10, 148, 142};
    switch (look) {
    case LevelLook::Open:
        Slab(c, r, 30, Color::Hex(0x6FD3FF), Color::Hex(0x2A6FE0), Color::Hex(0x163A8A));
        break;
    case LevelLook::Won:
        Slab(c, r, 30, Color::Hex(0xFFE57A), Color::Hex(0xF2960F), Color::Hex(0x8A4A00));
        break;
    case LevelLook::Locked: {
        Slab(c, r, 30, Color::Hex(0xC2C8D2), Color::Hex(0x7A8494), Color::Hex(0x3E4654));
        // A smaller padlock low on the button: the level number above stays clear of it.
        const Vec2 at{80, 100};
        // Scales the padlock's offsets about `at`; the body's corner radius and the outlines stay
        // as they are. The lock spans about y 73 to 134, inside the slab's 10 to 142.
        constexpr float k = 0.78f;
        const Shape shackle =
            Polyline(ArcPoints({at.x, at.y - 8 * k}, 20 * k, 180, 360, 20), 6 * k) |
            Capsule({at.x - 20 * k, at.y - 8 * k}, {at.x - 20 * k, at.y + 4 * k}, 6 * k) |
            Capsule({at.x + 20 * k, at.y - 8 * k}, {at.x + 20 * k, at.y + 4 * k}, 6 * k);
        const Shape body = Box(Rect{at.x - 32 * k, at.y - 2 * k, at.x + 32 * k, at.y + 44 * k}, 8);
        // One shadow for the joined shape, before either part is painted, so that the body casts
        // none on the shackle. The body follows the shackle and hides the ends of its legs.
        c.Shadow(shackle | body, Color{0, 0, 0, 0.4f}, 5, {0, 3});
        c.Fill(shackle, Color::Hex(0x2C3038), 2.5f);
        c.Fill(shackle, Paint::Linear({at.x - 26 * k, 0}, {at.x + 26 * k, 0}, Color::Hex(0xE8ECF2),
                                      Color::Hex(0x8C96A6)));
        c.Fill(body, Color::Hex(0x5A3A00), 2.5f);
        c.Fill(body, Paint::Linear({0, at.y}, {0, at.y + 44 * k}, Color::Hex(0xFFD54A),
                                   Color::Hex(0xE08A00)));
        TopGloss(c, body, 0.5f);
        const Shape keyhole =
            Circle({at.x, at.y + 16 * k}, 6 * k) | Polygon({{at.x - 4 * k, at.y + 18 * k},
                                                            {at.x + 4 * k, at.y + 18 * k},
                                                            {at.x + 6 * k, at.y + 33 * k},
                                                            {at.x - 6 * k, at.y + 33 * k}});
        c.Fill(keyhole, Color::Hex(0x5A3A00));
        break;
    }
    }
    return c.ToImage();
}

engine::Image DrawTimeBarBack() {
    Canvas c(kTimeBarSize);
    const Shape trough = Capsule({24, 24}, {488, 24}, 18);
    c.Fill(trough, kWhite.WithAlpha(0.7f), 3);
    c.Fill(trough, Color::Hex(0x1A1240, 0.75f));
    Mask inner = c.NewMask();
    inner.Add(trough);
    inner.Subtract(trough.Moved({0, 4}), -1, 5);
    c.Fill(inner, Color{0, 0, 0, 0.5f});
    return c.ToImage();
}

engine::Image DrawTimeBarFill() {
    Canvas c(kTimeBarSize);
    // Same end points as the trough with radius 15 instead of 18, so 3 pixels of trough show all
    // round when the two pictures are laid over each other.
    const Shape bar = Capsule({24, 24}, {488, 24}, 15);
    // The gradient spans the whole canvas, so cutting the picture leaves the colours in place:
    // with the right part cut off at 35 percent, x 179, the bar ends in amber.
    c.Fill(bar, Paint::Linear({0, 0}, {512, 0},
                              {{0, Color::Hex(0xFF5A3C)},
                               {0.35f, Color::Hex(0xFFC83C)},
                               {1, Color::Hex(0x4EE05A)}}));
    Mask shade = c.NewMask();
    shade.Add(bar);
    shade.Intersect(HalfPlane({0, 26}, {0, -1}));
    c.Fill(shade, Color{0, 0, 0, 0.18f});
    c.Fill(Capsule({32, 16}, {480, 16}, 4), kWhite.WithAlpha(0.6f), 0, 2);
    return c.ToImage();
}

engine::Image DrawHand() {
    Canvas c(kHandSize);
    // Index finger up from a fist; the fingertip is the pointer's hot spot.
    const Shape finger = Capsule({52, 18}, {52, 92}, 14);
    const Shape palm = Box(Rect{34, 76, 106, 140}, 24);
    const Shape knuckles = Capsule({78, 74}, {78, 100}, 12) | Capsule({98, 80}, {98, 104}, 11);
    const Shape thumb = Capsule({40, 114}, {18, 90}, 12);
    const Shape cuff = Box(Rect{38, 132, 102, 156}, 6);
    // Joined so that the outline follows the silhouette only; the creases below mark the fingers
    // again. The first lies at x 66, where the finger (52 + 14) and the knuckle (78 - 12) meet.
    const Shape hand = finger | palm | knuckles | thumb;
    c.Shadow(hand | cuff, Color{0, 0, 0, 0.4f}, 7, {4, 5});
    c.Fill(cuff, Color::Hex(0x1E1A2E), 3);
    c.Fill(cuff, Paint::Linear({0, 132}, {0, 156}, Color::Hex(0xFF7AB8), Color::Hex(0xD83C86)));
    c.Fill(hand, Color::Hex(0x1E1A2E), 3.5f);
    c.Fill(hand, Paint::Linear({20, 0}, {110, 0}, kWhite, Color::Hex(0xD6DCE8)));
    const Color crease = Color::Hex(0x1E1A2E, 0.8f);
    c.Stroke({{66, 80}, {66, 98}}, 2.5f, crease);
    c.Stroke({{88, 86}, {88, 102}}, 2.5f, crease);
    c.Stroke(CubicPoints({44, 122}, {50, 118}, {54, 112}, {56, 106}, 6), 2.5f, crease);
    c.Fill(Capsule({46, 24}, {46, 48}, 3.5f), kWhite.WithAlpha(0.9f), 0, 2);
    return c.ToImage();
}

engine::Image DrawTitle() {
    Canvas c(kTitleSize);
    TextStyle style;
    style.capHeight = 100;
    style.strokeWidth = 24;
    style.outlineWidth = 9;
    style.slant = 0.12f;
    style.fillTop = Color::Hex(0xFFF4A0);
    style.fillBottom = Color::Hex(0xFF8A1C);
    style.outline = Color::Hex(0x3A1470);
    style.shadowOffset = 7;
    // Half the stroke plus the outline adds 12 + 9 = 21 on each side of the centre lines, which
    // the canvas must have room for.
    DrawText(c, "GLIMMET", {360, 110}, style);
    for (Vec2 at : {Vec2{56, 40}, Vec2{668, 60}, Vec2{610, 190}}) {
        c.Shadow(Circle(at, 7), Color::Hex(0xFFFFFF, 0.8f), 7);
        c.Fill(Polygon(StarPoints(at, 20, 4, 4, -90)), kWhite, 0, 1.2f);
    }
    return c.ToImage();
}

} // namespace art
