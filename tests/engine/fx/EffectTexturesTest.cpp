/*
 * Samples the generated dot's alpha at its centre, corner and edge, and checks that a requested
 * size of 0 yields width 2.
 */
#include "engine/fx/EffectTextures.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(SoftDot, IsOpaqueInTheMiddleAndClearAtTheRim) {
    const Image dot = SoftDotImage(32);
    ASSERT_EQ(dot.width, 32);
    EXPECT_GT(dot.At(16, 16).a, 250);
    EXPECT_EQ(dot.At(0, 0).a, 0);
    EXPECT_LT(dot.At(0, 16).a, 5);
    EXPECT_GT(dot.At(8, 16).a, dot.At(3, 16).a);
    EXPECT_EQ(SoftDotImage(0).width, 2);
}

} // namespace
