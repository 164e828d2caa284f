/*
 * Checks the random source: equal seeds give equal sequences, whole-number ranges leave out their
 * maximum, and real ranges may include both ends. It also checks that the static Random calls draw
 * from the current engine's source. Seeds are fixed, so the statistical bounds see the same draws
 * on each run.
 */
#include "engine/core/Random.h"

#include "engine/core/Engine.h"

#include <climits>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace engine {
namespace {

// Takes the source by reference, so the draws advance the caller's generator and a second call
// continues the sequence.
std::vector<std::uint32_t> Draws(RandomSource& r, int n) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(r.NextU32());
    return out;
}

TEST(RandomSource, ASeedGivesOneSequenceAndReseedingStartsItAgain) {
    RandomSource a(42), b(42), c(43);
    const auto first = Draws(a, 64);
    EXPECT_EQ(Draws(b, 64), first);
    EXPECT_NE(Draws(c, 64), first);
    a.Seed(42);
    EXPECT_EQ(Draws(a, 64), first);
    RandomSource zero(0); // a zero seed must not leave the generator stuck at zero
    const auto z = Draws(zero, 8);
    EXPECT_NE(z, std::vector<std::uint32_t>(8, 0u));
}

TEST(RandomSource, WholeRangesStayInsideAndReachEveryValue) {
    struct Case {
        int min, max;
    };
    const Case cases[] = {{0, 1}, {0, 2}, {-3, 3}, {4, 7}, {1, 9}, {-100, -90}};
    RandomSource r(7);
    for (const Case& c : cases) {
        std::map<int, int> seen;
        const int span = c.max - c.min;
        // Draws scale with the width of the range: {-3, 3} has 6 values and gets 2400 draws, about
        // 400 for each.
        for (int i = 0; i < 400 * span; ++i) {
            const int v = r.Range(c.min, c.max);
            ASSERT_GE(v, c.min) << c.min << ".." << c.max;
            ASSERT_LT(v, c.max) << c.min << ".." << c.max;
            ++seen[v];
        }
        // With every draw already inside the range, as many distinct values as the span means that
        // none was missed.
        ASSERT_EQ(static_cast<int>(seen.size()), span) << c.min << ".." << c.max;
        // Even shares: each value near 400 draws (far outside chance for a biased mapping).
        for (const auto& [value, count] : seen)
            EXPECT_NEAR(count, 400, 100) << value << " in " << c.min << ".." << c.max;
    }
}

TEST(RandomSource, EmptyAndExtremeRanges) {
    RandomSource r(3);
    // An empty or reversed range gives back its minimum.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(9, 2), 9);
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        // The width of this range, 2^32 - 1, does not fit in an int, so a signed subtraction would
        // overflow.
        const int v = r.Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
        // Each outer band holds about a quarter of the span, so 200 draws missing one is
        // practically impossible.
        negative |= v < -(1 << 30);
        positive |= v > (1 << 30);
    }
    EXPECT_TRUE(negative && positive) << "the whole span of int is drawn from";
}

TEST(RandomSource, RealsStayInsideTheirClosedRange) {
    RandomSource r(11);
    // Started at the opposite ends, so that the draws pull both towards the true extremes.
    float low = 1, high = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        low = std::min(low, v);
        high = std::max(high, v);
        const float x = r.Range(-2.5f, 4.0f);
        ASSERT_GE(x, -2.5f);
        ASSERT_LE(x, 4.0f);
    }
    EXPECT_LT(low, 0.001f);
    EXPECT_GT(high, 0.999f);
}

TEST(Random, DrawsFromTheCurrentEnginesSource) {
    EngineConfig config;
    config.seed = 99;
    Engine engine(config);
    // A twin with the engine's seed; it stays in step only while nothing else draws from the
    // engine's source.
    RandomSource same(99);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Random::Range(0, 1000), same.Range(0, 1000));
    // The same object, not merely an equal copy.
    EXPECT_EQ(&Random::Source(), &engine.Rng());
}

} // namespace
} // namespace engine
