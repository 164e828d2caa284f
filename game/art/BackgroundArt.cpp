/*
 * Paints the game's backgrounds and the board panel in code and returns each as an image. Every
 * picture is built back to front on a fresh canvas, so the order of the calls decides what covers
 * what: the full-screen gradient comes first, and lights, clouds, hills or bubbles follow. The
 * backgrounds share one layout in screen units, scaled to the real pixel size, while the panel is
 * laid out from its own size. Scattered details come from generators with constant seeds, so a
 * picture is the same each time it is drawn.
 */
#include "game/art/BackgroundArt.h"

#include "game/art/Canvas.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace art {
namespace {

// Drawn in units of a 360 x 640 screen.
constexpr int W = 360, H = 640;
// Lets the scenes keep their coordinates at any output size; a 720 pixel wide image, for instance,
// would give 0.5 units per pixel.
constexpr float kUnitsPerPixel = float(W) / float(kBackgroundWidth);

// A small fixed generator: the same scatter on every run and compiler.
class Scatter {
public:
    explicit Scatter(std::uint32_t seed) : _s(seed) {}
    // Steps a linear congruential generator whose modulus is the natural wrap of 32-bit unsigned
    // arithmetic. The low 8 bits, the least random ones, are dropped, and the remaining 24 fit a
    // float exactly, giving a fraction below 1. From state 0 the next state is 1013904223, a
    // fraction of about 0.236, so Next(0, 360) returns about 85.
    float Next(float lo, float hi) {
        _s = _s * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(_s >> 8) / float(1u << 24);
    }

private:
    std::uint32_t _s;
};

void Sky(Canvas& c, std::vector<ColorStop> stops) {
    c.Fill(Paint::Linear({0, 0}, {0, float(H)}, std::move(stops)));
}

void Bokeh(Canvas& c, std::uint32_t seed, int count, Color color, float minR, float maxR) {
    Scatter r(seed);
    for (int i = 0; i < count; ++i) {
        // Braced items are evaluated left to right, so x always takes the earlier number. As
        // function arguments the two draws could swap and change the picture between compilers.
        const Vec2 at{r.Next(0, float(W)), r.Next(0, float(H))};
        const float radius = r.Next(minR, maxR);
        // The colour's own alpha is the upper limit: 0.35 gives spots between about 0.12 and 0.35.
        const float alpha = color.a * r.Next(0.35f, 1.0f);
        c.Fill(Circle(at, radius), color.WithAlpha(alpha), 0, radius * 0.5f);
    }
}

void Cloud(Canvas& c, Vec2 at, float size, float alpha) {
    // The four puffs are gathered in one mask and filled once; separate translucent fills would
    // show denser patches where they overlap.
    Mask m = c.NewMask();
    m.Add(Ellipse(at, {size * 1.3f, size * 0.45f}), 0, 4);
    m.Add(Circle(at + Vec2{-size * 0.45f, -size * 0.2f}, size * 0.45f), 0, 4);
    m.Add(Circle(at + Vec2{size * 0.2f, -size * 0.35f}, size * 0.6f), 0, 4);
    m.Add(Circle(at + Vec2{size * 0.8f, -size * 0.05f}, size * 0.4f), 0, 4);
    c.Fill(m, Paint::Linear({0, at.y - size}, {0, at.y + size * 0.5f}, kWhite.WithAlpha(alpha),
                            Color::Hex(0xDDEFFF, alpha)));
}

// Everything below the curve y = base - height * (0.6 sin t + 0.4 sin(2.3 t + 1)), t running
// `waves` turns across the screen: a band of hills. The distance is the first-order estimate
// (curve height difference over the slope's secant), clamped so that its own slope stays near 1.
class HillsImpl final : public Shape::Impl {
public:
    // Turns the wave count into radians per unit of x: 1.3 waves over 360 units give about 0.0227.
    HillsImpl(float base, float height, float phase, float waves)
        : _base(base), _height(height), _phase(phase), _k(waves * 6.2831853f / float(W)) {}
    // Negative below the curve, which is the inside, since y grows downwards: where the curve is
    // flat at 500, a point at y = 510 gets -10.
    float Distance(Vec2 p) const override {
        const float t = p.x * _k + _phase;
        const float f = _base - _height * (0.6f * std::sin(t) + 0.4f * std::sin(2.3f * t + 1.0f));
        // The derivative of the line above; 0.92 is 0.4 times 2.3, so it must change together with
        // either of them.
        const float df = -_height * _k * (0.6f * std::cos(t) + 0.92f * std::cos(2.3f * t + 1.0f));
        return std::clamp((f - p.y) / std::sqrt(1.0f + df * df), -kClamp, kClamp);
    }
    // The two sine weights add up to 1, so no crest rises above base - height; one more unit is
    // margin. A band with base 520 and height 26 therefore starts at 493. The other sides lie far
    // off the screen.
    Rect Bounds() const override { return {-1e4f, _base - _height - 1, 1e4f, 1e4f}; }
    float Slope() const override { return 2; }

private:
    static constexpr float kClamp = 24;
    float _base, _height, _phase, _k;
};

void Hills(Canvas& c, float base, float height, float phase, float waves, const Paint& paint) {
    c.Fill(Shape(std::make_shared<HillsImpl>(base, height, phase, waves)), paint);
}

void Twinkle(Canvas& c, Vec2 at, float size, float alpha) {
    c.Fill(Polygon(StarPoints(at, size, size * 0.2f, 4, -90)), kWhite.WithAlpha(alpha), 0, 1.2f);
    c.Fill(Circle(at, size * 0.3f), kWhite.WithAlpha(alpha), 0, 1.5f);
}

} // namespace

