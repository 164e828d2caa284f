#include "game/art/Canvas.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace art;

float AlphaSum(const Canvas& c) {
    float sum = 0;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            sum += c.At(x, y).a;
    return sum;
}

// The same shape with a huge slope bound: fills then evaluate every pixel, the reference that
// the run skipping must match.
class NoSkip final : public Shape::Impl {
public:
    explicit NoSkip(Shape s) : _s(std::move(s)) {}
    float Distance(Vec2 p) const override { return _s.Distance(p); }
    Rect Bounds() const override { return _s.Bounds(); }
    float Slope() const override { return 1e9f; }

private:
    Shape _s;
};

TEST(CanvasTest, CoverageMatchesAreaAndEdgesAreSmooth) {
    Canvas c(64, 64);
    c.Fill(Circle({32.5f, 32.5f}, 20), kWhite);
    EXPECT_NEAR(AlphaSum(c), 3.14159265f * 400, 3.14159265f * 400 * 0.005f);
    EXPECT_FLOAT_EQ(c.At(32, 32).a, 1);
    EXPECT_FLOAT_EQ(c.At(0, 0).a, 0);
    // A pixel whose centre lies on the edge is half covered, its neighbours more and less.
    EXPECT_NEAR(c.At(52, 32).a, 0.5f, 0.01f);
    EXPECT_GT(c.At(51, 32).a, 0.9f);
    EXPECT_LT(c.At(53, 32).a, 0.1f);

    // Fewer pixels than units: the same circle on a half-size canvas covers a quarter of the
    // pixels.
    Canvas half(32, 32, 2);
    half.Fill(Circle({32, 32}, 20), kWhite);
    EXPECT_NEAR(AlphaSum(half), 3.14159265f * 100, 3.14159265f * 100 * 0.01f);
}

TEST(CanvasTest, RunSkippingAndRampInterpolationMatchEvaluatingEveryPixel) {
    const Shape shapes[] = {
        Circle({30, 34}, 21),
        Polygon(StarPoints({32, 32}, 28, 12, 5, -90)).Grown(2),
        Box(Rect{6, 10, 58, 50}, 9).Rotated(30, {32, 32}),
        (Circle({24, 32}, 16) | Capsule({20, 8}, {54, 50}, 5)) - Circle({26, 30}, 6),
        Sunburst({32, 32}, 30, 9, 12) & Circle({32, 32}, 30),
    };
    for (std::size_t i = 0; i < std::size(shapes); ++i) {
        for (const float softness : {1.0f, 4.0f, 14.0f}) {
            Canvas fast(64, 64), slow(64, 64);
            fast.Fill(shapes[i], kWhite, 1, softness);
            slow.Fill(Shape(std::make_shared<NoSkip>(shapes[i])), kWhite, 1, softness);
            // Ramps of 3 pixels and more are interpolated between samples: near, not equal.
            const float tolerance = softness >= 3 ? 0.03f : 1e-5f;
            float worst = 0;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    worst = std::max(worst, std::abs(fast.At(x, y).a - slow.At(x, y).a));
            EXPECT_LE(worst, tolerance) << "shape " << i << " softness " << softness;
        }
    }
}

TEST(CanvasTest, FillRulesDecideTheCentreOfASelfCrossingStar) {
    // A pentagram drawn in one stroke crosses itself: its centre has winding number 2.
    std::vector<Vec2> star;
    for (int i = 0; i < 5; ++i)
        star.push_back(OnCircle({32, 32}, 28, -90.0f + 144.0f * float(i)));
    Canvas nonZero(64, 64), evenOdd(64, 64);
    nonZero.Fill(Polygon(star, FillRule::NonZero), kWhite);
    evenOdd.Fill(Polygon(star, FillRule::EvenOdd), kWhite);
    EXPECT_FLOAT_EQ(nonZero.At(32, 32).a, 1);
    EXPECT_FLOAT_EQ(evenOdd.At(32, 32).a, 0);
    // A point of the star is inside either way.
    EXPECT_FLOAT_EQ(nonZero.At(32, 8).a, 1);
    EXPECT_FLOAT_EQ(evenOdd.At(32, 8).a, 1);
}

TEST(CanvasTest, BlendsOverInPremultipliedColourAndExportsStraightAlpha) {
    Canvas c(4, 1);
    c.Fill(Box(c.Frame()), kBlack);
    c.Fill(Box(c.Frame()), kWhite.WithAlpha(0.5f));
    EXPECT_NEAR(c.At(0, 0).r, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(c.At(0, 0).a, 1);

    Canvas glass(4, 1);
    glass.Fill(Box(glass.Frame()), Color{1, 0, 0, 0.5f});
    glass.Fill(Box(glass.Frame()), Color{1, 0, 0, 0.5f});
    EXPECT_NEAR(glass.At(0, 0).a, 0.75f, 1e-5f);
    const engine::Rgba8 p = glass.ToImage().At(0, 0);
    // Still pure red once alpha is divided out.
    EXPECT_EQ(p, (engine::Rgba8{255, 0, 0, 191}));

    glass.Erase(Box(Rect{0, 0, 2, 1}));
    EXPECT_FLOAT_EQ(glass.At(1, 0).a, 0);
    EXPECT_EQ(glass.ToImage().At(0, 0), (engine::Rgba8{0, 0, 0, 0}));
}

TEST(CanvasTest, ShadowsAreSoftAndBehindLeavesTheBodyAreaForTheBody) {
    Canvas c(144, 144), behind(144, 144);
    const Shape body = Box(Rect{24, 24, 120, 120}, 8);
    c.Shadow(body, kBlack, 8, {0, 6});
    behind.ShadowBehind(body, kBlack, 8, {0, 6});
    // Soft: it fades out past the edge instead of stopping.
    EXPECT_GT(c.At(72, 128).a, 0.05f);
    EXPECT_LT(c.At(72, 128).a, 0.95f);
    EXPECT_FLOAT_EQ(c.At(72, 143).a, 0);
    // Outside the body the two agree; deep inside, ShadowBehind leaves nothing.
    EXPECT_NEAR(behind.At(72, 128).a, c.At(72, 128).a, 0.03f);
    EXPECT_FLOAT_EQ(behind.At(72, 72).a, 0);
    EXPECT_FLOAT_EQ(c.At(72, 72).a, 1);
}

} // namespace
