/*
 * Checks that shapes report signed distances, negative inside and positive outside, first for the
 * primitives and then for modifiers and combinations. The expected values there follow from plain
 * geometry. The last test instead holds each shape's distance against its own bounds and slope at
 * pseudo-random points.
 */
#include "game/art/Shape.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace art;

TEST(ShapeTest, PrimitiveDistancesAreExact) {
    EXPECT_FLOAT_EQ(Circle({0, 0}, 10).Distance({13, 4}), std::sqrt(185.0f) - 10);
    EXPECT_FLOAT_EQ(Circle({0, 0}, 10).Distance({0, 0}), -10);
    // The corner arc is centred at (16, 6), so the point (23, 13) used below is 7 away on both
    // axes: 7 times the root of 2, less the radius 4.
    const Shape box = Box(Rect{0, 0, 20, 10}, 4);
    EXPECT_FLOAT_EQ(box.Distance({10, 5}), -5);
    EXPECT_FLOAT_EQ(box.Distance({25, 5}), 5);
    // Past a rounded corner the distance is to the arc.
    EXPECT_NEAR(box.Distance({23, 13}), std::sqrt(2.0f) * 7 - 4, 1e-4f);
    EXPECT_FLOAT_EQ(Capsule({0, 0}, {10, 0}, 2).Distance({5, 5}), 3);
    // Past the end the distance is taken from the end point: (13, 4) is 5 from (10, 0), less the
    // radius 2.
    EXPECT_FLOAT_EQ(Capsule({0, 0}, {10, 0}, 2).Distance({13, 4}), 3);
    const Shape square = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_FLOAT_EQ(square.Distance({5, 5}), -5);
    EXPECT_FLOAT_EQ(square.Distance({13, 14}), 5);
    // Orientation does not matter.
    EXPECT_FLOAT_EQ(Polygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}}).Distance({5, 5}), -5);
    // The second argument points out of the filled side, so y = 9 is 4 outside the edge at y = 5.
    EXPECT_FLOAT_EQ(HalfPlane({0, 5}, {0, 1}).Distance({3, 9}), 4);
}

TEST(ShapeTest, ModifiersAndCombinations) {
    const Shape c = Circle({0, 0}, 10);
    EXPECT_FLOAT_EQ(c.Grown(3).Distance({15, 0}), 2);
    // The outline reaches 2 to either side of the old edge, so a point on that edge is 2 inside,
    // and the centre is 10 - 2 = 8 outside.
    EXPECT_FLOAT_EQ(c.Outline(4).Distance({10, 0}), -2);
    EXPECT_FLOAT_EQ(c.Outline(4).Distance({0, 0}), 8);
    EXPECT_FLOAT_EQ(c.Moved({5, 0}).Distance({20, 0}), 5);
    const Shape bar = Box(Rect{-10, -2, 10, 2});
    // Turned upright, the bar spans x from -2 to 2 and y from -10 to 10, so (0, 9) is 1 inside its
    // end and (9, 0) is 7 from its side.
    EXPECT_NEAR(bar.Rotated(90, {0, 0}).Distance({0, 9}), -1, 1e-4f);
    EXPECT_NEAR(bar.Rotated(90, {0, 0}).Distance({9, 0}), 7, 1e-4f);
    // Unequal scaling makes the distance approximate, hence the wide tolerance around the -1
    // measured along the stretched axis.
    EXPECT_NEAR(c.Scaled({2, 1}, {0, 0}).Distance({19, 0}), -1, 0.5f);

    const Shape a = Circle({0, 0}, 10), b = Circle({12, 0}, 10);
    EXPECT_LT((a | b).Distance({18, 0}), 0);
    EXPECT_LT((a & b).Distance({6, 0}), 0);
    EXPECT_GT((a & b).Distance({-5, 0}), 0);
    // (6, 0) is 6 from both centres, so subtracting b removes it, while (-5, 0) is 17 from b's
    // centre and stays.
    EXPECT_GT((a - b).Distance({6, 0}), 0);
    EXPECT_LT((a - b).Distance({-5, 0}), 0);
    // Far from b, the union and the difference never look at it: the answer is a's own.
    EXPECT_FLOAT_EQ((a | Circle({500, 0}, 1)).Distance({-20, 0}), 10);
    EXPECT_FLOAT_EQ((a - Circle({500, 0}, 1)).Distance({3, 0}), -7);
    EXPECT_TRUE((a & Shape{}).IsEmpty());
    EXPECT_FALSE((a | Shape{}).IsEmpty());

    const Shape rays = Sunburst({0, 0}, 50, 4, 20, 0);
    EXPECT_LT(rays.Distance({30, 0}), 0);
    EXPECT_LT(rays.Distance({0, 30}), 0);
    EXPECT_GT(rays.Distance({20, 20}), 0);
    EXPECT_GT(rays.Distance({60, 0}), 0);
}

// Every shape kind: inside points lie in the bounds, and the distance changes no faster than
// Slope() allows (what lets fills step over pixels).
TEST(ShapeTest, BoundsHoldTheShapeAndSlopeBoundsTheDistance) {
    const Shape shapes[] = {
        Circle({40, 40}, 20),
        Ellipse({40, 40}, {30, 12}),
        Box(Rect{10, 20, 70, 50}, 12),
        Polygon(StarPoints({40, 40}, 30, 12, 5, -90)).Grown(3),
        Polyline({{5, 5}, {40, 70}, {75, 10}}, 4),
        (Circle({30, 40}, 15) | Box(Rect{35, 10, 70, 30})) - Circle({30, 40}, 5),
        Box(Rect{20, 35, 60, 45}).Rotated(37, {40, 40}).Moved({3, -2}),
        Circle({40, 40}, 20).Scaled({1.5f, 0.8f}, {40, 40}),
        Sunburst({40, 40}, 35, 7, 14, 10),
    };
    // The fixed seed gives the same points on each run, so a failure can be repeated. Unsigned
    // overflow wraps by definition, and the upper 24 bits fit a float exactly, giving values from
    // -10 up to 90.
    std::uint32_t state = 99;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24) * 100.0f - 10.0f;
    };
    for (std::size_t i = 0; i < std::size(shapes); ++i) {
        const Shape& s = shapes[i];
        const Rect b = s.Bounds();
        for (int k = 0; k < 4000; ++k) {
            const Vec2 p{next(), next()};
            // Points within a thousandth of the edge are left out, as rounding could put them on
            // either side of the bounds.
            if (s.Distance(p) < -1e-3f) {
                EXPECT_TRUE(p.x >= b.x0 && p.x <= b.x1 && p.y >= b.y0 && p.y <= b.y1)
                    << "shape " << i << " at " << p.x << ", " << p.y;
            }
            // Shifts p by -0.5 to 4.5 on each axis, so the slope is tested over short steps.
            const Vec2 q{p.x + next() * 0.05f, p.y + next() * 0.05f};
            EXPECT_LE(std::abs(s.Distance(p) - s.Distance(q)), s.Slope() * Length(p - q) + 1e-3f)
                << "shape " << i;
        }
    }
}

} // namespace