engine::Image DrawBackground(int index) {
    Canvas c(kBackgroundSize, kUnitsPerPixel);
    // C++ remainders keep the sign of the left operand, so 5 is added and the remainder taken
    // again: -1 becomes 4, the sea, and 7 becomes 2, the meadow.
    switch (((index % 5) + 5) % 5) {
    case 0: // sky
        Sky(c,
            {{0, Color::Hex(0x2E8BE8)}, {0.6f, Color::Hex(0x7CCBFA)}, {1, Color::Hex(0xC4F0FF)}});
        c.Shadow(Circle({290, 80}, 34), Color::Hex(0xFFF6C8, 0.8f), 30);
        c.Fill(Circle({290, 80}, 30), Color::Hex(0xFFF7D6));
        Cloud(c, {80, 120}, 50, 0.9f);
        Cloud(c, {280, 250}, 40, 0.75f);
        Cloud(c, {110, 420}, 60, 0.6f);
        Cloud(c, {300, 560}, 55, 0.7f);
        break;
    case 1: // sunset
        Sky(c, {{0, Color::Hex(0x5B2C83)},
                {0.45f, Color::Hex(0xE8577A)},
                {0.75f, Color::Hex(0xFF9E5E)},
                {1, Color::Hex(0xFFD88A)}});
        c.Shadow(Circle({180, 470}, 70), Color::Hex(0xFFE27A, 0.8f), 60);
        c.Fill(Circle({180, 470}, 62),
               Paint::Linear({0, 410}, {0, 530}, Color::Hex(0xFFF1A8), Color::Hex(0xFF9A4A)));
        // The farther band is painted first, so the nearer, lower and darker one overlaps its
        // foot.
        Hills(c, 520, 26, 0.5f, 1.3f, Color::Hex(0x8A3A78));
        Hills(c, 575, 20, 2.0f, 1.8f, Color::Hex(0x5E2466));
        Bokeh(c, 7, 14, Color::Hex(0xFFE0F0, 0.35f), 3, 9);
        break;
    case 2: // meadow
        Sky(c,
            {{0, Color::Hex(0x58C8F0)}, {0.55f, Color::Hex(0xB6ECF2)}, {1, Color::Hex(0xE6FBD8)}});
        Cloud(c, {270, 110}, 42, 0.85f);
        Cloud(c, {70, 220}, 34, 0.7f);
        Hills(c, 430, 30, 1.2f, 1.1f, Color::Hex(0x8FD96A));
        Hills(c, 500, 26, 3.1f, 1.5f,
              Paint::Linear({0, 470}, {0, 640}, Color::Hex(0x5FC24E), Color::Hex(0x3A9A3E)));
        Hills(c, 575, 18, 0.2f, 2.1f, Color::Hex(0x2F8436));
        {
            Scatter r(11);
            for (int i = 0; i < 40; ++i) {
                const Vec2 at{r.Next(0, float(W)), r.Next(520, float(H))};
                const Color petal = i % 3 == 0   ? Color::Hex(0xFFFFFF)
                                    : i % 3 == 1 ? Color::Hex(0xFFE45C)
                                                 : Color::Hex(0xFF8FC8);
                c.Fill(Circle(at, 2.6f), petal);
            }
        }
        break;
    case 3: // night
        Sky(c,
            {{0, Color::Hex(0x120C36)}, {0.6f, Color::Hex(0x3A2478)}, {1, Color::Hex(0x7A4AB8)}});
        {
            Scatter r(23);
            for (int i = 0; i < 70; ++i) {
                // Star centres stop at y = 544, above the hill band added later, whose crest is no
                // higher than 574.
                const Vec2 at{r.Next(0, float(W)), r.Next(0, float(H) * 0.85f)};
                // Every ninth star may grow up to 7 units, the others up to 2.6. Either way one
                // number is drawn, so changing these limits does not move the other stars.
                const float size = r.Next(1.2f, i % 9 == 0 ? 7.0f : 2.6f);
                Twinkle(c, at, size, r.Next(0.4f, 1.0f));
            }
        }
        c.Shadow(Circle({86, 110}, 36), Color::Hex(0xFFF2C0, 0.7f), 30);
        // Cutting out a slightly smaller circle, shifted 18 right and 12 up, leaves a crescent
        // that is thickest at the lower left.
        c.Fill(Circle({86, 110}, 34) - Circle({104, 98}, 30), Color::Hex(0xFFF2C6));
        Hills(c, 590, 16, 0.7f, 1.6f, Color::Hex(0x24164E));
        break;
    default: // sea
        Sky(c,
            {{0, Color::Hex(0x0C6FA0)}, {0.5f, Color::Hex(0x0E9FB8)}, {1, Color::Hex(0x0B4A7A)}});
        for (int i = 0; i < 5; ++i) {
            const float x = 40.0f + float(i) * 80.0f;
            // A light shaft leaning left, 32 units wide at the top and 70 at the bottom; its
            // gradient fades to nothing at y = 512.
            c.Fill(Polygon({{x - 14, 0}, {x + 18, 0}, {x - 40, float(H)}, {x - 110, float(H)}}),
                   Paint::Linear({0, 0}, {0, float(H) * 0.8f}, kWhite.WithAlpha(0.16f),
                                 kWhite.WithAlpha(0.0f)),
                   0, 14);
        }
        {
            Scatter r(5);
            for (int i = 0; i < 26; ++i) {
                const Vec2 at{r.Next(0, float(W)), r.Next(0, float(H))};
                const float radius = r.Next(3, 14);
                c.Fill(Circle(at, radius).Outline(1.6f), kWhite.WithAlpha(0.45f));
                // The highlight sits up and to the left in proportion to the bubble: for radius 10
                // it is 3.5 units off on each axis, with radius 2.2.
                c.Fill(Circle(at + Vec2{-radius * 0.35f, -radius * 0.35f}, radius * 0.22f),
                       kWhite.WithAlpha(0.6f));
            }
        }
        // Painted last, so the sand covers the bubbles and shafts that reach the bottom.
        Hills(c, 612, 14, 1.9f, 2.0f, Color::Hex(0xE8C98A));
        break;
    }
    return c.ToImage();
}

