/*
 * Checks a Mask's coverage at chosen pixels as shapes are added, cut out and intersected, then its
 * total coverage through a blur.
 */
#include "game/art/Mask.h"

#include <gtest/gtest.h>

namespace {

using namespace art;

TEST(CanvasTest, MaskOperationsCombineAndBlurKeepsTheMass) {
    Mask m(64, 64);
    m.Add(Box(Rect{8, 8, 40, 40}));
    m.Add(Box(Rect{24, 24, 56, 56}));
    m.Subtract(Circle({32, 32}, 4));
    EXPECT_FLOAT_EQ(m.At(10, 10), 1);
    EXPECT_FLOAT_EQ(m.At(54, 54), 1);
    EXPECT_FLOAT_EQ(m.At(32, 32), 0);
    // Neither box reaches this corner: the first ends at x = 40 and the second starts at y = 24.
    EXPECT_FLOAT_EQ(m.At(54, 10), 0);
    m.Intersect(HalfPlane({0, 30}, {0, 1})); // keeps y < 30
    EXPECT_FLOAT_EQ(m.At(54, 54), 0);
    EXPECT_FLOAT_EQ(m.At(10, 10), 1);

    Mask dot(64, 64);
    dot.Add(Box(Rect{28, 28, 36, 36}));
    float before = 0, after = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            before += dot.At(x, y);
    dot.Blur(8);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            after += dot.At(x, y);
    EXPECT_NEAR(after, before, before * 0.01f);
    // The square starts at x = 28, so coverage here comes only from the blur.
    EXPECT_GT(dot.At(24, 32), 0.05f);
    EXPECT_LT(dot.At(32, 32), 0.9f);

    dot.Shift(100, 0);
    EXPECT_TRUE(dot.Used().IsEmpty());
}

} // namespace
