/*
 * Samples linear and radial gradients at their ends, midpoints and beyond the last stop.
 */
#include "game/art/Paint.h"

#include "game/art/Canvas.h"

#include <gtest/gtest.h>

namespace {

using namespace art;

TEST(CanvasTest, GradientsRunBetweenTheirStops) {
    Canvas c(100, 100);
    c.Fill(Paint::Linear({0, 0}, {100, 0}, Color{1, 0, 0, 1}, Color{0, 0, 1, 1}));
    EXPECT_NEAR(c.At(0, 50).r, 1, 0.02f);
    EXPECT_NEAR(c.At(99, 50).b, 1, 0.02f);
    // The centre of pixel 49 is at 49.5, so the mix is 0.495.
    EXPECT_NEAR(c.At(49, 10).r, 0.5f, 0.02f);
    EXPECT_NEAR(c.At(49, 90).b, 0.5f, 0.02f);

    Canvas r(100, 100);
    r.Fill(Box(r.Frame()), Paint::Radial({50, 50}, 50, kWhite, kBlack));
    EXPECT_NEAR(r.At(50, 50).r, 1, 0.03f);
    EXPECT_NEAR(r.At(75, 50).r, 0.5f, 0.03f);
    EXPECT_NEAR(r.At(99, 50).r, 0, 0.03f);
    // The corner is about 70 units from the centre, past the radius of 50, so it takes the last
    // stop's colour exactly.
    EXPECT_FLOAT_EQ(r.At(0, 0).r, 0);

    // A fade to transparent keeps its hue instead of going grey.
    Canvas fade(100, 1);
    fade.Fill(Paint::Linear({0, 0}, {100, 0}, Color{0, 1, 0, 1}, Color{0, 1, 0, 0}));
    EXPECT_NEAR(fade.At(70, 0).g, 1, 1e-4f);
}

} // namespace