engine::Image DrawMenuBackground() {
    Canvas c(kBackgroundSize, kUnitsPerPixel);
    c.Fill(Paint::Radial(
        {180, 260}, {420, 560},
        {{0, Color::Hex(0x7A5CF0)}, {0.55f, Color::Hex(0x4A2DB8)}, {1, Color::Hex(0x1E1060)}}));
    // Shares its centre with the gradient, so the rays seem to come from the bright spot.
    c.Fill(Sunburst({180, 260}, 900, 12, 12), kWhite.WithAlpha(0.05f));
    Bokeh(c, 3, 24, Color::Hex(0xC8B8FF, 0.3f), 4, 22);
    return c.ToImage();
}

engine::Image DrawBoardPanel() {
    constexpr int kSize = kBoardPanelSize.width;
    // The layout below uses the width for both axes, so a panel that is not square must fail to
    // compile.
    static_assert(kBoardPanelSize.height == kSize);
    Canvas c(kBoardPanelSize);
    const Rect frame{6, 6, kSize - 6.0f, kSize - 6.0f};
    const Shape body = Box(frame, 36);
    c.ShadowBehind(body, Color{0, 0, 0, 0.35f}, 10, {0, 6});
    // A light rim and a dark glass inside it, the glass already blended over the light so
    // that each pixel is painted once.
    const Color light = Color::Hex(0xFFFFFF, 0.55f);
    c.Fill(body - body.Grown(-5), light);
    c.Fill(body.Grown(-5),
           Paint::Linear({0, frame.y0}, {0, frame.y1}, Over(Color::Hex(0x1B1446, 0.55f), light),
                         Over(Color::Hex(0x120C30, 0.7f), light)));
    // Leaves 14 units free on each side of seven cells. A panel size of 740 would give a frame of
    // 728, cells of 100 and, after the inset of 2, boxes of 96.
    const float cell = (frame.Width() - 28) / 7.0f;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            const Rect r = Rect::Sized(frame.x0 + 14 + float(x) * cell,
                                       frame.y0 + 14 + float(y) * cell, cell, cell)
                               .Grown(-2);
            // A checkerboard: cells with an even x + y, the four corners among them, get the
            // stronger tint.
            c.Fill(Box(r, 12), kWhite.WithAlpha((x + y) % 2 ? 0.06f : 0.12f));
        }
    return c.ToImage();
}

} // namespace art
