/*
 * Paints the board pieces and their overlays, each on a canvas of its own. For a piece, ItemShape
 * gives the silhouette, DrawItem picks the colour and places the lens and sparkle from the body's
 * bounds or by hand, and PaintItem stacks the layers from the shadow up. The overlays skip
 * PaintItem and build their own layers from the same masks, glosses and sparkles. Layer order
 * matters throughout, since a later fill covers an earlier one.
 */
#include "game/art/ItemArt.h"

#include "game/art/Canvas.h"
#include "game/art/Palette.h"

#include <cmath>

namespace art {
namespace {

// One unit above the canvas middle. The rounded square (y 18 to 108) and the ice block (y 9 to
// 117) have the same centre written into their coordinates, so changing this value alone would
// pull them apart from the stripes and the bomb's rim.
constexpr Vec2 kCentre{64, 63};

// The heart as two round lobes over a point: an exact distance, much cheaper than a polygon.
class HeartImpl final : public Shape::Impl {
public:
    HeartImpl(Vec2 tip, float size) : _tip(tip), _size(size) {}
    // The absolute x folds the heart onto its right half, and the result is scaled back by the
    // size, which must be above zero. With tip (64, 110) and size 84, p = (64, 68) gives q = (0,
    // 0.5), k = 0.25, d = 0.354 and a result of -29.7, well inside.
    float Distance(Vec2 p) const override {
        // Unit heart: tip at the origin, y up, lobes of radius sqrt(2)/4 at (+-0.25, 0.75).
        const Vec2 q{std::abs(p.x - _tip.x) / _size, (_tip.y - p.y) / _size};
        auto dot2 = [](Vec2 v) { return Dot(v, v); };
        // Above the line x + y = 1 the nearest edge is the arc of the lobe.
        if (q.y + q.x > 1.0f)
            return (std::sqrt(dot2(q - Vec2{0.25f, 0.75f})) - 0.35355339f) * _size;
        // Below that line the nearest edge is either the notch (0, 1) where the lobes meet or the
        // straight side y = x. There (k, k) is the foot of the perpendicular, and the max stops it
        // at the tip.
        const float k = 0.5f * std::max(q.x + q.y, 0.0f);
        const float d = std::sqrt(std::min(dot2(q - Vec2{0.0f, 1.0f}), dot2(q - Vec2{k, k})));
        return (q.x > q.y ? d : -d) * _size;
    }
    Rect Bounds() const override {
        // The extents 0.25 + 0.3536 and 0.75 + 0.3536 are rounded up, so the box does not cut into
        // the lobes.
        return {_tip.x - 0.604f * _size, _tip.y - 1.104f * _size, _tip.x + 0.604f * _size, _tip.y};
    }

private:
    Vec2 _tip;
    float _size;
};

Shape Heart() {
    return Shape(std::make_shared<HeartImpl>(Vec2{64, 110}, 84)).Grown(1);
}

Shape Drop() {
    // A ball and the triangle of its tangents to the tip: a smooth join, and cheap.
    const Vec2 c{64, 76};
    const float r = 36;
    const Vec2 tip{64, 14};
    // At a tangent point the radius meets the side at a right angle, so cos(spread) = r / distance
    // to the tip: 36 / 62 gives about 54.5 degrees either side of straight up. The tip must lie
    // outside the ball, or acos has no result.
    const float spread = std::acos(r / Length(tip - c)) * 180.0f / 3.14159265f;
    const Shape cone =
        Polygon({tip, OnCircle(c, r, -90 + spread), c, OnCircle(c, r, -90 - spread)});
    return (Circle(c, r) | cone).Grown(3);
}

// A darker ring just inside the edge: the body looks rounded rather than flat.
void Bevel(Canvas& c, const Shape& body, Color shade) {
    Mask m = c.NewMask();
    m.Add(body);
    // The body shrunk by 7 is removed with a wide soft edge, so the shade is strongest at the rim
    // and fades inwards.
    m.Subtract(body, -7, 12);
    c.Fill(m, shade);
}

// The upper gloss: a soft white lens clipped to the inside of the body.
void Gloss(Canvas& c, const Shape& body, Rect lens, float strength) {
    Mask m = c.NewMask();
    m.Add(Ellipse(lens.Centre(), {lens.Width() * 0.5f, lens.Height() * 0.5f}), 0, 3);
    // Shrinking the body by 5 keeps the gloss off the rim, even where the lens reaches past the
    // silhouette.
    m.Intersect(body, -5, 2);
    c.Fill(m, Paint::Linear({0, lens.y0}, {0, lens.y1}, kWhite.WithAlpha(strength),
                            kWhite.WithAlpha(0.0f)));
}

void Sparkle(Canvas& c, Vec2 at, float size, float alpha) {
    c.Fill(Polygon(StarPoints(at, size, size * 0.22f, 4, -90)), kWhite.WithAlpha(alpha), 0, 1.5f);
    c.Fill(Circle(at, size * 0.25f), kWhite.WithAlpha(alpha));
}

// Common look of every item: shadow, dark outline, shaded body, bevel, gloss, highlight.
void PaintItem(Canvas& c, const Shape& body, Color base, Rect lens, Vec2 spark) {
    const Rect b = body.Bounds();
    c.Shadow(body, Color{0.05f, 0.02f, 0.15f, 0.45f}, 7, {0, 5}, 2);
    // The body fill that follows covers all of this but the outer 3.5 units, which remain as the
    // outline.
    c.Fill(body, Darker(base, 0.55f), 3.5f);
    // The light sits up and left of the middle. The box's lower right corner is 0.64 / 0.85 across
    // and 0.7 / 0.85 down from it, about 1.12 radii away, so the gradient has reached its darkest
    // stop there.
    const Vec2 light{b.x0 + b.Width() * 0.36f, b.y0 + b.Height() * 0.3f};
    c.Fill(body, Paint::Radial(
                     light, {b.Width() * 0.85f, b.Height() * 0.85f},
                     {{0.0f, Lighter(base, 0.45f)}, {0.45f, base}, {1.0f, Darker(base, 0.3f)}}));
    Bevel(c, body, Darker(base, 0.35f).WithAlpha(0.45f));
    Gloss(c, body, lens, 0.75f);
    Sparkle(c, spark, 9, 0.9f);
}

} // namespace

Shape ItemShape(int index) {
    // The remainder of a negative number is negative in C++, so it is shifted and reduced again:
    // -1 gives -1, then 7, then 7, and 8 gives 0.
    switch (((index % kItemCount) + kItemCount) % kItemCount) {
    case 0:
        return Heart();
    case 1:
        return Circle(kCentre, 47);
    case 2:
        return Polygon(StarPoints({64, 67}, 55, 26, 5, -90)).Grown(4);
    case 3:
        // The centre of a triangle is a third of the way up from its base, so y = 72 spans 22 to
        // 97 before growing.
        return Polygon(RegularPolygonPoints({64, 72}, 50, 3, -90)).Grown(8);
    case 4:
        return Polygon(RegularPolygonPoints(kCentre, 54, 6, -90)).Grown(2);
    case 5:
        return Drop();
    case 6:
        return Polygon({{64, 10}, {108, 63}, {64, 117}, {20, 63}}).Grown(3);
    default:
        return Box(Rect{19, 18, 109, 108}, 20);
    }
}

engine::Image DrawItem(int index) {
    // Wrapped here as well, because the index also selects the colour and the cases below.
    index = ((index % kItemCount) + kItemCount) % kItemCount;
    Canvas c(kItemSize, kItemSize);
    const Shape body = ItemShape(index);
    const Color base = kItemColors[std::size_t(index)];
    const Rect b = body.Bounds();
    // For the circle, whose box is 17 to 111 by 16 to 110, this gives a lens of about 32 to 96 by
    // 18 to 65. Shapes that are narrow or split at the top replace it below.
    Rect lens{b.x0 + b.Width() * 0.16f, b.y0 + 2, b.x1 - b.Width() * 0.16f,
              b.y0 + b.Height() * 0.52f};
    Vec2 spark{b.x0 + b.Width() * 0.3f, b.y0 + b.Height() * 0.28f};
    switch (index) {
    case 0: // the lobes carry the light
        lens = {28, 22, 60, 52};
        spark = {40, 34};
        break;
    case 2:
        lens = {40, 30, 88, 66};
        spark = {52, 48};
        break;
    case 3:
        lens = {44, 34, 84, 76};
        spark = {56, 56};
        break;
    case 5:
        lens = {38, 44, 78, 84};
        spark = {50, 62};
        break;
    case 6:
        lens = {36, 22, 92, 62};
        spark = {52, 40};
        break;
    default:
        break;
    }
    PaintItem(c, body, base, lens, spark);
    if (index == 6) {
        // Gem facets.
        const Color facet = kWhite.WithAlpha(0.28f);
        // The first point is repeated because the stroke is given as an open list. The four short
        // strokes then run from this inner diamond to just short of the body's corners.
        c.Stroke({{42, 63}, {64, 40}, {86, 63}, {64, 94}, {42, 63}}, 2.5f, facet);
        c.Stroke({{64, 12}, {64, 40}}, 2, facet);
        c.Stroke({{22, 63}, {42, 63}}, 2, facet);
        c.Stroke({{86, 63}, {106, 63}}, 2, facet);
        c.Stroke({{64, 94}, {64, 114}}, 2, facet);
    }
    return c.ToImage();
}

engine::Image DrawIce() {
    Canvas c(kItemSize, kItemSize);
    const Rect block{10, 9, 118, 117};
    const Shape body = Box(block, 22);
    c.Fill(body.Outline(5), Color::Hex(0x0A5A8C, 0.55f));
    // The low alpha at 0.45 is what lets the item show through the middle.
    c.Fill(body, Paint::Linear({block.x0, block.y0}, {block.x1, block.y1},
                               {{0.0f, Color::Hex(0xF2FDFF, 0.38f)},
                                {0.45f, Color::Hex(0xB8ECFF, 0.06f)},
                                {1.0f, Color::Hex(0x7CCFF5, 0.3f)}}));
    // Frost gathers at the edge and leaves the middle clear.
    Mask frost = c.NewMask();
    frost.Add(body);
    frost.Subtract(body, -8, 10);
    c.Fill(frost, Color::Hex(0xE8FAFF, 0.5f));
    c.Fill(body.Outline(3.5f), kWhite.WithAlpha(0.85f), -1.5f);
    // Diagonal shine bands.
    Mask shine = c.NewMask();
    // Each band lies between two 45 degree lines: x + y from 62 to 74 here, about 8.5 wide, and
    // from 84 to 89 for the next, about 3.5 wide.
    shine.Add(Polygon({{16, 46}, {46, 16}, {58, 16}, {16, 58}}));
    shine.Add(Polygon({{16, 68}, {68, 16}, {73, 16}, {16, 73}}));
    shine.Intersect(body, -3);
    c.Fill(shine, kWhite.WithAlpha(0.35f));
    // Cracks from the corners.
    const Color crack = kWhite.WithAlpha(0.75f);
    c.Stroke({{112, 30}, {100, 36}, {104, 46}, {94, 52}}, 2.0f, crack);
    c.Stroke({{100, 36}, {96, 26}}, 1.5f, crack);
    c.Stroke({{16, 96}, {28, 92}, {32, 102}, {42, 104}}, 2.0f, crack);
    Sparkle(c, {30, 28}, 10, 0.95f);
    Sparkle(c, {100, 96}, 7, 0.85f);
    return c.ToImage();
}

engine::Image DrawBomb() {
    Canvas c(kItemSize, kItemSize);
    // Warm rim around the item.
    Mask rim = c.NewMask();
    rim.Add(Circle(kCentre, 62).Outline(8), 0, 6);
    c.Fill(rim, Color::Hex(0xFF7A1A, 0.75f));
    const Vec2 at{94, 92};
    const Shape bomb = Circle(at, 20);
    c.Shadow(bomb, Color{0, 0, 0, 0.5f}, 5, {0, 3}, 1);
    // Fuse cap and fuse.
    const Shape cap = Box(Rect{88, 62, 104, 74}, 3).Rotated(35, {96, 68});
    c.Fill(cap, Color::Hex(0x1A1A22), 2);
    c.Fill(cap, Color::Hex(0x6D7080));
    // The same curve is stroked twice, wide and dark, then narrow and light, so the dark one is
    // left as an edge. Both calls need the same points.
    c.Stroke(CubicPoints({99, 66}, {104, 52}, {114, 58}, {112, 44}, 12), 4.5f,
             Color::Hex(0x5A3A1E));
    c.Stroke(CubicPoints({99, 66}, {104, 52}, {114, 58}, {112, 44}, 12), 2.0f,
             Color::Hex(0xC9A06A));
    c.Fill(bomb, Color::Hex(0x0E0E14), 2.5f);
    c.Fill(bomb, Paint::Radial({87, 84}, 28, Color::Hex(0x70738A), Color::Hex(0x15151D)));
    Gloss(c, bomb, Rect{80, 74, 104, 90}, 0.65f);
    // Spark.
    const Vec2 spark{112, 42};
    c.Shadow(Circle(spark, 8), Color::Hex(0xFFD23C, 0.9f), 8);
    c.Fill(Polygon(StarPoints(spark, 13, 4.5f, 6, -90)), Color::Hex(0xFFB020), 0, 1.2f);
    // Six points are 60 degrees apart, so starting 30 degrees later puts the small points between
    // the large ones.
    c.Fill(Polygon(StarPoints(spark, 8, 3, 6, -60)), Color::Hex(0xFFF4B0), 0, 1.2f);
    return c.ToImage();
}

namespace {

// Double arrow along the x axis through the item's centre, turned when `degrees` is 90. A thin
// shaft and heads out at the rim leave most of the item (its colour and shape) in view.
void PaintStripe(Canvas& c, float degrees) {
    const Vec2 at = kCentre;
    auto turned = [&](const Shape& s) { return s.Rotated(degrees, at); };
    const Shape shaft = turned(Box(Rect{26, at.y - 3.5f, 102, at.y + 3.5f}, 3.5f));
    const Shape left =
        turned(Polygon({{4, at.y}, {28, at.y - 15}, {24, at.y}, {28, at.y + 15}}).Grown(1.5f));
    const Shape right =
        turned(Polygon({{124, at.y}, {100, at.y - 15}, {104, at.y}, {100, at.y + 15}}).Grown(1.5f));
    // Joined first so that the translucent rim is laid once, with no line across the arrow where
    // shaft and heads meet.
    const Shape arrow = shaft | left | right;
    c.Shadow(arrow, Color::Hex(0xFFFFFF, 0.45f), 5, {}, 2);
    c.Fill(arrow, Color::Hex(0x1B2A6B, 0.9f), 2.0f);
    // Paint is placed in canvas coordinates and does not turn with the shape, so the gradient is
    // chosen to run across the shaft in both directions. The exact comparison works because the
    // callers pass literal 0 and 90.
    const Paint fill =
        degrees == 0 ? Paint::Linear({0, at.y - 15}, {0, at.y + 15}, kWhite, Color::Hex(0xBFEFFF))
                     : Paint::Linear({at.x - 15, 0}, {at.x + 15, 0}, kWhite, Color::Hex(0xBFEFFF));
    c.Fill(arrow, fill);
}

} // namespace

engine::Image DrawStripe(bool vertical) {
    Canvas c(kItemSize, kItemSize);
    PaintStripe(c, vertical ? 90.0f : 0.0f);
    return c.ToImage();
}

engine::Image DrawCross() {
    Canvas c(kItemSize, kItemSize);
    PaintStripe(c, 0);
    // Painted second, so the vertical arrow and its rim lie over the horizontal one at the centre.
    PaintStripe(c, 90);
    return c.ToImage();
}

} // namespace art
